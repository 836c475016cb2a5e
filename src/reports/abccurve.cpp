// The ABC curves of customers (by value or by share of the total) and of
// products (by share of the total value and of the total quantity).
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/genericoutput.h"
#include "reports/menurelatorio.h"
#include "reports/productmovement.h"
#include "reports/runtables.h"
#include "reports/stockanalysis.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The amount is pasted into SQL text, so it needs a point as decimal mark and no exponent;
// QString::number with 'f' gives both in any locale. 1234.5 becomes 1234.500000.
QString sqlAmount(double v) { return QString::number(v, 'f', 6); }

// A query that does not open or gives no row counts as a total of 0. Table and column are joined
// into the text as they come, so pass only names set by the program.
double columnSum(shell::HubContext& hub, const QString& table, const QString& column)
{
    db::Query q(&hub.ZivaraRede);
    if (q.open(u"select sum("_s + column + u") as s from "_s + table) && !q.eof())
        return q.fieldByName(u"s"_s).asFloat();
    return 0;
}

} // namespace

// Percentages become amounts that one row alone is measured against, not a running share: with
// 50000 in all, A=10 and C=1 give limits of 5000 and 500.
AbcLimits abcLimits(const AbcLimits& typed, bool percentage, double grandTotal)
{
    if (!percentage)
        return typed;
    return {typed.a * grandTotal / 100, typed.b * grandTotal / 100, typed.c * grandTotal / 100};
}

// `column` may be an expression, as it stands only in the conditions; `target` is assigned, so it
// must be a plain column. With limits A=5000, B=2000 and C=500, a row of 6000 gets A, 3000 gets
// none, 1500 gets B, and 400 gets B first and then C. The C update must stay after the B one, or
// the lowest rows would end as B.
void classifyAbc(shell::HubContext& hub, const QString& sangria, const QString& column, const QString& target,
                 const AbcLimits& limits)
{
    // Later rules overwrite earlier ones; between B and A no class is kept.
    hub.sql().ExecNetworkSql(u"update "_s + sangria + u" set "_s + target + u"='A' where "_s + column
                             + u">="_s + sqlAmount(limits.a));
    hub.sql().ExecNetworkSql(u"update "_s + sangria + u" set "_s + target + u"='B' where "_s + column + u"<"_s
                             + sqlAmount(limits.b));
    hub.sql().ExecNetworkSql(u"update "_s + sangria + u" set "_s + target + u"='C' where "_s + column + u"<="_s
                             + sqlAmount(limits.c));
}

void fillCustomerAbc(shell::HubContext& hub, const QString& sangria, const QString& whereMovimento,
                     const QString& whereCliente, const AbcLimits& typed, bool percentage, bool withD)
{
    // The selects are joined with "union all" because two documents of one customer with the same
    // total are two sales; a plain union would merge them and lower both the sum and the count
    // stored in Descontos.
    QStringList documents;
    for (const MovementSource& s : superSyntheticSources()) {
        const QString header = QString::fromLatin1(s.header);
        // One table that does not exist would make the whole joined query fail, so it is left out
        // here.
        if (networkTableExists(hub, header))
            documents << u"select Cliente,coalesce(Total,0) as Total from "_s + header + whereMovimento;
    }
    // Only documents of registered customers under the customer condition.
    if (!documents.isEmpty())
        hub.sql().ExecNetworkSql(u"insert into "_s + sangria + u" (Cliente,Total,Descontos) select Cliente,sum(Total),"
                                                               u"count(*) from ("_s
                                 + documents.join(u" union all "_s) + u") x where Cliente in (select Fantasia from cliente"_s
                                 + whereCliente + u") group by Cliente"_s);
    // Every row counts Total, so a grand total of 0 makes every limit 0.
    classifyAbc(hub, sangria, u"coalesce(Total,0)"_s, u"Documento"_s,
                abcLimits(typed, percentage, columnSum(hub, sangria, u"Total"_s)));
    // The D rows go in after the rating: they have no Total, and coalesce would count them as 0
    // and rate them like the others. The "is not null" matters too, as a single null in a NOT IN
    // list lets no row through.
    if (withD)
        hub.sql().ExecNetworkSql(u"insert into "_s + sangria + u" (Cliente,Documento) select distinct left(Fantasia,60),"
                                                               u"'D' from cliente"_s
                                 + whereAlso(whereCliente, u"left(Fantasia,60) not in (select Cliente from "_s + sangria
                                                               + u" where Cliente is not null)"_s));
}

