/*
 * Builds the where clause and title of the stock charts and tallies documents into rows keyed by
 * label. The caller keeps one hash per chart and passes it with each document, so the amounts add
 * up across calls. The rows are finished afterwards: rankRows sorts the groups and cuts them to
 * the limit, dayRows puts the days in order, and setValueShares fills the percentages from the
 * values. A QHash has no order of its own, so each chart takes its order from a sort, a counted
 * loop or a separate list.
 */
#include "reports/charts/graficosdata.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports::internal {

ChartFilterResult chartFilter(const ChartFilterInput& in)
{
    ChartFilterResult out;
    static const QStringList sales = {u"Venda / Pedido / Ordem Serviço / Ordem Produção"_s,
                                      u"Venda / Pedido / O.S. por Atividade do Cliente"_s,
                                      u"Movimento no Ano por Mês"_s, u"Melhor Vendedor"_s, u"Movimento por Dia"_s};
    QString cond;
    if (sales.contains(in.kind)) {
        cond = data::kindIn({data::MovementKind::Venda, data::MovementKind::OS, data::MovementKind::Pedido});
        out.title = u"(Venda + Pedido + O.S. + O.P.)"_s;
    } else if (in.kind == u"Comparativo entre Entrada e Saída"_s) {
        // Neither supplier orders nor quotes move stock.
        cond = data::kindNotIn({data::MovementKind::PedidoFornecedor, data::MovementKind::Orcamento});
    }
    // The brackets keep the kind test whole once other tests are joined to it. The trailing "and"
    // can be added here because the date test follows in every case.
    if (!cond.isEmpty())
        cond = u"("_s + cond + u") and"_s;
    cond += u" Data>="_s + db::sqlDate(in.inicio) + u" and Data<="_s + db::sqlDate(in.fim);
    if (!in.vendedor.isEmpty()) {
        cond += u" and Vendedor="_s + db::quote(in.vendedor);
        out.title += u"(Vendedor="_s + in.vendedor + u")"_s;
    }
    if (in.companiesShown && !in.companies.isEmpty()) {
        QStringList parts;
        for (const QString& c : in.companies)
            parts << u"Empresa="_s + db::quote(c);
        cond += u" and ("_s + parts.join(u" or "_s) + u")"_s;
        // With 5 companies in the list, 2 ticked add "(Emp:Varias)" and all 5 add "(Emp:Todas)".
        if (!out.title.contains(u"Emp:"_s)) {
            const qsizetype n = in.companies.size();
            if (n > 1 && n < in.companyCount)
                out.title += u"(Emp:Varias)"_s;
            if (n == in.companyCount)
                out.title += u"(Emp:Todas)"_s;
            if (n == 1)
                out.title += u"(Emp:"_s + in.companies.first() + u")"_s;
        }
    }
    if (!in.visibleCondition.isEmpty())
        cond += u" and "_s + in.visibleCondition;
    if (in.dataKindsShown) {
        QStringList kinds;
        for (const auto& [item, k] : {std::pair{u"Venda"_s, data::kindIn({data::MovementKind::Venda})},
                                      std::pair{u"Ordem de Serviço"_s, data::kindIn({data::MovementKind::OS})},
                                      std::pair{u"Pedido de Cliente"_s, data::kindIn({data::MovementKind::Pedido})}})
            if (in.dataKinds.contains(item))
                kinds << k;
        // With nothing ticked no test is added, so an empty choice does not empty the chart.
        if (!kinds.isEmpty())
            cond += u" and ("_s + kinds.join(u" or "_s) + u")"_s;
    }
    out.condition = u" where "_s + cond;
    return out;
}

int topLimit(const QString& typed)
{
    const qint64 n = shell::ParseIntegerText(typed);
    // The cap is applied in 64 bits before the cast, so a typed 5000000000 becomes 1000000 instead
    // of overflowing int.
    return n <= 0 ? 1000 : int(std::min<qint64>(n, 1000000));
}

namespace {
const QString kDescontos = QStringLiteral("Descontos");
const QString kAglutinados = QStringLiteral("Aglutinados");

void setQuantityShares(QList<ChartRow>& rows, double total)
{
    for (ChartRow& r : rows)
        r.percentual = total > 0 ? r.saldo * 100 / total : 0;
}
} // namespace

QList<ChartRow> rankRows(QHash<QString, ChartRow> rows, int limit)
{
    QList<ChartRow> list = rows.values();
    // Equal values fall back to the label, since the hash hands the rows over in no fixed order.
    std::stable_sort(list.begin(), list.end(), [](const ChartRow& a, const ChartRow& b) {
        return a.entrada != b.entrada ? a.entrada > b.entrada : a.label < b.label;
    });
    // Summed before rows are gathered, so the shares are of the whole quantity.
    double totalQty = 0;
    for (const ChartRow& r : list)
        totalQty += r.saldo;
    ChartRow bucket;
    bucket.label = kAglutinados;
    for (qsizetype i = 0; i < list.size();) {
        // After a removal the next row slides into position i, so i moves on only past rows that
        // stay. With limit 2 and values 50, 30, 20, 10 and "Descontos" -5, the list keeps 50, 30
        // and -5, and the bucket gets 30.
        if (i + 1 > limit && list[i].label != kDescontos) {
            bucket.entrada += list[i].entrada;
            bucket.saldo += list[i].saldo;
            list.removeAt(i);
        } else {
            ++i;
        }
    }
    // The bucket goes last whatever its size, because the list is not sorted again.
    if (bucket.entrada > 0)
        list << bucket;
    setQuantityShares(list, totalQty);
    return list;
}

