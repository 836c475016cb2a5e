// The field forms of the Especial tab's text files.
#include "fiscal/exports/fields.h"
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace fiscal::exports {

// Columns are looked up in lower case, the form in which `rowsOf` stores them, so callers may
// write them in capitals. A missing column or a null gives an empty text.
QString str(const Row& row, const QString& column)
{
    const QVariant v = row.value(column.toLower());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    return v.toString();
}

double num(const Row& row, const QString& column)
{
    const QVariant v = row.value(column.toLower());
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        // With a comma present the dots are thousands marks, so "1.500,50" is 1500.5; without one
        // the dot is the decimal mark, so "1500.50" is the same number. Unreadable text gives 0.
        if (t.contains(u','))
            t = t.remove(u'.').replace(u',', u'.');
        return t.toDouble();
    }
    return v.toDouble();
}

// Text is tried as dd/MM/yyyy and then as yyyy-MM-dd. When neither fits the result is an invalid
// date, which callers must expect: it formats as an empty text.
QDate date(const Row& row, const QString& column)
{
    const QVariant v = row.value(column.toLower());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    QDate d = QDate::fromString(t, u"dd/MM/yyyy"_s);
    if (!d.isValid())
        d = QDate::fromString(t, u"yyyy-MM-dd"_s);
    return d;
}

QString linesKey(const QString& numero, const QString& empresa)
{
    // The separator keeps number "1" of company "23" apart from number "12" of company "3". Both
    // parts are trimmed so that padded database values still meet.
    return numero.trimmed() + u'\x1f' + empresa.trimmed();
}

} // namespace fiscal::exports

namespace fiscal::exports::fields {

QString digits(const QString& text)
{
    if (text.contains(u"ISENTO"_s, Qt::CaseInsensitive))
        return text;
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString left(const QString& text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}

QString right(const QString& text, int width, QChar fill)
{
    return text.left(width).rightJustified(width, fill);
}

// The sign is lost: -5 in four places is "0005".
QString zeros(qint64 value, int width)
{
    const QString s = QString::number(std::llabs(value));
    return s.length() > width ? s.right(width) : s.rightJustified(width, u'0');
}

qint64 wholeNumber(const QString& text)
{
    QString t = text.trimmed();
    // One of each mark is removed, not all: "1.234" is 1234, but "1.234.567" keeps its second dot,
    // fails to parse and gives 0.
    for (QChar c : {u'.', u'/', u'*'}) {
        const qsizetype at = t.indexOf(c);
        if (at >= 0)
            t.remove(at, 1);
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n : 0;
}

QString fixed(double value, int intDigits, int decimals, int keep)
{
    const QString s = QString::number(std::fabs(value), 'f', decimals);
    const QString whole = decimals > 0 ? s.section(u'.', 0, 0) : s;
    const QString part = decimals > 0 ? s.section(u'.', 1) : QString();
    const QString w = whole.length() > intDigits ? whole.right(intDigits) : whole.rightJustified(intDigits, u'0');
    return keep > 0 ? w + u'.' + part.left(keep) : w;
}

QString rate(double value)
{
    // Written as a negated test so that NaN is caught too; the logarithm below needs a positive
    // value.
    if (!(value > 0))
        return u"00.00"_s;
    // The power of ten of the leading digit sets the rounding step: 17.46 has magnitude 1 and
    // factor 1, so it rounds to 17.
    const double magnitude = std::floor(std::log10(value));
    const double factor = std::pow(10.0, 1 - magnitude);
    const double rounded = std::round(value * factor) / factor;
    const QString s = QString::number(rounded, 'f', 3);
    QString whole = s.section(u'.', 0, 0);
    whole = whole.length() > 2 ? u"99"_s : whole.rightJustified(2, u'0');
    return whole + u'.' + s.section(u'.', 1).mid(1, 2);
}

bool fits(double value, int intDigits)
{
    // The formatted text is measured because rounding can add a digit: 999999.999 becomes
    // "1000000.00" and does not fit six.
    return QString::number(std::fabs(value), 'f', 2).section(u'.', 0, 0).length() <= intDigits;
}

QString comma2(double value)
{
    return QString::number(value, 'f', 2).replace(u'.', u',');
}

QString plain(double value)
{
    // Six decimals are printed first so that the zeros stripped are decimals and never those of a
    // whole number: "10.000000" becomes "10", not "1".
    return QString::number(value, 'f', 6).remove(QRegularExpression(u"\\.?0+$"_s)).replace(u'.', u',');
}

QString field(const QString& text)
{
    QString t = text;
    return t.replace(u';', u',');
}

QString cents(double value, int intDigits)
{
    // Checked first because `fixed` would silently keep the rightmost digits and give a wrong
    // price. With five digits, 12.5 becomes "0001250".
    if (!fits(value, intDigits))
        return {};
    return fixed(value, intDigits, 2, 2).remove(u'.');
}

} // namespace fiscal::exports::fields
