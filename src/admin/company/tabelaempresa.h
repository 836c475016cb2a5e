#pragma once
// The table of the group's companies: their names, addresses, counters and
// logos. A new name is carried through every table that names the company,
// a company still in use cannot be deleted, and closing the screen switches
// the multi-company mode by whether the table has rows.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace shell {
class TFormDazivid;
}

namespace admin::internal {

class TTabelaEmpresa;

// The five grid columns of the company dataset; the current row is read
// from the dataset itself, the others from the texts read at the last load.
class EmpresaGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EmpresaGridModel(TTabelaEmpresa& screen);
    void reload();
    void refreshCurrent();
    static QString fieldOf(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TTabelaEmpresa& screen_;
    std::vector<QStringList> rows_;
    QHash<qint64, QVariant> headerRoles_;
};

class TTabelaEmpresa : public ui::Screen {
    Q_OBJECT
public:
    explicit TTabelaEmpresa(shell::TFormDazivid& hub, QWidget* parent = nullptr);
    ~TTabelaEmpresa() override;

    // The open screen brought to the front, or a new one shown modally.
    static void Mostra(shell::TFormDazivid& hub, QWidget* parent = nullptr);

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
    EmpresaGridModel* model;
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

    shell::TFormDazivid& hub_;
    bool guardStrict_ = false;   // AborteInclusao after the first "Ins"
    bool closing_ = false;
    bool showingRow_ = false;
    QString picturesFolder_;
};

} // namespace admin::internal
