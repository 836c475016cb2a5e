#pragma once
// The stock utility form: one form carrying the stock adjustment with its
// counting page, the branch transfer, the union of sales, the text import
// of products and the authorship box, each panel shown alone by its entry
// operation on a freshly made form, which is freed when closed.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ui {
class QueryGridModel;
}
namespace shell {
class HubContext;
}

namespace stock::internal {

struct AdjustProduct;

class TAutoria : public ui::Screen {
    Q_OBJECT
public:
    explicit TAutoria(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TAutoria() override;

    // The entry operations: each makes a form, shows its panel modally and
    // frees the form when it closes.
    static void MostraAjuste(shell::HubContext& hub, QWidget* parent);
    static void MostraTransfere(shell::HubContext& hub, QWidget* parent);
    static void MontarUnirVendas(shell::HubContext& hub, QWidget* parent);
    static void MostraCapturarTxt(shell::HubContext& hub, QWidget* parent);
    static void Lob(shell::HubContext& hub, QWidget* parent);
    // The message of the day after a login, placed below the vertical offset.
    static void DefineProverbios(shell::HubContext& hub, int offset, QWidget* parent);

    // The same panels prepared on this form without showing it (tests).
    void prepareAjuste();
    void prepareTransfere();
    void prepareUnirVendas();
    void prepareCapturarTxt();
    void prepareLob();
    void prepareProverbios(int offset);

    // ---- the adjustment
    void CbEmpresaChange();
    void IncluirClick();
    bool GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void CapturarEstoqueClick();
    void SigaFornecedorClick();
    void AjusteSigaClick();
    void ImportarTxtClick();
    void PreviewClick();
    void AjusteSaidaClick();
    void PgChange();
    // A reading of the counting page's code field.
    void EdCodigoEnter();
    // What typing into a column of the list does (the field rules).
    void setAjusteText(const QString& field, const QString& text);
    QString empresaAjuste() const;

    db::Query Ajuste;
    QFrame* PnAjuste = nullptr;
    QTabWidget* Pg = nullptr;
    QTableView* DbgAjuste = nullptr;
    QTableView* DbgEspecial = nullptr;
    ui::QueryGridModel* ajusteModel = nullptr;
    QComboBox* CbEmpresa = nullptr;
    QLabel* LbEmpresa = nullptr;
    QLineEdit* EdCodigo = nullptr;
    QFrame* EscolherFornecedor = nullptr;
    QComboBox* CbFornecedor = nullptr;
    QHash<QString, QPushButton*> buttons;

    // ---- the transfer
    void CapturarTransfereClick();
    void SigaCapClick();
    void SaidaCapClick();
    void SigaTransfereClick();
    void ExcluirTransfereClick();
    bool SalvarTransfereClick();
    // Space on the transfer list: the row's flag switched and saved.
    void switchTransfer();
    void setTransfereText(const QString& field, const QString& text);
    void refreshWeight();
    // The drop-down list of the companies under a company field.
    [[noreturn]] void openCompanyList(QLineEdit* company);
    // The drop-down list of the customers' trade names under the union's
    // customer field.
    [[noreturn]] void openCustomerList();

    db::Query Transfere;
    QFrame* PnTransfere = nullptr;
    QTableView* DbgOrigem = nullptr;
    ui::QueryGridModel* transfereModel = nullptr;
    QLineEdit* CbOrigem = nullptr;
    QLineEdit* CbDestino = nullptr;
    QLineEdit* EdPeso = nullptr;
    QFrame* PnEmpCap = nullptr;
    QComboBox* CbCapOrigem = nullptr;
    QComboBox* CbCapDestino = nullptr;
    QListWidget* CkGrupo = nullptr;
    QListWidget* CkSubGrupo = nullptr;
    QListWidget* CkFornecedor = nullptr;

    // ---- the union of sales
    void BtUnirVendaCapturaClick();
    QFrame* PnUnirVenda = nullptr;
    QLineEdit* EdUnirVendaCliente = nullptr;
    QLineEdit* EdUnirVendaInicio = nullptr;
    QLineEdit* EdUnirVendaFim = nullptr;
    QComboBox* CbUniaoEmpresa = nullptr;
    QListWidget* CkUniaoVendaTipo = nullptr;
    QTableView* DbgUnirVenda = nullptr;
    // The movements that would be joined, read only: the union writes nothing.
    db::Query UnirVenda;
    ui::QueryGridModel* unirVendaModel = nullptr;
    QLabel* LbUnirVendaTotal = nullptr;
    void unionWritesNothing();

    // ---- the text import
    void ImportarTxtSiga();
    QFrame* PnFilial = nullptr;
    QListWidget* CkFilial = nullptr;
    QLabel* PnImportar = nullptr;

    QFrame* PnAutor = nullptr;
    QFrame* PnPapiro = nullptr;
    QLabel* LbPapiro = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAjuste();
    void buildTransfere();
    void buildUnirVenda();
    void buildFilial();
    void buildAutor();
    void buildPapiro();
    void showPanel(QFrame* panel, const QString& title, const QString& footer = {});
    void openAjuste(const QString& sql);
    void reloadAjuste();
    bool ajusteKey(QTableView* grid, int key, const QString& text);
    void enterInAjuste();
    void codeChanged();
    void takeProduct(const AdjustProduct& p);
    void beforePostAjuste();
    void settlePendingRow();
    [[noreturn]] void refuseMissingProduct(const QString& company);
    [[noreturn]] void refuseInactiveProduct();
    // Makes a form, prepares one panel on it and shows it modally.
    static void runForm(shell::HubContext& hub, QWidget* parent, void (TAutoria::*prepare)());
    void lookupDescription();
    bool multiCompany() const;
    QString nick() const;
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& caption, void (TAutoria::*slot)());
    void openTransfere();
    void fillCheckList(QListWidget* list, const QString& table, const QString& field);

    shell::HubContext& hub_;
    QLabel* footer_ = nullptr;
    QString ajusteCompany_;  // the company the list was last shown for
    int sortColumn_ = 0;
    bool capturing_ = false;
    bool cellTaken_ = false;  // whether the last cell typed was taken
};

} // namespace stock::internal
