#pragma once
// The payment of a table, a counter sale or a delivery order: the checks of
// the payment panel, the ledger's work rows, the cash-book rows, the stamps
// of the sale and the whole posting as one document record of the sale's
// kind. The screen reads its panel into a TablePayment; everything here is
// laid out from it, so that the record can be kept in the pending mark
// before the coupon closes and written once.
#include "data/record.h"
#include "fiscal/api/session.h"
#include "shell/components/refusal.h"
#include "shell/settingkeys.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace shell {
class HubContext;
}
namespace db {
class Connection;
class Query;
}
namespace fiscal {
struct CaixaPafReadings;
class FiscalDriver;
}
namespace data {
class PendingMark;
}
namespace finance {
struct PaymentPlan;
struct PlanSlot;
}
namespace pos {
using finance::PlanSlot;
struct PlanCoupon;
}

namespace restaurant::internal {

// A payment form of the workstation (formapag), as the payment reads it.
struct PaymentForm {
    bool found = false;
    QString conta;         // ClienteConta
    QString codigo;        // CodigoFormaPagamento: the form's code in the fiscal printer
    QString tefRede;       // TefRedeCartao
    int dias = 0;
    double administracao = 0;
};

// The form of that name in `formapag` of `connection` (not found: none).
PaymentForm readPaymentForm(shell::HubContext& hub, db::Connection& connection, const QString& descricao);

// A slot of the payment plan (finance/api/paymentplan.h) from the panel's form,
// amount and the form's row.
pos::PlanSlot planSlot(int k, const QString& forma, double valor, const PaymentForm& form);

// What the payment panel holds when F2 is pressed, and the sale it pays.
struct TablePayment {
    QString numero, empresa, mesa, placa, cliente, vendedor, operador, caixa;
    double total = 0, descontoTotal = 0;
    QString observacao;                  // venda.Observacao (the entry stamp heads a table's sale)
    double icmsFrete = 0;
    std::array<double, 12> valores{};    // slots 1 to 12 (cfbalcao Pagamento1..12)
    std::array<QString, 12> formas;      // the slots' form names
    std::array<PaymentForm, 12> formasPag;
    std::array<QString, 3> datas;        // the start dates typed for slots 2 to 4 (blank: today)
    QString doc, banco, agencia, cartao; // first cheque, bank, agency, card number
    double repique = 0, contraVale = 0;
    // The tip box was shown: the change is what is handed back. Before it,
    // what is paid over may still become the tip.
    bool tipAsked = true;
    QDate hoje;                          // the working date
    QDateTime agora;                     // the working date-time
    QString contaVendas;                 // configgr.VendaContaCliente
    bool delivery = false;
    bool detalhado = false;              // "Pagamento Detalhado": the split dialog writes the ledger and the cash book
    bool lancarAutomatico = false;       // local option "LancarAutomatico"
    bool temItens = false;
    QString cupom;                       // the fiscal coupon's number (empty: none printed)
    QString formaAssinatura;             // the workstation's form of a signed bill
    QString caixaCliente;                // the till's walk-in customer
    QString clienteVenda;                // venda.Cliente
};

// The payment's working moment (the screen's clock, else now), its till,
// cashier and the ledger's settings, as the workstation holds them.
void stampPayment(shell::HubContext& hub, TablePayment& p);

double paidOf(const TablePayment& p);
// The change: paid less the total, the tip and the counter voucher, cut.
double changeOf(const TablePayment& p);
// The cash of slot 1 the sale keeps: what was handed less the change, the
// tip (its own row) and the counter voucher (its own row).
double cashKept(const TablePayment& p);
// Whether a slot after the first pays: an amount under a form.
bool othersPaid(const TablePayment& p);
// Whether slot 1 books only the cash it keeps: every slot together pays
// more than the total and a slot after the first pays too (the change
// comes out of slot 1). The ledger and the cash book both follow it.
bool slotOneKeepsCash(const TablePayment& p);
// What the coupon is paid by, slot by slot: the tip comes out of the
// amounts handed, cash forms first, so the coupon's change is what the
// customer gets back.
std::array<double, 12> couponAmounts(const TablePayment& p);

// The refusals of the panel, in the order they are checked (nothing is
// written when one refuses); `field` names the control to focus, or is
// "SaidaForma" when the panel is to be left (a signed bill of the walk-in
// customer: the customer must be named first).
// `fiscalCodes`: the model needs each form's code in the printer.
std::optional<shell::Refusal> checkPayment(const TablePayment& p, bool tef, bool fiscalCodes);
// The printer's code of each slot with an amount (the form's name when the
// model takes names and the form has no code).
std::array<QString, 12> fiscalCodes(const TablePayment& p, bool fiscalCodesModel);
// The payment's twelve slots as a payment plan (what the check reads).
finance::PaymentPlan tablePlan(const TablePayment& p);
// The coupon's close of a payment on `driver`, whatever the model: its
// customer, seller, sale and the printer's `codes` of its slots (the
// discount is the caller's).
pos::PlanCoupon couponCloseOf(const TablePayment& p, const std::array<QString, 12>& codes, fiscal::FiscalDriver* driver);

// What the fiscal coupon sells of the sale's lines, in their order: the tip
// and lines of no value are not sold; a removed line ("R") is sold and then
// cancelled. With `group`, a line equal to one sold before (same product,
// price, discount and tax, no pizza slice, not removed) adds its quantity
// and total to it instead of printing again.
struct CouponItem {
    data::RowValues line;  // CODIGO, QTDE, TOTAL, VLACRESCIMO ... as the sale stores them
    bool cancel = false;
};
std::vector<CouponItem> couponItems(const std::vector<data::RowValues>& lines, bool group);

// The workstation's payment block (`cfbalcao`, its row made when missing,
// `block` opened on it): the twelve slots' amounts, and the discount when
// given. The coupon's close pays from it, so a payment whose block is not
// written goes no further. False when it could not be written.
bool writePaymentBlock(shell::HubContext& hub, db::Query& block, const std::array<double, 12>& amounts,
                       std::optional<double> discount = std::nullopt);
// The refusal of a block that could not be written.
QString paymentBlockRefusal();

// An item as the fiscal printer sells it, and whether it is cancelled at
// once after (a removed line).
struct CouponSale {
    fiscal::SaleItem item;
    bool cancel = false;
};
// A stored line as the printer sells it: its price, discount and
// surcharge a unit as the line holds them.
fiscal::SaleItem saleItemOf(const data::RowValues& line);
// The coupon's sales of the sale's lines (couponItems).
std::vector<CouponSale> couponSales(const std::vector<data::RowValues>& lines, bool group);
// The fiscal printer's driver of the session (none: no coupon).
fiscal::FiscalDriver* sessionPrinter();
// Opens the payment's coupon with its mark ("open", the sale's `numero`) on
// the disk, then sells `items`. Empty when the coupon is open with its
// items and `coupon` holds its number; otherwise the refusal to show, and
// nothing is left behind: no mark, the coupon cancelled if it opened.
QString openCouponWithItems(shell::HubContext& hub, const data::PendingMark& mark, const QString& numero, fiscal::FiscalDriver& driver,
                            const std::vector<CouponSale>& items, QString& coupon);
// The coupon of a payment a run left in its mark ("open" or "closing"):
// whether it closed is asked of the printer, else its number, else the
// cashier; one that never closed is cancelled on `driver` (when there is
// one) with the mark, and nothing is left to post: true. False when the
// payment is still to be posted (or the mark is at another phase).
bool couponLeftUnpaid(shell::HubContext& hub, const data::PendingMark& mark, const QJsonObject& kept, const QString& phase,
                      fiscal::FiscalDriver* driver);
// The payment a run left in the workstation's mark: none; settled (its
// coupon never closed, couponLeftUnpaid); or its record, in `kept`, to post.
// ToSplit: the payment is posted, its detailed payment not yet sent.
enum class LeftPayment { None, Settled, ToPost, ToSplit };
// `withSplit` false: the payment's mark alone (the restaurant's start).
LeftPayment leftPayment(shell::HubContext& hub, QJsonObject& kept, bool withSplit = true);

// One work row of the ledger (the scratch pagartmp's), before it becomes a
// `recpag` row.
struct WorkRow {
    QDate vencimento;
    double valor = 0;
    bool settled = false;      // received: DataPagamento and ValorReal set
    QString forma, sufixo, conta, numeroDocumento, historico;
    double taxa = 0;           // the card's fee the row is net of
};
std::vector<WorkRow> workRows(const TablePayment& p);
std::vector<data::RowValues> ledgerRows(const TablePayment& p, const std::vector<WorkRow>& rows);
// The payment's ledger: its rows and, after them, the fee of each row net
// of a card's fee, booked as at every counter.
std::vector<data::RowValues> paymentLedger(shell::HubContext& hub, const TablePayment& p, const std::vector<WorkRow>& rows);
// The fee a slot's amount leaves over its net, to the cent.
double feeOver(double amount, double net);

// One cash-book row of the payment and, when `fiscal`, its payment-register row.
struct CashRow {
    QString sufixo, forma;
    double valor = 0;
    bool fiscal = false;
    bool repique = false;
};
std::vector<CashRow> cashRows(const TablePayment& p);

// The cash-book row of a counter voucher given in place of change, at a
// table's payment or on a delivery order's pre-payment. Both are "CONTRA
// VALE" rows numbered as the payment's tip ("-F00"); the pre-payment's
// carries `prePaymentVoucher` in place of the table in NumeroDocumento, so
// that it is never taken for the order's payment nor undone with it.
struct CounterVoucher {
    QString empresa, cliente, caixa, mesa, numero, vendedor, operador;
    QDate hoje;
    QDateTime agora;
    double valor = 0;
    bool prePayment = false;
};
inline const QString prePaymentVoucher = QStringLiteral("Pre-Pagamento Delivery");
data::RowValues counterVoucherRow(const CounterVoucher& v);
// The condition on `caixa` rows that leaves out a delivery's pre-payment
// voucher: of the rows of an order's number, those it keeps are the
// payment's.
QString notPrePaymentVoucher();

// The exit stamp appended to the sale's note, and the minutes of the stay
// read from its entry stamp (none when the note holds no readable one).
QString exitStamp(const QString& observacao, const QDateTime& agora);
std::optional<qint64> stayMinutes(const QString& observacao, const QDateTime& agora);

// The commission of the waiters' lines when the service line is shared:
// {recno, comissao, vlcomissao} of each commissioned line sold, at the
// service charge's share of the lines sold (LineSum::ServiceBase, the base
// it was charged on); none when those sum to 0 or there is no service.
struct CommissionShare {
    QString recno;
    double comissao = 0, vlcomissao = 0;
};
std::vector<CommissionShare> commissionShares(const std::vector<data::RowValues>& lines);

// The whole posting of the payment: the sale's stamps, the ledger rows, the
// cash book with its fiscal rows (`paf`: the printer's counters, read
// before), the waiters' commissions, the raw materials' exits of `lines`
// (the sale's item lines, as stored) and the freed table. Reads the recipes
// now and draws the exits' numbers; throws db::Error when it cannot.
data::DocumentRecord paymentDocument(shell::HubContext& hub, const TablePayment& p, const QString& headerRecno,
                                     const std::vector<data::RowValues>& lines, const fiscal::CaixaPafReadings& paf);

// Writes a payment's record as the sale's one post. A failure is shown (the
// coupon is closed: F2 writes it again from the mark); a success removes
// the mark and makes the sale the workstation's last. A first posting, made
// by the pay key right after its coupon's close, has no earlier write of
// its own to find: its guards are not read (a retry from the mark reads them).
// `splitKept`, for a detailed payment: what the mark keeps once the post is
// done (its phase "payment"), until its split is sent; else the mark goes.
bool postPaymentRecord(shell::HubContext& hub, const data::DocumentRecord& record, bool firstPosting = false,
                       const QJsonObject* splitKept = nullptr);

// This workstation's column of its configuration row (none: empty).
QString workstationText(shell::HubContext& hub, shell::cfg::WorkstationColumn<shell::cfg::Type::Text> column);

// Where receipts, tickets, the delivery's order and the till report print:
// `installedPrinter` is `name` where this machine has it, else none; the
// receipt printer is the workstation's pre-account printer where installed
// (none: the default one); `printReceiptLines` prints on `printer` or, with
// none, on the default printer or as a PDF file, telling where it went.
QString installedPrinter(shell::HubContext& hub, const QString& name);
QString receiptPrinter(shell::HubContext& hub);
void printReceiptLines(shell::HubContext& hub, const QString& printer, const QString& title, const QStringList& lines);

// Where the restaurant keeps the payment whose coupon is being closed.
QString paymentMarkPath(const shell::HubContext& hub);
// The mark of a posted detailed payment whose split was not sent yet (a
// file of its own: the payment's mark stands for a coupon under way).
QString paymentSplitMarkPath(const shell::HubContext& hub);
// A payment left to end: in the payment's mark or the split's.
bool paymentLeft(const shell::HubContext& hub);

} // namespace restaurant::internal
