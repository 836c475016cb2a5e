/*
 * Converts numbers, dates and times between text and values, with a comma as decimal mark, points
 * between thousands and the day before the month. Fractions are rounded on a string of 15
 * significant digits: toDecimal produces it, toFixed cuts it to the wanted places and readPlain
 * turns it back into a double. The Try functions report a failure and leave their output
 * untouched, while the Parse functions for numbers fall back to zero. The Validate functions show
 * a message, move the focus and then call ui::quietAbort. Money decimals and currency words are
 * read from the current settings at each call.
 */
#include "shell/routines/conversions.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/settings.h"
#include "shell/cfg.h"
#include "shell/routines/text.h"
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <optional>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace shell {

namespace {

QString storedSetting(cfg::TextSetting setting) { return cfg::get(currentSettings(), setting); }

// A null, hidden or disabled control is passed over, so the validators can hand on whatever edit
// they were given.
void focusSafely(QWidget* control)
{
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus();
}

QString trimBlanks(const QString& text) { return TrimText(text); }

// ------------------------------------------------------------ decimal digits
// The value as decimal digits: its first 15 significant digits (correctly
// rounded from the binary value, which absorbs the binary noise of values
// such as 2.345) and the position of the decimal point.
struct Decimal {
    bool negative = false;
    QString digits;   // 15 digits, no leading zero (empty for zero)
    int pointPos = 0; // digits before the decimal point
};

// The value is 0.digits times ten to the power of pointPos: 2.345 gives "234500000000000" with
// pointPos 1, and 0.05 gives "500000000000000" with pointPos -1. Zero, NaN and the infinities come
// back with empty digits, which toFixed writes as zero.
Decimal toDecimal(double value)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    // The shortest digits that read back as the value: where there are 15 or
    // fewer, they are the value's first 15 (the value lies far nearer to
    // them than half a unit of the 15th); else, and for a value too small
    // to carry all its binary digits, the 15 are rounded from the value
    // itself.
    char shortest[32];
    const auto [end, failed] = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    if (failed == std::errc() && std::fabs(value) >= std::numeric_limits<double>::min()) {
        // "-1.2345e+03", "5e-01"
        const char* at = shortest;
        if (*at == '-') {
            d.negative = true;
            ++at;
        }
        char digits[15];
        int count = 0;
        for (; at < end && *at != 'e'; ++at)
            if (*at != '.') {
                // A sixteenth digit means that the shortest form is too long for the string; the
                // count of -1 sends the value to the rounding path below. 0.30000000000000004, the
                // sum of 0.1 and 0.2, goes that way and comes out as a 3 followed by zeros.
                if (count == 15) {
                    count = -1;
                    break;
                }
                digits[count++] = *at;
            }
        if (count > 0 && at < end) {
            int exponent = 0;
            // std::from_chars takes no leading plus, so the sign of "e+03" is stepped over, while
            // a minus is left for it to read.
            if (std::from_chars(at + 1 + (at[1] == '+'), end, exponent).ec == std::errc()) {
                // Shorter runs are filled up with zeros, so that both paths return 15 digits and
                // toFixed can compare its cut against one length.
                d.digits = QString(15, QLatin1Char('0'));
                QChar* out = d.digits.data();
                for (int i = 0; i < count; ++i)
                    out[i] = QLatin1Char(digits[i]);
                // Scientific notation has one digit before its point, hence the plus one:
                // 1.2345e+03 has four digits before the point.
                d.pointPos = exponent + 1;
                return d;
            }
        }
        // The path below finds the sign again from its own text, so the one noted by the first
        // attempt is cleared.
        d.negative = false;
    }
    QString e = QString::number(value, 'e', 14);  // "-1.23456789012345e+03"
    if (e.startsWith(QLatin1Char('-'))) {
        d.negative = true;
        e.remove(0, 1);
    }
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    d.digits = e.left(ePos).remove(QLatin1Char('.'));
    d.pointPos = e.mid(ePos + 1).toInt() + 1;
    return d;
}

// Adds one unit to the last digit of a digit string; true when it grew a
// digit in front.
bool incrementDigits(QString& digits)
{
    // The carry runs from the right: "129" becomes "130" at its second digit, while "999" turns
    // into "000" and falls out of the loop.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            continue;
        }
        digits[i] = QChar(digits[i].unicode() + 1);
        return false;
    }
    // toFixed can ignore the extra digit in front, because it splits off the decimals counted from
    // the right.
    digits.prepend(QLatin1Char('1'));
    return true;
}

// The value with `decimals` decimals, rounded half away from zero (or, with
// `halfEven`, a tie to the even last digit): the integer digits (at least
// "0"), the decimal digits and the sign.
struct Fixed {
    bool negative = false;
    QString integerDigits;
    QString decimalDigits;
    bool isZero() const
    {
        for (QChar c : integerDigits + decimalDigits)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
    // With a point as decimal mark (for reading back).
    QString plain() const
    {
        // A value that rounds to nothing loses its sign: -0.004 with two decimals is "0.00", not
        // "-0.00".
        QString s = (negative && !isZero()) ? QStringLiteral("-") : QString();
        s += integerDigits;
        if (!decimalDigits.isEmpty())
            s += QLatin1Char('.') + decimalDigits;
        return s;
    }
};

// For 2.345 with two decimals, pointPos 1 plus 2 keeps three digits, "234"; the next digit is a 5,
// so they become "235" and are split into "2" and "35".
Fixed toFixed(double value, int decimals, bool halfEven = false)
{
    decimals = std::max(0, decimals);
    const Decimal d = toDecimal(value);
    Fixed f;
    f.negative = d.negative;
    // Scaled digits: round(|value| * 10^decimals) as a digit string.
    const int keep = d.pointPos + decimals;
    QString scaled;
    // A negative keep means that the first significant digit lies beyond the place that decides
    // the rounding, so the result is zero. With keep at 0 that first digit decides by itself:
    // 0.005 with two decimals becomes 0.01.
    if (!d.digits.isEmpty() && keep >= 0) {
        if (keep >= d.digits.size()) {
            // Past the 15 significant digits there is nothing left to round, so the remaining
            // places are zeros.
            scaled = d.digits + QString(keep - d.digits.size(), QLatin1Char('0'));
        } else {
            scaled = d.digits.left(keep);
            bool up = d.digits[keep] >= QLatin1Char('5');
            if (halfEven && d.digits[keep] == QLatin1Char('5')) {
                // A tie only when nothing follows the five.
                bool beyond = false;
                for (qsizetype i = keep + 1; i < d.digits.size(); ++i)
                    beyond = beyond || d.digits[i] != QLatin1Char('0');
                // With nothing kept, the last digit counts as an even zero, so the tie 0.005 with
                // two decimals goes down to 0.00.
                const bool odd = !scaled.isEmpty() && (scaled.back().digitValue() % 2) == 1;
                up = beyond || odd;
            }
            if (up) {
                if (scaled.isEmpty())
                    scaled = QStringLiteral("1");
                else
                    incrementDigits(scaled);
            }
        }
    }
    // Padding guarantees one integer digit in front of the decimals: 0.05 with two decimals leaves
    // "5", which is padded to "005" and split into "0" and "05".
    if (scaled.size() < decimals + 1)
        scaled = QString(decimals + 1 - scaled.size(), QLatin1Char('0')) + scaled;
    f.integerDigits = scaled.left(scaled.size() - decimals);
    f.decimalDigits = scaled.right(decimals);
    return f;
}

// Expects a point as decimal mark and no thousands marks. The trailing point is dropped because
// cutting to no decimals leaves one, as in "12."; text that cannot be read gives 0.
double readPlain(QString text)
{
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? v : 0.0;
}

double roundTo(double value, int decimals) { return readPlain(toFixed(value, decimals).plain()); }

// A point goes before a digit when the digits left, itself included, are a multiple of three:
// "1234567" becomes "1.234.567". The text must hold digits alone, since a sign would be counted as
// one of them.
QString withThousands(const QString& integerDigits)
{
    QString out;
    const qsizetype n = integerDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += integerDigits[i];
    }
    return out;
}

