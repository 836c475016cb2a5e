#pragma once
// The operations of the ledger screen that write several rows at once: the
// multiple write-off, the clones of a row and the marks of the workstation.
// Each checks what it was given and draws what it needs first, then writes
// in one transaction of the data layer, so that a failure leaves every row
// as it was.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}

namespace finance::internal {

// A refusal of an operation: its message (the nickname goes in front when
// shown) and the panel field the user is taken to.
struct OperationRefusal {
    QString text;
    QString field;
};

// The write-off panel's fields; dates as typed ("dd/mm/yyyy", blank when empty).
struct WriteOffRequest {
    QString mode;  // the screen's row type: "1", "2" or "5"
    QString vencimentoInicio, vencimentoFim, pagamento;
    QString empresa, formaPagamento, documento, cliente, atividade;  // which rows
    QString conta, tipoLancamento, forma;                            // what they get
    bool conciliado = false;
};

struct WriteOffResult {
    std::optional<OperationRefusal> refusal;
    int count = 0;      // rows settled by this write-off
    bool written = true;
};

// The row a clone is made from.
struct CloneSource {
    QString empresa, cliente, documento, tipo, custoSecundario, custoPrincipal, historico, formaPagamento, clienteConta,
        tipoLancamento, numeroDocumento;
    QDate emissao, vencimento, pagamento;
    double valorPrevisto = 0;
};

struct CloneRequest {
    int quantity = 0;
    double juros = 0;  // percent added at each clone
    int days = 0;      // 0: the next month on the row's day
    bool incrementDocument = false;
    bool incrementEmission = false;
};

struct PlannedClone {
    QString documento, numeroDocumento, tipo;
    QDate emissao, vencimento;
    double valor = 0;
};

// A cheque number is whole digits that fit a 32-bit number ("00123"; not "12.3").
bool chequeNumberValid(const QString& number);
// "* 1.234,56 *".
QString chequeAmountText(double amount);
// The commission of `percent` (as typed) on `base`.
double commissionValue(const QString& percent, double base);

// The clones of a row: dates, amounts, documents and type of each.
std::vector<PlannedClone> planClones(const CloneSource& source, const CloneRequest& request);
// The next month's date on `day`, or on the last of the three days before it
// that the month has.
QDate nextMonthOnDay(const QDate& from, int day);

// A ledger row as the operations read it.
struct LedgerEntry {
    QString recno, empresa, cliente, documento, tipo, custoSecundario, custoPrincipal, historico, formaPagamento,
        clienteConta, tipoLancamento, numeroDocumento, conciliado;
    QDate emissao, vencimento, pagamento;
    double valorPrevisto = 0, valorReal = 0;
    // The amount a cheque or a distribution takes: the paid value when above 0.
    double amount() const { return valorReal > 0 ? valorReal : valorPrevisto; }
};

// One part of a distribution or an apportionment, as typed in the panel.
struct DistributionPart {
    QString empresa, cliente, documento, tipo, custoSecundario, custoPrincipal, formaPagamento, clienteConta,
        numeroDocumento, historico, conciliado;
    QDate emissao, vencimento, pagamento;
    double valorPrevisto = 0, valorReal = 0;
};

struct DistributionWrite {
    bool apportionment = false;
    QString mode;             // the screen's row type
    QString source;           // the current row's recno
    QStringList marked;       // the marked rows a distribution settles
    std::vector<DistributionPart> parts;
};

// Where a difference goes.
enum class DifferenceTarget { APagar, AReceber, Pago, Recebido };

struct DifferenceRequest {
    QString mode;
    DifferenceTarget target = DifferenceTarget::APagar;
    QString principal, secundario, tipoLancamento;
    QDate vencimento;  // of an open difference row
};

// The new row of a cheque paying several rows.
struct ChequeRequest {
    QString empresa, fornecedor, numero, forma, principal, secundario, conta;
    QDate pagamento;
    bool conciliado = false;
};

struct ChequeResult {
    std::optional<OperationRefusal> refusal;  // rows a cheque may not pay
    bool written = false;
    QString documento;   // the cheque row's "DC-...-D"
    QString recno;       // the cheque row, by its insert id
};

// The checks of a commission row, all of them in order: the last that fails
// gives the message and the field (the panel's control name); none when the
// row is sound.
std::optional<OperationRefusal> commissionRefusal(const LedgerEntry& row, const QDate& today);

// Why a cheque may not pay `entries`: it pays open payables only (a cheque
// already written or a row it paid would go out again); the message names
// the others. None when it may pay them all.
std::optional<OperationRefusal> chequeRefusal(const std::vector<LedgerEntry>& entries);

// Why a cheque of `read` (the rows as its panel took them) may not pay them
// as they stand `now`: one removed, no longer open, or of another amount
// than the cheque's total counted (the panel is opened again for it).
std::optional<OperationRefusal> chequeRowsChanged(const std::vector<LedgerEntry>& read, const std::vector<LedgerEntry>& now);

class LedgerOperations {
public:
    LedgerOperations(shell::HubContext& hub, const QDate& today) : hub_(hub), today_(today) {}

    // Settles every open row of the mode due in the range that matches the
    // request: paid on the typed date (or its own due date) at its expected
    // value. Rows with a paid value are never taken.
    WriteOffResult multipleWriteOff(const WriteOffRequest& request);

    // Writes the clones in one transaction; false when nothing was written.
    bool writeClones(const CloneSource& source, const CloneRequest& request);

    // Adds `text` to the history of the rows `condition` selects (a blank
    // history takes it, a filled one takes it on a new line).
    bool markHistories(const QString& text, const QString& joins, const QString& condition);

    // The rows of `recnos` still in the ledger, in the order given.
    std::vector<LedgerEntry> readRows(const QStringList& recnos) const;

    // Writes the parts, changes the split row (or settles the marked rows)
    // and clears the marks, in one transaction.
    bool writeDistribution(const DistributionWrite& write);

    // Books the difference between the paid and the expected value of a
    // realised row (`row` as typed, its payment included): the row is written
    // with every field typed (inserted when it has no recno yet), and the
    // difference rows by the target, in one write. The message the
    // target shows first is left in `notice` (empty when none). Sent to the
    // settled rows, the difference is split into the expected value and the
    // part paid beyond it (below zero when short), adding up to the payment.
    bool writeDifference(const LedgerEntry& row, const DifferenceRequest& request, QString* notice = nullptr);

    // Pays `entries` (the marked rows of the cheque's total) by one new row
    // of kind 3 for their sum, its number drawn first. Refused, nothing
    // written, without a payment date, or when one of them is not an open
    // payable or no longer of the amount read (as read again in the write).
    ChequeResult settleByCheque(const std::vector<LedgerEntry>& entries, const ChequeRequest& request);
    // The same checks on the rows as they stand, read without holding them:
    // asked before a cheque is printed, so that no paper goes out for a
    // write that would be refused.
    std::optional<OperationRefusal> chequeCheck(const std::vector<LedgerEntry>& entries, const ChequeRequest& request) const;

    // Writes one commission row (kind 5, or 6 paid at its value when it has
    // a payment date).
    bool writeCommission(LedgerEntry row);

    // Marks the row for this workstation, or unmarks a marked one; answers
    // whether it is marked now.
    bool toggleMark(const QString& recno);
    bool isMarked(const QString& recno) const;
    QStringList marked() const;
    // Removes the marks of `recnos` (the table and the rows' "Z").
    void unmark(const QStringList& recnos);

private:
    shell::HubContext& hub_;
    QDate today_;
};

} // namespace finance::internal
