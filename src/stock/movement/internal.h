#pragma once
// What the rules of the movement data module share: the module's own state
// behind its API, messages and the small look-ups.
#include "stock/api/movement.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include <QHash>
#include <map>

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
};

namespace internal {

QString nickname(shell::TFormDazivid& hub);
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
bool firstRow(shell::TFormDazivid& hub, db::Query& q, const QString& sql);
// The first column of the first row as text, empty when none.
QString firstValue(shell::TFormDazivid& hub, const QString& sql);
// The product of a company, by a column ("Codigo", "CodigoFornecedor",
// "Descricao"), left current in `estoque`.
bool locateProduct(shell::TFormDazivid& hub, db::Query& estoque, const QString& column, const QString& value,
                   const QString& company);
bool isService(const db::Query& estoque);

// A staff name typed into a salesperson column: a blank text clears the
// salesperson and both commission columns and gives an empty name; a
// dismissed one is refused. Otherwise the name in capitals, `registered`
// telling whether the staff table has it.
QString typedSalesperson(shell::TFormDazivid& hub, db::Query& d, const QString& text, bool& registered);

// The `sum(...)` of expressions over the lines of the open document in the
// item table: rows whose Numero is the number and whose empresa is the
// company or null.
std::vector<double> lineSums(shell::TFormDazivid& hub, const QString& table, const QString& number,
                             const QString& company, const QStringList& expressions);

} // namespace internal
} // namespace stock
