#pragma once
// The lines of the sale in progress (the workstation's `itbalcao`): the
// codes of a line's kind (`Tipo`) and print state (`Imprimiu`) by name, the
// SQL conditions over them, and the one running total every counter shows.
// No other file spells these codes: a counter writes `LineKind::Returned`,
// `lineKindIs(LineKind::Returned)` or `runningTotal(...)`.
#include "data/documentkinds.h"
#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

// `itbalcao.Tipo`. A line entered on a screen takes the first letter of the
// screen's mode ("Balcão", "Caixa", "Expedição", "Locação"); a line of
// goods or titles given back takes Returned.
enum class LineKind : char16_t {
    Counter = u'B',
    Cashier = u'C',
    Returned = u'D',
    Dispatch = u'E',
    Rental = u'L',
};

// `itbalcao.Imprimiu`.
enum class LinePrint : char16_t {
    New = u'N',        // not printed yet
    Printed = u'*',    // on the fiscal coupon
    Returned = u'T',   // returned goods of an exchange, never printed
    Cancelled = u'E',  // cancelled on the printer, kept so the coupon's item positions hold; in no total
};

inline QString lineCode(LineKind k) { return QString(QChar(static_cast<char16_t>(k))); }
inline QString lineCode(LinePrint p) { return QString(QChar(static_cast<char16_t>(p))); }

// `vendadet.Tipo` of a stored sale's line that moved no stock when the sale
// was written (a line sold takes the sale's own kind): the marks every
// document's posting reads (data/documentkinds.h).
using data::StoredLine;
inline QString lineCode(StoredLine k) { return QString(QChar(static_cast<char16_t>(k))); }

// The company whose stock a stored sale line took: the one its EmpresaBaixa
// names (a line of another company's goods, kept under the sale's company),
// else the company it is stored under. What the sale took goes back there.
QString stockCompanyOfLine(const QString& empresaBaixa, const QString& empresa);
// The same in a statement, over the line table's `alias`.
QString stockCompanyOfLineSql(const QString& alias);

// A line's column read as a text holds this code.
inline bool isLine(const QString& tipo, LineKind k) { return tipo == lineCode(k); }
inline bool isLine(const QString& imprimiu, LinePrint p) { return imprimiu == lineCode(p); }
inline bool isLine(const QString& tipo, StoredLine k) { return tipo == lineCode(k); }
// A line the fiscal printer has still to take: not on the coupon, not
// cancelled, no returned goods.
inline bool waitsForPrinter(const QString& imprimiu)
{
    return !isLine(imprimiu, LinePrint::Cancelled) && !isLine(imprimiu, LinePrint::Returned)
           && !isLine(imprimiu, LinePrint::Printed);
}

// "Tipo='D'", "Tipo<>'D'".
QString lineKindIs(LineKind k);
QString lineKindIsNot(LineKind k);
// "Tipo='C' or Tipo='D'", without brackets: a caller that adds a condition
// puts them around it.
QString lineKindIn(std::initializer_list<LineKind> kinds);
// "Imprimiu='E'", "Imprimiu<>'E'".
QString linePrintIs(LinePrint p);
QString linePrintIsNot(LinePrint p);
// "coalesce(Imprimiu,'')<>'E'": a line not cancelled, one of no print state
// among them.
QString lineNotCancelled();

// The product kind a line carries (`itbalcao.TipoProduto`, the first letter
// of the product's kind) that the running total looks at.
inline const QString RentalTitle = QStringLiteral("L");

// ---------------------------------------------------------- clearing the sale

