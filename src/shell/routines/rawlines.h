#pragma once
// Fixed-width text of the raw documents printed on roll and dot-matrix
// printers (the counter's receipts, the document screen's papers, the
// customer account's receipts): columns filled with blanks, accents made
// plain, amounts with the money decimals, and the raw job itself.
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace shell::rawtext {

// The byte that switches an ESC/P printer to condensed print.
inline constexpr char16_t kCondensed = 0x0F;

QString blanks(int count);
// `count` times `c` (none when count is not above 0).
QString rule(int count, QChar c = u'-');
// Accents made plain.
QString plain(const QString& text);
// A left column of exactly `width` characters: cut, or filled on the right.
QString left(const QString& text, int width);
// A right column of at least `width` characters: filled on the left, never
// cut, so that an amount always prints whole.
QString right(const QString& text, int width);
// A right column of exactly `width` characters (cut at the right).
QString rightCut(const QString& text, int width);
// (width - length) / 2 blanks in front of the text, none when it is wider;
// the text itself is not cut.
QString centred(const QString& text, int width);
// An amount with thousands points and the money decimals, every digit
// printed (no significant-digit cut, no exponent form).
QString amount(double value);

// One raw document on the hub's raw printer (the program's current
// printer), each line followed by LF CR. False when it did not reach the
// printer; the reason is written to the audit log under `title`.
bool printLines(shell::HubContext& hub, const QString& title, const QStringList& lines);
// The same on the named printer (empty: the program's current printer).
bool printLinesTo(shell::HubContext& hub, const QString& printer, const QString& title, const QStringList& lines);
// The same document on the raw printer, or, where it did not reach one (a
// machine with no printer), on A4 pages written as a PDF file of the
// program's "pdf" folder. Answers what the user is to be told: empty when
// the printer took it, else where the file went or why nothing came out.
QString printLinesOrFile(shell::HubContext& hub, const QString& title, const QStringList& lines);

} // namespace shell::rawtext
