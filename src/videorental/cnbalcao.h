#pragma once
// The rental counter screen TCnBalcao: the one window on which the attendant
// rents titles, takes them back, sells and takes payment. This is its frame:
// the opening in a mode with its checks, the first show and activation, the
// sale area and its pop-up panels, the keys, the payment slots' spreading,
// the clock, the utilities panel, leaving and closing.
#include "platform/ui/screen.h"
#include "pos/api/moneypanels.h"
#include "pos/api/previewdiscount.h"
#include "pos/api/reactivation.h"
#include "pos/api/releaseanswer.h"
#include "videorental/cndb.h"
#include "videorental/cnsettings.h"
#include <QDateTime>
#include <QString>
#include <QJsonObject>
#include <QVariant>
#include <array>
#include <vector>
#include <functional>
#include <optional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
struct GridColumn;
}

namespace data {
struct DocumentRecord;
}
namespace finance {
struct PaymentPlan;
}
namespace pos {
class KeptRecord;
struct PayCards;
struct SaleInProgress;
struct PaymentComposition;
struct PlanCoupon;
struct SaleDiscountRules;
namespace internal {
class CounterScale;
class ScaleHost;
}
class TillReportController;
}

namespace videorental::internal {

class RentalCounterPort;
struct RentalSale;
using pos::PaymentComposition;

// The release panel's title while it asks the code of a payment form.
inline const QStringView kLiberarFormaPagamento{pos::kReleasePaymentForms};

// What a sale receipt lists as paid: cash and the forms of slots 2 to 4.
struct SalePayments {
    std::array<double, 4> valores{};
    std::array<QString, 3> formas;
};

class TCnBalcao : public ui::Screen, public pos::TillHost {
    Q_OBJECT
    // The faces the shared counter routines work through.
    friend class RentalCounterFaces;

public:
    explicit TCnBalcao(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TCnBalcao() override;

    // Opens the counter in `modo` ("CAIXA" or "BALCAO") and shows it; false
    // when the opening stopped (the screen then closes itself).
    bool FormaAtende(const QString& modo);
    void AssimilaConfiguracao();
    void MontaTela();
    void FormShow();
    void FormActivate();
    // The leave routine: "?" asks, an empty text only hides the panels.
    void FecharArquivos(const QString& pergunta);
    void SairClick();
    void SomePanel();
    // The sale cleared (lines, payment block, totals, header) and the kind
    // of day settled for the next sale.
    void LimparDados();
    // The lines a failed clear left on the workstation's table (none: true)
    // deleted now and the grid shown again; false while they stay (told).
    bool leftLinesCleared();
    // The totals recounted from the lines.
    void SomaTotal();

    // ---- item entry
    // A key typed into the entry field (its code: 13 Enter, 8 Backspace, or
    // the character); a key changed or dropped comes back changed or 0.
    void DEntradaKeyPress(int& key);
    void LancarKit();
    // Serial numbers `first` to `last` entered, or (`returned`) taken back
    // on the exchange panel.
    void LancarSerial(const QString& first, const QString& last, bool returned = false);
    // Types `code` into the entry field and presses Enter.
    void enterCode(const QString& code);
    void SigaCodigoFabricaClick();
    // A value typed into a cell of the grid (`row` 0-based, the column's
    // field name), as the cell's set-text rule takes it.
    void editCell(int row, const QString& field, const QString& text);
    // The key typed in the rental period field ("1", "2", "3" or Esc).
    void LocacaoEscolhidaKeyPress(QChar key);
    // Closes the period panel; `dropLine` drops the line being entered.
    void EscolherPrecoSaidaClick(bool dropLine);
    // The promotions of the day over the lines (F5 runs it first).
    void VerificaPromocao();
    // Prints the line being posted (or the current row of `charges`, a
    // return's charges) on the fiscal coupon, opening it first.
    bool ImpressaoConcumitante(db::Query* charges = nullptr);
    // F3 and F4 of the fiscal functions panel. F3 without the right to
    // delete operations opens the release panel, whose release runs the
    // cancellation of the last coupon and its sale.
    void CancelaFiscalClick();
    bool lastCouponCancellable();
    void CancelaUltimoCupom();
    // True when the open coupon went (or none was open); false when it was
    // refused, or a paid sale was posted in its stead.
    bool CancelaCupomAbertoClick();
    // F2 of the payment panel: the sale paid, its coupon closed and the sale
    // posted once. A sale left by a stop between the close and the commit is
    // finished first (`atStart`: at the opening); true when there was one.
    void ExecutarPagamentoClick();
    // The pay button: a used slot holding a form listed in
    // FORMAPAGAMENTOSENHA asks the release code of a challenge first; the
    // release panel's Enter then checks the code and pays.
    void ExecutarPagamentoSenha();
    // "&Fazer Prévia" of the preview: the composition checked and the plan
    // shown, one line per instalment.
    void SigaPreviaClick();
    // A form the sale's price lists (or its lines' own forms) do not allow
    // is refused (message, quiet abort).
    void PermiteForma(const QString& forma);
    bool finishPendingRental(bool atStart);
    // The rental receipt of an "OS-" number: its lines, and printed on the
    // roll printer.
    QStringList rentalReceipt(const QString& numero);
    void ImprimirLocacao(const QString& numero);
    // The return receipt of a "DV-" number: the titles returned with their
    // planned and actual return days.
    QStringList returnReceipt(const QString& numero);
    void ImprimirDevolucao(const QString& numero);
    // The sale receipt of the document `LastBuy` in the paper type: the
    // layouts the paper type names, each on its own. `paid` is the payment
    // block the receipt lists (empty on a reprint).
    void NotaVenda(const QString& paperType, const QString& title, const SalePayments& paid = {});
    // The port receipt ("BOBINA DIRETO NA IMPRESSORA") of a document (a
    // counter note: "transito" and "ittrans") printed.
    void printDirectRoll(const QString& numero, const QString& title, const SalePayments& paid,
                         const QString& headerTable = QStringLiteral("os"),
                         const QString& lineTable = QStringLiteral("osdet"));
    // The roll receipts of the Windows roll printers ("BOBINA 15 cm",
    // "BalcaoBOBINA 15 cm", "CaixaTermica", "CaixaMI") of a document.
    void printRoll(const QString& marker, const QString& numero, const QString& title, const SalePayments& paid);
    // The plain receipt of the paper "BEMATECH - NAO FISCAL" (52 columns, no
    // payment lines), and printed on the raw printer.
    QStringList bematechNonFiscalReceipt(const QString& numero, const QString& title);
    void ImprimirVendaBematechNaoFiscal(const QString& numero, const QString& title);
    // The reprint of a rental receipt by number (utilities panel, key 1).
    void ReimprimirLocacaoClick();
    // Key 3: the last sale's receipt printed again, asked by number.
    void ReimprimirVendaClick();
    // Key 2: a return receipt printed again.
    void ReimprimirDevolucaoClick();
    void SigaReImprimirClick();
    // F7: the counter in return mode; Enter there: one title brought back.
    void BtDevolucaoLocacaoClick();
    void VerificaDevolucao();
    // The exchange panel: opened, a key typed in its code field, its Enter.
    void TrocaClick();
    void CodigoTrocaKey(int key);
    void DevolucaoSigaClick();
    // "2 - Excluir Operação": a stored sale or rental deleted with its ledger
    // and cash rows; "3 - Estornar Produtos": a rental's lines back into the
    // sale in progress, the rental undone.
    // F4: the current line deleted (cancelled on the coupon when printed).
    void ExcluirClick();
    void BtExcluirVendaClick();
    void SigaExcluirVendaClick();
    void EstornoClick();
    void SigaEstornarVendaClick();
    // "&Gerar Orçamento" of the preview (`fromPreview`) and "Orçamento" of
    // the payment panel: the sale kept as a budget and cleared.
    void BtOrcamentoClick(bool fromPreview);
    // F10: the line's discount panel; its code's Enter (a new line, with a
    // fiscal printer); its close, the line posted when `confirmed`.
    void DescontoClick();
    void DbCodigoEnter();
    void DescontoSaidaClick(bool confirmed);
    // The sale's discount on the payment panel.
    void DbDescontoExit();
    bool DescontoPercentualExit();
    // The rental's rules for it: its goods' total, its own release panel.
    pos::SaleDiscountRules saleDiscountRules();
    // The release panel in a mode ("Desconto no Total"): opened, its Enter,
    // its Esc.
    void openRelease(const QString& mode, bool beep = true);
    void AutorizacaoExcluir();
    void answerOwnRelease(const QString& mode, const QString& releaser);
    void ExcluirSaidaClick();
    // The preview's discount as a value and as a percentage (each may ask
    // a release), the promotion switch, the send to a cashier with its typed
    // number's check and its note; the cashier's panel filled from a block
    // composed at the counter.
    void PreviaDescontoRealExit();
    void PreviaDescontoPercentualExit();
    pos::PreviewDiscountRules previewDiscountRules(const QString& releaseMode);
    void DescontoEspecialClick();
    void EnviarCaixaClick();
    void NumeroBalcaoExit();
    void NotaBalcao();
    void fillFromCounterBlock();
    // The numbers a send leaves for a budget issued next, or a sale posted
    // next, which names it.
    QString NumeroPendente, NumeroTransito;
    // F8, F3, F2.
    void VendedorClick();
    void VerClienteClick();
    void EstokClick();

    // The pending quantity of the next line.
    double QuantidadePendente = 1;
    bool LancandoEmLote = false;
    bool CupomFiscalAberto = false;
    bool ClienteSemDocumento = false;
    // The counter's clock, the server's (the weekday of the prices, the
    // entry moment, a title's return, the promotions' windows).
    std::function<QDateTime()> relogioLocal;
    // Closed, its deletion still to come: the menu opens a new counter.
    bool isClosing() const { return closing_; }
    // The supervisor's release (caption, right key, detail).
    std::function<bool(const QString&, const QString&, const QString&)> liberacao;
    void UtilClick();
    // A key typed in the utilities panel's key field (its character).
    void EdUtilKeyPress(QChar key);
    void BtRivunaClick();
    // The opening balance's Enter: its row in the cash book (`value` typed).
    // The opening balance panel (PnSaldo).
    pos::OpeningPanel openingPanel();
    // Leaving a payment slot spreads what is still to pay over the next.
    void CorSaida(QWidget* field);
    // The withdrawal and the entry of the utilities panel: their panels
    // opened, and their Enter.
    // The searches of the utilities panel: F3 in the customer field, the
    // customer's rentals, the title page shown, the titles of some traits.
    void EdNomeClienteViuFilmeKeyDown();
    void BtProcurarViuFilmeClick();
    void PgSubPesquisaChange();
    void BtBuscaFilmeClick();
    // The search lists (directors, genres, themes, groups, categories).
    void fillSearchLists();
    // The till reports: F2 of the fiscal panel (a release without the
    // right), the report panel set to today and this till, its Enter, the
    // three reports and Esc; F7 of the fiscal panel: today's totals of this
    // till per cash-book text in a memo the cashier may change, its Enter
    // printing it on the fiscal printer once asked.
    pos::TillReportController* tillReports = nullptr;
    void EdicaoCaixaClick();
    // The scale of the settings prepared (its weight panel shown for a
    // known model); a weighable product's quantity read from it.
    void setUpScale();
    void weighItem();

    const RentalSettings& settings() const { return settings_; }
    TCnDb* CnDb() const { return cnDb_.get(); }
    QString mode() const { return mode_; }
    double TotalProdutos = 0, TotalDevolvido = 0, TotalLocacao = 0;
    // The right flags of the opening.
    bool DireitoSairComVenda = false, DireitoAbortarVenda = false, DireitoPagamentoPessoaFisica = false,
         DireitoExcluirItem = false, DireitoDescontoLivre = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void buildHeader(QWidget* area);
    void buildToolbar(QWidget* area);
    void buildPanels();
    void buildExchangePanel();
    void buildDiscounts();
    // Keys of the discount and release fields; true when taken.
    bool discountKey(QObject* field, int key, const QString& text);
    void buildPreviewExtras();
    // The preview opened afresh: its total, discount and send fields.
    void previewOpened();
    // The product of `code` (else of that supplier code) of the company in
    // the data module's Estoque; false when there is none.
    bool locateProduct(const QString& code);
    void buildOperationDeletion();
    // Enter and Esc in the deletion's fields; true when the key was taken.
    bool saleHasLines() const;
    // The rentals' payment left for their return (the box checked on a sale).
    bool payingOnReturn() const;
    // The item number the fiscal printer gave line `recno` ("003").
    QString printedItemNumber(qlonglong recno) const;
    // The rental lines printed on the open coupon cancelled there.
    bool cancelPrintedRentals();
    bool printReturnCharges();
    QFrame* popUp(const QString& name, const QString& title);
    void showPopUp(QFrame* panel, QWidget* focus);
    void stopOpening(const QString& text);
    void applyRights();
    void fillCombos();
    bool hasFiscalPrinter() const;
    // The session has a driver for the counter's printer, where the counter
    // sells on it.
    bool fiscalDriverReady() const;
    QString printerInUse() const;
    void switchFiscalPrinter(const QString& programPrinter);
    void giveBackSettings();
    QString nick(const QString& text) const;
    // A payment's refusal: the message after the nickname, the focus on
    // `focus` when it is shown, the event ended.
    [[noreturn]] void refusePayment(const QString& text, QWidget* focus);
    void showPayment();
    void refreshPaymentFields();
    void takePaymentField(QLineEdit* field);
    void setPaymentAmount(const QString& column, double value);
    double paymentAmount(const QString& column) const;
    // The coupon open on the printer cancelled; false when it was not.
    bool cancelOpenCoupon();
    // The till's money panels and the fiscal functions' buttons and keys.
    void installTillFunctions();
    // The till's face for the withdrawal and entry panels.
    shell::HubContext& tillHub() const override { return hub_; }
    pos::TillDay tillDay() const override;
    void beforeMoneyPanel() override { PnUtil->hide(); }
    void showMoneyPanel(QFrame& panel, QWidget& focus) override;
    void focusMoneyField(QWidget& field) override { field.setFocus(); }
    void leaveMoneyPanel(QFrame& panel) override;
    pos::MoneyPanel moneyPanel(pos::MoneyWay way) const;
    void moneyPanelEnter(pos::MoneyWay way);
    void installSearchPages();
    void installTillReports();
    std::shared_ptr<pos::internal::ScaleHost> scaleHost_;
    pos::internal::CounterScale* scale_ = nullptr;  // a child of the window
    void showTitleTraits(int row);
    db::Query viuFilme_, buscaFilme_;
    ui::QueryGridModel *viuModel_ = nullptr, *buscaModel_ = nullptr;
    std::vector<std::pair<QString, QLabel*>> traitLabels_;
    void runFunctionKey(int key);
    // Item entry.
    void buildItemPanels();
    std::vector<ui::GridColumn> itemColumns() const;
    QVariant itemCellLook(int row, int role) const;
    void DbgVendaKeyPress(int& key);
    void wireItemEvents();
    void enterItem(const QString& company);
    void postPendingLine();
    bool rentalSteps();
    void showPeriodChoice();
    void setPlannedReturn(int days);
    void takeCommission();
    QString weekdayName() const;
    QDate workingDate() const;
    void ItBalcaoBeforePost();
    // A line's total as the entry takes it: cut to the configured places.
    double lineTotal(double quantity, double price, double discount, double surcharge) const;
    void ItBalcaoAfterPost();
    void ItBalcaoBeforeDelete();
    void LiberaAlteracao(const QString& field, const QString& text);
    void customerAccount(double& credito, double& limite);
    double comissaoPercent_ = 0, comissaoValor_ = 0;
    double periodPrices_[3] = {0, 0, 0};
    qint64 pendingSerialRow_ = 0;
    // Set when the coupon's line was printed while lines the printer changed
    // were held: their states are written first, under the rows in memory,
    // which are read again once the row is posted.
    bool rowsWrittenUnder_ = false;
    QString observacao_;
    void closeScreen();
    // The sale's coupon close: its labels, the note or budget it names and
    // the ticket credit as fifth payment.
    pos::PlanCoupon couponOf(const RentalSale& sale);
    // One press of the pay key, its steps' state (cnpagamentotela.cpp).
    struct RentalPress;
    bool settleLeftRental();
    bool readRentalPress(RentalPress& t, pos::SaleInProgress& sale);
    bool checkRentalPress(RentalPress& t);
    pos::PayCards rentalCards(RentalPress& t);
    bool numberRentalPress(RentalPress& t);
    std::optional<pos::KeptRecord> layOutRentalPress(RentalPress& t);
    // The payment panel's further pieces: "Pagamento Detalhado", the change
    // panel and the preview's instalment days of the days form.
    void buildPaymentExtras();
public:
    // The TEF manager's administrative operations (F12 of the fiscal
    // functions).
    void AdminCancTEFClick();
private:
    void resetPaymentExtras();
    void PreviaForma2Exit();
    // The positive P1 ... P10 in order when they are shown (P1 required);
    // empty when hidden.
    std::vector<int> daysOfSlot2();
    void showChange(double troco);
    // The split dialog on the posted document, shown until it sends.
    void detailedPayment(const QString& numero, const QString& cliente, const QString& vendedor);
    QStringList receiptHead(const QString& numero, const QString& cliente) const;
    QStringList messageLines() const;
    QStringList paidForms(const QString& numero, const QString& cliente, const QString& company) const;
    void openReprint(const QString& title);
    // The slots of the payment panel (or of the preview when it is the one
    // shown) checked, their refusals shown, and composed into a plan. Given
    // `paying`, the forms are checked against the printer too and the plan
    // checked is given (slot 5 the ticket's).
    PaymentComposition composePayment(finance::PaymentPlan* paying = nullptr);
    bool postRental(const data::DocumentRecord& record, const QJsonObject& kept);
    // After the commit: the detailed payment, the vouchers, the receipts, the
    // counter cleared and the change shown.
    void afterRentalCommit(const data::DocumentRecord& record, const QJsonObject& kept);

    shell::HubContext& hub_;
    std::unique_ptr<TCnDb> cnDb_;
    std::unique_ptr<RentalCounterPort> port_;
    RentalSettings settings_;
    ReplacedSettings replaced_;
    QString mode_;
    bool restricaoFormaPreco_ = false;
    bool closing_ = false;
    pos::Reactivation reactivation_;
    bool fiscalSwitched_ = false;  // the session runs on the counter's printer

public:
    // The controls the frame and its tests find by name.
    QFrame* PnVenda;
    QLabel *NomeVendedor, *NomeCliente, *DataNow, *HoraNow, *PnFeriado, *TotalItens, *NomeUsuario, *TipoAtendimento,
        *NumCaixa, *TotalDisplay, *LastBuy, *PnProduto, *QtdeDisplay, *Figura, *ImLogo, *PnPeso, *LbProduto;
    QLineEdit *DEntrada, *DbProduto;
    QTableView* DbgVenda;
    ui::QueryGridModel* gridModel_;
    QPushButton *MouseHelp, *VerProdutos, *VerCliente, *Excluir, *ComoPagar, *Calcular, *BtDevolucaoLocacao, *Vendedor,
        *Desconto, *Util, *Cupom, *SaidaGeral, *Troca, *Calendario, *Maquina, *DescontoItemImp;
    // The panels.
    QFrame *PnUtil, *PnForma, *PnPrevia, *PnSaldo, *PnRetirada, *PnReceber, *PnExcluirVenda, *PnEstornar, *PnExcluir,
        *PnTroca, *PnCodigoFabrica, *PnDesconto, *PnSangria, *PnCupom;
    // The utilities panel.
    QLineEdit* EdUtil;
    QTabWidget *PgFerramenta, *PgSubPesquisa;
    QPushButton *EdicaoCaixa, *BtRivuna, *Estorno, *BtExcluirVenda, *Retirada, *Entrada, *CapturarOrcamento,
        *CapturarBalcao;
    QLineEdit* EdNomeClienteViuFilme;
    // The searches' fields and grids.
    QLineEdit *EdCodigoViuFilme = nullptr, *BuscaTitulo = nullptr, *BuscaAtor = nullptr, *BuscaMidia = nullptr,
              *BuscaIdioma = nullptr;
    QComboBox *BuscaDiretor = nullptr, *BuscaGenero = nullptr, *BuscaTematica = nullptr, *BuscaCategoria = nullptr,
              *BuscaGrupo = nullptr;
    QPushButton *BtProcurarViuFilme = nullptr, *BtBuscaFilme = nullptr;
    QTableView *DbgViuFilme = nullptr, *DbgBuscaFilme = nullptr;
    // The payment panel and the preview.
    QLineEdit *Valor0, *Valor1, *Valor2, *Valor3, *Valor4, *PreviaValor1, *PreviaValor2, *PreviaValor3, *PreviaValor4;
    QLineEdit *Parcelas2, *Parcelas3, *Parcelas4, *Contagem2, *Contagem3, *Contagem4;
    QComboBox* PreviaForma[3];
    QLineEdit *PreviaQ[3], *PreviaData[3];
    QPlainTextEdit* PreviaPagamento;
    QLineEdit* NumVendaEstornar;
    QPushButton* SigaEstornarVenda;
    QPushButton* SigaPrevia;
    QPushButton* BtOrcamento = nullptr;
    QComboBox *Forma2, *Forma3, *Forma4, *FormaInicial, *FormaRetirada, *FormaReceber;
    // The withdrawal's and the entry's fields, the opening's printer box.
    QLineEdit *ValorRetirada = nullptr, *FinalidadeRetirada = nullptr, *ValorReceber = nullptr, *FinalidadeReceber = nullptr;
    QPushButton *RetiradaSiga = nullptr, *ReceberSiga = nullptr;
    QCheckBox* CkImprimeCaixaInicial = nullptr;
    QPushButton *BtEmitirOrcamento, *ExecutarPagamentoNormal;
    QLabel *LbObservacao, *LbObsBalcao;
    QLineEdit *ObservacaoCupom, *EdObsBalcao, *ValorSaldoInicial;
    QPushButton* CkPagamentoDevolucao;
    // Return mode: shown while the last title brought back is paid now.
    QLabel* PnPagamentoDevolucao = nullptr;
    QLineEdit* CodigoTroca = nullptr;
    QLineEdit* NumVenda = nullptr;
    QPlainTextEdit* MemoExcluir = nullptr;
    QLineEdit *DbCodigo = nullptr, *DbQtde = nullptr, *DescontoP = nullptr, *DescontoR = nullptr, *AcrescimoP = nullptr,
              *AcrescimoR = nullptr, *DbDesconto = nullptr, *DescontoPercentual = nullptr, *EdCredito = nullptr, *EdDebito = nullptr, *ApelidoExclusao = nullptr,
              *SenhaExclusao = nullptr;
    QLabel *TipoSenha = nullptr, *LbApelidoExclusao = nullptr;
    // The preview's discount, promotion switch and send to the cashier.
    QLineEdit *PreviaDescontoReal = nullptr, *PreviaDescontoPercentual = nullptr, *NumeroBalcao = nullptr,
              *PreviaObserva = nullptr, *PreviaBanco = nullptr, *PreviaAgencia = nullptr, *PreviaCheque = nullptr,
              *PreviaCartao = nullptr;
    QLabel *PreviaTotal = nullptr, *PreviaLiquido = nullptr;
    QPushButton *DescontoEspecial = nullptr, *EnviarCaixa = nullptr;
    // The payment panel's "Total" line.
    QLabel* ValorTotal = nullptr;
    // The rental period panel, the manufacturer code, the seller list.
    QFrame* PnEscolherLocacao;
    QLabel *Preco24, *Preco48, *Preco72;
    QLineEdit *LocacaoEscolhida, *EdCodigoFabrica;
    QPushButton *EscolherLocacaoSaida, *SigaCodigoFabrica;
    // The fiscal functions.
    QPushButton *CancelaFiscal, *CancelaCupomAberto, *SangriaImp, *AutenticaDocumento, *ImprimeMemoriaFiscal,
        *AbrirDiaFiscal, *BotaoLeituraX, *LeituraZ, *AbrirGaveta, *AdminCancTEF, *FuncoesFiscais;
    QPushButton* Sangria = nullptr;
    QFrame* PnMemoSangria = nullptr;
    // The fiscal-memory panel (F10 of the fiscal functions).
    QFrame* PnMemoriaFiscal = nullptr;
    QTabWidget* Memoria = nullptr;
    QWidget *MemoriaData = nullptr, *MemoriaReducao = nullptr;
    QLineEdit *InicioMemoria = nullptr, *FimMemoria = nullptr, *InicioReducao = nullptr, *FimReducao = nullptr;
    void buildFiscalMemoryPanel();
    void ImprimeMemoriaFiscalClick();
    void MemoriaFiscalSigaClick();
    QPlainTextEdit* MemoSangria = nullptr;
    // The report panel's fields.
    QLineEdit *DataInicioSangria = nullptr, *DataFimSangria = nullptr, *EdCaixa = nullptr;
    QComboBox *CbOperador = nullptr, *CbEmpresa = nullptr;
    QCheckBox *CkOperador = nullptr, *CkVendas = nullptr, *CkProdutos = nullptr, *CkDiretoImpressora = nullptr;
    QRadioButton *CkCaixaTela = nullptr, *CkTotalIndependente = nullptr, *CkDetalheRecebimento = nullptr;
    QTimer* Relogio;
    // The detailed payment, the change panel, the days of the days form.
    QPushButton *CkPagamentoDetalhado, *TrocoOk;
    // The cheque (number, bank, branch) and the card number the ledger rows
    // refer to.
    QLineEdit *Doc = nullptr, *Banco = nullptr, *Agencia = nullptr, *NumeroCartao = nullptr;
    QFrame* PnTroco;
    QLabel* LbTroco;
    std::array<QLineEdit*, 10> Pb{};
    std::array<QLabel*, 10> LbPb{};
};

// The counter of the run, or null.
TCnBalcao* CnBalcao();

} // namespace videorental::internal
