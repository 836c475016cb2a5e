/*
 * Turns values into padded pieces of file records, reads dates and texts from query fields, and
 * writes finished records to disk. Amounts are fixed to their decimals, stripped of marks and then
 * zero-filled as bare digits. Nothing here keeps state between calls, so the order of calls is
 * free.
 */
#include "fiscal/menu/regfile.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QSaveFile>
#include <QTime>

namespace fiscal::internal {

QString FormatTextField(const QString& value, int width)
{
    return shell::UpperCaseNoQuotes(value).left(width).leftJustified(width, QLatin1Char(' '));
}

QString FormatNumberField(const QString& value, int width)
{
    QString digits;
    for (const QChar c : value)
        if (c.isDigit())
            digits += c;
    return digits.left(width).rightJustified(width, QLatin1Char('0'));
}

QString RemoveDecimalMarks(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    return out;
}

QString FormatValueField(double value, int width, int decimals)
{
    // 12.5 in width 8 with 2 decimals becomes "12.50", then "1250", then "00001250".
    return FormatNumberField(RemoveDecimalMarks(QString::number(value, 'f', decimals)), width);
}

QString FormatFileDate(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char('0')); }

QString FormatFileTime(const QString& time)
{
    // Hours, minutes and seconds of two digits each, a part not given
    // being zeros: "14:35" is "143500", "9:05:07" is "090507".
    // A date before the time is not part of it.
    const QString t = time.trimmed().section(QLatin1Char(' '), -1);
    QString digits;
    if (t.contains(QLatin1Char(':'))) {
        for (const QString& part : t.split(QLatin1Char(':')).mid(0, 3))
            digits += FormatNumberField(part, 2);
    } else {
        // Without a colon the digits run together as they stand, so "1435" reaches the padding
        // below and becomes "143500".
        for (const QChar c : t)
            if (c.isDigit())
                digits += c;
    }
    return digits.left(6).leftJustified(6, QLatin1Char('0'));
}

bool textDate(const QString& text, QDate& date)
{
    const QString t = text.trimmed();
    date = QDate::fromString(t.left(10), Qt::ISODate);
    if (date.isValid())
        return true;
    return t.contains(QLatin1Char('/')) && shell::TryTextToDate(t, date);
}

QString text(const db::Query& q, const char* name) { return q.textOf(QLatin1String(name)); }

QDate fieldDate(const db::Field& field)
{
    // A null column gives an invalid date, which FormatFileDate writes as eight zeros.
    if (field.isNull())
        return {};
    QDate d = field.asDate();
    if (d.isValid())
        return d;
    textDate(field.asString(), d);
    return d;
}

bool writeRecords(const QString& path, const QStringList& records)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(os::toCp1252(records.join(QStringLiteral("\r\n"))));
    // commit also returns false when the write before it failed, so that result needs no check of
    // its own.
    return f.commit();
}

} // namespace fiscal::internal
