// The ABC curves of customers (by value or by share of the total) and of
// products (by share of the total value and of the total quantity): the
// largest first, each class taking its share of the whole in that order.
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/stock/productmovement.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// A running sum that reaches a share exactly is within it.
constexpr double kShareTolerance = 0.000001;

} // namespace

void classifyByAmount(shell::HubContext& hub, const QString& sangria, const QString& column, const QString& target,
                      const AbcLimits& limits)
{
    hub.sql().ExecNetworkSql(u"update "_s + sangria + u" set "_s + target + u"=case when "_s + column + u">="_s
                             + db::sqlNumber(limits.a, 6) + u" then 'A' when "_s + column + u"<="_s + db::sqlNumber(limits.c, 6)
                             + u" then 'C' else 'B' end"_s);
}

void classifyByShare(shell::HubContext& hub, const QString& sangria, const QString& column, const QString& target,
                     const AbcLimits& shares)
{
    // The rows numbered in descending order of the column (a run's table
    // numbers none of its own), then each row's running sum in that order,
    // the whole, and its place.
    hub.sql().ExecNetworkSql(u"set @abcrow=0"_s);
    hub.sql().ExecNetworkSql(u"update "_s + sangria + u" set Recno=(@abcrow:=@abcrow+1) order by "_s + column
                             + u" desc,Cliente"_s);
    // Rows of one value are one class: each is placed where the first of
    // them falls, its running sum that of the rows before them plus its own.
    const QString order = u"order by "_s + column + u" desc"_s;
    const QString running = u"select Recno,sum("_s + column + u") over ("_s + order
                            + u" range between unbounded preceding and current row)-(count(*) over (partition by "_s + column
                            + u")-1)*"_s + column + u" as reached,sum("_s + column + u") over () as whole,rank() over ("_s
                            + order + u") as place from "_s + sangria;
    const auto within = [](double share) {
        return u"x.reached<=x.whole*"_s + db::sqlNumber(share / 100, 6) + u"+"_s + db::sqlNumber(kShareTolerance, 6);
    };
    hub.sql().ExecNetworkSql(u"update "_s + sangria + u" s join ("_s + running + u") x on x.Recno=s.Recno set s."_s
                             + target + u"=case when x.whole<=0 then 'C' when x.place=1 or "_s + within(shares.a)
                             + u" then 'A' when "_s + within(shares.a + shares.b) + u" then 'B' else 'C' end"_s);
}

QString abcSharesRefusal(const AbcLimits& shares)
{
    if (std::abs(shares.a + shares.b + shares.c - 100) < 0.005 && shares.a > 0 && shares.b >= 0 && shares.c >= 0)
        return {};
    return u"Os percentuais das classes A, B e C devem somar 100 !!!"_s;
}

void fillCustomerAbc(shell::HubContext& hub, const QString& sangria, const QString& whereMovimento,
                     const QString& whereCliente, const AbcLimits& typed, bool percentage, bool withD)
{
    QStringList documents;
    for (const MovementSource& s : superSyntheticSources()) {
        const QString header = QString::fromLatin1(s.header);
        if (networkTableExists(hub, header))
            documents << u"select Cliente,coalesce(Total,0) as Total from "_s + header + whereMovimento;
    }
    // Only documents of registered customers under the customer condition.
    if (!documents.isEmpty())
        hub.sql().ExecNetworkSql(u"insert into "_s + sangria + u" (Cliente,Total,Descontos) select Cliente,sum(Total),"
                                                               u"count(*) from ("_s
                                 + documents.join(u" union all "_s) + u") x where Cliente in (select Fantasia from cliente"_s
                                 + whereCliente + u") group by Cliente"_s);
    if (percentage)
        classifyByShare(hub, sangria, u"coalesce(Total,0)"_s, u"Documento"_s, typed);
    else
        classifyByAmount(hub, sangria, u"coalesce(Total,0)"_s, u"Documento"_s, typed);
    if (withD)
        hub.sql().ExecNetworkSql(u"insert into "_s + sangria + u" (Cliente,Documento) select distinct left(Fantasia,60),"
                                                               u"'D' from cliente"_s
                                 + whereAlso(whereCliente, u"left(Fantasia,60) not in (select Cliente from "_s + sangria
                                                               + u" where Cliente is not null)"_s));
}

