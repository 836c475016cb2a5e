// The writes of a table transfer and of an item transfer, for the front
// screen and the waiters' handhelds alike: the rows a transfer changes are
// gathered into one record of the sale's kind and posted in one run.
#include "restaurant/transfers.h"
#include "restaurant/orderrules.h"
#include "restaurant/restaurant_api.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QJsonValue>
#include <vector>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// A sale's lines as the item transfer reads them before it writes.
struct SaleLines {
    struct Line {
        QString recno, codigo, tipo;
        double total = 0;
    };
    std::vector<Line> lines;
    double descontoTotal = 0;
};

SaleLines readSaleLines(shell::HubContext& hub, const QString& numero, const QString& empresa)
{
    SaleLines out;
    db::Query q(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select recno,codigo,tipo,total from vendadet where numero="_s + db::quote(numero)
                                        + linesOfCompanyOrNone(empresa) + u" order by recno"_s,
                                    false))
        for (q.first(); !q.eof(); q.next())
            out.lines.push_back({q.textOf(u"recno"_s), q.textOf(u"codigo"_s).trimmed(), q.textOf(u"tipo"_s), q.numberOf(u"total"_s)});
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select descontototal from venda where numero="_s + db::quote(numero) + u" and empresa="_s
                                        + db::quote(empresa),
                                    false)
        && !q.isEmpty())
        out.descontoTotal = q.numberOf(u"descontototal"_s);
    return out;
}

// The sale's service line set again to 10 % of what it charges on (the
// lines sold), and its total from its lines.
void restateSale(data::DocumentRecord& r, const QString& numero, const QString& empresa, const SaleLines& sale)
{
    double base = 0, others = 0;
    bool service = false;
    for (const SaleLines::Line& l : sale.lines) {
        if (l.tipo != lineType::Removed && l.codigo == specialCode::ServiceCharge)
            service = true;
        if (countsIn(LineSum::Items, l.codigo, l.tipo))
            others += l.total;
        if (countsIn(LineSum::ServiceBase, l.codigo, l.tipo))
            base += l.total;
    }
    const double charge = service ? serviceChargeOf(base) : 0;
    const data::RowValues serviceKey{{u"numero"_s, numero}, {u"empresa"_s, empresa}, {u"codigo"_s, specialCode::ServiceCharge}};
    if (service && charge > 0.001)
        r.changes.push_back({.table = u"vendadet"_s, .key = serviceKey, .set = {{u"precovenda"_s, charge}, {u"total"_s, charge}}});
    else if (service)
        r.changes.push_back({.table = u"vendadet"_s, .key = serviceKey, .remove = true});
    const double total = saleTotalOf(others + charge, sale.descontoTotal);
    r.changes.push_back({.table = u"venda"_s, .key = {{u"numero"_s, numero}, {u"empresa"_s, empresa}}, .set = {{u"total"_s, total}}});
}

} // namespace

data::RowValues freedTable()
{
    return {{u"situacao"_s, tableState::Free}, {u"cliente"_s, QString()},     {u"total"_s, u"0"_s},
            {u"comissaoper"_s, u"0"_s},        {u"comissaors"_s, u"0"_s},     {u"ultimopedido"_s, QJsonValue()},
            {u"abertura"_s, QJsonValue()},     {u"numerovenda"_s, QString()}, {u"garcom"_s, QString()}};
}

bool freeTable(shell::HubContext& hub, const QString& mesa, const QString& empresa, const QString& audit)
{
    data::DocumentRecord r = saleRecord();
    r.changes.push_back({.table = u"mesas"_s, .key = {{u"mesa"_s, mesa}, {u"empresa"_s, empresa}}, .set = freedTable()});
    return data::post(data::moduleOf(hub), saleKind(), r, nullptr, {.audit = audit, .subject = mesa});
}

