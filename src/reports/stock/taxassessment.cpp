/*
 * Works out the ICMS of the period in three cuts: by day and tax code, by day and coupon or
 * invoice number, and by product. The first two read item lines joined to the product register,
 * reduce each item's base, add up in a sorted map and only then write the run's moviment table,
 * which a shared routine opens, prints and closes. The product cut works in SQL alone: it copies
 * the lines, deletes those outside the selection and sums the rest into a second table. Line
 * tables absent from the network database are skipped in each cut.
 */
#include "reports/stock/taxassessment.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/stock/generalmovement.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include <QMap>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The number is written with a decimal point whatever the locale, so it can go into SQL as it is.
QString sqlNumber(double v) { return QString::number(v, 'f', 6); }

// Halves go away from zero: with two decimals 12.346 becomes 12.35. A count of 0 or less hands the
// value back unrounded, not rounded to whole units.
double roundTo(double v, int decimals)
{
    if (decimals <= 0)
        return v;
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// Cuts toward zero, so 12.349 gives 12.34 and -12.349 gives -12.34 at two decimals. As in roundTo,
// 0 decimals or less leaves the value alone.
double cutTo(double v, int decimals)
{
    if (decimals <= 0)
        return v;
    const double f = std::pow(10.0, decimals);
    // A tiny nudge keeps 90.00 computed as 89.999999... at 90.00.
    return std::trunc(v * f + (v >= 0 ? 1e-7 : -1e-7)) / f;
}

// The items of a table under a condition, with the reductions of their
// product and its tax code.
QString taxedItemsSql(const QString& table, const QString& where)
{
    // The condition sits in the inner select, so its plain column names cannot clash with those of
    // estoque. The left join keeps items whose product is not in the register, with reductions of
    // 0, and "limit 1" keeps a repeated tax code from failing the subquery.
    return u"select i.Numero,i.Empresa,i.Data,i.Tipo,i.Total,i.ICMS,i.reducaobase,i.SITTRIB,"
           u"coalesce(e.ReducaoBase,0) as ReducaoProduto,"
           u"coalesce((select t.REDUCAO from tributo t where t.codigo=e.tributaria limit 1),0) as ReducaoCodigo from (select * from "_s
           + table + u" where "_s + where + u") i left join estoque e on e.Empresa=i.Empresa and e.Codigo=i.Codigo"_s;
}

// Expects a query built by taxedItemsSql and standing on a row, since it reads the column aliases
// given there.
double baseOf(const db::Query& q)
{
    return reducedBase(q.fieldByName(u"Total"_s).asFloat(), q.fieldByName(u"reducaobase"_s).asFloat(),
                       q.fieldByName(u"ReducaoProduto"_s).asFloat(), q.fieldByName(u"ReducaoCodigo"_s).asFloat());
}

} // namespace

// Reductions do not stack; the first one above 0 decides. A total of 200 with reductions 0, 10 and
// 30 gives 200 - 20 = 180, and the 30 is not looked at.
double reducedBase(double total, double itemReduction, double productReduction, double codeReduction)
{
    for (double pct : {itemReduction, productReduction, codeReduction})
        if (pct > 0)
            return total - pct / 100.0 * total;
    return total;
}

// Two items of 100 and 50, both at 18% and unreduced, with a discount of 10 give a base of 140 and
// a tax of 25.20. Items of 100 at 18% and 100 at 12% with the same discount give a base of 190 but
// a tax of 18 + 12 = 30, as the discount then lowers the base alone.
DocumentTax documentTax(const std::vector<TaxedItem>& items, double discount, int decimals)
{
    DocumentTax t;
    double baseSum = 0, taxSum = 0, rateSum = 0, firstRate = 0;
    int taxed = 0;
    for (const TaxedItem& i : items) {
        // An item without a rate goes to the untaxed sum with its full total and takes no part in
        // the base or the rate average.
        if (i.rate == 0) {
            t.isento += i.total;
            continue;
        }
        if (firstRate == 0)
            firstRate = i.rate;
        ++taxed;
        rateSum += i.rate;
        baseSum += i.base;
        taxSum += i.base * i.rate / 100.0;
    }
    // The whole discount comes off the taxed base, even when the document also has untaxed items;
    // a discount above the base leaves 0.
    t.base = std::max(0.0, roundTo(baseSum, decimals) - discount);
    // Testing the count first avoids a division by zero for a document with untaxed items only,
    // whose tax then comes out as 0.
    const bool oneRate = taxed > 0 && std::abs(rateSum / taxed - firstRate) < 1e-9;
    t.icms = roundTo(oneRate ? t.base * firstRate / 100.0 : taxSum, decimals);
    return t;
}

