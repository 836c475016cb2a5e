#pragma once
// The rows a till sale's payment writes the same way at every counter: the
// ledger's (`recpag`) and the cash book's (`caixa`).
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}

namespace pos {

// A day as a row's column takes it: its ISO text, null when not valid.
QJsonValue dateValue(const QDate& d);

// The document suffix of the change handed back (the sale's number, then it).
inline const QString changeSuffix = QStringLiteral("-T0");
// The document suffix of a payment's slot or instalment `n`, its number
// `width` digits wide: "-F01" (the ledger, the shop's cash book), "-F1"
// (the rental's cash book), "-F00" (the restaurant's tip and its cash).
inline QString slotSuffix(int n, int width = 2)
{
    return QStringLiteral("-F") + QString::number(n).rightJustified(width, QLatin1Char('0'));
}

// The change handed back when the customer paid with cash beside another
// form: the cash tendered is booked whole in its own row and this row takes
// the change off it.
struct ChangeGiven {
    QString till;        // the till's number
    QString company;
    QString saleNumber;  // the document is the number and `changeSuffix`
    QString operador;
    QJsonValue day;      // the working date, yyyy-MM-dd (null when unknown)
    QString moment;      // yyyy-MM-dd HH:mm:ss
    double change = 0;   // positive; the row holds it negative
};
QJsonObject changeRow(const ChangeGiven& given);

// A till sale's payment as its cash book takes it: one row a slot paid
// (cash first), named with the sale's number and the slot's suffix, and
// the change handed out. The cash row keeps what stays in the till when
// cash alone pays with change; beside another form the cash tendered is
// booked and a change row takes the change off.
struct SaleCash {
    QString kind = QStringLiteral("PRODUTO");  // "PRODUTO", or "VALE TROCA" for the exchange voucher
    QString till, company, operador, saleNumber, customer, seller;
    QJsonValue day;      // the working date, yyyy-MM-dd (null when unknown)
    QString moment;      // yyyy-MM-dd HH:mm:ss
    double total = 0;    // what the payment settles
    double totalDevolucao = 0, valeTroca = 0, troco = 0, desconto = 0;
    std::array<double, 4> pagamentos{};  // slot 1 cash, slots 2 to 4
    std::array<QString, 3> formas;       // slots 2 to 4
    // The rental numbers a row by its slot ("-F1" ... "-F4"), the shop in
    // the rows' order ("-F01", "-F02" ...).
    bool suffixBySlot = false;
};
std::vector<QJsonObject> saleCashRows(const SaleCash& sale);

// One row of a sale's payment plan.
struct PlanRow {
    QDate vencimento;
    double previsto = 0;
    QDate pagamento;      // null: still to be received
    double real = 0;
    QString forma;
    QString sufixo;       // "-F01", "-F0" ...
    QString conta;
    QString historico;    // "Pg a Vista Ref.:" or "Pag. Ref.:"
    QString documento;    // what the row refers to: the cheque, its bank and branch, or the card
    std::optional<double> taxa;  // the form's fee on the row; none on the cash row
};

struct SaleLedger {
    QString numero, empresa, cliente;
    QDate data;           // the document's date
    QString cupom;        // the coupon the sale closed, named in each row's history
    QString operador, till;  // the cashier's nickname; the till's number follows it in brackets
    QString custoPrincipal, custoSecundario;
    QString momento;      // yyyy-MM-dd HH:mm:ss
    bool enviarAvista = false;  // the rows paid at once are sent too, not only those still due
};

// The plan's rows, one ledger row each: received ("4") when paid at once,
// receivable ("2") otherwise.
std::vector<QJsonObject> saleLedgerRows(const SaleLedger& sale, const std::vector<PlanRow>& plan);

// A card's fee on one row of a sale's payment, booked in the ledger beside
// the row: the row holds the amount net of the fee, so that the ledger
// agrees with the cash book only with the fee's row.
struct CardFee {
    QString documento;   // the row's: the sale's number and the row's suffix
    QString cliente, forma, conta;
    QDate vencimento;
    double taxa = 0;     // the fee, in money
    double valor = 0;    // the row's amount, net of the fee
};

// The fees of the plan's rows that carry one.
std::vector<CardFee> planCardFees(const QString& numero, const QString& cliente, const std::vector<PlanRow>& plan);

// A fee as a posting kept in a pending mark holds it, and back.
QJsonObject cardFeeJson(const CardFee& fee);
CardFee cardFeeOfJson(const QJsonObject& json);

// The ledger rows of a sale's card fees, to follow its own rows `recpag`:
// each fee paid to the card's administrator on the row's due date and, with
// the full-value option, the card's value received where neither `recpag`
// nor, when `stored`, the ledger already holds a row of the fee's document.
// The rows go to `empresa` and carry `operador`, the sale's cashier.
std::vector<QJsonObject> cardFeeRows(shell::HubContext& hub, const QString& empresa, const QString& operador,
                                     const std::vector<CardFee>& fees, const std::vector<QJsonObject>& recpag, bool stored);

// Whether the plan goes to the ledger with the sale: never when the split
// dialog writes it (`detailed`), else when the counter sends every sale's,
// or a slot 2 to 4 pays something under the exception form.
bool ledgerSent(bool detailed, bool automatic, const QString& exception, const std::array<QString, 3>& forms,
                const std::array<double, 3>& amounts);

} // namespace pos
