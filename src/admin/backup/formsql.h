#pragma once
// The SQL console: a typed statement run on the network, the workstation or
// the scratch database, each one written to the audit log first.
#include "platform/ui/screen.h"
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace shell {
class TFormDazivid;
}
namespace db {
class Connection;
class Query;
}

namespace admin::internal {

class TFormSql : public ui::Screen {
    Q_OBJECT
public:
    explicit TFormSql(shell::TFormDazivid& hub, QWidget* parent = nullptr);
    // The open console brought to the front, or a new one shown (not modal).
    static TFormSql* Mostra(shell::TFormDazivid& hub, QWidget* parent = nullptr);

    void ComandoSqlClick();
    void ExecutaSqlRedeX(const QString& statement);
    void ExecutaSqlLocalX(const QString& statement);
    void ExecutaSqlTmpX(const QString& statement);

    QTabWidget* Paginas;
    QPlainTextEdit* MemoRede;
    QPlainTextEdit* MemoLocal;
    QPlainTextEdit* MemoTmp;
    QTextEdit* Historico;
    QPushButton* Executar;
    QPushButton* Esc;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void execute(db::Query& query, db::Connection& connection, const QString& prefix, const QString& statement);
    shell::TFormDazivid& hub_;
};

} // namespace admin::internal
