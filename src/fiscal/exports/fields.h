#pragma once
// The field forms the Especial tab's text files share: texts cut and
// padded to their slot, digits of a document number, fixed-width numbers.
// A fixed-width field never widens its line: a value is cut to its slot,
// and a number that does not fit is the caller's to refuse (`fits`).
#include "fiscal/api/txtexports.h"

namespace fiscal::exports::fields {

// Only 0-9; a text holding "ISENTO" (any case) is kept whole.
QString digits(const QString& text);
// Cut to `width` and padded on the right with blanks.
QString left(const QString& text, int width);
// Cut to its first `width` characters, then right-aligned with `fill`.
QString right(const QString& text, int width, QChar fill = QLatin1Char(' '));
// A whole number zero-padded to `width`, its rightmost digits kept.
QString zeros(qint64 value, int width);
// A text read as a whole number: the first ".", "/" and "*" dropped, 0
// when it is no number.
qint64 wholeNumber(const QString& text);
// |value| formatted with `decimals` decimals: the integer part in
// `intDigits` (leading zeros, rightmost digits kept), "." and the first
// `keep` decimals (the others cut, not rounded).
QString fixed(double value, int intDigits, int decimals, int keep);
// A rate rounded to two significant digits, "17.00", "04.00", "00.00".
QString rate(double value);
// Whether a value's whole part has at most `intDigits` digits once
// formatted with two decimals.
bool fits(double value, int intDigits);
// Two decimals with a decimal comma and no thousands mark: "1500,00".
QString comma2(double value);
// A number as its plain text with a decimal comma: "2", "2,5".
QString plain(double value);
// A value for a ";" separated file: a ";" inside it becomes ",".
QString field(const QString& text);
// The prices of the scale and register loads: the price in cents in
// `intDigits` + 2 digits; empty when it does not fit.
QString cents(double value, int intDigits);

} // namespace fiscal::exports::fields
