#pragma once
// The table of the group's companies: their names, addresses, counters and
// logos. A new name is carried through every table that names the company,
// a company still in use cannot be deleted, and closing the screen switches
// the multi-company mode by whether the table has rows.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <QStringList>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace ui {
class QueryGridModel;
}

namespace shell {
class HubContext;
}

namespace admin::internal {

class TTabelaEmpresa : public ui::Screen {
    Q_OBJECT
public:
    explicit TTabelaEmpresa(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TTabelaEmpresa() override;

    // The open screen brought to the front, or a new one shown modally.
    static void Mostra(shell::HubContext& hub, QWidget* parent = nullptr);

    void FormShow();
    void IncluirClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void SaidaClick();
    void LogoJPGClick();
    void LogoBMPClick();

    // Writes a typed value into the current row, starting an edit when the
    // row is only browsed. A settled value of RazaoSocial or Endereco is
    // upper-cased without quotes; one still being typed is kept as typed.
    void setFieldText(const QString& field, const QString& text, bool settled = true);
    // Moves the dataset to a grid row, posting a pending change first;
    // answers false when the post was refused.
    bool goToRow(int row);

    db::Query Empresa;
    QString NomeAnterior;
    bool SemDireitoAlterar = false;

    QTableView* DbgEmpresa;
    ui::QueryGridModel* model;  // the grid on Empresa
    QTabWidget* Paginas;
    QHash<QString, QLineEdit*> edits;  // by field name
    QTableWidget* Numeracao;
    QLabel* Logomarca;
    QPushButton* LogoJPG;
    QPushButton* LogoBMP;
    QPushButton* Excluir;
    QPushButton* Cancelar;
    QPushButton* Incluir;
    QPushButton* Gravar;
    QPushButton* Saida;
    QLabel* Panels[4];

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EmpresaBeforeInsert(db::Query& q);
    void EmpresaAfterInsert(db::Query& q);
    void EmpresaBeforeEdit(db::Query& q);
    void EmpresaAfterEdit(db::Query& q);
    void EmpresaBeforePost(db::Query& q);
    void EmpresaAfterPost(db::Query& q);
    void EmpresaAfterCancel(db::Query& q);
    void EmpresaBeforeDelete(db::Query& q);
    void EmpresaBeforeClose(db::Query& q);
    void LocalizaEmpresa();
    // Posts a pending insert or edit with its rename cascade in one
    // transaction; answers whether the row was stored.
    bool post();
    void cascade(const QString& name);
    void reopen(const QString& keepName = {});
    void showRow();
    void setPanel(int panel, const QString& text);
    void storeLogo(const QImage& image);
    void FormClose();

    shell::HubContext& hub_;
    bool guardStrict_ = false;   // AborteInclusao after the first "Ins"
    bool closing_ = false;
    bool showingRow_ = false;
    QString picturesFolder_;
};

} // namespace admin::internal