// Lines are tied to their filtered header by number and company together. Products whose
// descriptions share the first 60 characters add up to one row, whose name goes into Cliente.
void fillProductAbc(shell::HubContext& hub, const QString& sangria, const QString& whereMovimento,
                    const QString& whereEstoqueSemOrdem, const AbcLimits& typed)
{
    QStringList lines;
    for (const MovementSource& s : superSyntheticSources()) {
        const QString header = QString::fromLatin1(s.header), detail = QString::fromLatin1(s.lines);
        if (networkTableExists(hub, header) && networkTableExists(hub, detail))
            lines << u"select d.Codigo,d.Empresa,d.Descricao,coalesce(d.Total,0) as Total,coalesce(d.Qtde,0) as Qtde from "_s
                         + detail + u" d join (select Numero,Empresa from "_s + header + whereMovimento
                         + u") h on h.Numero=d.Numero and h.Empresa=d.Empresa"_s;
    }
    if (!lines.isEmpty())
        hub.sql().ExecNetworkSql(u"insert into "_s + sangria + u" (Cliente,Total,Qtde) select left(Descricao,60),sum(Total),"
                                                               u"sum(Qtde) from ("_s
                                 + lines.join(u" union all "_s) + u") d where "_s + inRegister(whereEstoqueSemOrdem)
                                 + u" group by left(Descricao,60)"_s);
    classifyAbc(hub, sangria, u"coalesce(Total,0)"_s, u"Documento"_s,
                abcLimits(typed, true, columnSum(hub, sangria, u"Total"_s)));
    // The same typed percentages are applied again to quantities, against the total quantity, so a
    // product can be A by value and C by quantity.
    classifyAbc(hub, sangria, u"coalesce(Qtde,0)"_s, u"NotaFiscal"_s,
                abcLimits(typed, true, columnSum(hub, sangria, u"Qtde"_s)));
}

namespace {

AbcLimits typedLimits(const TMenuRelatorio& centre)
{
    return {shell::ParseFloatText(boxText(centre, u"A"_s)), shell::ParseFloatText(boxText(centre, u"B"_s)),
            shell::ParseFloatText(boxText(centre, u"C"_s))};
}

void customerCurve(TMenuRelatorio& centre, bool percentage)
{
    const AbcLimits typed = typedLimits(centre);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString sangria = centre.run().create(u"sangria"_s);
    centre.MudaTitulo(percentage ? u"Gerando Curva ABC Percentual de Clientes"_s : u"Gerando Curva ABC Valor de Clientes"_s);
    centre.setSteps(1, percentage ? 9 : 7);
    // The D class depends on the chosen title, not on `percentage`; it also makes the list sort by
    // class before total.
    const bool withD = centre.selectedTitle() == u"Curva ABCD Cliente Percentual"_s;
    fillCustomerAbc(centre.hub(), sangria, centre.filter().whereMovimento, centre.filter().whereCliente, typed, percentage,
                    withD);
    centre.setSteps(percentage ? 8 : 6, percentage ? 9 : 7);
    openDatasetOrdered(centre, u"Sangria"_s, withD ? u"Documento,Total"_s : u"Total"_s);
    centre.DuracaoRelatorio();
    // The titles must match those of the "1N" layouts in genericLayouts() letter for letter; the
    // ABCD variant prints through the percentage layout as well.
    ImpressaoGenerica(centre, percentage ? u"Curva ABC de Clientes Percentual"_s : u"Curva ABC de Clientes Valor"_s,
                      u"1N"_s);
    centre.Restaurar();
}

} // namespace

void RelCurvaAbcClienteValor(TMenuRelatorio& centre) { customerCurve(centre, false); }

void RelCurvaAbcClientePercentual(TMenuRelatorio& centre) { customerCurve(centre, true); }

void RelCurvaAbcProduto(TMenuRelatorio& centre)
{
    const AbcLimits typed = typedLimits(centre);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString sangria = centre.run().create(u"sangria"_s);
    centre.MudaTitulo(u"Gerando Curva ABC de Produtos"_s);
    centre.setSteps(1, 6);
    // The work table has to be filled and rated before the dataset is opened on it below, sorted
    // by the value class in Documento.
    fillProductAbc(centre.hub(), sangria, centre.filter().whereMovimento, centre.filter().whereEstoqueSemOrdem, typed);
    centre.setSteps(5, 6);
    openDatasetOrdered(centre, u"Sangria"_s, u"Documento,Total"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Curva ABC de Produtos"_s, u"1N"_s);
    centre.Restaurar();
}

} // namespace reports::internal