// Sums are held in memory until all the tables are read, so a day and tax code found in several of
// them still gives one row.
QString fillTaxToPay(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString moviment = centre.run().create(u"moviment"_s);
    centre.setSteps(0, 3);
    centre.MudaTitulo(u"Apuração de Tributo a Pagar"_s);
    const int decimals = shell::MoneyDecimals();
    struct Sums {
        double icms = 0, base = 0;
    };
    // The map sorts by day and then by code, which is also the order of the inserts.
    QMap<std::pair<QDate, QString>, Sums> rows;
    int step = 0;
    for (const QString& table : {u"dethst"_s, u"osdethst"_s, u"vendadet"_s, u"osdet"_s}) {
        centre.setSteps(++step, 3);
        if (!networkTableExists(hub, table))
            continue;
        db::Query q(&hub.ZivaraRede);
        // taxedItemsSql writes its own "where", so the filter's clause goes through
        // conditionClause first. A table that cannot be read is passed over and the others still
        // count.
        if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                         taxedItemsSql(table, conditionClause(centre.filter().whereMovimento)), true))
            continue;
        for (q.first(); !q.eof(); q.next()) {
            // Lines of kind 7 are taken off both sums: one of 100 at 18% adds -18 to the tax and
            // -100 to the base.
            const double sign = q.fieldByName(u"Tipo"_s).asString() == u"7"_s ? -1 : 1;
            const double total = q.fieldByName(u"Total"_s).asFloat();
            double base = baseOf(q);
            // Only a base that a reduction changed is cut; an unreduced total keeps all its
            // decimals. A total of 33.33 reduced by 10% is 29.997 and becomes 29.99 at two
            // decimals.
            if (base != total)
                base = cutTo(base, decimals);
            Sums& s = rows[{q.fieldByName(u"Data"_s).asDate(), q.fieldByName(u"SITTRIB"_s).asString()}];
            s.icms += sign * q.fieldByName(u"ICMS"_s).asFloat() * base / 100.0;
            s.base += sign * base;
        }
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QString code = it.key().second;
        // A code missing from tributo gets an empty description, so its amounts are still written.
        hub.sql().ExecNetworkSql(u"insert into "_s + moviment
                                 + u" (Data,Codigo,Descricao,Icms,ValorSaida) values ("_s
                                 + db::quote(it.key().first.toString(u"yyyy-MM-dd"_s)) + u","_s + db::quote(code)
                                 + u",coalesce((select Descricao from tributo where Codigo="_s + db::quote(code)
                                 + u" limit 1),''),"_s + sqlNumber(it.value().icms) + u","_s + sqlNumber(it.value().base)
                                 + u")"_s);
    }
    return moviment;
}

