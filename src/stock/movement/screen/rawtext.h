#pragma once
// Fixed-width text of the raw documents the document screen prints on a
// roll or dot-matrix printer: columns filled with blanks, accents made
// plain, amounts with the money decimals.
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace stock::internal::rawtext {

// The byte that switches the printer to condensed print.
inline constexpr char16_t kCondensed = 0x0F;

QString blanks(int count);
QString dashes(int count);
// Accents made plain.
QString plain(const QString& text);
// A left column of exactly `width` characters: cut, or filled on the right.
QString left(const QString& text, int width);
// A right column of at least `width` characters: filled on the left, never
// cut.
QString right(const QString& text, int width);
// (width - length) / 2 blanks in front of the text, none when it is wider.
QString centred(const QString& text, int width);
// An amount with thousands points and the money decimals, every digit
// printed.
QString amount(double value);

// One raw document on the hub's raw printer (the program's current
// printer), each line followed by LF CR. False when it did not reach the
// printer; the reason is written to the audit log.
bool printLines(shell::HubContext& hub, const QString& title, const QStringList& lines);

} // namespace stock::internal::rawtext
