#pragma once
// Number, money, date and time conversions of the whole program. They never
// go through the system locale: numbers are read and written with the
// Brazilian marks (decimal comma, thousands point) and dates as
// "dd/mm/yy" or "dd/mm/yyyy".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

class QWidget;

namespace shell {

// ============================================================ numbers
// ------------------------------------------------------------ reading
// Points are thousands marks and removed; the rest must be a number with a
// decimal comma. Anything else reads 0: "1.234,56" reads 1234.56, "12.5"
// reads 125, "1.234.567,89" reads 1234567.89, "1,2,3" reads 0.
double ParseFloatText(const QString& text);
// An amount as typed in a field whose point key types the decimal comma:
// without a comma a point is the comma ("30.5" is 30,5; a pasted or
// imported text alike), beside a comma points are thousands marks
// ("1.250,00"). A text whose every point is followed by exactly three digits
// keeps them as thousands marks ("1.500" and "12.345.678" are whole
// thousands, as the program writes them; "0.250" stays 0,25). The text so
// read, trimmed, and its number.
QString TypedAmountText(const QString& text);
double ParseTypedAmount(const QString& text);
// The same reading, false for a text that is no amount (empty, "abc",
// "1,2,3") where ParseTypedAmount gives 0.
bool TryParseTypedAmount(const QString& text, double& value);
// An amount another program wrote (a file imported): without a comma every
// point is its decimal point, whatever the program's own decimals ("0.250"
// is 0,25, "12.500" is 12,5); beside a comma points are thousands marks.
double ParseWrittenAmount(const QString& text);
// Trimmed; the first ".", else the first "/", else the first "*" removed;
// a whole 64-bit number or 0: "1.234" reads 1234, "12/3" 123, "12,5" 0.
qint64 ParseIntegerText(const QString& text);
// The integer part of an amount text (32 bits), 0 on error.
qint32 ParseIntegerPart(const QString& text);
// The (at most three) digits after the decimal comma, not scaled:
// "12,5" gives 5, "12,50" gives 50.
qint32 ParseDecimalPart(const QString& text);
// ParseFloatText of A when positive, else of B.
double PickFirstPositiveAmount(const QString& textA, const QString& textB);
double GetAbsoluteValue(double value);
qint64 MaxInt64(qint64 a, qint64 b);
// The ordering key of a code text: its number plus the sum of its digits.
qint32 ComputeCodeOrderKey(const QString& text);

// The platform's number reading with the regional marks (decimal comma, no
// thousands marks, an optional exponent, blanks around allowed).
bool TryTextToFloat(const QString& text, double& value);
bool TryTextToInt64(const QString& text, qint64& value);

// ------------------------------------------------------------ writing
// The general format: up to 15 significant digits, no thousands marks, an
// exponent ("1,5E20") for very large or small values, zero as "0".
QString FormatGeneral(double value);
// The number format: thousands points, a decimal comma and `decimals`
// decimals, rounded half away from zero ("1.234,57").
QString FormatNumberText(double value, int decimals);
// A rate (percent) in the number format with at least `minDecimals`
// decimals and as many more, up to four, as it holds: 0,0333 stays 0,0333
// where money has two places, 2 stays 2,00.
QString FormatRateText(double value, int minDecimals);
// An amount as "#,##0.00" with the country's currency symbol in front
// ("R$ 1.234,56").
QString FormatMoneyText(double value);
// A number for an SQL statement: the general format with a decimal point.
QString FormatSqlFloat(double value);
QString FormatInteger(qint64 value);
// Left-padded with zeros to Width; a minus sign takes one position; a longer
// text is not cut.
QString FormatZeroPadded(qint64 value, int width);
// A digits-only fixed-width field of printer and file records: thousands
// points dropped, the integer part zero-padded to IntegerWidth, the
// decimals zero-padded at the right to DecimalWidth. Nothing is cut.
QString FormatFixedDigits(const QString& text, int integerWidth, int decimalWidth);

// ------------------------------------------------------------ rounding
// Rounded to `decimals` places from the value's 15 significant digits, a
// half away from zero (2.675 gives 2.68, -2.5 gives -3) or a half to the
// even digit (2.665 gives 2.66, 2.5 gives 2).
double RoundHalfAwayFromZero(double value, int decimals);
double RoundHalfToEven(double value, int decimals);

// ------------------------------------------------------------ masks
// A number written by a report mask: "0" a digit always written, "#" a digit
// written when it counts, the first "." the decimal comma, a "," among the
// placeholders thousands points, quoted text and other characters as they
// stand, and up to three sections "positive;negative;zero". Rounded half
// away from zero: "#,##0.00" writes 1234.5 as "1.234,50", "########" writes
// 1234.6 as "1235" and 0 as nothing. A value that rounds to zero has no
// minus sign. An empty mask gives the general format.
QString FormatMaskedNumber(const QString& mask, double value);
// A moment written by a date mask: d dd ddd dddd, m mm mmm mmmm (minutes
// right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, quoted text and
// other characters as they stand ("dd/mm/yy" gives "05/03/25"). Empty for
// an invalid moment.
QString FormatMaskedDate(const QString& mask, const QDateTime& moment);

// The decimals of money values: the setting `Decimais` (default 2).
int MoneyDecimals();
// Rounded to `Decimais` decimals; unchanged when `Decimais` is 0 or less.
double RoundToDecimals(double value);
// Kind 2: `Decimais` decimals; 3 and 4: that many decimals. Unchanged when
// `Decimais` is 0 or less.
double RoundByPrecision(int kind, double value);
// Cut (not rounded) to `Decimais` decimals; tiny values, huge values and
// non-numbers give 0.
double TruncateToDecimals(double value);
// Cut to Places decimals: 1234.5678 with two places gives 1234.56.
double TruncateToPlaces(int places, double value);
// Rounded to two decimals, then cut to Places.
double CutMoneyDecimals(int places, double value);
// Glass measures rounded up to the charged size (positive values; others
// come back unchanged).
double RoundUpToTenths(double value);
double RoundUpToTwentieths(double value);
// The smallest multiple of ten not below the value.
double RoundUpToMultipleOfTen(double value);
// The quantity with three decimals whose price reaches the amount
// (Divisor must be positive; 0 otherwise).
double DivideRoundUp3(double dividend, double divisor);

// ------------------------------------------------------------ words
// The amount in Portuguese words, upper case, with the country's currency
// words: 1234.56 gives "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E
// CINQUENTA E SEIS CENTAVOS".
QString SpellAmount(double value);
// The words of one group of three digit characters ("101": "CENTO E UM").
QString SpellHundreds(const QString& group);

// ------------------------------------------------------------ validating typed numbers
// Refuse (message, focus on Edit, quiet abort) a text that is not an amount
// with a decimal comma, or not a whole number.
void ValidateAmountText(const QString& text, const QString& label, QWidget* edit);
// A typed amount's number (TryParseTypedAmount); a text that is no amount is
// refused as ValidateAmountText refuses it.
// With `blankIsZero` an empty text reads 0 (a cell emptied to clear it);
// without, it is refused as any text that is no amount.
double ValidTypedAmount(const QString& text, const QString& label, QWidget* edit, bool blankIsZero = false);
void ValidateIntegerText(const QString& text, const QString& label, QWidget* edit);

// ============================================================ dates and times
// The zero date of the program (day count 0): 30/12/1899.
QDate ZeroDate();
QDateTime ZeroDateTime();

// The platform's readings of a typed date ("d/m/y", "d/m" in the current
// year, two-digit years in the window that begins 50 years back) and of a
// date followed by a time (or a time alone).
// A date typed as digits alone is DDMMYYYY or DDMMYY, and nothing else.
bool TryTextToDate(const QString& text, QDate& date);
// Why a date typed into a column is refused, naming the column and, for a
// day that does not exist, the day ("o dia 31/02/2026 não existe"); empty
// when the text is a date. Every date field's refusal says it.
QString typedDateRefusal(const QString& text, const QString& column);
// A date typed into a field, read as TryTextToDate reads it: an invalid
// date when the text is none (blank included), never a guess.
QDate TypedDate(const QString& text);
bool TryTextToDateTime(const QString& text, QDateTime& moment);

// A typed date, never failing: an impossible day is lowered to the month's
// end, a blank text gives the zero date, anything else 01/01/0001.
QDate ParseDateText(const QString& text);
// The platform's reading; the zero moment when the text is not one.
QDateTime TextToDateTimeOrZero(const QString& text);

// "dd/mm/yyyy", "dd/mm/yy", "dd/mm/yyyy hh:nn:ss"; empty for an invalid value.
QString FormatDateText(const QDate& date);
QString FormatDateShortYear(const QDate& date);
QString FormatDateTimeText(const QDateTime& moment);
// "05/03 9:5": day and month padded, hour and minute not.
QString FormatDayMonthTime(const QDateTime& moment);
QString TimeToHHMMSS(const QDateTime& moment);
QString TimeToHHMMSS(const QTime& time);

// SQL literals of typed dates: "'2005-03-07'" (quoted by the db layer) or
// the word null.
QString FormatSqlDate(const QString& text);
// "2005-03-07", or empty.
QString FormatIsoDate(const QString& text);
QString FormatSqlDateTime(const QString& text);
// "2005-03-07 14:30:00" without quotes, or the word null.
QString DateTimeTextToSql(const QString& text);

// The date part as "dd/mm/yyyy" followed by " hh:mm".
QString NormalizeDateTimeText(const QString& text);
// A midnight time (or none) becomes " 00:01".
QString EnsureTimeInDateTimeText(const QString& text);

QString FormatDayTwoDigits(const QDate& date);
QString FormatMonthTwoDigits(const QDate& date);
int GetDayNumber(const QDate& date);
QString FormatFourDigitYear(const QDate& date);
QString FormatTwoDigitYear(const QDate& date);
// "Domingo" ... "Sábado"; "Janeiro" ... "Dezembro".
QString GetWeekdayName(const QDate& date);
QString GetMonthName(const QDate& date);
// "Seg, 07/03/05"
QString FormatDateWithWeekday(const QDate& date);
// "07 de Março de 2005"
QString FormatDateInWords(const QDate& date);
int GetLastDayOfMonth(const QDate& date);
// Months from Start to End counting both ends, as text (empty when none).
QString CountMonthsBetween(const QDate& start, const QDate& end);

// "1:30" gives 90.
int ParseTimeToMinutes(const QString& text);
// "hh:mm", with a minus sign when negative (-90 gives "-01:30").
QString MinutesToHoursText(int minutes);
// "01d 01h 01m 01s", "01h 00m 00s", "05m 00s", "59s".
QString FormatDuration(qint64 seconds);
// "dd.hh:mm:ss", "hh:mm:ss", "mm:ss".
QString SecondsToDurationText(qint64 seconds);
// The time from Start until now, as SecondsToDurationText writes it.
QString FormatElapsedSince(const QDateTime& start);
// A count of seconds for differences between two moments (real seconds,
// across month and year ends).
qint64 DateTimeToSecondCount(const QDateTime& moment);

// Refuse (message, focus on Ravodad when given, quiet abort) a text that is
// not a date.
void ValidateDateText(const QString& text, const QString& label, QWidget* ravodad = nullptr);

} // namespace shell
