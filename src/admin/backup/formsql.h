#pragma once
// The SQL console: a typed statement run on the network, the workstation or
// the scratch database, each one written to the audit log first. It runs
// under an account that holds the program's databases and no global right
// (no FILE, no GRANT, no CREATE USER), so it cannot leave them, nor make a
// trigger, routine or view that would outlive it; its session hands the
// server no file of this machine (LOAD DATA LOCAL). A SELECT shows its rows
// and their count.
#include "platform/ui/screen.h"
#include <QString>
#include <map>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace shell {
class HubContext;
}
namespace db {
class Connection;
class Query;
}

namespace admin::internal {

class TFormSql : public ui::Screen {
    Q_OBJECT
public:
    explicit TFormSql(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TFormSql() override;
    // The open console brought to the front, or a new one shown (not modal).
    static TFormSql* Mostra(shell::HubContext& hub, QWidget* parent = nullptr);

    void ComandoSqlClick();
    void ExecutaSqlRedeX(const QString& statement);
    void ExecutaSqlLocalX(const QString& statement);
    void ExecutaSqlTmpX(const QString& statement);

    QTabWidget* Paginas;
    QPlainTextEdit* MemoRede;
    QPlainTextEdit* MemoLocal;
    QPlainTextEdit* MemoTmp;
    QTextEdit* Historico;
    QTableWidget* Resultado;  // the rows of the last SELECT
    QPushButton* Executar;
    QPushButton* Esc;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Session;
    void execute(db::Connection& connection, const QString& prefix, const QString& statement);
    // The console's own session on the server and database of `source`.
    Session* sessionFor(db::Connection& source, QString& error);
    shell::HubContext& hub_;
    std::map<db::Connection*, std::unique_ptr<Session>> sessions_;
    QString password_;  // of the console's account while the console is open
};

} // namespace admin::internal