// The tax is worked out document by document, because the discount belongs to the header and has
// to come off that document's own base.
QString fillTaxByDocument(TMenuRelatorio& centre, bool coupon)
{
    shell::HubContext& hub = centre.hub();
    const QString moviment = centre.run().create(u"moviment"_s);
    centre.MudaTitulo(coupon ? u"Apuração de Tributo por Cupom Fiscal"_s : u"Apuração de Tributo por Nota Fiscal"_s);
    centre.setSteps(0, 3);
    const int decimals = shell::MoneyDecimals();
    // This is the fiscal number shown on the report. The items are found through NUMERO and
    // EMPRESA instead.
    const QString numberField = coupon ? u"CUPOMFISCAL"_s : u"NF"_s;
    const QString prefix = coupon ? u"CF="_s : u"NF="_s;
    struct Sums {
        double total = 0, isento = 0, base = 0, icms = 0;
    };
    // Documents sharing a day and number add up.
    QMap<std::pair<QDate, QString>, Sums> rows;
    int step = 0;
    // Each header table has to stand beside its own item table, as the items are looked up by the
    // header's number and company.
    for (const auto& [header, items] : {std::pair{u"movihst"_s, u"dethst"_s}, {u"oshst"_s, u"osdethst"_s},
                                        {u"venda"_s, u"vendadet"_s}, {u"os"_s, u"osdet"_s}}) {
        centre.setSteps(++step, 3);
        if (!networkTableExists(hub, header) || !networkTableExists(hub, items))
            continue;
        centre.FiltroEstoque(u"abrir"_s, {});
        db::Query docs(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(docs, hub.ZivaraRede,
                                         u"select * from "_s + header + u" "_s + centre.filter().whereMovimento, true))
            continue;
        for (docs.first(); !docs.eof(); docs.next()) {
            const QString number = docs.fieldByName(numberField).asString().trimmed();
            // A document that has no coupon or invoice number is left out of the assessment.
            if (number.isEmpty())
                continue;
            // The items it sold: goods handed back in an exchange and lines
            // struck out are taxed on no coupon or invoice.
            db::Query q(&hub.ZivaraRede);
            // The company is part of the match, so an equal number in another company stays apart.
            // When no item remains the document is skipped whole, its header total included.
            if (!hub.sql().OpenQueryRetrying(
                    q, hub.ZivaraRede,
                    taxedItemsSql(items, u"Numero="_s + db::quote(docs.fieldByName(u"NUMERO"_s).asString()) + u" and Empresa="_s
                                             + db::quote(docs.fieldByName(u"EMPRESA"_s).asString()) + u" and "_s
                                             + data::linesMovingStock()),
                    true)
                || q.isEmpty())
                continue;
            std::vector<TaxedItem> taxed;
            for (q.first(); !q.eof(); q.next())
                taxed.push_back({q.fieldByName(u"Total"_s).asFloat(), q.fieldByName(u"ICMS"_s).asFloat(), baseOf(q)});
            const DocumentTax t = documentTax(taxed, docs.fieldByName(u"DESCONTOTOTAL"_s).asFloat(), decimals);
            // Each document's tax is already rounded here, so a row shared by several documents is
            // the sum of rounded taxes.
            Sums& s = rows[{docs.fieldByName(u"DATA"_s).asDate(), prefix + number}];
            // The total comes from the header while the other three sums come from the items, so
            // the untaxed sum and the base need not add up to it.
            s.total += docs.fieldByName(u"TOTAL"_s).asFloat();
            s.isento += t.isento;
            s.base += t.base;
            s.icms += t.icms;
        }
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        hub.sql().ExecNetworkSql(u"insert into "_s + moviment + u" (Data,NF,TotalVenda,Isento,BaseIcms,Icms) values ("_s
                                 + db::quote(it.key().first.toString(u"yyyy-MM-dd"_s)) + u","_s + db::quote(it.key().second)
                                 + u","_s + sqlNumber(it.value().total) + u","_s + sqlNumber(it.value().isento) + u","_s
                                 + sqlNumber(it.value().base) + u","_s + sqlNumber(it.value().icms) + u")"_s);
    return moviment;
}

namespace {

// The table name arrives as the result of a fill function, so the filling is done before the
// dataset opens. The dataset stays open through the printing and is closed afterwards.
void printMoviment(TMenuRelatorio& centre, const QString& moviment, const QString& title, bool reorder)
{
    shell::HubContext& hub = centre.hub();
    db::Query* rows = centre.data().dataset(u"Moviment"_s);
    if (rows) {
        hub.sql().OpenQueryRetrying(*rows, hub.ZivaraRede, u"select * from "_s + moviment + u" order by Data"_s, false);
        // A chosen ordering is applied on top of the date order, and only for the report that asks
        // for it.
        if (reorder && !centre.data().ordering.isEmpty())
            centre.SetaOrdem(*rows, u"Moviment"_s, centre.data().ordering);
    }
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, title, u"1N"_s);
    if (rows)
        rows->close();
    centre.Restaurar();
}

} // namespace