// The currency words of the country profile; the country's own words while
// the profile has not filled them.
void currencyWords(QString& singular, QString& plural)
{
    singular = storedSetting(cfg::MoedaSingular);
    plural = storedSetting(cfg::MoedaPlural);
    // One filled word is enough to keep the pair of the profile, even when the other is empty.
    if (!singular.isEmpty() || !plural.isEmpty())
        return;
    // The comparison is made in capitals without outer blanks. A country other than the three
    // below leaves both words empty, and SpellAmount then names no currency.
    const QString country = storedSetting(cfg::GlobalPais).trimmed().toUpper();
    if (country == QLatin1String("BRASIL")) {
        singular = QStringLiteral("REAL");
        plural = QStringLiteral("REAIS");
    } else if (country == QLatin1String("ANGOLA")) {
        singular = QStringLiteral("KANZA");
        plural = QStringLiteral("KANZAS");
    } else if (country == QStringLiteral("JAPÃO")) {
        singular = QStringLiteral("YEN");
        plural = QStringLiteral("YENS");
    }
}

} // namespace

// ============================================================ reading numbers

bool TryTextToFloat(const QString& text, double& value)
{
    // Accepts a sign, digits, a comma with decimals and an exponent, in that order. Points are not
    // accepted, so callers take the thousands marks out first: "1500,20" passes and "1.500,20"
    // fails.
    const QString s = trimBlanks(text);
    qsizetype i = 0;
    const qsizetype n = s.size();
    QString plain;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        plain += s[i++];
    // Digits on both sides of the comma are counted together; a text with none, such as a lone
    // sign or comma, is refused.
    int mantissaDigits = 0;
    while (i < n && isAsciiDigit(s[i])) {
        plain += s[i++];
        ++mantissaDigits;
    }
    if (i < n && s[i] == QLatin1Char(',')) {
        plain += QLatin1Char('.');
        ++i;
        while (i < n && isAsciiDigit(s[i])) {
            plain += s[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        plain += QLatin1Char('e');
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            plain += s[i++];
        int exponentDigits = 0;
        while (i < n && isAsciiDigit(s[i])) {
            plain += s[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over refuses the whole text, so "12 kg" is not read as 12.
    if (i != n)
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(plain, &ok);
    // A number too large for a double, such as "1e999", is refused as well, and value keeps what
    // the caller had in it.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TryTextToInt64(const QString& text, qint64& value)
{
    const QString s = trimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    if (i >= s.size())
        return false;
    quint64 magnitude = 0;
    // The negative range reaches one further than the positive one, so 9223372036854775808 is
    // accepted with a minus and refused without.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < s.size(); ++i) {
        if (!isAsciiDigit(s[i]))
            return false;
        const quint64 digit = quint64(s[i].unicode() - '0');
        // Tested before the multiplication, so that the new magnitude cannot pass the limit. For a
        // final 8 on the positive side, (limit - 8) / 10 is 922337203685477579, and a magnitude of
        // 922337203685477580 is refused.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // The sign is applied in unsigned arithmetic, because the smallest qint64 has no positive
    // counterpart that could be negated.
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

// A point counts as a thousands mark even when there is no comma, so "2.5" reads as 25. Text that
// may carry a decimal point goes through ParseTypedAmount or ParseWrittenAmount instead.
double ParseFloatText(const QString& text)
{
    // Every point is a thousands mark: the program's own amounts of a million
    // and more ("1.234.567,89") must read back as written, not as 0.
    QString s = text;
    s.remove(QLatin1Char('.'));
    double v = 0;
    return TryTextToFloat(s, v) ? v : 0.0;
}

namespace {

// "1.500", "-12.345.678": digits whose every point is followed by exactly
// three digits, as the program writes whole amounts with thousands marks.
bool hasThousandsMarksOnly(const QString& text)
{
    QString digits = text;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    const QStringList groups = digits.split(QLatin1Char('.'));
    // The first group is one to three digits, not led by a zero ("0.250" is
    // a quarter, never 250).
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3 || groups.first().startsWith(QLatin1Char('0')))
        return false;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (i > 0 && groups[i].size() != 3)
            return false;
        for (QChar c : groups[i])
            if (!isAsciiDigit(c))
                return false;
    }
    return true;
}

} // namespace

// "1.500" stays as it is and is later read as 1500, while "2.5" becomes "2,5". In "1.234.5" the
// last group is too short, so both points turn into commas and the number readers refuse the text.
QString TypedAmountText(const QString& text)
{
    QString amount = text.trimmed();
    // The program writes a thousand as "1.000" (and "1.000,00"): points each
    // before three digits stay thousands marks, so that a whole amount reads
    // back as shown; any other point is the comma ("2.5").
    if (!amount.contains(QLatin1Char(',')) && !hasThousandsMarksOnly(amount))
        amount.replace(QLatin1Char('.'), QLatin1Char(','));
    return amount;
}

double ParseTypedAmount(const QString& text) { return ParseFloatText(TypedAmountText(text)); }

// Without a comma, a point is taken as the decimal mark here whatever follows it: "1.500" gives
// 1.5, where ParseTypedAmount gives 1500.
double ParseWrittenAmount(const QString& text)
{
    QString amount = text.trimmed();
    if (!amount.contains(QLatin1Char(',')))
        amount.replace(QLatin1Char('.'), QLatin1Char(','));
    return ParseFloatText(amount);
}

// Reads the same texts as ParseTypedAmount, but lets the caller tell a typed zero from a text that
// is no number.
bool TryParseTypedAmount(const QString& text, double& value)
{
    return TryTextToFloat(TypedAmountText(text).remove(QLatin1Char('.')), value);
}

qint64 ParseIntegerText(const QString& text)
{
    QString s = trimBlanks(text);
    // One mark is removed at most: the first point, else the first slash, else the first asterisk.
    // "1.234" gives 1234, but "1.234.567" still holds a point afterwards and gives 0.
    for (QChar mark : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char('*')}) {
        const qsizetype at = s.indexOf(mark);
        if (at >= 0) {
            s.remove(at, 1);
            break;
        }
    }
    qint64 v = 0;
    return TryTextToInt64(s, v) ? v : 0;
}

// With a comma, points before it are thousands marks, so "1.234,56" gives 1234. Without one, the
// first point ends the integer part, so "12.5" gives 12.
qint32 ParseIntegerPart(const QString& text)
{
    QString part;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        part = text.left(comma);
        // One point goes here and ParseIntegerText takes out another, so "1.234.567,89" still
        // gives 1234567.
        const qsizetype point = part.indexOf(QLatin1Char('.'));
        if (point >= 0)
            part.remove(point, 1);
    } else {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        part = point >= 0 ? text.left(point) : text;
    }
    // The casts keep the low 32 bits, so a larger number wraps around: 4294967297 gives 1.
    return qint32(quint32(quint64(ParseIntegerText(part))));
}

// Returns up to three digits after the comma as a plain number, not scaled to cents: "1,5" gives 5
// and "1,50" gives 50.
qint32 ParseDecimalPart(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return 0;
    return qint32(quint32(quint64(ParseIntegerText(text.mid(comma + 1, 3)))));
}

// A zero, negative or unreadable first amount gives way to the second, which is returned whatever
// its sign.
double PickFirstPositiveAmount(const QString& textA, const QString& textB)
{
    const double a = ParseFloatText(textA);
    return a > 0 ? a : ParseFloatText(textB);
}

double GetAbsoluteValue(double value) { return value > 0 ? value : value * -1; }

qint64 MaxInt64(qint64 a, qint64 b) { return a > b ? a : b; }

// Adds the sum of the digits to the number itself: "123" gives 123 + 6 = 129. When
// ParseIntegerText finds no number, the digits alone count, so "A12" gives 3. The sum is unsigned
// so that it wraps instead of overflowing.
qint32 ComputeCodeOrderKey(const QString& text)
{
    quint32 key = quint32(quint64(ParseIntegerText(text)));
    for (QChar c : text)
        if (isAsciiDigit(c))
            key += quint32(c.unicode() - '0');
    return qint32(key);
}

// ============================================================ writing numbers

QString FormatGeneral(double value)
{
    // Writes up to 15 significant digits with a comma and no thousands marks. Negative zero is
    // caught here too and gets no sign.
    if (value == 0)
        return QStringLiteral("0");
    // A whole number below fifteen digits (a recno, a count) is its digits.
    if (std::trunc(value) == value && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const Decimal d = toDecimal(value);
    QString digits = d.digits;
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out = d.negative ? QStringLiteral("-") : QString();
    const int pos = d.pointPos;
    // 0.0001 has pointPos -3 and is written "0,0001"; 0.00001 has pointPos -4 and goes on to the
    // exponent form as "1E-5".
    if (pos <= 15 && pos >= -3) {
        // fixed notation (values from 0.00001 on)
        if (pos <= 0) {
            out += QStringLiteral("0,") + QString(-pos, QLatin1Char('0')) + digits;
        } else if (digits.size() <= pos) {
            // Whole numbers this small were written above, so a value that arrives here lost its
            // fraction in the 15 digits, as 2.9999999999999996 does when it becomes "3".
            out += digits + QString(pos - digits.size(), QLatin1Char('0'));
        } else {
            out += digits.left(pos) + QLatin1Char(',') + digits.mid(pos);
        }
        return out;
    }
    // The exponent gets no plus sign and no padding: 1.5e20 is "1,5E20", a form that
    // TryTextToFloat reads back.
    out += digits.left(1);
    if (digits.size() > 1)
        out += QLatin1Char(',') + digits.mid(1);
    out += QLatin1Char('E') + QString::number(pos - 1);
    return out;
}

QString FormatNumberText(double value, int decimals)
{
    // NaN and the infinities are written as zero, so that the text remains one that ParseFloatText
    // can read.
    if (!std::isfinite(value))
        value = 0;
    const Fixed f = toFixed(value, decimals);
    QString out = (f.negative && !f.isZero()) ? QStringLiteral("-") : QString();
    out += withThousands(f.integerDigits);
    if (!f.decimalDigits.isEmpty())
        out += QLatin1Char(',') + f.decimalDigits;
    return out;
}

QString FormatRateText(double value, int minDecimals)
{
    int places = std::max(0, minDecimals);
    // Places are added until rounding to them gives the value within 1e-9, and no further than
    // four. With a minimum of two, 1.5 is "1,50" and 0.0165 is "0,0165"; a minimum above four is
    // kept as given.
    while (places < 4 && std::abs(std::round(value * std::pow(10.0, places)) / std::pow(10.0, places) - value) > 1e-9)
        ++places;
    return FormatNumberText(value, places);
}

// The symbol comes before the sign of a negative amount, and the blank is left out together with
// an empty symbol.
QString FormatMoneyText(double value)
{
    QString symbol = storedSetting(cfg::GlobalMoeda);
    return (symbol.isEmpty() ? QString() : symbol + QLatin1Char(' ')) + FormatNumberText(value, 2);
}

// Relies on FormatGeneral writing no thousands marks, so the single comma is the decimal one.
// Values that are not finite become "0", because the words FormatGeneral has for them are no SQL
// numbers.
QString FormatSqlFloat(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString s = FormatGeneral(value);
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s[comma] = QLatin1Char('.');
    return s;
}

QString FormatInteger(qint64 value) { return QString::number(value); }

// The minus counts as part of the width: -5 at width 3 is "-05". A number wider than the field is
// written whole, not cut.
QString FormatZeroPadded(qint64 value, int width)
{
    if (value >= 0)
        return QString::number(value).rightJustified(width, QLatin1Char('0'));
    // The subtraction is unsigned so that the smallest qint64 gets its magnitude as well.
    const quint64 magnitude = 0 - quint64(value);
    return QLatin1Char('-') + QString::number(magnitude).rightJustified(std::max(0, width - 1), QLatin1Char('0'));
}

// Writes integer and decimal digits next to each other without a mark: "1.234,5" with widths 6 and
// 2 gives "00123450". Without a comma no decimal digits are added, so "12" gives "000012", and
// parts longer than their width are not cut.
QString FormatFixedDigits(const QString& text, int integerWidth, int decimalWidth)
{
    QString s = text;
    for (int k = 0; k < 2; ++k) {
        const qsizetype point = s.indexOf(QLatin1Char('.'));
        if (point >= 0)
            s.remove(point, 1);
    }
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma < 0)
        return s.rightJustified(integerWidth, QLatin1Char('0'));
    return s.left(comma).rightJustified(integerWidth, QLatin1Char('0'))
        + s.mid(comma + 1).leftJustified(decimalWidth, QLatin1Char('0'));
}

// ============================================================ rounding

int MoneyDecimals() { return int(ParseIntegerText(cfg::text(currentSettings(), cfg::Decimais))); }

namespace {

// Rounds to n places the program's way: a nudge of 10^-(n+2), and a second
// nudge of 10^-(n+1) when the digit after the n-th is a 5, so that values
// sitting on or just below a half round away from zero. A negative amount
// rounds as its size does, its sign kept: a return nets its sale to nothing.
double roundPlaces(double value, int n)
{
    if (value < 0)
        return -roundPlaces(-value, n);
    // For 2.3444 and two places the first nudge gives 2.3445, whose third decimal rounds to a 5;
    // the second nudge makes it 2.3455 and the result is 2.35. RoundHalfAwayFromZero gives 2.34
    // for the same value, so the two cannot be exchanged.
    double v = value + std::pow(10.0, -(n + 2));
    const Fixed step = toFixed(v, n + 1);
    if (step.decimalDigits.endsWith(QLatin1Char('5')))
        v += std::pow(10.0, -(n + 1));
    return roundTo(v, n);
}

} // namespace

// The tie is judged on the decimal digits and not on the binary value, so 1.005 with two decimals
// gives 1.01 although its double lies slightly below. NaN and the infinities are returned as they
// are.
double RoundHalfAwayFromZero(double value, int decimals)
{
    return std::isfinite(value) ? readPlain(toFixed(value, decimals).plain()) : value;
}

// With no decimals, 2.5 gives 2 and 3.5 gives 4; a value beyond the tie, such as 2.51, goes up as
// usual.
double RoundHalfToEven(double value, int decimals)
{
    return std::isfinite(value) ? readPlain(toFixed(value, decimals, true).plain()) : value;
}

namespace {

// One section of a number mask taken apart: the texts before and after the
// digit placeholders and what the placeholders ask for.
struct MaskSection {
    QString before;
    QString after;
    bool digits = false;      // holds a placeholder at all
    bool thousands = false;   // a "," among the placeholders
    int minInteger = 0;       // the "0" from the first one to the point
    int minDecimals = 0;      // up to the last "0" after the point
    int maxDecimals = 0;      // every "0" and "#" after the point
};

// The sections of a mask (positive; negative; zero), quotes kept so that a
// quoted ";" stays in its section.
QStringList maskSections(const QString& mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        // The closing quote is copied as well, since parseMaskSection has to see the pair again to
        // tell plain text from placeholders.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // Added without a separator after it, so the list holds at least one section and
    // FormatMaskedNumber can take the first unasked.
    sections << current;
    return sections;
}

// The mask has a point for the decimals and a comma for the thousands, the reverse of the text
// that is written. "#,##0.00" gives thousands marks, at least one integer digit and exactly two
// decimals.
MaskSection parseMaskSection(const QString& section)
{
    MaskSection m;
    bool point = false;
    int sinceFirstZero = -1;  // integer placeholders from the first "0"
    int decimalsSeen = 0;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (m.digits ? m.after : m.before) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#';
        // The first point starts the decimals and a second one is plain text. A comma switches the
        // thousands marks on wherever it stands outside quotes.
        if (placeholder || c == u',' || (c == u'.' && !point)) {
            m.digits = m.digits || placeholder;
            if (c == u',') {
                m.thousands = true;
            } else if (c == u'.') {
                point = true;
            } else if (point) {
                ++decimalsSeen;
                m.maxDecimals = decimalsSeen;
                // A "0" moves the minimum to its own place, while a "#" raises just the maximum:
                // "0.0#" asks for one decimal and allows two.
                if (c == u'0')
                    m.minDecimals = decimalsSeen;
            } else if (c == u'0' || sinceFirstZero >= 0) {
                // Once a "0" has been seen, a "#" after it counts too, so "0##" asks for at least
                // three integer digits.
                sinceFirstZero = std::max(0, sinceFirstZero) + 1;
            }
            continue;
        }
        // Text between placeholders joins the end: the digits stay together.
        (m.digits ? m.after : m.before) += c;
    }
    m.minInteger = std::max(0, sinceFirstZero);
    return m;
}

} // namespace

// An empty mask gives the general form. With "#,##0.00", -1234.5 is written "-1.234,50".
QString FormatMaskedNumber(const QString& mask, double value)
{
    if (!std::isfinite(value))
        value = 0;
    if (mask.isEmpty())
        return FormatGeneral(value);
    const QStringList sections = maskSections(mask);
    MaskSection m = parseMaskSection(sections[0]);
    Fixed f = toFixed(value, m.maxDecimals);
    bool sign = f.negative && !f.isZero();
    // Zero is judged after rounding to the decimals of the first section, so 0.004 under "0.00"
    // takes the third section when there is one. An empty third section leaves the first in
    // charge.
    if (f.isZero() && sections.size() > 2 && !sections[2].isEmpty()) {
        m = parseMaskSection(sections[2]);
        f = toFixed(0, m.maxDecimals);
    } else if (sign && sections.size() > 1 && !sections[1].isEmpty()) {
        // The negative section writes its own sign, if any.
        m = parseMaskSection(sections[1]);
        // Rounded again because this section may ask for other decimals than the first; the sign
        // is gone, so the minus has to come from the mask.
        f = toFixed(std::fabs(value), m.maxDecimals);
        sign = false;
    }
    // A section of plain text replaces the number altogether, its sign included.
    if (!m.digits)
        return m.before + m.after;
    QString integer = f.integerDigits;
    // The single "0" that toFixed guarantees is taken off too, and the mask decides whether it
    // returns: 0.5 is "0,50" under "0.00" and ",50" under "#.00".
    while (integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer.size() < m.minInteger)
        integer = QString(m.minInteger - integer.size(), u'0') + integer;
    QString decimals = f.decimalDigits;
    // Zeros are dropped down to the minimum of the mask, so 1.5 under "0.0##" is "1,5".
    while (decimals.size() > m.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    QString number = m.thousands ? withThousands(integer) : integer;
    if (!decimals.isEmpty())
        number += u',' + decimals;
    return (sign ? QStringLiteral("-") : QString()) + m.before + number + m.after;
}

QString FormatMaskedDate(const QString& mask, const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const QDate date = moment.date();
    const QTime time = moment.time();
    auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    // Counts how often a letter is repeated from a position on, in either case; the branches below
    // choose their form by that length.
    auto run = [&](qsizetype at, QChar letter) {
        qsizetype n = 0;
        while (at + n < mask.size() && mask[at + n].toLower() == letter)
            ++n;
        return n;
    };
    QString out;
    bool afterHour = false;  // an "m" right after the hour is the minute
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            // A quote that is never closed takes the rest of the mask as plain text.
            const qsizetype end = mask.indexOf(c, i + 1);
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        const qsizetype n = run(i, lower);
        if (lower == u'd') {
            if (n >= 4)
                out += GetWeekdayName(date);
            else if (n == 3)
                out += GetWeekdayName(date).left(3);
            else
                out += n == 2 ? two(date.day()) : QString::number(date.day());
            // A run longer than the longest form is used up in pieces: six letters "d" give the
            // weekday name and then the two-digit day.
            i += std::min<qsizetype>(n, 4);
            afterHour = false;
        } else if (lower == u'm') {
            // In "hh:mm" the colon takes the plain text branch, which leaves afterHour set, so
            // "mm" is the minute; in "dd/mm" it is the month. The minute has no form longer than
            // two letters.
            const qsizetype used = std::min<qsizetype>(n, afterHour ? 2 : 4);
            if (afterHour)
                out += used == 2 ? two(time.minute()) : QString::number(time.minute());
            else if (used >= 4)
                out += GetMonthName(date);
            else if (used == 3)
                out += GetMonthName(date).left(3);
            else
                out += used == 2 ? two(date.month()) : QString::number(date.month());
            i += used;
            afterHour = false;
        } else if (lower == u'y') {
            // The whole run is used up here: one or two letters give two digits, three or more
            // give four.
            out += n >= 3 ? QString::number(date.year()).rightJustified(4, u'0') : two(date.year() % 100);
            i += n;
            afterHour = false;
        } else if (lower == u'h') {
            out += n >= 2 ? two(time.hour()) : QString::number(time.hour());
            i += std::min<qsizetype>(n, 2);
            afterHour = true;
        } else if (lower == u'n') {
            out += n >= 2 ? two(time.minute()) : QString::number(time.minute());
            i += std::min<qsizetype>(n, 2);
            afterHour = false;
        } else if (lower == u's') {
            out += n >= 2 ? two(time.second()) : QString::number(time.second());
            i += std::min<qsizetype>(n, 2);
            afterHour = false;
        } else if (lower == u'z') {
            out += n >= 3 ? QString::number(time.msec()).rightJustified(3, u'0') : QString::number(time.msec());
            i += std::min<qsizetype>(n, 3);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

double RoundToDecimals(double value) { return RoundByPrecision(2, value); }

double RoundByPrecision(int kind, double value)
{
    const int decimals = MoneyDecimals();
    // Decimals set to zero or less, or to a text that is no number, switch rounding off for all
    // kinds, 3 and 4 included.
    if (decimals <= 0 || !std::isfinite(value))
        return value;
    int n = decimals;
    if (kind == 3)
        n = 3;
    else if (kind == 4)
        n = 4;
    return roundPlaces(value, n);
}

double TruncateToDecimals(double value)
{
    // Anything closer to zero than a thousandth counts as zero, whatever the number of money
    // decimals.
    if (std::isnan(value) || (value > 0 && value < 0.001) || (value < 0 && value > -0.001))
        return 0;
    // A whole amount within the fifteen digits of the general form is its
    // own truncation: the text holds it whole and reads back the same.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return value == 0 ? 0.0 : value;
    QString s = FormatGeneral(value);
    // At this point an "E" stands for values of about 1e15 and beyond, and the "N" catches the
    // infinities; neither can be cut at a comma, so both give 0.
    if (s.contains(QLatin1Char('E')) || s.contains(QLatin1Char('N')))
        return 0;
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    // With two money decimals, "12,349" is cut to "12,34". The digits are cut off and not rounded,
    // for negative amounts too.
    if (comma >= 0)
        s = s.left(comma + 1 + std::max(0, MoneyDecimals()));
    double v = 0;
    return TryTextToFloat(s, v) ? v : 0.0;
}

double TruncateToPlaces(int places, double value)
{
    if (!std::isfinite(value))
        return 0;
    places = std::max(0, places);
    // Rounded far beyond the places first, so that only a binary fraction
    // just short of a figure (28.999999999999996 for 0.29 * 100) is taken
    // for it: a figure short of the next cent at the place after (9.99975)
    // is cut, as the printer and the server cut it.
    const int beyond = std::max(places + 1, 9);
    // 9.99975 at two places is written "9.999750000" and loses seven characters, which leaves
    // "9.99". 28.999999999999996 at no places becomes "29.000000000" and then "29.", whose point
    // readPlain drops.
    QString s = toFixed(value, beyond).plain();
    s.chop(beyond - places);
    return readPlain(s);
}

// Rounds to cents first and cuts afterwards: 1.999 at one place becomes 2.00 and then 2, where
// TruncateToPlaces gives 1.9. More than two places add nothing.
double CutMoneyDecimals(int places, double value)
{
    if (!std::isfinite(value))
        return 0;
    const Fixed f = toFixed(value, 2);
    QString s = (f.negative && !f.isZero()) ? QStringLiteral("-") : QString();
    s += f.integerDigits + QLatin1Char('.') + f.decimalDigits.left(std::max(0, places));
    return readPlain(s);
}

namespace {

// The step is in thousandths, 100 for tenths and 50 for twentieths. With 100, 1.234 has 234
// thousandths, which go up to 300 and give 1.3.
double roundUpMeasure(double value, int step)
{
    // Written as a negation so that NaN is returned unchanged too, along with zero and negative
    // values.
    if (!(value > 0))
        return value;
    // These two narrow ranges are kept as they are. Elsewhere a few thousandths do count: 2.005 in
    // steps of a tenth becomes 2.1.
    if ((value >= 0.001 && value <= 0.009) || (value >= 1.001 && value <= 1.009))
        return value;
    const Fixed f = toFixed(value, 3);
    int thousandths = f.decimalDigits.toInt();
    if (thousandths % step != 0)
        thousandths = (thousandths / step + 1) * step;
    // The padding to three digits matters: 50 thousandths must be written ".050", as ".50" would
    // read back as a half.
    if (thousandths < 1000)
        return readPlain(f.integerDigits + QLatin1Char('.') + FormatZeroPadded(thousandths, 3));
    // A full thousand has no place in three decimals, so it becomes the next whole number: 1.96 in
    // tenths gives 2.
    return readPlain(f.integerDigits) + 1;
}

} // namespace

double RoundUpToTenths(double value) { return roundUpMeasure(value, 100); }

double RoundUpToTwentieths(double value) { return roundUpMeasure(value, 50); }

double RoundUpToMultipleOfTen(double value)
{
    if (!std::isfinite(value))
        return value;
    // Ten times the tenth taken with 15 significant digits, so that 130
    // (13 tenths exactly) is not pushed to 140 by binary noise.
    const double tenth = readPlain(toFixed(value / 10.0, 9).plain());
    // The ceiling goes towards positive infinity, so 122 becomes 130 while -122 becomes -120.
    const double r = std::ceil(tenth) * 10.0;
    // A value such as -5 comes out of the ceiling as negative zero, which is replaced by a plain
    // one.
    return r == 0 ? 0.0 : r;
}

double DivideRoundUp3(double dividend, double divisor)
{
    // A zero, negative or NaN divisor and a dividend that is not finite give 0 instead of a
    // quotient.
    if (!(divisor > 0) || !std::isfinite(dividend))
        return 0;
    // q is kept as whole thousandths so that the steps do not drift; the
    // products are compared with a tolerance far below a thousandth of a cent.
    const double eps = 1e-9 * std::max(1.0, std::fabs(dividend));
    auto product = [&](qint64 k) { return divisor * (double(k) / 1000.0); };
    auto reaches = [&](qint64 k) { return product(k) >= dividend - eps; };
    auto exceeds = [&](qint64 k) { return product(k) > dividend + eps; };
    // The rounded quotient is just a starting point; the loops below move it by single thousandths
    // until its product with the divisor fits the dividend.
    qint64 k = qint64(std::llround(RoundByPrecision(3, dividend / divisor) * 1000.0));
    // Caps each loop at a million steps, so that no input can keep one running.
    const qint64 guard = 1000000;
    if (reaches(k)) {
        for (qint64 n = 0; exceeds(k) && n < guard; ++n)
            --k;
        // Without an exact match, the quotient returns to the first one that reaches the dividend.
        // For 20 / 3 the start 6.667 gives 20.001, 6.666 gives 19.998, and the result is 6.667
        // again.
        if (std::fabs(product(k) - dividend) > eps)
            for (qint64 n = 0; !reaches(k) && n < guard; ++n)
                ++k;
    } else {
        for (qint64 n = 0; !reaches(k) && n < guard; ++n)
            ++k;
        // An excess that disappears in the cents is accepted: 10 / 3 goes up to 3.334, whose
        // product 10.002 still reads "10,00". For 100 / 30 the product of 3.334 is 100.02, a
        // different amount, so the quotient steps back to 3.333.
        if (FormatNumberText(product(k), 2) != FormatNumberText(dividend, 2))
            for (qint64 n = 0; exceeds(k) && n < guard; ++n)
                --k;
    }
    return double(k) / 1000.0;
}

// ============================================================ words

QString SpellHundreds(const QString& group)
{
    // The first two entries of the hundreds are empty because 100 has two words, chosen below;
    // those of the tens are empty because 10 to 19 come from their own table.
    static const char* const hundreds[] = {"", "", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS",
                                           "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
    static const char* const teens[] = {"DEZ", "ONZE", "DOZE", "TREZE", "QUATORZE",
                                        "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
    static const char* const tens[] = {"", "", "VINTE", "TRINTA", "QUARENTA",
                                       "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
    static const char* const units[] = {"", "UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};

    // A character that is missing or no digit counts as 0, which keeps the table indexes in range
    // for a short group.
    auto digitAt = [&](int i) {
        const qint64 d = ParseIntegerText(group.mid(i, 1));
        return (d >= 0 && d <= 9) ? int(d) : 0;
    };
    const int a = digitAt(0), b = digitAt(1), c = digitAt(2);
    QString words;
    // "CEM" is exactly one hundred and "CENTO" is used when something follows: "125" gives "CENTO
    // E VINTE E CINCO".
    if (a == 1)
        words = ParseIntegerText(group) > 100 ? QStringLiteral("CENTO") : QStringLiteral("CEM");
    else if (a >= 2)
        words = QLatin1String(hundreds[a]);
    // The word for 10 to 19 already includes the units, so the group ends here: "115" gives "CENTO
    // E QUINZE".
    if (b == 1) {
        if (!words.isEmpty())
            words += QStringLiteral(" E ");
        words += QLatin1String(teens[c]);
        return words;
    }
    if (b > 0) {
        if (!words.isEmpty())
            words += QStringLiteral(" E ");
        words += QLatin1String(tens[b]);
    }
    if (c > 0) {
        if (!words.isEmpty())
            words += QStringLiteral(" E ");
        words += QLatin1String(units[c]);
    }
    return words;
}

QString SpellAmount(double value)
{
    if (!std::isfinite(value))
        return QString();
    // The sign is dropped, so -5 and 5 are spelled alike. The zero test comes after rounding,
    // which makes 0.004 "ZERO".
    const Fixed f = toFixed(std::fabs(value), 2);
    if (f.isZero())
        return QStringLiteral("ZERO");
    // The text is brought to twelve integer digits, the comma and two decimals, which the offsets
    // below count on: 1234.56 becomes "000000001234,56". Of a longer number the last twelve
    // integer digits are kept.
    QString text = f.integerDigits + QLatin1Char(',') + f.decimalDigits;
    if (text.size() < 15)
        text = text.rightJustified(15, QLatin1Char('0'));
    else
        text = text.right(15);
    const QString billions = text.mid(0, 3), millions = text.mid(3, 3), thousands = text.mid(6, 3),
                  units = text.mid(9, 3), cents = text.mid(13, 2);
    const bool hasCents = ParseIntegerText(cents) != 0;

    QString out = SpellHundreds(billions);
    // The number decides between the singular and the plural word, while an empty group adds
    // neither.
    if (ParseIntegerText(billions) == 1)
        out += QStringLiteral(" BILHAO");
    else if (!out.isEmpty())
        out += QStringLiteral(" BILHOES");

    QString words = SpellHundreds(millions);
    if (!words.isEmpty()) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += words + (ParseIntegerText(millions) == 1 ? QStringLiteral(" MILHAO") : QStringLiteral(" MILHOES"));
    }
    words = SpellHundreds(thousands);
    if (!words.isEmpty()) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += words + QStringLiteral(" MIL");
    }
    words = SpellHundreds(units);
    if (!words.isEmpty()) {
        // The last " E " of the whole text is kept for the cents: 1234 gives "UM MIL E DUZENTOS E
        // TRINTA E QUATRO", but with cents a comma follows "MIL".
        if (!out.isEmpty())
            out += hasCents ? QStringLiteral(", ") : QStringLiteral(" E ");
        out += words;
    }

    QString singular, plural;
    currencyWords(singular, plural);
    const qint64 integerPart = ParseIntegerText(text.left(12));
    // Round millions and billions take "DE" before the currency, as in "DOIS MILHOES DE REAIS".
    if (ParseIntegerText(thousands) == 0 && ParseIntegerText(units) == 0)
        out += QStringLiteral(" DE ") + plural;
    else
        out += QLatin1Char(' ') + (integerPart == 1 ? singular : plural);
    // An amount below one has also passed through the branches above and picked up a currency
    // word. Clearing the text here, before the cents are added, leaves "CINQUENTA CENTAVOS" for
    // 0.50.
    if (integerPart == 0)
        out.clear();

    // A zero in front makes the two cents digits a group of three, so "01" is spelled "UM" and
    // gets the singular.
    words = SpellHundreds(QLatin1Char('0') + cents);
    if (!words.isEmpty()) {
        if (!out.isEmpty())
            out += QStringLiteral(" E ");
        out += words + (words == QLatin1String("UM") ? QStringLiteral(" CENTAVO") : QStringLiteral(" CENTAVOS"));
    }
    return out;
}

// ============================================================ validating typed numbers

void ValidateAmountText(const QString& text, const QString& label, QWidget* edit)
{
    // The text is read as it stands, points included, so "1.500,00" is refused; ValidTypedAmount
    // is the entry that accepts thousands marks.
    double v = 0;
    if (TryTextToFloat(text, v))
        return;
    ui::ShowMessageBox(storedSetting(cfg::ApelidoUsuario) + QLatin1Char(' ') + label
                           + QStringLiteral(" está Incorreto, o Valor Padrão deve ser do tipo [312875,34] sem pontos e "
                                            "virgula apenas nos centavos, por favor Verifique."),
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
    focusSafely(edit);
    ui::quietAbort();
}

double ValidTypedAmount(const QString& text, const QString& label, QWidget* edit, bool blankIsZero)
{
    double v = 0;
    // Without blankIsZero a blank field is refused like any other text that is no number.
    if (blankIsZero && text.trimmed().isEmpty())
        return 0;
    // A text that failed with its points removed fails in ValidateAmountText too, since that
    // reader accepts no points, so the message is shown in each such case.
    if (!TryParseTypedAmount(text, v))
        ValidateAmountText(TypedAmountText(text), label, edit);
    return v;
}

void ValidateIntegerText(const QString& text, const QString& label, QWidget* edit)
{
    qint64 v = 0;
    // No mark is taken out first, so "1.000" is refused here although ParseIntegerText reads it as
    // 1000.
    if (TryTextToInt64(text, v))
        return;
    ui::ShowMessageBox(storedSetting(cfg::ApelidoUsuario) + QLatin1Char(' ') + label
                           + QStringLiteral(" está Incorreto, o Valor deve ser maior que zero, Verifique."),
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clBlack);
    focusSafely(edit);
    ui::quietAbort();
}

// ============================================================ dates and times

QDate ZeroDate() { return QDate(1899, 12, 30); }

// Stands for no moment at all. TryTextToDateTime puts the same date under a time typed alone, and
// ParseDateText returns it for a blank text.
QDateTime ZeroDateTime() { return QDateTime(ZeroDate(), QTime(0, 0)); }

namespace {

// The platform's scanning of typed dates and times: numbers of at most four
// digits, "/" between the parts of a date and ":" between those of a time,
// blanks allowed around them.
class Scanner {
public:
    explicit Scanner(const QString& text) : s_(text) {}

    void blanks()
    {
        while (pos_ < s_.size() && s_[pos_] == QLatin1Char(' '))
            ++pos_;
    }
    // Takes four digits at most; a fifth stays in the text and makes the next mark fail. The
    // length tells "05" from "0005", which date needs to choose the century.
    bool number(int& value, int& length)
    {
        blanks();
        value = 0;
        length = 0;
        while (pos_ < s_.size() && isAsciiDigit(s_[pos_]) && length < 4) {
            value = value * 10 + (s_[pos_].unicode() - '0');
            ++pos_;
            ++length;
        }
        return length > 0;
    }
    // The position moves past the mark just when it matches, so a caller may try one mark and then
    // another, as time does with the comma and the point.
    bool mark(QChar c)
    {
        blanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool atEnd()
    {
        blanks();
        return pos_ >= s_.size();
    }
    qsizetype position() const { return pos_; }
    void rewind(qsizetype p) { pos_ = p; }

    bool date(QDate& result)
    {
        int n1, l1, n2, l2, n3 = 0, l3 = 0;
        if (!number(n1, l1) || !mark(QLatin1Char('/')) || !number(n2, l2))
            return false;
        int year;
        if (mark(QLatin1Char('/'))) {
            if (!number(n3, l3))
                return false;
            year = n3;
            // A year typed with more than two digits is taken literally, so "0005" stays the year
            // 5.
            if (year <= 99 && l3 <= 2)
                year = windowYear(year);
        } else {
            // A day and month without a year belong to the current year, which is why
            // ValidateDateText asks for two bars itself.
            year = QDate::currentDate().year();
        }
        if (year < 1)
            return false;
        // The day is typed first, so n1 is the day and n2 the month; QDate refuses combinations
        // that do not exist.
        const QDate d(year, n2, n1);
        if (!d.isValid())
            return false;
        result = d;
        return true;
    }

    bool time(QTime& result)
    {
        int h, m = 0, sec = 0, ms = 0, len;
        if (!number(h, len))
            return false;
        if (mark(QLatin1Char(':'))) {
            if (!number(m, len))
                return false;
            if (mark(QLatin1Char(':'))) {
                if (!number(sec, len))
                    return false;
                // The digits after the mark are a count of milliseconds and not a decimal
                // fraction: ",5" means 5 ms.
                if (mark(QLatin1Char(',')) || mark(QLatin1Char('.')))
                    if (!number(ms, len))
                        return false;
            }
        }
        if (h > 23 || m > 59 || sec > 59 || ms > 999)
            return false;
        result = QTime(h, m, sec, ms);
        return true;
    }

    // A year of one or two digits in the hundred years that begin 50 years
    // before the current year.
    static int windowYear(int year)
    {
        const int base = QDate::currentDate().year() - 50;
        // With 2026 as the current year the base is 1976: 76 becomes 1976, while 75 gives 1975,
        // lies before the base and moves on to 2075.
        year += base / 100 * 100;
        if (year < base)
            year += 100;
        return year;
    }

private:
    // Held by reference, so the text has to outlive the scanner; a temporary string must not be
    // passed in.
    const QString& s_;
    qsizetype pos_ = 0;
};

QString twoDigits(int n) { return FormatZeroPadded(n, 2); }

} // namespace

namespace {

// A date typed as digits alone: DDMMYYYY or DDMMYY (the two-digit year as
// the platform reads one); nullopt for a text that is not digits alone.
// Nothing else of digits is a date (an invalid date then), and an
// impossible one is none: no day or month is guessed.
std::optional<QDate> digitsDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return isAsciiDigit(c); }))
        return std::nullopt;
    if (t.size() != 6 && t.size() != 8)
        return QDate();
    int year = t.mid(4).toInt();
    if (t.size() == 6)
        year = Scanner::windowYear(year);
    const QDate d(year, t.mid(2, 2).toInt(), t.left(2).toInt());
    // A refused date is returned as an optional that holds an invalid QDate. Callers must
    // therefore test the optional for "digits alone" and the date inside it for validity, as two
    // separate questions.
    return d.isValid() && year >= 1 ? std::optional<QDate>(d) : std::optional<QDate>(QDate());
}

} // namespace

bool TryTextToDate(const QString& text, QDate& date)
{
    // Digits alone are settled here, and the scanner gets no second try at them.
    if (const std::optional<QDate> typed = digitsDate(text)) {
        if (!typed->isValid())
            return false;
        date = *typed;
        return true;
    }
    Scanner scan(text);
    QDate d;
    // Text after the date, a time included, refuses the whole; TryTextToDateTime is the one that
    // accepts both.
    if (!scan.date(d) || !scan.atEnd())
        return false;
    date = d;
    return true;
}

QString typedDateRefusal(const QString& text, const QString& column)
{
    QDate date;
    if (TryTextToDate(text, date))
        return {};
    const QString typed = text.trimmed();
    const QString how = QStringLiteral(" Digite o dia, o mês e o ano: dd/mm/aaaa ou ddmmaaaa.");
    // The day, month and year as typed: digits alone, or parted by bars.
    QStringList parts;
    if (std::all_of(typed.begin(), typed.end(), [](QChar c) { return isAsciiDigit(c); })
        && (typed.size() == 6 || typed.size() == 8))
        parts = {typed.left(2), typed.mid(2, 2), typed.mid(4)};
    else
        parts = typed.split(u'/');
    bool numbers = parts.size() == 3;
    int values[3] = {0, 0, 0};
    // toInt clears the flag at the first part that is no number, which also ends the loop.
    for (int i = 0; numbers && i < 3; ++i)
        values[i] = parts.at(i).toInt(&numbers);
    // Day and month are in range but the date was refused, so the message can name the length of
    // the month: "31/04/2023" is told that the month has 30 days.
    if (numbers && (parts.at(2).size() == 2 || parts.at(2).size() == 4)) {
        const int day = values[0], month = values[1];
        const int year = parts.at(2).size() == 2 ? Scanner::windowYear(values[2]) : values[2];
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1)
            return QStringLiteral("Data Invalida na coluna %1: o dia %2/%3/%4 não existe (o mês tem %5 dias).")
                       .arg(column)
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .arg(year, 4, 10, QLatin1Char('0'))
                       .arg(QDate(year, month, 1).daysInMonth())
                + how;
    }
    return QStringLiteral("Data Invalida na coluna %1: \"%2\" não é uma data.").arg(column, typed) + how;
}

// Unlike ParseDateText, this puts no other date in the place of a wrong one; the caller gets an
// invalid QDate.
QDate TypedDate(const QString& text)
{
    QDate d;
    return TryTextToDate(text, d) ? d : QDate();
}

bool TryTextToDateTime(const QString& text, QDateTime& moment)
{
    Scanner scan(text);
    QDate d;
    QTime t(0, 0);
    if (scan.date(d)) {
        if (scan.atEnd() || (scan.time(t) && scan.atEnd())) {
            moment = QDateTime(d, t);
            return true;
        }
    }
    // A fresh scanner starts again at the first character, since the failed attempt has moved the
    // old one. "14:30" becomes that time on the zero date, and "14" alone is read as the hour.
    Scanner timeOnly(text);
    if (timeOnly.time(t) && timeOnly.atEnd()) {
        moment = QDateTime(ZeroDate(), t);
        return true;
    }
    return false;
}

QDate ParseDateText(const QString& text)
{
    QDate d;
    if (TryTextToDate(text, d))
        return d;
    // A blank text and an unreadable one have different answers: the zero date here, the first of
    // January of the year 1 below.
    if (TrimText(text).isEmpty())
        return ZeroDate();
    // Digits that are no date are read as no other date either.
    if (digitsDate(text))
        return QDate(1, 1, 1);
    // A number of four digits that starts at the ninth character is taken as the year; otherwise
    // the year is read from the seventh, where dd/mm/yyyy has it.
    const qint64 probe = ParseIntegerText(text.mid(8, 4));
    const int day = int(ParseIntegerText(text.mid(0, 2)));
    const int month = int(ParseIntegerText(text.mid(3, 2)));
    int year;
    int lowerings;
    if (probe < 1000) {
        const QString yearText = TrimText(text.mid(6, 4));
        year = int(ParseIntegerText(yearText));
        // A two-digit year stands for the same year as in the platform's
        // reading ("31/02/05" is February 2005, not of the year 5).
        if (yearText.size() <= 2 && year >= 0 && year <= 99)
            year = Scanner::windowYear(year);
        lowerings = 3;
    } else {
        year = int(probe);
        lowerings = 2;
    }
    if (year >= 1)
        for (int k = 0; k <= lowerings; ++k) {
            // The day is lowered until the date exists: "31/02/2005" fails for 31, 30 and 29 and
            // becomes 28/02/2005.
            const QDate tried(year, month, day - k);
            if (day - k >= 1 && tried.isValid())
                return tried;
        }
    return QDate(1, 1, 1);
}

QDateTime TextToDateTimeOrZero(const QString& text)
{
    QDateTime m;
    return TryTextToDateTime(text, m) ? m : ZeroDateTime();
}

QString FormatDateText(const QDate& date)
{
    if (!date.isValid() || date.year() < 1)
        return QString();
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/')
        + QString::number(date.year());
}

QString FormatDateShortYear(const QDate& date)
{
    if (!date.isValid() || date.year() < 1)
        return QString();
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/')
        + QString::number(date.year()).mid(2, 2);
}

QString FormatDateTimeText(const QDateTime& moment)
{
    if (!moment.isValid() || moment.date().year() < 1)
        return QString();
    return FormatDateText(moment.date()) + QLatin1Char(' ') + TimeToHHMMSS(moment.time());
}

// Hour and minute are written without padding, as in "05/03 9:7", and parts that are not valid
// show as zeros.
QString FormatDayMonthTime(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return twoDigits(d.isValid() ? d.day() : 0) + QLatin1Char('/') + twoDigits(d.isValid() ? d.month() : 0)
        + QLatin1Char(' ') + QString::number(t.isValid() ? t.hour() : 0) + QLatin1Char(':')
        + QString::number(t.isValid() ? t.minute() : 0);
}

QString TimeToHHMMSS(const QTime& time)
{
    const bool ok = time.isValid();
    return twoDigits(ok ? time.hour() : 0) + QLatin1Char(':') + twoDigits(ok ? time.minute() : 0) + QLatin1Char(':')
        + twoDigits(ok ? time.second() : 0);
}

QString TimeToHHMMSS(const QDateTime& moment) { return TimeToHHMMSS(moment.time()); }

QString FormatIsoDate(const QString& text)
{
    // The day is tested before the date is parsed, because ParseDateText would answer a blank text
    // with the zero date. The empty result is what FormatSqlDate turns into null.
    const qint64 day = ParseIntegerText(KeepDigits(text.left(2), 2));
    if (day == 0)
        return QString();
    const QString d = FormatDateText(ParseDateText(text));
    return d.mid(6, 4) + QLatin1Char('-') + d.mid(3, 2) + QLatin1Char('-') + d.mid(0, 2);
}

QString FormatSqlDate(const QString& text)
{
    const QString iso = FormatIsoDate(text);
    return iso.isEmpty() ? QStringLiteral("null") : db::quote(iso);
}

QString DateTimeTextToSql(const QString& text)
{
    if (TrimText(text).isEmpty())
        return QStringLiteral("null");
    QString s = text;
    QDateTime m;
    if (TryTextToDateTime(s, m))
        s = FormatDateTimeText(m);
    // The parts are cut by position, so the layout must be known: a blank as ninth character means
    // a two-digit year, which is put in the 2000s. "05/03/2024 14:07:00" has none there and gives
    // "2024-03-05 14:07:00".
    if (s.mid(8, 1) != QLatin1String(" "))
        return s.mid(6, 4) + QLatin1Char('-') + s.mid(3, 2) + QLatin1Char('-') + s.mid(0, 2) + QLatin1Char(' ')
            + s.mid(11, 8);
    return QStringLiteral("20") + s.mid(6, 2) + QLatin1Char('-') + s.mid(3, 2) + QLatin1Char('-') + s.mid(0, 2)
        + QLatin1Char(' ') + s.mid(9, 8);
}

QString FormatSqlDateTime(const QString& text)
{
    const QString plain = DateTimeTextToSql(text);
    // Null has to stay without quotes, or the database would receive the word as text.
    if (plain == QLatin1String("null"))
        return plain;
    // A text the platform could not read is rearranged as it stands; the
    // db layer's quoting keeps whatever it holds inside the literal.
    return db::quote(plain);
}

QString NormalizeDateTimeText(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return FormatDateText(ParseDateText(text));
    // Six characters from the blank on are the blank and "hh:mm", so seconds are dropped; the time
    // itself is copied without a check.
    return FormatDateText(ParseDateText(text.left(blank))) + text.mid(blank, 6);
}

QString EnsureTimeInDateTimeText(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return text + QStringLiteral(" 00:01");
    const qint64 time = ParseIntegerText(KeepDigits(text.mid(blank + 1, 6), 5));
    // Midnight counts as no time given, so "05/03/2024 00:00" becomes "05/03/2024 00:01".
    if (time == 0)
        return text.left(blank) + QStringLiteral(" 00:01");
    return text;
}

QString FormatDayTwoDigits(const QDate& date) { return twoDigits(date.isValid() ? date.day() : 0); }

QString FormatMonthTwoDigits(const QDate& date) { return twoDigits(date.isValid() ? date.month() : 0); }

int GetDayNumber(const QDate& date) { return date.isValid() ? date.day() : 0; }

QString FormatFourDigitYear(const QDate& date)
{
    const int year = date.isValid() ? date.year() : 0;
    // An invalid date has the year 0 here and is written "2000".
    if (year < 100)
        return QStringLiteral("20") + twoDigits(year);
    return QString::number(year);
}

QString FormatTwoDigitYear(const QDate& date)
{
    const int year = date.isValid() ? date.year() : 0;
    if (year >= 100)
        return QString::number(year).mid(2, 2);
    return QString::number(year);
}

QString GetWeekdayName(const QDate& date)
{
    static const char16_t* const names[] = {u"Segunda", u"Terça", u"Quarta", u"Quinta",
                                            u"Sexta",   u"Sábado", u"Domingo"};
    if (!date.isValid())
        return QString();
    // Qt numbers the weekdays from 1 for Monday to 7 for Sunday, so the table must begin with
    // Monday.
    return QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

QString GetMonthName(const QDate& date)
{
    static const char16_t* const names[] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",
                                            u"Maio",    u"Junho",     u"Julho",    u"Agosto",
                                            u"Setembro", u"Outubro",  u"Novembro", u"Dezembro"};
    const qint64 month = ParseIntegerText(FormatMonthTwoDigits(date));
    // An invalid date arrives as month 0 and gives an empty name.
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf16(names[month - 1]);
}

QString FormatDateWithWeekday(const QDate& date)
{
    // The fourth of March 2024 is written "Seg, 04/03/24".
    return GetWeekdayName(date).left(3) + QStringLiteral(", ") + FormatDayTwoDigits(date) + QLatin1Char('/')
        + FormatMonthTwoDigits(date) + QLatin1Char('/') + FormatTwoDigitYear(date);
}

QString FormatDateInWords(const QDate& date)
{
    return FormatDayTwoDigits(date) + QStringLiteral(" de ") + GetMonthName(date) + QStringLiteral(" de ")
        + FormatFourDigitYear(date);
}

int GetLastDayOfMonth(const QDate& date) { return date.isValid() ? date.daysInMonth() : 0; }

QString CountMonthsBetween(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid())
        return QString();
    // Within one year and across year ends alike; an end before the start
    // counts no months.
    const int count = (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
    // Both end months count and the days play no part: from 15/01 to 10/03 of one year is 3, and
    // from November to the next February is 4.
    return count > 0 ? QString::number(count) : QString();
}

int ParseTimeToMinutes(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Without a colon the first two characters are minutes, not hours: "45" gives 45, while "2:30"
    // gives 150.
    if (colon < 0)
        return int(ParseIntegerText(text.left(2)));
    return int(ParseIntegerText(text.left(colon)) * 60 + ParseIntegerText(text.mid(colon + 1, 2)));
}

QString MinutesToHoursText(int minutes)
{
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes - hours * 60;
    const QString body = FormatZeroPadded(std::llabs(hours), 2) + QLatin1Char(':') + FormatZeroPadded(std::llabs(rest), 2);
    // The sign is written once in front, and both parts are tested because -30 minutes has zero
    // hours: it gives "-00:30", and -90 gives "-01:30".
    return (hours < 0 || rest < 0) ? QLatin1Char('-') + body : body;
}

namespace {

struct DurationParts {
    qint64 days, hours, minutes, seconds;
};

// 90061 seconds split into 1 day, 1 hour, 1 minute and 1 second. C++ division cuts towards zero,
// so a negative total gives parts that are zero or negative.
DurationParts splitDuration(qint64 total)
{
    DurationParts p;
    p.days = total / 86400;
    qint64 rest = total % 86400;
    p.hours = rest / 3600;
    rest %= 3600;
    p.minutes = rest / 60;
    p.seconds = rest % 60;
    return p;
}

} // namespace

QString FormatDuration(qint64 seconds)
{
    const DurationParts p = splitDuration(seconds);
    const QString s = FormatZeroPadded(p.seconds, 2) + QLatin1Char('s');
    const QString m = FormatZeroPadded(p.minutes, 2) + QStringLiteral("m ") + s;
    const QString h = FormatZeroPadded(p.hours, 2) + QStringLiteral("h ") + m;
    // The text starts at the largest unit that is not zero and keeps the zeros after it: 3605
    // seconds give "01h 00m 05s".
    if (p.days != 0)
        return FormatZeroPadded(p.days, 2) + QStringLiteral("d ") + h;
    if (p.hours != 0)
        return h;
    if (p.minutes != 0)
        return m;
    return s;
}

QString SecondsToDurationText(qint64 seconds)
{
    const DurationParts p = splitDuration(seconds);
    const QString ms = FormatZeroPadded(p.minutes, 2) + QLatin1Char(':') + FormatZeroPadded(p.seconds, 2);
    const QString hms = FormatZeroPadded(p.hours, 2) + QLatin1Char(':') + ms;
    // Minutes and seconds are written in all cases, hours and days just when needed: 75 gives
    // "01:15" and 90061 gives "01.01:01:01".
    if (p.days != 0)
        return FormatZeroPadded(p.days, 2) + QLatin1Char('.') + hms;
    if (p.hours != 0)
        return hms;
    return ms;
}

QString FormatElapsedSince(const QDateTime& start)
{
    if (!start.isValid())
        return SecondsToDurationText(0);
    const qint64 ms = start.msecsTo(QDateTime::currentDateTime());
    // Rounded to the nearest second, so 1.6 seconds already show as "00:02".
    return SecondsToDurationText(qint64(std::llround(double(ms) / 1000.0)));
}

qint64 DateTimeToSecondCount(const QDateTime& moment)
{
    if (!moment.isValid())
        return 0;
    const QTime t = moment.time();
    // Days and time of day are added up as written on the clock, with no regard to time zones, so
    // the difference of two counts is in clock seconds. Milliseconds are dropped.
    return moment.date().toJulianDay() * 86400 + (t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0);
}

void ValidateDateText(const QString& text, const QString& label, QWidget* ravodad)
{
    // The date as typed, year included: "29/02/2005" is refused and
    // "29/02/04" accepted; a two-digit year is read as the platform reads it.
    // Digits alone are DDMMYYYY or DDMMYY.
    QDate d;
    // The two bars are required because TryTextToDate would accept "28/02" and add the current
    // year.
    if ((text.count(QLatin1Char('/')) >= 2 || digitsDate(text)) && TryTextToDate(text, d))
        return;
    ui::ShowMessageBox(storedSetting(cfg::ApelidoUsuario) + QLatin1Char(' ') + label
                           + QStringLiteral(" está Incorreta, por favor Verifique."),
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
    focusSafely(ravodad);
    ui::quietAbort();
}

} // namespace shell
