#pragma once
// The repairs a stock recount makes to the documents before it counts them:
// each one statement over whole tables, run through the data module (one
// transaction each, a failure audited under "Contagem").
#include <QString>
#include <functional>

namespace data {

class TGenericoDb;

// The lines take their document's kind: from their header, else from the
// prefix of their number. Lines marked "R" (returned) or "X" keep theirs, a
// customer's return its own. `step` runs before each statement.
void repairDocumentKinds(TGenericoDb& dm, const std::function<void()>& step);
// The lines of `lines` take the date of their header in `header`.
void dateLinesByHeader(TGenericoDb& dm, const QString& lines, const QString& header);
// The headers of `header` without a number are removed, and the lines of
// `lines` marked counted '1' when no header holds them, ' ' when one does
// (`match` adds to the join: " and l.item=h.item").
void markLinesWithoutHeader(TGenericoDb& dm, const QString& lines, const QString& header, const QString& match);
// The lines marked '1' by markLinesWithoutHeader are removed.
void dropLinesWithoutHeader(TGenericoDb& dm, const QString& lines);
// The sales' and orders' lines of `date` (SQL text) are marked counted 'C'.
void markDaysSalesCounted(TGenericoDb& dm, const QString& date);

} // namespace data