bool transferTable(shell::HubContext& hub, const TableTransfer& t)
{
    const QString& co = t.saleCompany;
    const SaleLines from = readSaleLines(hub, t.saleFrom, co);
    // The origin's table as it stands: the destination takes its state,
    // customer, totals, waiter and opening.
    db::Query o(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(o, hub.ZivaraRede,
                                     u"select cliente,total,comissaoper,abertura,comissaors,garcom,numerovenda,ultimopedido from mesas "
                                     u"where mesa="_s + db::quote(t.origem) + u" and empresa="_s + db::quote(t.origemCompany),
                                     false)
        || o.isEmpty()) {
        data::moduleOf(hub).lastWriteError = u"a Mesa Origem ["_s + t.origem + u"] não foi encontrada"_s;
        return false;
    }
    const auto column = [&](const char* c) {
        const QString name = QString::fromLatin1(c);
        return o.fieldByName(name).isNull() ? QJsonValue() : QJsonValue(o.textOf(name));
    };
    data::RowValues copied{{u"situacao"_s, tableState::Busy},       {u"cliente"_s, column("cliente")},
                           {u"total"_s, column("total")},           {u"comissaoper"_s, column("comissaoper")},
                           {u"abertura"_s, column("abertura")},     {u"comissaors"_s, column("comissaors")},
                           {u"garcom"_s, column("garcom")}};
    const data::RowValues freed = freedTable();
    data::RowValues saleFromKey{{u"numero"_s, t.saleFrom}};
    if (t.multiEmpresa)
        saleFromKey[u"empresa"_s] = co;

    data::DocumentRecord r = saleRecord(t.saleTo.isEmpty() ? t.saleFrom : t.saleTo, co);
    const data::RowValues destinoKey{{u"mesa"_s, t.destino}, {u"empresa"_s, t.destinoCompany}};
    const data::RowValues origemKey{{u"mesa"_s, t.origem}, {u"empresa"_s, t.origemCompany}};
    if (!t.saleTo.isEmpty()) {
        // Joined: the origin's items go into the destination's sale, whose
        // service line is set again on them; the origin's own goes.
        SaleLines to = readSaleLines(hub, t.saleTo, co);
        double originTotal = 0;
        for (const SaleLines::Line& l : from.lines) {
            if (l.codigo == specialCode::ServiceCharge) {
                r.changes.push_back({.table = u"vendadet"_s, .key = {{u"recno"_s, l.recno}}, .remove = true});
                continue;
            }
            originTotal += l.total;
            r.changes.push_back({.table = u"vendadet"_s,
                                 .key = {{u"recno"_s, l.recno}},
                                 .set = {{u"numero"_s, t.saleTo}, {u"mesaorigem"_s, t.origem}}});
            to.lines.push_back(l);
        }
        restateSale(r, t.saleTo, co, to);
        r.changes.push_back({.table = u"venda"_s,
                             .key = {{u"numero"_s, t.saleTo}, {u"empresa"_s, co}},
                             .append = {{u"observacao"_s, u"Transferência Mesa "_s + t.origem + u" Venda:"_s + t.saleFrom
                                                              + u" Total de R$:"_s + shell::FormatNumberText(originTotal, 2)}}});
        r.changes.push_back({.table = u"mesas"_s, .key = destinoKey, .set = copied});
        r.changes.push_back({.table = u"mesas"_s, .key = origemKey, .set = freed});
        // The emptied sale keeps its number, with no table and nothing to pay.
        r.changes.push_back({.table = u"venda"_s, .key = saleFromKey,
                             .set = {{u"placa"_s, u" "_s}, {u"descontototal"_s, 0}, {u"total"_s, 0}}});
    } else {
        // Moved: the sale follows the table, its service line with it.
        copied[u"numerovenda"_s] = column("numerovenda");
        copied[u"ultimopedido"_s] = column("ultimopedido");
        r.changes.push_back({.table = u"mesas"_s, .key = destinoKey, .set = copied});
        r.changes.push_back({.table = u"mesas"_s, .key = origemKey, .set = freed});
        r.changes.push_back({.table = u"venda"_s, .key = saleFromKey, .set = {{u"placa"_s, plateOf(t.destino)}}});
        r.changes.push_back({.table = u"vendadet"_s, .key = saleFromKey, .set = {{u"mesaorigem"_s, t.origem}}});
        restateSale(r, t.saleFrom, co, from);
    }
    return data::post(data::moduleOf(hub), saleKind(), r, nullptr, {.audit = u"Transferência de Mesa"_s, .subject = t.saleFrom});
}

