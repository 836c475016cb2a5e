#pragma once
// The print types and conversions each movement kind offers. The catalogues
// hold one line per entry, "[" + kind + "] " + name; the network row stores
// the enabled lines of each (`tipoimpressao`, `tipoconversao`), sorted, and
// an empty column means every line of its catalogue is enabled.
#include <QList>
#include <QString>
#include <QStringList>

namespace admin::internal {

// The print-type catalogue: 151 lines and one empty line.
const QStringList& TotalImpressao();
// The conversion catalogue: 21 lines.
const QStringList& TotalConversao();
// The movement kinds the print page offers, in order.
const QStringList& MovementKinds();

// The lines of a stored column, empty lines kept.
QStringList StoredLines(const QString& text);

struct KindEntry {
    QString name;
    bool on = false;
};
// The entries of a kind: the catalogue lines containing "[" + kind + "]",
// each named by the text after its first "]" and the blank after it. An
// entry is on when the column is empty or holds its whole line (compared
// upper-case, without quotes, trimmed).
QList<KindEntry> KindEntries(const QStringList& catalogue, const QString& stored, const QString& kind);

// The column after the ticks of one kind were changed: an empty column first
// takes the whole catalogue; then the kind's lines are replaced by one line
// for each ticked name, and the lines are sorted. Lines of other kinds stay.
QString StoreKindTicks(const QStringList& catalogue, const QString& stored, const QString& kind,
                       const QStringList& ticked);

} // namespace admin::internal
