// Sale profit by product: each sold line priced net of its discount plus
// its tax substitution, costed at the product's register value in the
// line's company, and one total row per product code.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/stock/productmovement.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The result is pasted unquoted into SQL as a column of estoque, so it may only return real column
// names of that table. Purchase price is the default, so a basis added to the enum without a case
// here is costed at purchase price with no error.
QString costColumn(CostBasis c)
{
    switch (c) {
    case CostBasis::CustoMedio:
        return u"CustoMedio"_s;
    case CostBasis::Custo:
        return u"PrecoCusto"_s;
    default:
        return u"PrecoCompra"_s;
    }
}

// The percentage of a profit: the markup, or the gross margin; nothing
// when its divisor is 0.
QString profitPercent(bool markup, const QString& sale, const QString& cost)
{
    // Both arguments go in as raw SQL text without parentheses, so pass plain column names, not
    // sums. Sale 150 at cost 100 gives 150 in the first form and 33.33 in the second. A zero
    // divisor becomes null through nullif, and the percentage is then null instead of a number.
    return markup ? u"("_s + sale + u"/nullif("_s + cost + u",0))*100"_s
                  : u"(("_s + sale + u"-"_s + cost + u")/nullif("_s + sale + u",0))*100"_s;
}

} // namespace

// Works in steps that depend on their order: copy the lines, drop those outside the register
// conditions, cost the rest, work out their profit, then group them by code. The totals read the
// finished line table, so a change to a line must come before TabelaTemp6 is created.
void fillSaleProfit(shell::HubContext& hub, RunTables& run, const ProfitSelection& sel)
{
    auto& sql = hub.sql();
    // The condition 1=0 selects no row, so this only fixes the column names and types. The typed
    // nulls matter: the inserts and updates below write text, dates and doubles into these
    // columns.
    const QString lines = run.createAs(
        u"TabelaTemp5"_s,
        u"select 0 as recno,cast(null as char(15)) as numero,cast(null as date) as data,cast(null as char(25)) as nf,"
        u"cast(null as char(70)) as nome,cast(null as char(3)) as unidade,cast(null as double) as desconto,"
        u"cast(null as double) as qtdeentrada,cast(null as char(80)) as descricao,cast(null as double) as precocompra,"
        u"cast(null as double) as precovenda,cast(null as double) as totalcompra,cast(null as double) as totalvenda,"
        u"cast(null as char(11)) as codigo,cast(null as double) as lucro,cast(null as double) as lucroper,"
        u"cast(null as char(15)) as empresa from dual where 1=0"_s);
    // An empty name means there is no table to fill; going on would build statements with a hole
    // where the table name belongs.
    if (lines.isEmpty())
        return;
    // With a seller, a line without one counts for its document's seller.
    QString detail = sel.filtroDetalhe;
    QString seller;
    if (!sel.seller.isEmpty()) {
        // The filter already holds the seller condition on the line itself, which would drop lines
        // whose own seller is blank before their document is looked at. It is neutralised here and
        // replaced by the condition below. The replacement works on exact text, so it must be
        // spelt and quoted just as the filter writes it.
        detail.replace(u"(Vendedor="_s + db::quote(sel.seller) + u")"_s, u"(1=1)"_s);
        // A blank seller counts as missing: a line with '' under a document of seller X belongs to
        // X, while a line with its own seller Y stays with Y whatever the document says.
        seller = u" where coalesce(nullif(d.Vendedor,''),h.Vendedor)="_s + db::quote(sel.seller);
    }
    // Each line's sale and cost to the cent, as printed, so that the
    // products' and the report's totals add up their lines.
    const QString net = u"(coalesce(d.PrecoVenda,0)-coalesce(d.VlDesconto,0))"_s;
    for (const MovementSource& s : superSyntheticSources()) {
        const QString header = QString::fromLatin1(s.header), table = QString::fromLatin1(s.lines);
        // The insert reads both tables, so a source lacking either one is passed over and the
        // others still count.
        if (!networkTableExists(hub, header) || !networkTableExists(hub, table))
            continue;
        // The filter runs inside the subselect, where its unqualified column names can only mean
        // the line table; after the join they could be ambiguous. The left join keeps a line
        // without a header, named by its description. The discount is per unit: price 10, discount
        // 1, quantity 3 and 10 percent substitution give (10-1)*3*1.10 = 29.70.
        sql.ExecNetworkSql(u"insert into "_s + lines
                           + u" (recno,numero,data,nf,nome,unidade,desconto,qtdeentrada,descricao,precovenda,totalvenda,"
                             u"codigo,empresa) select d.recno,d.Numero,d.Data,h.NF,coalesce(h.Cliente,d.Descricao),"
                             u"d.Unidade,coalesce(d.VlDesconto,0),coalesce(d.Qtde,0),d.Descricao,d.PrecoVenda,"_s
                           + centsOf(net + u"*coalesce(d.Qtde,0)*(1+coalesce(d.IcmsSubstituicao,0)/100)"_s)
                           + u",d.Codigo,d.Empresa from (select * from "_s
                           + table + u" where "_s + detail + u") d left join "_s + header
                           + u" h on h.Numero=d.Numero and h.Empresa=d.Empresa"_s + seller);
    }
    // Only products registered in the line's company under the product conditions.
    sql.ExecNetworkSql(u"delete d from "_s + lines + u" d where not "_s + inRegister(sel.whereEstoqueSemOrdem));
    // Grouping the register by code and company gives at most one cost per line, and a null cost
    // counts as 0. The total is taken from e.custo and not from l.precocompra, so it does not
    // depend on the order in which the update assigns its columns.
    sql.ExecNetworkSql(u"update "_s + lines + u" l join (select Codigo,Empresa,max(coalesce("_s + costColumn(sel.cost)
                       + u",0)) as custo from estoque group by Codigo,Empresa) e on e.Codigo=l.codigo and "
                         u"e.Empresa=l.empresa set l.precocompra=e.custo,l.totalcompra="_s
                       + centsOf(u"e.custo*l.qtdeentrada"_s));
    // Needs totalcompra from the update before it; while that is null, both the profit and its
    // percentage stay null.
    sql.ExecNetworkSql(u"update "_s + lines + u" set lucro=totalvenda-totalcompra,lucroper="_s
                       + profitPercent(sel.markup, u"totalvenda"_s, u"totalcompra"_s));
    // Groups by code alone, so a product sold in several companies gets one row holding the sum of
    // lines costed at different values. The profit columns are only typed placeholders until the
    // update that follows.
    const QString totals = run.createAs(
        u"TabelaTemp6"_s, u"select min(recno) as recno,codigo,min(descricao) as descricao,cast(0 as double) as lucro,"
                          u"cast(0 as double) as minimo,cast(null as double) as lucroPer,sum(qtdeentrada) as qtdeentrada,"
                          u"sum(totalcompra) as valorentrada,sum(totalvenda) as valorsaida from "_s
                              + lines + u" group by codigo"_s);
    // The percentage is worked out again from the sums, since percentages of lines cannot be added
    // or averaged. Sales of 100 and 300 costing 50 and 270 have margins of 50 and 10, but the
    // product's margin is (400-320)/400 = 20.
    sql.ExecNetworkSql(u"update "_s + totals + u" set lucro=valorsaida-valorentrada,lucroPer="_s
                       + profitPercent(sel.markup, u"valorsaida"_s, u"valorentrada"_s));
}