void fillProductAbc(shell::HubContext& hub, const QString& sangria, const QString& whereMovimento,
                    const QString& whereEstoqueSemOrdem, const AbcLimits& typed)
{
    // The goods the documents moved: a line handed back in an exchange or
    // struck out sold nothing.
    QStringList lines;
    for (const MovementSource& s : superSyntheticSources()) {
        const QString header = QString::fromLatin1(s.header), detail = QString::fromLatin1(s.lines);
        if (networkTableExists(hub, header) && networkTableExists(hub, detail))
            lines << u"select d.Codigo,d.Empresa,d.Descricao,coalesce(d.Total,0) as Total,coalesce(d.Qtde,0) as Qtde from "_s
                         + detail + u" d join (select Numero,Empresa from "_s + header + whereMovimento
                         + u") h on h.Numero=d.Numero and h.Empresa=d.Empresa where "_s + data::linesMovingStock(u"d.tipo");
    }
    if (!lines.isEmpty())
        hub.sql().ExecNetworkSql(u"insert into "_s + sangria + u" (Cliente,Total,Qtde) select left(Descricao,60),sum(Total),"
                                                               u"sum(Qtde) from ("_s
                                 + lines.join(u" union all "_s) + u") d where "_s + inRegister(whereEstoqueSemOrdem)
                                 + u" group by left(Descricao,60)"_s);
    classifyByShare(hub, sangria, u"coalesce(Total,0)"_s, u"Documento"_s, typed);
    classifyByShare(hub, sangria, u"coalesce(Qtde,0)"_s, u"NotaFiscal"_s, typed);
}

namespace {

AbcLimits typedLimits(const TMenuRelatorio& centre)
{
    return {boxAmount(centre, u"A"_s, u"o Limite A"_s), boxAmount(centre, u"B"_s, u"o Limite B"_s),
            boxAmount(centre, u"C"_s, u"o Limite C"_s)};
}

// The shares of a share curve, refused before anything runs when they do
// not make up the whole.
AbcLimits typedShares(const TMenuRelatorio& centre)
{
    const AbcLimits shares = typedLimits(centre);
    if (const QString refusal = abcSharesRefusal(shares); !refusal.isEmpty()) {
        ui::ShowMessageBox(refusal, u"Atenção"_s, u"OK"_s);
        ui::quietAbort();
    }
    return shares;
}

void customerCurve(TMenuRelatorio& centre, bool percentage)
{
    const AbcLimits typed = percentage ? typedShares(centre) : typedLimits(centre);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString sangria = centre.run().create(u"sangria"_s);
    centre.MudaTitulo(percentage ? u"Gerando Curva ABC Percentual de Clientes"_s : u"Gerando Curva ABC Valor de Clientes"_s);
    centre.setSteps(1, percentage ? 9 : 7);
    const bool withD = centre.selectedTitle() == u"Curva ABCD Cliente Percentual"_s;
    fillCustomerAbc(centre.hub(), sangria, centre.filter().whereMovimento, centre.filter().whereCliente, typed, percentage,
                    withD);
    centre.setSteps(percentage ? 8 : 6, percentage ? 9 : 7);
    // The largest first: the classes follow the order of value, and the
    // customers who bought nothing (D) close the list.
    openDatasetOrdered(centre, u"Sangria"_s, withD ? u"Documento,Total desc,Cliente"_s : u"Total desc,Cliente"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, percentage ? u"Curva ABC de Clientes Percentual"_s : u"Curva ABC de Clientes Valor"_s,
                      u"1N"_s);
    centre.Restaurar();
}

} // namespace

void RelCurvaAbcClienteValor(TMenuRelatorio& centre) { customerCurve(centre, false); }

void RelCurvaAbcClientePercentual(TMenuRelatorio& centre) { customerCurve(centre, true); }

void RelCurvaAbcProduto(TMenuRelatorio& centre)
{
    const AbcLimits typed = typedShares(centre);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString sangria = centre.run().create(u"sangria"_s);
    centre.MudaTitulo(u"Gerando Curva ABC de Produtos"_s);
    centre.setSteps(1, 6);
    fillProductAbc(centre.hub(), sangria, centre.filter().whereMovimento, centre.filter().whereEstoqueSemOrdem, typed);
    centre.setSteps(5, 6);
    openDatasetOrdered(centre, u"Sangria"_s, u"Total desc,Cliente"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Curva ABC de Produtos"_s, u"1N"_s);
    centre.Restaurar();
}

} // namespace reports::internal