// The sale in progress emptied for the next one, as every counter clears it:
// the number the last coupon took and the sale's totals the session holds
// forgotten (the next coupon's number is asked of the printer) and the
// workstation's lines deleted. False when lines stay:
// the cashier is told, and until they are gone `linesLeftByClear` says so,
// in this run and in the next ones (their mark is kept in the program
// folder, at `leftLinesMarkPath`).
bool clearSaleLines(shell::HubContext& hub);
// The sale's totals the counter gave the fiscal session forgotten: the next
// coupon of the workstation is paid by its own forms alone (clearSaleLines
// does it; so does a counter that closes with its lines).
void forgetSessionSale();
bool linesLeftByClear(const shell::HubContext& hub);
// Those lines deleted again, they alone (lines entered since, by a capture
// or a budget's coupon, are the sale in progress; a row of theirs that holds
// another line by now is no longer theirs): true when none stays, else
// false and the cashier told again. The pay key and the item entry ask it
// first, so that the last sale's lines are never sold again.
bool dropLinesLeftByClear(shell::HubContext& hub);
// The file of their mark, beside the counters' other marks (txt/ of the
// program folder).
QString leftLinesMarkPath(const shell::HubContext& hub);

// ------------------------------------- what the printer did that the sale did not record

// A line's print state that the fiscal printer changed (an item cancelled,
// a charge printed, a rental taken off the coupon) and the workstation's
// table would not record, while the coupon stays open: held for the sale in
// progress, with what the printer did ("o item [003] foi cancelado"), until
// the state is written or the sale cleared (clearSaleLines forgets them).
// They are kept in their mark in the program folder (at
// `heldLinePrintsMarkPath`), so that a run that ends while they stay leaves
// them to the next one.
void holdLinePrint(const shell::HubContext& hub, qint64 recno, LinePrint state, const QString& done);
bool linePrintsHeld(const shell::HubContext& hub);
// The held states written again: true when none stays, else false and the
// cashier told what the coupon holds and what to do. The pay key, F4 and
// the printing of a new line ask it first, so that a coupon is never
// closed, nor a line cancelled again or printed after others, against lines
// that disagree with it.
bool writeHeldLinePrints(shell::HubContext& hub);
// Forgotten with the coupon they were on, once it is cancelled.
void forgetHeldLinePrints(const shell::HubContext& hub);
QString heldLinePrintsMarkPath(const shell::HubContext& hub);
// The column `Imprimiu` of `itbalcao` as the printer holds it: a held
// line's state in place of the table's ("Imprimiu" when none is held).
QString linePrintAsPrinted(const shell::HubContext& hub);

// ---------------------------------------------------------- the running total

// A line as the running total reads it. A column the row leaves empty (NULL)
// is `blank`.
struct TotalLine {
    QString kind, productKind, printed;
    bool kindBlank = false, printedBlank = false;
    double total = 0, quantity = 0, discount = 0;  // discount: the line's unit discount (VlDesconto)
};

// How a counter sums its lines; each field is where one counter differs.
struct RunningTotalRules {
    // Returned lines make a total of their own (the shop and the rental);
    // otherwise they add up as any other line (the fast food has none).
    bool returnsApart = true;
    // Rental titles (product kind "L") make a total of their own and stay out
    // of the goods (the rental counter).
    bool rentalsApart = false;
    // The rental's return mode: every line not cancelled counts as rented.
    bool everyLineRented = false;
    // A line whose kind or print state is blank counts (the rental and the
    // fast food); the shop counter's lines always have both, and a blank one
    // stays out of the goods as it always did.
    bool blankCounts = true;
};

struct RunningTotal {
    double quantity = 0;  // of the lines counted as goods or rented
    double goods = 0;     // the goods sold
    double discount = 0;  // the lines' discounts times their quantities
    double returned = 0;  // the goods or titles given back
    double rented = 0;    // the rental titles
};

RunningTotal runningTotal(const std::vector<TotalLine>& lines, const RunningTotalRules& rules);
// One more line in a running total, as runningTotal counts it.
void addToRunningTotal(RunningTotal& total, const TotalLine& line, const RunningTotalRules& rules);
// The line of the current row of `q` whose columns from `first` on are
// Tipo, TipoProduto, Imprimiu, Total, Qtde and VlDesconto.
TotalLine totalLineAt(const db::Query& q, int first);
// The same over the workstation's `itbalcao`, in the table's order, each
// line as the printer holds it (linePrintAsPrinted); none when the table
// cannot be read.
std::optional<RunningTotal> runningTotal(shell::HubContext& hub, const RunningTotalRules& rules);

} // namespace pos
