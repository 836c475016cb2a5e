#pragma once
// The till payment: the payment panel PnForma of the counter (slots, the
// discount on the whole sale, the promotion switch), the payment-form and
// credit rules, the instalment table `pagartmp`, the change and its slip,
// and the cash-book rows of a finished sale. The finishing road and the
// preview of the counter call what is declared here.
#include "pos/api/countercontext.h"
#include "pos/api/instalmentplan.h"
#include "pos/api/paymentrules.h"
#include <QByteArray>
#include <QJsonObject>
#include <QDate>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRubberBand;
class QWidget;

namespace fiscal {
struct CaixaPafReadings;
}

namespace shell {
class HubContext;
}

namespace pos {
class CounterContext;
}

namespace pos::internal {

// ============================================================ the feature

// The name the payment is installed under.
inline constexpr char kPaymentFeature[] = "payment";

// The payment of the counter: its payment panel, change panel and preview
// panel are made, and their keys wired, when first used.
// What the panel's keys run in the other parts of the counter is given by
// the counter that installs it.
struct PaymentActions {
    void (*pay)(CounterContext& counter) = nullptr;  // the pay key, F2
    // Whether the sale holds captured service orders.
    bool (*capturingOrders)(const CounterContext& counter) = nullptr;
    // The preview's quote (`fromPreview`) and the payment panel's, the
    // preview's "send to the till" and the counter note's number left.
    void (*quote)(CounterContext& counter, bool fromPreview) = nullptr;
    void (*sendToTill)(CounterContext& counter) = nullptr;
    void (*noteNumberLeft)(CounterContext& counter) = nullptr;
};
std::unique_ptr<CounterFeature> installPayment(CounterContext& counter, const PaymentActions& actions);
// The actions the payment was installed with.
const PaymentActions& paymentActions(const CounterContext& counter);
// Makes the payment's panels on the counter when they are not made yet.
void makePaymentPanels(const CounterContext& counter);
// The payment's panel object named `name` on the counter, the panels made
// first when `make` asks it and they are not made yet.
QObject* paymentObject(const CounterContext& counter, const QString& name, bool make);

// ============================================================ the panel

// The payment panel PnForma, the change panel PnTroco and their controls,
// with the working values of the payment. One per counter, its child.
class PaymentPanel : public QObject {
    Q_OBJECT
public:
    explicit PaymentPanel(CounterContext& counter);
    // The counter's panel, made on first use (null on a counter without
    // the payment).
    static PaymentPanel* of(const CounterContext& counter);
    // The panel when it was made, else null (it was never shown then).
    static PaymentPanel* made(const CounterContext& counter);

    CounterContext& counter;

    QFrame* PnForma = nullptr;
    QFrame* PnTroco = nullptr;
    QFrame* PnPagPetraxPanel = nullptr;      // "PnPagPetrax", the fuel screen's
    QComboBox* Forma2 = nullptr;
    QComboBox* Forma3 = nullptr;
    QComboBox* Forma4 = nullptr;
    QLineEdit* Valor1 = nullptr;
    QLineEdit* Valor2 = nullptr;
    QLineEdit* Valor3 = nullptr;
    QPushButton* ExecutarPagamentoNormal = nullptr;
    QPushButton* BtEmitirOrcamento = nullptr;
    QPushButton* DescontoEspecialCaixa = nullptr;
    QLabel* LbObservacao = nullptr;
    QLineEdit* ObservacaoCupom = nullptr;
    QLabel* DescontoConcedido = nullptr;
    QLabel* LbPagamento = nullptr;
    QPushButton* SaidaForma = nullptr;
    QPushButton* SigaPreviaCaixa = nullptr;
    QLabel* ValorTotal = nullptr;
    QLineEdit* DbDesconto = nullptr;
    QLineEdit* DescontoPercentual = nullptr;
    QLabel* Forma1 = nullptr;
    QLineEdit* Valor4 = nullptr;
    std::array<QLineEdit*, 3> Contagem{};   // Contagem2 .. Contagem4
    std::array<QLineEdit*, 3> Parcelas{};   // Parcelas2 .. Parcelas4
    QLineEdit* Banco = nullptr;
    QLineEdit* Agencia = nullptr;
    QLineEdit* Doc = nullptr;
    QLineEdit* NumeroCartao = nullptr;
    QLineEdit* ObservaBalcao = nullptr;
    QLabel* PnFormaBalcao = nullptr;
    QPlainTextEdit* PnMemoBalcao = nullptr;
    QFrame* PnPagPetrax = nullptr;
    QLineEdit* EdPetraxPlaca = nullptr;
    QLineEdit* EdPetraxHodometro = nullptr;
    QString petraxSale;  // the nozzle's sale the plate and odometer were typed for
    QCheckBox* CkPagamentoDetalhado = nullptr;
    std::array<QLineEdit*, 10> P{};
    std::array<QLabel*, 10> LbP{};
    QLabel* TrocoTexto = nullptr;
    QPushButton* TrocoOk = nullptr;

