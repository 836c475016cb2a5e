/*
 * Lets a code be found when up to four leading zeros were not typed, by listing the padded forms
 * for a query and then telling which one the stored code matches.
 */
#include "pos/api/paddedcode.h"
#include "platform/db/sqltext.h"
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

constexpr const char16_t* kPads[] = {u"", u"0", u"00", u"000", u"0000"};

QString compared(const QString& code)
{
    QString key = code.toUpper();
    while (key.endsWith(u' '))
        key.chop(1);
    return key;
}

} // namespace

QString paddedCodeList(const QString& entry)
{
    QStringList quoted;
    for (const char16_t* pad : kPads)
        quoted << db::quote(QString::fromUtf16(pad) + entry);
    return quoted.join(u',');
}

QString paddedCodeFound(const QString& entry, const QString& code)
{
    const QString stored = compared(code);
    // Shortest pad first: "12" against a stored "0012" returns "0012".
    for (const char16_t* pad : kPads)
        if (compared(QString::fromUtf16(pad) + entry) == stored)
            return QString::fromUtf16(pad) + entry;
    return entry;
}

} // namespace pos
