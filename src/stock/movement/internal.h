#pragma once
// What the rules of the movement data module share: the module's own state
// behind its API, messages and the small look-ups.
#include "stock/api/movement.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "data/posting.h"
#include <QHash>
#include <map>
#include <optional>

namespace db {
class Connection;
}

namespace stock {

struct TEstoqueArq::Private {
    std::map<QString, std::unique_ptr<db::Query>> datasets;   // by lower-case name
    QStringList names;
    // Field handler names by dataset and lower-case field.
    QHash<const db::Query*, QHash<QString, QString>> setText, validate;
    // The serial-entry flag of one manufacturer's-code entry.
    bool serialEntry = false;
    // The value a field held before the assignment being validated.
    QString validatingOld;
    // The ledger rows were read from the history table.
    bool ledgerFromHistory = false;
    // The stock, batch, serial and product statements of the row being
    // posted (a line, a copied line, a serial), laid out by its before-post
    // and written with its row; what the write is (for the audit), the
    // warnings shown once it is written, and what a failed write undoes of
    // the before-post.
    std::function<void(db::WriteStatements&)> lineStatements;
    QString itemWhat;
    QStringList itemWarnings;
    std::function<void()> itemUndo;
    // The header post that follows a line only shows its new totals.
    bool refreshingTotals = false;
    // The header's totals the line's write stored with it, for the header
    // to show without a write of its own.
    std::optional<data::RowValues> writtenTotals;
    // The header's write moved its lines to another company.
    bool headerLinesMoved = false;
    // The copies' tax warnings kept while a conversion writes.
    bool holdingWarnings = false;
    QStringList heldWarnings;
    // What a deletion writes with the row's own delete, laid out by the
    // before-delete once every guard passed, and the audit rows (operation,
    // detail) written once it is written.
    std::function<void(db::WriteStatements&)> deleteStatements;
    QString deleteWhat;
    QStringList deletionAudits;
};

namespace internal {

QString nickname(shell::HubContext& hub);
// A message box with one Ok button (kind "OK" unless told).
void say(const QString& text, const QString& caption, ui::TColor colour, const QString& kind = QStringLiteral("OK"));
// A question; true when answered "SIM".
bool ask(const QString& text, const QString& caption, ui::TColor colour = ui::clBlack);
// The message, then the quiet abort.
[[noreturn]] void refuse(const QString& text, const QString& caption, ui::TColor colour,
                         const QString& kind = QStringLiteral("OK"));

// A typed number: empty reads 0; a text with a decimal comma (the first
// point taken as a thousands mark) is read; anything else is refused with
// the amount message under the label.
double typedNumber(const QString& text, const QString& label, QWidget* edit = nullptr);
// The float of a field of the current row (0 when absent or null).
double num(const db::Query& d, const QString& field);
QString txt(const db::Query& d, const QString& field);

// Opens `sql` on the network connection; false when it failed or found no
// row. The query stands on the first row.
bool firstRow(shell::HubContext& hub, db::Query& q, const QString& sql);
// The first column of the first row as text, empty when none.
QString firstValue(shell::HubContext& hub, const QString& sql);
// The product of a company, by a column ("Codigo", "CodigoFornecedor",
// "Descricao"), left current in `estoque`.
bool locateProduct(shell::HubContext& hub, db::Query& estoque, const QString& column, const QString& value,
                   const QString& company);
bool isService(const db::Query& estoque);

// A staff name typed into a salesperson column: a blank text clears the
// salesperson and both commission columns and gives an empty name; a
// dismissed one is refused. Otherwise the name in capitals, `registered`
// telling whether the staff table has it.
QString typedSalesperson(shell::HubContext& hub, db::Query& d, const QString& text, bool& registered);

// The `sum(...)` of expressions over the lines of the open document in the
// item table: rows whose Numero is the number and whose empresa is the
// company or null.
std::vector<double> lineSums(shell::HubContext& hub, const QString& table, const QString& number,
                             const QString& company, const QStringList& expressions);

// Purchase and consigned purchase: totals as typed, taxes on top.
bool purchaseKindOf(Kind kind);

// Which way a kind moves stock: in (purchases, entries, returns), out
// (sales, orders, consumption, exits; every kind while converting) or not.
enum class MovementFlow { None, In, Out, Both };
MovementFlow movementFlow(Kind kind, bool conversion);

// A serial barcode as stored: without its first `discard` characters (at
// most 30 left) when `discard` is 1 or more.
QString serialKey(const QString& factoryCode, int discard);
// The product row's balance moved by `change` in one statement, cut to the
// money decimals, with the other columns of `alsoSet` ("IPI=5") written by
// the same statement (they name no balance); nothing when there is neither.
bool moveStock(db::WriteStatements& w, const QString& recno, double change, const QStringList& alsoSet = {});
// The balance of a product's batch in a company moved by `change`: skipped
// for rentals, a blank batch or while no batch is recorded at all; Missing
// when the batch has no row.
enum class BatchMove { Skipped, Moved, Missing };
BatchMove moveBatch(shell::HubContext& hub, db::WriteStatements& w, const QString& company, const QString& code,
                    const QString& batch, const QString& productType, double change);
// Whether a line's batch would move but has no row, read before the write
// (a moveBatch of it would answer Missing).
bool batchMissing(shell::HubContext& hub, const QString& company, const QString& code, const QString& batch,
                  const QString& productType);
// A row statement inside a write; the new row's auto-increment value when
// it inserted one (0 otherwise).
std::uint64_t execRow(db::WriteStatements& w, const QString& statement, bool inserting);
// The table a dataset's select reads (`fallback` when it is not a plain
// table name).
QString tableOf(const db::Query& d, const QString& fallback);
// The cost input of a bought line: the header's freight, surcharge and
// discount, the line's quantity, price, taxes and unit amounts, the
// product's PIS and COFINS, and the goods value given.
PurchaseCostInput purchaseCostInput(const db::Query& header, const db::Query& line, const db::Query& product, double goods);

// What the server said of a failed write, without the statement.
QString serverText(const QString& error);
QString missingBatchText(shell::HubContext& hub, const QString& company, const QString& code, const QString& batch);

// The number kind a header of the kind draws and the table it must be new
// in, by the conversion chosen and the fiscal edition; empty for a
// cancelled sale.
QString numberKind(Kind kind, const QString& conversion, bool fiscalEdition, QString* table);
// The instalment mark of a ledger document ("-F01"), at most 4 characters
// from "-F"; empty without one.
QString instalmentSuffix(const QString& document);

// An amount with the configured money decimals.
QString money(double value);

// Whether a one-letter code is one of the letters of `codes`.
inline bool codeIn(const QString& code, const char* codes)
{
    return code.size() == 1 && QByteArray(codes).contains(code.at(0).toLatin1());
}

} // namespace internal
} // namespace stock