bool transferItem(shell::HubContext& hub, const ItemTransfer& t, bool* freedOrigin)
{
    const double c = t.quantity, q = t.lineQuantity;
    db::Query line(&hub.ZivaraRede);
    data::TGenericoDb& dm = data::moduleOf(hub);
    const QStringList copied{u"codigo"_s,     u"codigofornecedor"_s, u"sittrib"_s,  u"unidade"_s,   u"converte"_s,   u"vendedor"_s,
                             u"empresa"_s,    u"detalhada"_s,        u"descricao"_s, u"precovenda"_s, u"icms"_s,       u"desconto"_s,
                             u"vldesconto"_s, u"acrescimo"_s,        u"vlacrescimo"_s, u"comissao"_s, u"vlcomissao"_s};
    if (!hub.sql().OpenQueryRetrying(line, hub.ZivaraRede,
                                     u"select "_s + copied.join(u',') + u",tipo from vendadet where recno="_s + db::quote(t.recno), false)
        || line.isEmpty()) {
        dm.lastWriteError = u"a linha da Venda ["_s + t.saleFrom + u"] não foi encontrada"_s;
        return false;
    }
    if (const auto refusal = RestaurantRules::alreadyCancelled(line.textOf(u"tipo"_s), line.textOf(u"descricao"_s))) {
        dm.lastWriteError = refusal->text;
        return false;
    }
    SaleLines from = readSaleLines(hub, t.saleFrom, t.saleCompany);
    SaleLines to = readSaleLines(hub, t.saleTo, t.saleCompany);
    // Each part keeps the discount of its units and its share of the
    // surcharge and of the waiter's commission (a line without one keeps none).
    const LineSplit split = splitLine(q, line.numberOf(u"precovenda"_s), line.numberOf(u"vldesconto"_s),
                                      line.numberOf(u"vlacrescimo"_s), line.numberOf(u"vlcomissao"_s), c, shell::MoneyDecimals());
    const bool commissioned = !line.fieldByName(u"vlcomissao"_s).isNull();

    data::DocumentRecord r = saleRecord(t.saleTo, t.saleCompany);
    // The quantity moved: a new line of the destination's sale.
    data::RowValues moved;
    // Numbers as numbers: their shown text (decimal comma) would be cut at the comma.
    for (int i = 0; i < copied.size(); ++i)
        moved[copied[i]] = data::columnValue(line.field(i));
    moved[u"numero"_s] = t.saleTo;
    moved[u"data"_s] = t.date;
    moved[u"tipo"_s] = lineType::Item;
    moved[u"qtde"_s] = c;
    moved[u"vlacrescimo"_s] = split.taken.vlAcrescimo;
    if (commissioned)
        moved[u"vlcomissao"_s] = split.taken.vlComissao;
    moved[u"total"_s] = split.taken.total;
    moved[u"mesaorigem"_s] = t.origem;
    r.inserts.push_back({u"vendadet"_s, {moved}, {}});
    to.lines.push_back({QString(), line.textOf(u"codigo"_s).trimmed(), lineType::Item, split.taken.total});
    // What stays of it on the origin.
    const auto origin = std::find_if(from.lines.begin(), from.lines.end(), [&](const SaleLines::Line& l) { return l.recno == t.recno; });
    if (c < q) {
        r.changes.push_back({.table = u"vendadet"_s,
                             .key = {{u"recno"_s, t.recno}},
                             .set = {{u"qtde"_s, q - c}, {u"vlacrescimo"_s, split.rest.vlAcrescimo}, {u"total"_s, split.rest.total}}});
        if (commissioned)
            r.changes.back().set.insert(u"vlcomissao"_s, split.rest.vlComissao);
        if (origin != from.lines.end())
            origin->total = split.rest.total;
    } else {
        r.changes.push_back({.table = u"vendadet"_s, .key = {{u"recno"_s, t.recno}}, .remove = true});
        if (origin != from.lines.end())
            from.lines.erase(origin);
    }
    // The origin's last item leaving: its header turns idle and the table is freed.
    const bool lastLine = std::none_of(from.lines.begin(), from.lines.end(),
                                       [](const SaleLines::Line& l) { return l.codigo != specialCode::ServiceCharge; });
    restateSale(r, t.saleFrom, t.saleCompany, from);
    restateSale(r, t.saleTo, t.saleCompany, to);
    if (lastLine) {
        r.changes.push_back({.table = u"venda"_s,
                             .key = {{u"numero"_s, t.saleFrom}, {u"empresa"_s, t.saleCompany}},
                             .set = {{u"placa"_s, QString()}, {u"vendedor"_s, QString()}, {u"operador"_s, QString()},
                                     {u"descontototal"_s, 0}, {u"frete"_s, 0}, {u"icmsfrete"_s, 0}, {u"total"_s, 0}}});
        r.changes.push_back({.table = u"mesas"_s,
                             .key = {{u"mesa"_s, t.origem}, {u"empresa"_s, t.origemCompany}},
                             .set = freedTable()});
    }
    const bool written = data::post(dm, saleKind(), r, nullptr, {.audit = u"Transferência de Ítem"_s, .subject = t.saleFrom});
    if (freedOrigin)
        *freedOrigin = written && lastLine;
    return written;
}

} // namespace restaurant::internal
