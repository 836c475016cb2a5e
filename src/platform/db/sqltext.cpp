#include "platform/db/sqltext.h"
#include <mysql.h>
#include <algorithm>
#include <cmath>

namespace db {

QString quote(const QString& value)
{
    // The escaping reads the client library's default character set, which
    // exists once the library is initialised: a text quoted before the run's
    // first connection (a reader run on its own) would read through a null.
    static const bool ready = mysql_library_init(0, nullptr, nullptr) == 0;
    (void)ready;
    // Plain ASCII with nothing the escaping changes (most codes and names)
    // is its own escaped text.
    const bool plain = std::all_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0x7f && u != u'\'' && u != u'"' && u != u'\\';
    });
    if (plain)
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    const QByteArray from = value.toUtf8();
    QByteArray to(from.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n = mysql_escape_string(to.data(), from.constData(), from.size());
    to.truncate(int(n));
    return QLatin1Char('\'') + QString::fromUtf8(to) + QLatin1Char('\'');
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
    // A whole number (most quantities, prices and totals) as its digits,
    // which the ten decimals would come back to.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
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
