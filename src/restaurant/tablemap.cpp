#include "restaurant/tablemap.h"
#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

QString tableMapFrom(const QString& filter, bool counterMode)
{
    return u" from mesas "_s + filter + (counterMode ? u" and mesa='BLC'"_s : u" and mesa<>'BLC'"_s);
}

const QString kOrder = u"situacao,ultimopedido,mesa"_s;

} // namespace

QString tableMapSelect(const QString& filter, bool counterMode)
{
    return u"select recno,situacao,mesa,date_format(ultimopedido,'%Y-%m-%d %H:%i:%s') as ultimo"_s + tableMapFrom(filter, counterMode)
        + u" order by "_s + kOrder;
}

// "count;recno,situacao,ultimo,hex(mesa);..." (the table's name in hex, so
// that no name breaks the text).
QString tableMapColumn(const QString& filter, bool counterMode)
{
    return u",(select concat(count(*),';',coalesce(group_concat(concat_ws(',',recno,coalesce(situacao,''),"
           "coalesce(date_format(ultimopedido,'%Y-%m-%d %H:%i:%s'),''),hex(mesa)) order by "_s
        + kOrder + u" separator ';'),''))"_s + tableMapFrom(filter, counterMode) + u") as mapa"_s;
}

bool tableMapRows(const QString& text, std::vector<MapRow>& rows)
{
    rows.clear();
    const QStringList parts = text.split(u';');
    bool ok = false;
    const int count = parts.value(0).toInt(&ok);
    if (!ok || (count == 0 ? parts.size() != 2 : parts.size() != count + 1))
        return false;
    for (int i = 1; i <= count; ++i) {
        const QStringList f = parts[i].split(u',');
        if (f.size() != 4)
            return false;
        rows.push_back({f[0], f[1], QString::fromUtf8(QByteArray::fromHex(f[3].toLatin1())), f[2]});
    }
    return true;
}

void tableOrdered(std::vector<MapRow>& rows, const QString& mesa, const QString& situacao, const QString& ultimo)
{
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const MapRow& r) { return r.mesa == mesa; });
    if (at == rows.end())
        return;
    MapRow moved = *at;
    rows.erase(at);
    moved.situacao = situacao;
    moved.ultimo = ultimo;
    const auto key = [](const MapRow& r) { return std::make_tuple(r.situacao.toUpper(), r.ultimo, r.mesa.toUpper()); };
    rows.insert(std::upper_bound(rows.begin(), rows.end(), moved, [&](const MapRow& a, const MapRow& b) { return key(a) < key(b); }),
                moved);
}

} // namespace restaurant::internal
