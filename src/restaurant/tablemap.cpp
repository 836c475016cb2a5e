/*
 * Builds the SQL that reads the restaurant's tables and turns the answer back into rows. The
 * select and the column form share one filter and one order, and tableMapRows reads the column's
 * text into rows whose views point into that text. Names travel in hex so that commas and
 * semicolons can't break the parsing; hexTextsOf and readHexTexts do the same for other queries.
 * tableOrdered then moves one row in memory, without a new query. The built column and the last
 * names read are kept per thread.
 */
#include "restaurant/tablemap.h"
#include <QByteArray>
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

QString tableMapFrom(const QString& filter, bool counterMode)
{
    return u" from mesas "_s + filter + (counterMode ? u" and mesa='BLC'"_s : u" and mesa<>'BLC'"_s);
}

// Both queries sort by this, and the comparison in tableOrdered must follow the same three keys,
// or a moved table lands elsewhere than the next read puts it.
const QString kOrder = u"situacao,ultimopedido,mesa"_s;

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

// ASCII read at once, anything else as UTF-8.
QString textOfHex(QStringView hex)
{
    // An odd number of digits can't be paired here, so fromHex deals with it.
    if (hex.size() % 2)
        return QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
    QString name(hex.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const int high = hexDigit(hex[2 * i].unicode()), low = hexDigit(hex[2 * i + 1].unicode());
        // A first digit of 8 or more means a byte above 127, part of a longer UTF-8 sequence, so
        // the whole text is decoded again. "4D31" never gets here and becomes "M1".
        if (high < 0 || low < 0 || high >= 8)
            return QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
        name[i] = QChar(char16_t(high * 16 + low));
    }
    return name;
}

// For alias "p" and the name "descricao" this gives ",hex(convert(coalesce(p.descricao,'') using
// utf8mb4))". The names go into the SQL unquoted, so they must be plain column names.
QString hexTextsOf(QStringView alias, std::span<const char* const> names)
{
    QString c;
    for (const char* name : names) {
        c += u",hex(convert(coalesce("_s;
        c += alias;
        c += u'.';
        c += QLatin1String(name);
        c += u",'') using utf8mb4))"_s;
    }
    return c;
}

bool readHexTexts(QStringView text, std::span<QString> out, size_t plain)
{
    // Hex digits hold no comma, so only the first `plain` parts could upset the count, and they
    // must be free of commas. On a wrong count `out` is left untouched.
    const QList<QStringView> parts = text.split(u',');
    if (parts.size() != qsizetype(out.size()))
        return false;
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = k < plain ? parts[qsizetype(k)].toString() : textOfHex(parts[qsizetype(k)]);
    return true;
}

QString tableMapSelect(const QString& filter, bool counterMode)
{
    return u"select recno,situacao,mesa,date_format(ultimopedido,'%Y-%m-%d %H:%i:%s') as ultimo"_s + tableMapFrom(filter, counterMode)
        + u" order by "_s + kOrder;
}

// "count;recno,situacao,ultimo,hex(mesa);..." (the table's name in hex, so
// that no name breaks the text).
QString tableMapColumn(const QString& filter, bool counterMode)
{
    // Made once for the filter and mode of the run's lines.
    static thread_local QString madeFor, made;
    static thread_local bool madeInCounterMode = false;
    // The text depends on nothing but the filter and the mode, so it is built again only when one
    // of them changes.
    if (!made.isEmpty() && madeFor == filter && madeInCounterMode == counterMode)
        return made;
    madeFor = filter;
    madeInCounterMode = counterMode;
    // With no table kept, group_concat is null and the coalesce leaves "0;", which tableMapRows
    // accepts as an empty map.
    return made = u",(select concat(count(*),';',coalesce(group_concat(concat_ws(',',recno,coalesce(situacao,''),"
           "coalesce(date_format(ultimopedido,'%Y-%m-%d %H:%i:%s'),''),hex(mesa)) order by "_s
        + kOrder + u" separator ';'),''))"_s + tableMapFrom(filter, counterMode) + u") as mapa"_s;
}

bool tableMapRows(const QString& text, std::vector<MapRow>& rows)
{
    // The names of the last text read, by their hex: a table whose hex is
    // where it was, or a place off (one table moved), takes its name again.
    static thread_local std::vector<std::pair<QString, QString>> lastNames, names;
    rows.clear();
    names.clear();
    const char16_t* const all = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype head = 0;
    // The count ends at the first semicolon; a text without one leaves ok false and is refused.
    while (head < size && all[head] != u';')
        ++head;
    bool ok = false;
    const int count = head == size ? 0 : QStringView(all, head).toInt(&ok);
    if (!ok)
        return false;
    rows.reserve(size_t(count));
    names.reserve(size_t(count));
    const auto name = [&](size_t i, QStringView hex) -> const QString& {
        // For i = 0, i - 1 wraps to the largest size_t, which the bound check on lastNames turns
        // away.
        for (const size_t j : {i, i - 1, i + 1})
            if (j < lastNames.size() && lastNames[j].first == hex)
                return names.emplace_back(lastNames[j]).second;
        return names.emplace_back(hex.toString(), textOfHex(hex)).second;
    };
    for (qsizetype from = head + 1; from < size;) {
        // recno,situacao,ultimo,hex(mesa)
        qsizetype commas[3];
        int found = 0;
        qsizetype end = from;
        for (; end < size && all[end] != u';'; ++end)
            if (all[end] == u',' && found < 3)
                commas[found++] = end;
        // Fewer than three commas means a broken row. Returning here keeps lastNames as the
        // previous text left it.
        if (found < 3)
            return false;
        const QStringView hex(all + commas[2] + 1, end - commas[2] - 1);
        rows.push_back({QStringView(all + from, commas[0] - from), QStringView(all + commas[0] + 1, commas[1] - commas[0] - 1),
                        QStringView(all + commas[1] + 1, commas[2] - commas[1] - 1), name(rows.size(), hex)});
        from = end + 1;
    }
    std::swap(lastNames, names);
    // The count in front exposes a list that lost whole rows, as when group_concat stops at the
    // server's length limit.
    return int(rows.size()) == count;
}

void tableOrdered(std::vector<MapRow>& rows, const QString& mesa, const QString& situacao, const QString& ultimo)
{
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const MapRow& r) { return r.mesa == mesa; });
    if (at == rows.end())
        return;
    // The row is copied out first, because erase invalidates the iterator and shifts the rows
    // behind it.
    MapRow moved = *at;
    rows.erase(at);
    moved.situacao = situacao;
    moved.ultimo = ultimo;
    // The map's order: state, last order (never first), table, letters in any case.
    const auto before = [](const MapRow& a, const MapRow& b) {
        if (const int c = a.situacao.compare(b.situacao, Qt::CaseInsensitive); c != 0)
            return c < 0;
        // Plain text comparison follows time, since the format runs from year down to second, and
        // an empty text sorts before any date.
        if (const int c = a.ultimo.compare(b.ultimo); c != 0)
            return c < 0;
        return a.mesa.compare(b.mesa, Qt::CaseInsensitive) < 0;
    };
    // The binary search needs the remaining rows to be in this order already; a row equal to
    // others goes after them.
    rows.insert(std::upper_bound(rows.begin(), rows.end(), moved, before), std::move(moved));
}

} // namespace restaurant::internal