namespace {
ChartRow& rowOf(QHash<QString, ChartRow>& rows, const QString& label)
{
    // Creates the row on first use. The reference holds only until the next insertion into the
    // hash, so finish with one row before asking for another.
    ChartRow& r = rows[label];
    r.label = label;
    return r;
}

void addDiscount(QHash<QString, ChartRow>& rows, const ChartDocument& doc)
{
    // The discount is entered as a negative value, which sorts it below the groups, and its
    // quantity counts documents.
    if (doc.descontoTotal > 0) {
        ChartRow& r = rowOf(rows, kDescontos);
        r.saldo += 1;
        r.entrada -= doc.descontoTotal;
    }
}
} // namespace

void tallyGroups(QHash<QString, ChartRow>& rows, const ChartDocument& doc, const ProductGroups& groups,
                 bool countMissing)
{
    addDiscount(rows, doc);
    for (const ChartLine& l : doc.lines) {
        const auto it = groups.constFind({l.codigo, l.empresa});
        QString label;
        if (it == groups.cend()) {
            if (!countMissing)
                continue;
            label = u"Produto não Encontrado"_s;
        } else {
            // Groups alike in their first 30 characters fall into one row.
            label = it->isEmpty() ? u"Em Branco"_s : it->left(30);
        }
        ChartRow& r = rowOf(rows, label);
        r.entrada += l.total;
        r.saldo += l.qtde;
    }
}

void tallySalesperson(QHash<QString, ChartRow>& rows, const ChartDocument& doc, const ProductGroups& groups,
                      QSet<QString>* seen)
{
    const QString who = doc.vendedor.left(30);
    if (seen) {
        // Customer, salesperson and day form the key, so a second document with the same three is
        // left out whole.
        const QString key = doc.cliente + who + doc.data.toString(u"yyyy-MM-dd"_s);
        if (seen->contains(key))
            return;
        seen->insert(key);
    }
    for (const ChartLine& l : doc.lines) {
        if (!groups.contains({l.codigo, l.empresa}))
            continue;
        ChartRow& r = rowOf(rows, who);
        r.entrada += l.total;
        // With `seen` each line found counts 1; without it the units are added.
        r.saldo += seen ? 1 : l.qtde;
    }
}

void tallyDays(QHash<QString, ChartRow>& rows, const ChartDocument& doc)
{
    // The zero padding must match the keys dayRows looks up. An invalid date has day 0 and lands
    // in "00", which dayRows never reads.
    ChartRow& r = rowOf(rows, QString::number(doc.data.day()).rightJustified(2, u'0'));
    r.entrada += doc.total;
    r.saldo += 1;
}

QList<ChartRow> dayRows(const QHash<QString, ChartRow>& rows)
{
    QList<ChartRow> out;
    for (int d = 1; d <= 31; ++d) {
        const auto it = rows.constFind(QString::number(d).rightJustified(2, u'0'));
        if (it != rows.cend() && it->saldo > 0)
            out << *it;
    }
    return out;
}

void tallyInOut(QHash<QString, ChartRow>& rows, const ChartDocument& doc, const ProductGroups& groups)
{
    static const QStringList exits = {u"0"_s, u"1"_s, u"5"_s, u"6"_s};
    static const QStringList entries = {u"2"_s, u"4"_s, u"7"_s};
    for (const ChartLine& l : doc.lines) {
        if (!groups.contains({l.codigo, l.empresa}))
            continue;
        // The line's own type wins over the document's; a type in neither list is skipped.
        const QString tipo = l.tipo.isEmpty() ? doc.tipo : l.tipo;
        const bool exit = exits.contains(tipo), entry = entries.contains(tipo);
        if (!exit && !entry)
            continue;
        // Company names alike in their first 7 characters share their bars.
        const QString key = l.empresa.left(7).toUpper();
        const bool known = rows.contains(key);
        ChartRow& r = rowOf(rows, key);
        if (!known)
            r.label = l.empresa.left(7);
        if (exit) {
            r.saida += l.total;
            r.qtdeSaida += l.qtde;
        } else {
            r.entrada += l.total;
            r.qtdeEntrada += l.qtde;
        }
    }
}

void tallyMonths(QHash<QString, ChartRow>& rows, QStringList& order, const ChartDocument& doc,
                 const ProductGroups& products, bool linear)
{
    const QString month = monthName(doc.data.month());
    auto rowFor = [&](const QString& label) -> ChartRow& {
        if (!rows.contains(label))
            order << label;
        return rowOf(rows, label);
    };
    if (linear) {
        rowFor(month).entrada += doc.total;
    } else {
        if (doc.descontoTotal > 0) {
            // Unlike in addDiscount, the discount is entered here as a positive value.
            ChartRow& r = rowFor(kDescontos);
            r.saldo += 1;
            r.entrada += doc.descontoTotal;
        }
        for (const ChartLine& l : doc.lines)
            if (products.contains({l.codigo, l.empresa}))
                rowFor(month).entrada += l.total;
    }
    // Tested first because operator[] would create a row without a label that `order` does not
    // know.
    if (rows.contains(month))
        rows[month].saldo += 1;
}

QString monthName(int month)
{
    static const char* const names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

void setValueShares(QList<ChartRow>& rows)
{
    double total = 0;
    for (const ChartRow& r : rows)
        total += r.entrada;
    for (ChartRow& r : rows)
        r.percentual = total != 0 ? r.entrada * 100 / total : 0;
}

} // namespace reports::internal
