#pragma once
// The sums of a conversion, apart from its screen and its data: which of
// the source's lines go and how much of each, the shares of the header's
// amounts and of the ledger rows the copy takes, the dates a ledger row
// moves to and the products the copy locks.
#include "stock/movement/internal.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace stock::internal {

// A source line as read under the lock.
struct SourceLine {
    QString recno;
    QHash<QString, QString> values;  // by upper-case column
    double qtde = 0, altura = 0, price = 0, total = 0;
    bool marked = false;
    LineFigures figures;  // what its share of the header's totals reads
    QHash<QString, double> amounts;  // its VLIPI and VLCOMISSAO that are not null
};

// Whether only some lines convert: one is marked, or gives a part of itself
// (its "altura").
bool convertsInPart(const std::vector<SourceLine>& lines);
// Whether a line goes into the copy, whole or a part of it.
bool converts(const SourceLine& line, bool partly);
// The quantity a converted line takes.
double takenQuantity(const SourceLine& line);
// Whether the source goes whole into the copy: no line of it, nor of its
// quantity, is left.
bool goesWhole(const std::vector<SourceLine>& lines, bool partly);
// The lines' goods: each quantity at its price.
double goodsOf(const std::vector<SourceLine>& lines);

// A line converted in part: the part takes its quantity's share of the
// line's total, IPI and commission, the line left keeps the rest, the two
// adding up to the line's. Not `split` when the line goes whole.
struct LinePart {
    bool split = false;
    double total = 0;
    QHash<QString, double> amounts;  // the part's VLIPI, VLCOMISSAO
    data::RowValues rest;            // the line left: qtde, altura, total and its amounts
    LineFigures restFigures;         // what the line left reads for the source's totals
};
LinePart partOf(const SourceLine& line, int money);

// What of the header's discount, surcharge and commission the copy takes:
// its lines' share of the source's total.
struct HeaderShare {
    double discount = 0, surcharge = 0, commission = 0;
};
HeaderShare headerShare(double discount, double surcharge, double commission, double linesTotal, double sourceTotal,
                        int money);

// The shares of `moving` over ledger rows of `amounts` (adding up to
// `planned`), each by its amount to the money's places and none below
// nothing nor beyond its own row: what the rounding leaves goes to the last
// rows that can take it, so that the shares add up to `moving`.
std::vector<double> ledgerShares(const std::vector<double>& amounts, double moving, double planned, int money);

// A ledger row's kind and dates once it follows the document to `today`,
// keeping its dates' distance from the document's: a receivable's due date
// and payment, a supplier order's payment alone. A date that cannot move
// reads "0000-00-00".
struct LedgerDates {
    QDate issued, due, paid;
};
data::RowValues movedLedgerRow(bool supplierOrder, const QDate& today, const LedgerDates& row);

// The products the copies are laid out against, each "code\nstock company"
// once, in that order: the order they are read for update in.
QStringList productLockKeys(const std::vector<CopyLayout>& copies);

} // namespace stock::internal
