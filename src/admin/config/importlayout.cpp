/*
 * Writes the lines of an import layout and finds their parts again by searching for the markers,
 * ignoring case. Writer and readers share no constants, so a changed marker must be changed in
 * both.
 */
#include "admin/config/importlayout.h"
#include "shell/routines/conversions.h"

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

QString threeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')); }

int threeAfter(const QString& text, qsizetype from, const QString& marker)
{
    const qsizetype at = text.indexOf(marker, from, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    // Near the end of the text fewer than three characters may be left, and those are parsed.
    return int(shell::ParseIntegerText(text.mid(at + marker.size(), 3)));
}

} // namespace

QString LayoutEntry(const QString& column, int position, int length)
{
    const QString name = column.trimmed().toLower();
    // "cep" gets 22 blanks; names of 25 letters or more get none.
    return u"("_s + name + u")"_s + QString(std::max<qsizetype>(0, 25 - name.size()), u' ') + u"[Ini="_s
           + threeDigits(position) + u" Fim="_s + threeDigits(length) + u"]"_s;
}

bool LayoutField(const QString& layout, const QString& column, int& position, int& length)
{
    position = length = 0;
    const QString lower = layout.toLower();
    // The parentheses prevent "cep" from matching "(cepcobranca)".
    const qsizetype at = lower.indexOf(u"("_s + column.toLower() + u")"_s);
    if (at < 0)
        return false;
    position = threeAfter(layout, at, u"[Ini="_s);
    length = threeAfter(layout, at, u" Fim="_s);
    return true;
}

QString LayoutDiscard(const QString& layout)
{
    const qsizetype at = layout.indexOf(u"descartar["_s, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    // 10 is the length of "descartar[".
    const qsizetype start = at + 10;
    const qsizetype end = layout.indexOf(u']', start);
    return (end < 0 ? layout.mid(start) : layout.mid(start, end - start)).trimmed();
}

} // namespace admin::internal