namespace {

// The progress text goes into the window title; the other two head the unit cost and total cost
// columns of the analytic form.
struct CostCaptions {
    QString progress, unit, total;
};

// Must follow the same cases and default as costColumn, or the headings would name a different
// cost from the one used in the sums.
CostCaptions costCaptions(CostBasis c)
{
    switch (c) {
    case CostBasis::CustoMedio:
        return {u"Inserindo Preço de Custo Médio"_s, u"Custo Méd"_s, u"Total Médio"_s};
    case CostBasis::Custo:
        return {u"Inserindo Preço de Custo"_s, u"R$ Custo"_s, u"Total Custo"_s};
    default:
        return {u"Inserindo Preço de Compra"_s, u"R$ Compra"_s, u"Total Compra"_s};
    }
}

// The analytic form: each product's lines, its subtotal, the grand total.
void printProfitForm(TMenuRelatorio& centre, const CostCaptions& captions, bool markup)
{
    shell::HubContext& hub = centre.hub();
    std::vector<FormGroup> products;
    db::Query* totals = centre.data().dataset(u"TotLucro"_s);
    // Walks the totals in the order the dataset was opened with, which sets the order of the
    // products on paper. A dataset that is not open gives no groups.
    for (totals->first(); totals->isOpen() && !totals->eof(); totals->next()) {
        // Runs one query per product against the line table of this same run, so fillSaleProfit
        // must have filled it. Its lines come out by company, matching the total row that spans
        // companies.
        db::Query lines(&hub.ZivaraRede);
        lines.open(u"select * from "_s + centre.run().table(u"TabelaTemp5"_s) + u" where Codigo="_s
                   + db::quote(totals->textOf(u"codigo"_s)) + u" order by Codigo,Empresa"_s);
        products.push_back({FormRow::of(*totals), rowsOf(&lines)});
    }
    LucroCaptions heads;
    heads.group = u"Produto:"_s;
    heads.compra = captions.unit;
    heads.totalCompra = captions.total;
    LineForm f = lucroVenda(products, stockFormShading(hub), heads, markup);
    previewStockForm(centre, f, centre.filter().textoFiltro);
}

} // namespace

