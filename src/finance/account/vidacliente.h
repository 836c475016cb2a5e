#pragma once
// The customer account (TVidaCliente): finds and chooses a customer with its
// credit checks, shows its open debts and balance, and settles them.
#include "finance/account/accountrules.h"
#include "platform/db/query.h"
#include <QDialog>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QObject;

namespace ui {
class QueryGridModel;
}
namespace report {
class BandedReport;
}
namespace shell {
class VerbBar;
}

namespace finance::internal {

class TVidaCliente : public QDialog {
    Q_OBJECT
public:
    TVidaCliente(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TVidaCliente() override;

    // Cliente, Empresa, Conta, ClienteAvulso, Modulo, Potencial: prepares the
    // screen; the caller then runs it modally and reads the hub's result.
    void VidaMostrar(const QStringList& args);

    // The current step of the choice: the first Enter on a customer shows its
    // account, the second returns it.
    void SigaClienteClick();
    // The whole choice in one step (the counter's one customer found, its
    // "Selecionar"): the account is analysed and the customer returned.
    void chooseAtOnce();
    void BaixaClick();
    void SigaBaixaClick();
    void SaidaBaixaClick();
    void AnalisaCredito(bool keepRates = false);

    // The tabs: debts, the last payments, contacts, the signature and the
    // commercial address, credits; the one shown is loaded when chosen.
    void PageChange();
    void sortPayments(int column);
    void ProjetarClick();

    // Marking: the space bar on a debt, "&Selecionar" on all of them.
    void SelecionarClick();
    void toggleMark();
    const std::set<qint64>& marked() const { return marked_; }

    // The distribution panel: a payment over the marked debts, or the debt
    // of the settlement panel in parts; its grid composes the parts.
    void BaixaMultipla();
    void DistribuirClick();
    void SigaDistribuirClick();
    void SaidaDistribuirClick();
    void IncluirClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    double totalMarcado() const { return totalMarcado_; }

    // The printouts of the account (accountstatement.cpp, booklets.cpp):
    // the raw statement, the booklet panel and its print, the bank slips.
    void BtExtratoClick();
    void BtCarneClick();
    void SigaImprimeCarneClick();
    void BtBoletoClick();
    QFrame* PnCarne = nullptr;
    // "&Relatório": the period panel and the purchase history it previews.
    void RelatorioClick();
    void SigaRelatorioClick();
    QFrame* PnHistorico = nullptr;
    std::shared_ptr<report::BandedReport> lastHistory() const { return lastHistory_; }

    bool accountShown() const;
    const Balance& balance() const { return balance_; }
    // The raw jobs printed since the screen opened (one list per document).
    const std::vector<QStringList>& printedJobs() const { return printed_; }

    QLineEdit* NomePesquisaCliente = nullptr;
    QLineEdit* CodigoCliente = nullptr;
    QLineEdit* CpfCliente = nullptr;
    QLineEdit* RazaoSocialCliente = nullptr;
    QLineEdit* IdentidadeCliente = nullptr;
    QLineEdit* CnpjCliente = nullptr;
    QLineEdit* DocumentoFinanceiro = nullptr;
    QPushButton* AcessoCompleto = nullptr;
    QTableView* DbgCliente = nullptr;
    QTableView* DbgRecPag = nullptr;
    QLabel* PnLimite = nullptr;
    QLabel* PnSaldoCredito = nullptr;
    QLabel* PnSaldoDevedor = nullptr;
    QLabel* PnTotalCorrigido = nullptr;
    QLineEdit* EdMulta = nullptr;
    QLineEdit* EdJuros = nullptr;
    QPushButton* Baixa = nullptr;
    QPushButton* Recusado = nullptr;
    QPushButton* Saida = nullptr;
    QWidget* PnBaixa = nullptr;
    QLineEdit* DbValorReal = nullptr;
    QLineEdit* DbDataPagamento = nullptr;
    QLineEdit* DbDocumento = nullptr;
    QComboBox* DbFormaPagamento = nullptr;
    QLineEdit* EdQtde = nullptr;
    QGroupBox* GrDiferenca = nullptr;
    QComboBox* DbFormaPagamentoDiferenca = nullptr;
    QLineEdit* DbDataPagamentoDiferenca = nullptr;
    QLineEdit* DbDataVencimento = nullptr;
    QPushButton* Distribuir = nullptr;
    QPushButton* Selecionar = nullptr;

    QTabWidget* Paginas = nullptr;
    QTableView* DbgPago = nullptr;
    QTableView* DbgContat = nullptr;
    QTableView* DbgCreditos = nullptr;
    QLabel* PnSaldoCreditos = nullptr;
    QLineEdit* EdEnderecoComercial = nullptr;
    QLineEdit* EdComplementoComercial = nullptr;
    QLineEdit* EdCepComercial = nullptr;
    QLineEdit* EdCidadeComercial = nullptr;
    QLineEdit* EdBairroComercial = nullptr;
    QCheckBox* Projetar = nullptr;

    QWidget* PnDistribuir = nullptr;
    QLineEdit* DtValorAtual = nullptr;
    QLineEdit* DtValorDistribuir = nullptr;
    QLineEdit* EdValorPrevisto = nullptr;
    QLineEdit* EdVencimento = nullptr;
    QLineEdit* EdDocumento = nullptr;
    QLineEdit* EdFormaPagamento = nullptr;
    QTableView* DbgPagarTmp = nullptr;
    QPushButton* Incluir = nullptr;
    QPushButton* Gravar = nullptr;
    QPushButton* Cancelar = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* SigaDistribuir = nullptr;
    QPushButton* SaidaDistribuir = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildScreen();
    QFrame* bookletPanel();
    QFrame* historyPanel();
    // The printouts start from a customer's account: false, after saying so,
    // while none is shown.
    bool requireAccount(bool yellowLook = false);
    // A pop-up panel's "Enter" button, running `run`, and its "Esc", which
    // (as Esc on its `controls` does) hides the panel back to the customer
    // list; the controls' other keys go to `key`.
    std::vector<QPushButton*> enterEscButtons(QFrame* panel, const QString& enter, const QString& esc, std::function<void()> run,
                                              const std::vector<QWidget*>& controls,
                                              std::function<bool(QObject*, const QKeyEvent&)> key);
    QWidget* buildSearch();
    QWidget* buildAccount();
    QWidget* buildSettlement();
    QWidget* buildDistribution();
    QWidget* buildTabs(QWidget* parent);
    void saveSignature();
    bool signatureKey(QObject* watched);
    void bindParts();
    void openParts(double amount);
    bool partKey(QKeyEvent* key);
    bool setPartCell(int row, const QString& field, const QString& text);
    void partFieldSet(const QString& field);
    Part partOfRow() const;
    std::vector<Part> partsOfGrid();
    void checkPartBeforePost();
    void afterPartsChanged(bool splitSaved);
    void lookupPartField(const QString& field);
    void showParts(int row, const QString& field);
    void dueDateLeft();
    void openCustomers(const QString& where, const QString& tail = {});
    void searchName();
    void choose(bool atOnce);
    void searchCode();
    void searchCpf();
    void searchLegalName();
    void searchIdentity();
    void searchCnpj();
    // An exact search of one column that chooses the customer it finds;
    // a field that does not search falls back to the name.
    void chooseExact(QLineEdit* field, const QString& column, bool searched, const QString& notFound);
    void searchDocument();
    void AcessoCompletoClick();
    void liveSearch(QLineEdit* field);
    bool registerNotFound(const QString& name);
    void hideAccount();
    void showAccount();
    // The account of the customer highlighted in the grid.
    void showHighlightedAccount();
    void loadDebts();
    void leave();
    void clearResult();
    void fillResult();
    bool release(const AccountRules::Release& r);
    // A rate changed from the one shown asks its release; false when it was
    // refused or must wait for the box that holds the focus.
    // `leaving`: asked as the field loses its focus.
    bool rateChanged(QLineEdit* field, double& before, const QString& title, const QString& what, bool leaving = false);
    // The rate fields' pending changes asked before the rates are used.
    bool settleRates();
    void showDifference();
    void offerReceipts(const Outcome& outcome);
    void printJob(const QString& title, const QStringList& lines);
    QString nick() const;
    QDate today() const;
    double fieldAmount(const QLineEdit* e) const;
    QString money(double v) const;
    Charges charges() const;
    const Debt* currentDebt() const;
    // The debt the settlement panel was opened on, while it is open.
    const Debt* settlementDebt() const;

    shell::HubContext& hub_;
    AccountRules rules_;
    db::Query Cliente;
    ui::QueryGridModel* clienteModel_ = nullptr;
    ui::QueryGridModel* debtsModel_ = nullptr;
    db::Query RecPag;
    std::vector<Debt> debts_;
    Balance balance_;
    QString tabelaCliente_ = QStringLiteral("cliente");
    QString clienteInicial_, clienteAvulso_, contaPadrao_, empresaConta_, moduloChamador_;
    // Opened by the counter to choose the sale's customer.
    bool choosingForSale() const;
    double multaAnterior_ = 0, jurosAnterior_ = 0;
    // Why a rate field last lost its focus (to another window: ask later).
    Qt::FocusReason rateLeftFor_ = Qt::OtherFocusReason;
    double valorAtual_ = 0;
    std::vector<QStringList> printed_;
    std::shared_ptr<report::BandedReport> lastHistory_;

    db::Query Pago;
    db::Query Contat;
    db::Query Creditos;
    ui::QueryGridModel* pagoModel_ = nullptr;
    ui::QueryGridModel* contatModel_ = nullptr;
    ui::QueryGridModel* creditosModel_ = nullptr;
    QString ordemPagos_ = QStringLiteral("datapagamento");
    bool accountShown_ = false;

    db::Query PagarTmp;
    ui::QueryGridModel* partsModel_ = nullptr;
    shell::VerbBar* partVerbs_ = nullptr;
    std::set<qint64> marked_;
    std::set<qint64> instalmentRows_;  // card instalments the split wrote: never split again
    double totalMarcado_ = 0;
    bool several_ = false;
    bool emProrrogacao_ = false;
    Debt distributed_;  // the debt of the panel (single mode) or the last marked one
    // Kept as the panels opened, whatever the grid, its cursor and its marks
    // do meanwhile: the settlement panel's debt, and the debts (the panel's
    // first) and rates the distribution was opened on.
    Debt baixaDebt_;
    std::vector<Debt> distributedDebts_;
    Charges distributedCharges_;
};

} // namespace finance::internal
