#include "platform/db/sqltext.h"
#include <mysql.h>
#include <cmath>

namespace db {

namespace {

// The escape the client library gives an ASCII character of a text (none:
// kept as it is), always two characters: the same for every character set
// the library knows, as no byte of a multi-byte character is below 0x80 in
// UTF-8.
const char* escapeOf(char16_t c)
{
    switch (c) {
    case 0: return "\\0";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\\': return "\\\\";
    case '\'': return "\\'";
    case '"': return "\\\"";
    case 0x1a: return "\\Z";
    default: return nullptr;
    }
}

// The text escaped through the client library, by way of UTF-8.
QString libraryQuote(const QString& value)
{
    // The escaping reads the client library's default character set, which
    // exists once the library is initialised: a text quoted before the run's
    // first connection (a reader run on its own) would read through a null.
    static const bool ready = mysql_library_init(0, nullptr, nullptr) == 0;
    (void)ready;
    const QByteArray from = value.toUtf8();
    QByteArray to(from.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n = mysql_escape_string(to.data(), from.constData(), from.size());
    to.truncate(int(n));
    return QLatin1Char('\'') + QString::fromUtf8(to) + QLatin1Char('\'');
}

} // namespace

void appendQuoted(QString& out, const QString& value)
{
    // The library's escape, made in the text's own characters: the same
    // characters escaped the same way. A text holding half of a surrogate
    // pair goes through the library, whose UTF-8 replaces it.
    const qsizetype start = out.size();
    out.resize(start + value.size() * 2 + 2);
    char16_t* o = reinterpret_cast<char16_t*>(out.data()) + start;
    *o++ = u'\'';
    for (const QChar qc : value) {
        const char16_t c = qc.unicode();
        if (QChar::isSurrogate(c)) {
            out.truncate(start);
            out += libraryQuote(value);
            return;
        }
        if (const char* escaped = c < 0x80 ? escapeOf(c) : nullptr) {
            *o++ = char16_t(escaped[0]);
            *o++ = char16_t(escaped[1]);
        } else {
            *o++ = c;
        }
    }
    *o++ = u'\'';
    out.truncate(o - reinterpret_cast<const char16_t*>(out.constData()));
}

QString quote(const QString& value)
{
    QString out;
    appendQuoted(out, value);
    return out;
}

QString withValues(QStringView text, const QStringList& values)
{
    QString sql;
    sql.reserve(text.size() + values.size() * 16);
    qsizetype from = 0;
    for (const QString& v : values) {
        const qsizetype at = text.indexOf(u'?', from);
        if (at < 0)
            break;
        sql.append(text.mid(from, at - from));
        appendQuoted(sql, v);
        from = at + 1;
    }
    sql.append(text.mid(from));
    return sql;
}

QString sqlDate(const QDate& date)
{
    if (!date.isValid())
        return QStringLiteral("'0000-00-00'");
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString sqlDateTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return QStringLiteral("'0000-00-00 00:00:00'");
    return QLatin1Char('\'') + moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
}

QString sqlTime(const QTime& time)
{
    return QLatin1Char('\'') + (time.isValid() ? time.toString(QStringLiteral("HH:mm:ss"))
                                               : QStringLiteral("00:00:00")) + QLatin1Char('\'');
}

QString sqlNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    if (decimals >= 0)
        return QString::number(value, 'f', decimals);
    // A whole number (an amount, a count) as the integer it is: what its ten
    // decimals come to once their zeros go.
    if (std::abs(value) < 0x1p53 && value == std::trunc(value))
        return QString::number(qint64(value));
    QString s = QString::number(value, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString likeEscape(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\\\\\"); break;  // backslash in a quoted LIKE pattern
        case '%': out += QLatin1String("\\%"); break;
        case '_': out += QLatin1String("\\_"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\0': out += QLatin1String("\\0"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case 0x1a: out += QLatin1String("\\Z"); break;
        default: out += c;
        }
    }
    return out;
}

QString likeText(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace db