// Collects the choices on the screen into a selection, lets fillSaleProfit build the tables, then
// opens the totals and prints them in one of two forms.
void RelLucroVenda(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.MudaTitulo(u"Gerando Lucro de Venda por Produto"_s);
    centre.setSteps(0, 70);
    // Comes before the selection is built, because the conditions are read from centre.filter()
    // right after it.
    centre.FiltroEstoque(u"nao abrir"_s, {});
    ProfitSelection sel;
    sel.filtroDetalhe = centre.filter().filtroDetalhe;
    sel.whereEstoqueSemOrdem = centre.filter().whereEstoqueSemOrdem;
    sel.seller = boxText(centre, u"CbFuncionarioEstoque"_s);
    // The control names say nothing about cost: RdEstoqueAnalitico picks the average cost and
    // RdSuperSintetico the cost price. With neither checked, the purchase price is used.
    sel.cost = isChecked(centre, u"RdEstoqueAnalitico"_s) ? CostBasis::CustoMedio
               : isChecked(centre, u"RdSuperSintetico"_s) ? CostBasis::Custo
                                                           : CostBasis::Compra;
    // Only a capital A, blanks around it aside, selects the markup. Another value, or an empty
    // setting, gives the gross margin.
    sel.markup = shell::cfg::get(hub.settings, shell::cfg::MetodoCalculoPercentual).trimmed() == u"A"_s;
    const CostCaptions captions = costCaptions(sel.cost);
    centre.MudaTitulo(u"Gerando Lucro de Venda por Produto - [ "_s + captions.progress + u" ]"_s);
    fillSaleProfit(hub, centre.run(), sel);
    centre.setSteps(60, 70);
    centre.MudaTitulo(u"Gerando Lucro de Venda por Produto - [ Calculando Lucro ]"_s);
    centre.DuracaoRelatorio();
    centre.data().title = centre.selectedTitle();
    // Must be open before printing: printProfitForm walks this dataset to find its products.
    openDatasetOrdered(centre, u"TotLucro"_s, u"descricao"_s);
    // The form is chosen by the exact title text, accents included. A renamed title would fall
    // through to the synthetic print.
    if (centre.selectedTitle() == u"Lucro de Venda Analítico"_s)
        printProfitForm(centre, captions, sel.markup);
    else
        ImpressaoGenerica(centre, u"Lucro de Venda Sintético"_s, u"1N"_s);
    centre.Restaurar();
}

} // namespace reports::internal