void RelApuracaoTributo(TMenuRelatorio& centre)
{
    printMoviment(centre, fillTaxToPay(centre), u"Apuração de Tributos a Pagar"_s, false);
}

void RelApuracaoTributoCupomFiscal(TMenuRelatorio& centre)
{
    printMoviment(centre, fillTaxByDocument(centre, true), u"Apuração de Tributos por Cupom Fiscal"_s, false);
}

void RelApuracaoTributoNotaFiscal(TMenuRelatorio& centre)
{
    printMoviment(centre, fillTaxByDocument(centre, false), u"Apuração de Tributos por Nota Fiscal"_s, true);
}

void RelApuracaoTributoProduto(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.FiltroEstoque({}, {});
    const QString moviment = centre.run().create(u"moviment"_s);
    const QString movitot = centre.run().create(u"movitot"_s);
    centre.MudaTitulo(u"Apuração de Tributo por Produto"_s);
    centre.setSteps(0, 3);
    int step = 0;
    for (const QString& table : {u"vendadet"_s, u"osdethst"_s, u"osdet"_s, u"dethst"_s}) {
        centre.setSteps(++step, 3);
        if (!networkTableExists(hub, table))
            continue;
        // The line's sittrib is stored in natureza, and a missing total counts as 0.
        hub.sql().ExecNetworkSql(u"insert into "_s + moviment
                                 + u" (codigo,descricao,data,numero,valorsaida,documento,natureza) "
                                   u"select codigo,descricao,data,numero,coalesce(total,0),'',sittrib from "_s
                                 + table + u" "_s + centre.filter().whereMovimento);
    }
    const QString code = boxText(centre, u"CbCodigo"_s);
    if (!code.isEmpty())
        hub.sql().ExecNetworkSql(u"delete from "_s + moviment + u" where codigo<>"_s + db::quote(code));
    // Group and subgroup are looked up in the register, where one row of the code with the chosen
    // value is enough, whatever its company. With both boxes filled, the second pass deletes from
    // what the first one left.
    for (const auto& [box, column] : {std::pair{u"CbGrupo"_s, u"grupo"_s}, {u"CbSubGrupo"_s, u"subgrupo"_s}}) {
        const QString chosen = boxText(centre, box);
        if (!chosen.isEmpty())
            hub.sql().ExecNetworkSql(u"delete from "_s + moviment + u" where not exists (select 1 from estoque e "
                                                                    u"where e.codigo="_s
                                     + moviment + u".codigo and e."_s + column + u"="_s + db::quote(chosen) + u")"_s);
    }
    // The sums are taken after the deletions, so they cover exactly the lines that are listed.
    hub.sql().ExecNetworkSql(u"insert into "_s + movitot + u" (codigo,valorsaida) select codigo,sum(valorsaida) from "_s
                             + moviment + u" group by codigo"_s);
    if (db::Query* rows = centre.data().dataset(u"Moviment"_s))
        hub.sql().OpenQueryRetrying(*rows, hub.ZivaraRede, u"select * from "_s + moviment + u" order by codigo"_s, false);
    // Totals and lines are both opened in code order, so the two sets run in the same sequence.
    if (db::Query* rows = centre.data().dataset(u"MoviTot"_s))
        hub.sql().OpenQueryRetrying(*rows, hub.ZivaraRede, u"select * from "_s + movitot + u" order by codigo"_s, false);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Tributação por Produto"_s, u"2N"_s);
    centre.Restaurar();
}

void registerTaxReports()
{
    using C = TMenuRelatorio;
    C::registerRoutine(u"RelApuracaoTributo"_s, [](C& c, const QString&) { RelApuracaoTributo(c); });
    C::registerRoutine(u"RelApuracaoTributoCupomFiscal"_s, [](C& c, const QString&) { RelApuracaoTributoCupomFiscal(c); });
    C::registerRoutine(u"RelApuracaoTributoNotaFiscal"_s, [](C& c, const QString&) { RelApuracaoTributoNotaFiscal(c); });
    C::registerRoutine(u"RelApuracaoTributoProduto"_s, [](C& c, const QString&) { RelApuracaoTributoProduto(c); });
}

} // namespace reports::internal