    // The slot of a combo (2 to 4), 0 for another one.
    int slotOf(const QComboBox* combo) const;
    QComboBox* formaCombo(int slot) const;   // slot 2 .. 4
    QLineEdit* valor(int slot) const;        // slot 1 .. 4

    // Working values of the sale.
    bool DescontoNosItens = false;
    QString ObservacaoCupomTexto;            // the coupon note
    bool noteAttached = false;               // the note follows ObservacaoCupom
    bool percentageAttached = false;         // the percentage rewrites the discount
    // The percentage of the sale a supervisor released while the panel is
    // open: a discount up to it is not asked for again.
    std::optional<double> releasedPercent;
    int chequeNumber = 0;
    QString TextoTroco = QStringLiteral("0,00");
    double troco = 0;                        // the change as a number

    // The supervisor's release (the hub's by default; tests replace it).
    std::function<bool(const QString& caption, const QString& rightKey, const QString& logText, bool showReason,
                       double discount)>
        authorize;
    // Where the change slip goes (the hub's raw printer by default).
    std::function<void(const QByteArray& bytes)> printSlip;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QPoint dragStart_;
    QRubberBand* dragOutline_ = nullptr;
    bool dragging_ = false;
};

// The payment panel of the counter (made on first use).
PaymentPanel& paymentPanel(const CounterContext& counter);
// Leaving amount slot `slot` (1 to 3) of the payment or the preview: slot
// + 1 gets what remains of the sale.
void CascataPagamento(CounterContext& counter, int slot);
// The forms of slots 2 to 4 and the amounts of slots 1 to 3 of a payment
// panel, named with `prefix` ("Forma2", "PreviaValor1" ...); leaving an
// amount runs the cascade.
struct SlotFields {
    std::array<QComboBox*, 3> formas{};
    std::array<QLineEdit*, 3> valores{};
};
SlotFields makeSlotFields(CounterContext& counter, QWidget* panel, const QString& prefix);

// F5 in cashier mode (button ComoPagar) and on the fuel screen.
void ComoPagarClick(CounterContext& counter);
void ComoPagarProdutos(CounterContext& counter);
void ComoPagarPetrax(CounterContext& counter);
// Esc: the panel closes and the discount of the block goes back to 0.
void SaidaFormaClick(CounterContext& counter);
// Leaving Forma2: the instalment-day fields by the rule of the opening.
void Forma2Saida(CounterContext& counter);
// Entering Valor1: the cash slot takes what remains after the discount.
void Valor1Enter(CounterContext& counter);
// The payment block read into the panel's amount fields, and the amounts
// typed into them written to it.
void showPaymentBlock(CounterContext& counter);
void storeTypedAmounts(CounterContext& counter);
// The amount typed in `field` written to the payment block's `column`
// (nothing when it holds that amount already).
void storeBlockAmount(CounterContext& counter, const QLineEdit* field, const QString& column);
// The amount typed in a payment panel's field written to the block: its
// discount field to "Desconto", its slot amounts (slots 1 to 4) to
// "Pagamento1" to "Pagamento4"; any other field writes nothing.
void storePanelAmount(CounterContext& counter, const QLineEdit* field, const QLineEdit* discount,
                      const std::array<QLineEdit*, 4>& amounts);
// The payment block's value of a field (0 without a block row).
double blockValue(CounterContext& counter, const QString& field);
// The payment block opened when it is not, with a blank row when the table
// has none.
void openPaymentBlock(CounterContext& counter);
// The customer's reference for the sale's note when the shop delivers;
// none when it does not or the customer is not found.
std::optional<QString> deliveryReference(CounterContext& counter);
// The value of `column` in the general configuration (empty without one).
QString configgrl(CounterContext& counter, const QString& column);
// The bold caption of the payment panels.
QLabel* panelCaption(QWidget* parent, const QString& text);
// The building blocks the payment panel and the preview panel share.
// A slot's row of a payment grid (slots 2 to 4): the form's combo, the
// amount, the first due date and the instalment count, the two made here
// beside the amount field and named by their prefix and the slot
// ("Contagem2", "Parcelas2" ...).
struct SlotDateField {
    QString prefix, mask;
    int column = 2;
};
struct SlotCountField {
    QString prefix;
    int column = 3;
};
struct SlotRow {
    QLineEdit* date = nullptr;
    QLineEdit* count = nullptr;
};
SlotRow addSlotRow(QGridLayout& grid, int row, int slot, QComboBox* combo, QLineEdit* amount,
                   const SlotDateField& date, const SlotCountField& count);
// A payment grid's discount row at `row`: the amount, the percentage (at
// "0,00") and the items' discount, greyed, each after its caption.
void addDiscountRow(QGridLayout& grid, int row, QWidget* parent, QLineEdit* amount, QLineEdit* percent, QLabel* items);
// The cash slot's row: "Dinheiro" in a label named `name`, then the amount.
QLabel* addCashRow(QGridLayout& grid, int row, QWidget* parent, const QString& name, QLineEdit* amount);
// The amount fields at their width, right aligned; the discount fields
// right aligned.
void alignAmounts(std::initializer_list<QLineEdit*> amounts, std::initializer_list<QLineEdit*> discounts);
// The bank, branch, first cheque and card fields (named `names`) under
// their captions, in the grid's first two rows.
struct ChequeFields {
    QLineEdit* banco = nullptr;
    QLineEdit* agencia = nullptr;
    QLineEdit* cheque = nullptr;
    QLineEdit* cartao = nullptr;
};
ChequeFields addChequeFields(QGridLayout& grid, QWidget* parent, const std::array<QString, 4>& names);
// The widget of `slot` among `widgets`, the fields of slots `first` on;
// none for a slot outside them.
template <class W>
W* slotWidget(int slot, int first, std::initializer_list<W*> widgets)
{
    const int at = slot - first;
    return at >= 0 && at < int(widgets.size()) ? widgets.begin()[at] : nullptr;
}
// Enter in a payment panel: the focus goes to the next field of `order`
// after `from` that is shown on `panel` and enabled, round to the start.
void focusNextShown(const QList<QWidget*>& order, QWidget* from, const QWidget* panel);

// ------------------------------------------------------------ discounts
void DescontoPercentualChange(CounterContext& counter);
void DbDescontoExit(CounterContext& counter);
// False when the percentage is refused (its release among them).
bool DescontoPercentualExit(CounterContext& counter);
// Every line to its promotion price ("&Desconto") and back ("&Acrescimo").
void DescontoEspecialCaixaClick(CounterContext& counter);
// Every line of the sale to its product's promotion price (TipoPreco "P")
// or back to its sale price, then the totals again; answers the notice of
// the lines that kept their price.
QString applyPromotionPrices(CounterContext& counter, bool toPromotion);

// ------------------------------------------------------------ forms and credit
// Refuse (message and quiet abort) a form that may not pay for the price
// kinds of the sale's lines. A form not registered passes.
void PermiteForma(CounterContext& counter, const QString& forma);
// Refuse, or ask the release of, what the sale puts on the customer's
// credit, all its slots together (saleCredit, pos/api/paymentrules.h, on
// the counter's database of forms), above the customer's available credit.
void LiberaCredito(CounterContext& counter, const std::vector<CreditSlot>& sale);
// The code a form is paid under on the fiscal printer (the form's
// CodigoFormaPagamento on the workstation); empty when it has none.
QString printerFormCode(shell::HubContext& hub, const QString& forma);
// The refusal of a form the fiscal printer does not hold, by the code the
// close pays it under (after the cashier's nickname); empty when it holds
// it, cannot tell, or no fiscal printer is configured.
QString formNotHeldRefusal(shell::HubContext& hub, const QString& code, const QString& forma);
// A slot's form, as the cashier leaves its combo: a form the fiscal printer
// does not hold is said at once and the combo keeps the focus.
void checkChosenForm(CounterContext& counter, QComboBox* combo);

// The customer's credit (CustomerCredit, creditoCliente): pos/api/paymentrules.h.

// ------------------------------------------------------------ payment forms
struct PaymentForm {
    bool found = false;
    QString descricao, clienteConta;
    int dias = 0, maxDias = 0;
    double administracao = 0;
    QString avista, promocao, revenda, promocaoRevenda;
    int qtdediv = 0;                    // the form's number of instalments (0: the cashier's)
    std::array<int, 6> parcelaDias{};   // p1..p6: the days of its instalments (0: none)
};
// The `formapag` row of a form, from the counter's database of forms, or
// from `forms`.
PaymentForm paymentForm(shell::HubContext& hub, const QString& descricao);
PaymentForm paymentForm(shell::HubContext& hub, db::Connection& forms, const QString& descricao);

// ------------------------------------------------------------ instalments
struct InstalmentSlot {
    QString forma;        // the combo's text
    double amount = 0;    // PagamentoN as stored
    QString parcelas;     // the count's text
    QString contagem;     // the first date's text
    PaymentForm form;
};
struct InstalmentInput {
    QDate workingDate;    // DataDisplay
    double pagamento1 = 0;
    std::array<InstalmentSlot, 3> paymentSlots;  // slots 2 to 4
    double desconto = 0, totalProdutos = 0, totalDevolucao = 0;
    QStringList dayFields;                 // P1..P10 when shown, else empty
    QString doc, banco, agencia, numeroCartao;
    QString vendaContaCliente, contaDinheiro;
    std::array<QString, 6> parcelaDias;    // Parcela1 .. Parcela6
    QString formaPagFidelidade;
    int vencimentoCliente = 0;             // the customer's due day
    int diasContarFidelidade = 0;
};
struct InstalmentRow {
    QDate vencimento;
    double valorPrevisto = 0;
    QDate dataPagamento;                   // invalid: null
    std::optional<double> valorReal;
    QString forma, documento, conta, numeroDocumento, historico;
    std::optional<double> taxa;
};
struct InstalmentPlan {
    std::vector<InstalmentRow> rows;
    std::optional<double> pagamento2;      // slot 2 rewritten by a negative fee
    QString error;                         // a refusal; no rows then
};
// The rows of the instalment table for a payment (no database, no screen).
// A slot's first date ("Data Inicial") after the working date is its first
// instalment's due date; on the working date the instalments count from it.
InstalmentPlan planInstalments(const InstalmentInput& in);
// The first due date a slot proposes for `n` instalments of the form, from
// the working date: the first instalment's days (the form's own, else the
// configured Parcela1 in `configured`, else 30), or the form's days to
// receive for one.
QDate proposedFirstDue(const PaymentForm& form, const std::array<QString, 6>& configured, int n, const QDate& workingDate);
// A form chosen in a slot (2 to 4) proposes its instalments: its number
// of them, and the first due date unless the cashier typed one. Leaving a
// slot's count proposes the first due date again.
void proposeInstalments(CounterContext& counter, int slot, bool formChosen);
// As the panel opens: each slot's first due date today, and the form in it
// proposing its instalments.
void proposeSlots(CounterContext& counter);
// The instalment table `pagartmp` emptied and filled with the rows; the
// table's dataset stays open on them.
void writeInstalmentTable(CounterContext& counter, const std::vector<InstalmentRow>& rows);
// The first due date of a store-credit sale.
QDate firstStoreCreditDue(const QDate& workingDate, int dueDay, int closingDays);

// The change of a payment: paid − net due when the paid sum (cut) exceeds
// the net due, else 0.
double changeDue(const std::array<double, 4>& pagamentos, double totalProdutos, double desconto,
                 double totalDevolucao);

// Builds `pagartmp` from the panel and the payment block and works out and
// shows the change. `preview` keeps the panel open and the table's dataset
// open for the preview. Refusals show their message and abort quietly.
void PagarAVistaClick(CounterContext& counter, bool preview = false);
// The change of the last build, as text ("0,00" when none).
QString TextoTroco(const CounterContext& counter);

// ------------------------------------------------------------ the change
// OK of the change panel: hides it, prints the slip when the workstation
// asks for it and returns to item entry. Writes nothing.
void TrocoOkClick(CounterContext& counter);
// The raw bytes of the change slip (lines end with LF CR).
QByteArray changeSlip(const QString& companyName, const QString& workingDate, const QString& currency, double change);

// ------------------------------------------------------------ the cash book
struct CashBookPosting {
    QString kind;               // "PRODUTO" or "VALE TROCA"
    double total = 0;           // the amount the block settles
    std::array<double, 4> pagamentos{};  // cfbalcao.Pagamento1 .. 4
    std::array<QString, 3> formas;       // the texts of Forma2 .. Forma4
    double desconto = 0;        // the block's discount
    double totalDevolucao = 0;
    double valeTroca = 0;
    double troco = 0;           // the change handed out (TextoTroco)
    QString saleNumber;         // LastBuy
    QString customer, seller, tillNumber;
    // The sale's company and operator (not kept in the mark, which keeps
    // the sale's); none: the workstation's (EmpresaPadrao, ApelidoUsuario).
    QString company, operador;
};
// Writes the cash-book rows of a sale, each with its fiscal row (the
// printer's counters `paf`, read before), on the network database through
// the caller's open transaction (or in one of its own). Asks nothing. False
// when a statement failed.
bool LancarCaixa(shell::HubContext& hub, const CashBookPosting& posting, const fiscal::CaixaPafReadings& paf);
// The same rows laid out for a posting that writes them: the cash-book rows
// (`caixa`) and their fiscal rows (`caixapaf`), in their order.
struct CashBookRows {
    std::vector<QJsonObject> fiscal, cash;
};
CashBookRows cashBookRows(shell::HubContext& hub, const CashBookPosting& posting, const fiscal::CaixaPafReadings& paf);
// The same with the counter's values: its payment block, combos, customer,
// seller, till, totals and change; `LastBuy` from the hub.
bool LancarCaixa(CounterContext& counter, const QString& kind, double total, double valeTroca = 0);

} // namespace pos::internal
