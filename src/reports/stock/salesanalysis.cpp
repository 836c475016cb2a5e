// The products' share of the sales, the comparison by group, the seller by
// supplier and the profit margins by customer and by supplier.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "printing/printing_api.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/salesreports.h"
#include "reports/stock/stockanalysis.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

// Table and column are pasted into the SQL as they are, so they must be names from the code and
// not typed text. An empty table, or a column holding only nulls, sums to 0 through the coalesce.
double networkSum(shell::HubContext& hub, const QString& table, const QString& column)
{
    db::Query q(&hub.ZivaraRede);
    hub.sql().OpenOrStop(q, hub.ZivaraRede, table,
                         u"select coalesce(sum("_s + column + u"),0) as total from "_s + table);
    return q.eof() ? 0 : q.field(0).asFloat();
}

// Turns A and B into ('A','B') for an SQL in condition, with each value quoted on its own. An
// empty list would give (), which is not valid SQL, so the caller must test for that first.
QString quotedList(const QStringList& values)
{
    QStringList quoted;
    for (const QString& v : values)
        quoted << db::quote(v);
    return u"("_s + quoted.join(u","_s) + u")"_s;
}

// ------------------------------------------------------------------ share

void fillProductShare(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe,
                      const QString& whereEstoqueSemOrdem)
{
    // First gathers one row per product code over all companies, then turns quantities and values
    // into shares of the whole. The description kept is the last piece of the joined list of the
    // lines' descriptions; that list has no order by, so which one comes last is not fixed.
    auto& sql = hub.sql();
    const QString moviment = run.create(u"moviment"_s);
    // Only the columns named here can be used through the alias d below. The company is needed by
    // the register test and the type by soldLines.
    const QString lines = linesOf(hub, saleSources(), u"d.Codigo,d.Empresa,d.Descricao,d.Qtde,d.Total,d.tipo"_s,
                                  filtroDetalhe);
    // Sales, customer orders and service orders only, whatever was ticked.
    sql.ExecNetworkSql(u"insert into "_s + moviment
                       + u" (Codigo,Descricao,QtdeSaida,TotalVenda) select d.Codigo,substring_index(group_concat("
                         u"d.Descricao separator '\\n'),'\\n',-1),sum(coalesce(d.Qtde,0)),sum(coalesce(d.Total,0)) from "_s
                       + lines + u" d where "_s + soldLines(u"d.tipo") + u" and "_s + inRegister(whereEstoqueSemOrdem)
                       + u" group by d.Codigo"_s);
    // Both sums are read after the insert and put into the update as plain numbers, so each row is
    // divided by the same total. The columns are reused: Saldo takes the share of quantity,
    // PrecoCustoMedio the average selling price and TotalCustoMedio the share of value. With 25
    // sold out of 200, Saldo is 12.5.
    const double q = networkSum(hub, moviment, u"QtdeSaida"_s);
    const double v = networkSum(hub, moviment, u"TotalVenda"_s);
    // A zero divisor leaves its column empty.
    sql.ExecNetworkSql(u"update "_s + moviment + u" set Saldo=QtdeSaida/nullif("_s + shell::FormatSqlFloat(q)
                       + u",0)*100,PrecoCustoMedio=TotalVenda/nullif(QtdeSaida,0),TotalCustoMedio=TotalVenda/nullif("_s
                       + shell::FormatSqlFloat(v) + u",0)*100"_s);
}

void RelParticipacaoProduto(TMenuRelatorio& centre)
{
    centre.FiltroEstoque(u"abrir"_s, {});
    centre.setSteps(1, 6);
    centre.MudaTitulo(u"Gerando Participação do Produto na Empresa - Histórico"_s);
    // The conditions are read here, after FiltroEstoque has run, and the Moviment dataset is
    // opened only once this has filled its table.
    fillProductShare(centre.hub(), centre.run(), centre.filter().filtroDetalhe, centre.filter().whereEstoqueSemOrdem);
    centre.setSteps(6, 6);
    centre.DuracaoRelatorio();
    centre.data().open(u"Moviment"_s);
    ImpressaoGenerica(centre, u"Participação dos Produtos no Faturamento da Empresa"_s, u"1N"_s);
    centre.Restaurar();
}

// ------------------------------------------------------------------ comparison by group

void fillGroupComparison(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe,
                         const QString& whereEstoqueSemOrdem, GroupModel model)
{
    // The three models share the same lines, register join and rounded amounts, and differ only in
    // how far they group. The inner join to estoque leaves out lines whose product has no register
    // row in their company.
    auto& sql = hub.sql();
    const QString moviment = run.create(u"moviment"_s);
    // Header columns get an h_ prefix so that they stay distinct from the line's own once both sit
    // under the alias d.
    const QString lines = linesOf(hub, saleSources(),
                                  u"d.Codigo,d.Empresa,d.Numero,d.Descricao,d.Unidade,d.Qtde,d.Total,d.VlDesconto,"
                                  u"h.Cliente as h_Cliente,h.NF as h_NF"_s,
                                  filtroDetalhe);
    // Each line at its own company's average cost; a product without a
    // group falls in the empty group. Each line's amounts to the cent, so
    // that the groups and totals add up what the lines print.
    const QString from = u" from "_s + lines + u" d join estoque e on e.Codigo=d.Codigo and e.Empresa=d.Empresa where "_s
                         + inRegister(whereEstoqueSemOrdem);
    // Rounding comes before adding. Two lines of 1.004 print as 1.00 each and total 2.00, whereas
    // rounding their sum would print 2.01.
    const QString sale = centsOf(u"coalesce(d.Total,0)"_s);
    // A product without an average cost counts as costing 0, so its whole sale shows as profit.
    const QString cost = centsOf(u"coalesce(d.Qtde,0)*coalesce(e.CustoMedio,0)"_s);
    // A line's discount is kept per unit: the line's is that times its quantity.
    const QString discount = centsOf(u"coalesce(d.Qtde,0)*coalesce(d.VlDesconto,0)"_s);
    switch (model) {
    case GroupModel::Analitico:
        // PrecoVenda takes the line's total sale here, not a unit price, while PrecoCusto takes
        // the unit cost and TotalCusto the line's cost. The document number goes in front of the
        // description, as in (123)Name.
        sql.ExecNetworkSql(u"insert into "_s + moviment
                           + u" (Grupo,Codigo,Descricao,Nome,NF,Unidade,QtdeSaida,PrecoVenda,PrecoCusto,TotalCusto,Desconto) "
                             u"select coalesce(e.Grupo,''),d.Codigo,concat('(',d.Numero,')',coalesce(d.Descricao,'')),"
                             u"d.h_Cliente,d.h_NF,d.Unidade,coalesce(d.Qtde,0),"_s
                           + sale + u",e.CustoMedio,"_s + cost + u","_s + discount + from);
        break;
    case GroupModel::Sintetico:
        // PrecoCusto is just the highest average cost among the companies and does not multiply
        // out to TotalCusto. With 2 units at 10 in one company and 1 at 13 in another, it shows 13
        // while TotalCusto is 33, not 39.
        sql.ExecNetworkSql(u"insert into "_s + moviment
                           + u" (Grupo,Codigo,Descricao,Unidade,QtdeSaida,PrecoVenda,PrecoCusto,TotalCusto,Desconto) "
                             u"select coalesce(e.Grupo,''),d.Codigo,min(d.Descricao),min(d.Unidade),sum(coalesce(d.Qtde,0)),"
                             u"sum("_s
                           + sale + u"),max(e.CustoMedio),sum("_s + cost + u"),sum("_s + discount + u")"_s + from + u" group by coalesce(e.Grupo,''),d.Codigo"_s);
        break;
    case GroupModel::SuperSintetico:
        // In this model PrecoCusto holds the group's total cost, unlike the other two, where it is
        // a unit cost. The update after it relies on that: a sale of 150 against a cost of 100
        // gives 50.
        sql.ExecNetworkSql(u"insert into "_s + moviment
                           + u" (Grupo,QtdeSaida,PrecoVenda,PrecoCusto) select coalesce(e.Grupo,''),sum(coalesce(d.Qtde,0)),"
                             u"sum("_s
                           + sale + u"),sum("_s + cost + u")"_s + from + u" group by coalesce(e.Grupo,'')"_s);
        // The markup only where the group cost something.
        sql.ExecNetworkSql(u"update "_s + moviment
                           + u" set TotalCustoMedio=PrecoVenda/PrecoCusto*100-100 where PrecoCusto>0"_s);
        // This model already has one row per group, so it needs no table of group totals.
        return;
    }
    // The group's name goes into Descricao, its cost into ValorEntrada and its sale into
    // ValorSaida. The sums are taken from the rows just inserted, so they agree with what is
    // printed under each group.
    const QString movitot = run.create(u"movitot"_s);
    sql.ExecNetworkSql(u"insert into "_s + movitot
                       + u" (Descricao,ValorEntrada,ValorSaida,DescontoSaida) select Grupo,sum(TotalCusto),sum(PrecoVenda),"
                         u"sum(Desconto) from "_s
                       + moviment + u" group by Grupo"_s);
}

namespace {

// The super synthetic model prints its single table through the generic output. The other two
// print a form that nests the rows of Moviment under the groups of MoviTot.
void runGroupComparison(TMenuRelatorio& centre, GroupModel model)
{
    shell::HubContext& hub = centre.hub();
    centre.setSteps(0, 6);
    centre.FiltroEstoque(u"abrir"_s, {});
    centre.MudaTitulo(u"Comparativo Por Grupo - Histórico"_s);
    fillGroupComparison(hub, centre.run(), centre.filter().filtroDetalhe, centre.filter().whereEstoqueSemOrdem, model);
    centre.setSteps(5, 6);
    centre.DuracaoRelatorio();
    // Has to leave here, since fillGroupComparison creates no movitot table for this model.
    if (model == GroupModel::SuperSintetico) {
        openDatasetOrdered(centre, u"Moviment"_s, u"Grupo"_s);
        ImpressaoGenerica(centre, u"Comparativo por Grupo Super Sintético"_s, u"1N"_s);
        centre.Restaurar();
        return;
    }
    const bool synthetic = model == GroupModel::Sintetico;
    // Descricao holds the group's name in this table, so the groups print in name order.
    openDatasetOrdered(centre, u"MoviTot"_s, u"Descricao"_s);
    LineForm f = comparativoVendas(
        groupsOf(centre.data(), u"MoviTot"_s, u"Moviment"_s), stockFormShading(hub),
        synthetic ? u"Comparativo Vendas por Grupo Sintético"_s : u"Comparativo Vendas por Grupo Analítico"_s, synthetic);
    previewStockForm(centre, f, centre.filter().textoFiltro);
    centre.Restaurar();
}

} // namespace

// These entries only fix the model; the steps they share are in runGroupComparison.
void RelComparativoGrupoAnalitico(TMenuRelatorio& centre) { runGroupComparison(centre, GroupModel::Analitico); }
void RelComparativoGrupoSintetico(TMenuRelatorio& centre) { runGroupComparison(centre, GroupModel::Sintetico); }
void RelComparativoGrupoSuperSintetico(TMenuRelatorio& centre)
{
    runGroupComparison(centre, GroupModel::SuperSintetico);
}

// ------------------------------------------------------------------ seller by supplier

void fillSellerBySupplier(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe,
                          const QStringList& suppliers)
{
    // Writes one row per supplier name from the filtered lines. No register condition applies
    // here, and the left join keeps products that are not registered.
    const QString moviment = run.create(u"moviment"_s);
    // fillProfitMargin has its own list of the same table pairs in another order, so a source
    // added here does not reach that report.
    const QList<MovementSource> sources = {{"venda", "vendadet"}, {"oshst", "osdethst"}, {"movihst", "dethst"}, {"os", "osdet"}};
    // The supplier of the product's register row in the line's company; a
    // product not registered there keeps its own description.
    const QString supplier = u"coalesce(e.Fornecedor,d.Descricao)"_s;
    // With no supplier chosen the condition is left out and all of them are reported. With a
    // choice, an unregistered product passes only if its description equals one of the chosen
    // names, because the test uses the same fallback as the grouping.
    QString where;
    if (!suppliers.isEmpty())
        where = u" where "_s + supplier + u" in "_s + quotedList(suppliers);
    // Saldo holds the average price per unit, the summed value over the summed quantity: 300 for
    // 12 units gives 25. A quantity of 0 would make it null, which the outer coalesce turns into
    // 0.
    hub.sql().ExecNetworkSql(u"insert into "_s + moviment
                             + u" (Descricao,ValorSaida,QtdeSaida,Saldo) select "_s + supplier
                             + u",sum(coalesce(d.Total,0)),sum(coalesce(d.Qtde,0)),coalesce(sum(d.Total)/nullif(sum(d.Qtde),0),0) from "_s
                             + linesOf(hub, sources, u"d.Codigo,d.Empresa,d.Descricao,d.Qtde,d.Total"_s, filtroDetalhe)
                             + u" d left join estoque e on e.Codigo=d.Codigo and e.Empresa=d.Empresa"_s + where
                             + u" group by "_s + supplier);
}

void RelVendedorFornecedor(TMenuRelatorio& centre)
{
    centre.setSteps(0, 5);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    centre.MudaTitulo(u"Gerando Vendedor em Função do Fornecedor"_s);
    // When no supplier is ticked the list arrives empty, which lifts the supplier condition.
    fillSellerBySupplier(centre.hub(), centre.run(), centre.filter().filtroDetalhe,
                         checkedItemsOf(centre, u"ListaFornecedor"_s));
    centre.setSteps(5, 5);
    centre.DuracaoRelatorio();
    // Saldo is the average unit price here, so the list runs from the dearest average down, not
    // from the largest sale.
    openDatasetOrdered(centre, u"Moviment"_s, u"saldo desc"_s);
    ImpressaoGenerica(centre, u"Movimentação de Vendedor por Fornecedor"_s, u"1N"_s);
    centre.Restaurar();
}

// ------------------------------------------------------------------ margins

void fillProfitMargin(shell::HubContext& hub, RunTables& run, const MarginSelection& sel)
{
    // Sums cost and sale by customer or by supplier in an inner select, so that the outer one can
    // subtract the two sums by name. Unlike the comparison by group, the amounts are summed
    // without rounding each line first.
    const QString moviment = run.create(u"moviment"_s);
    const QList<MovementSource> sources = {{"movihst", "dethst"}, {"oshst", "osdethst"}, {"venda", "vendadet"}, {"os", "osdet"}};
    // This expression is the selected name, the grouping key and the customer test all at once. A
    // line without a customer is named by its description, and products without a supplier gather
    // under the empty name.
    const QString party = sel.bySupplier ? u"coalesce(e.Fornecedor,'')"_s : u"coalesce(d.h_Cliente,d.Descricao)"_s;
    // The customer narrows the result only in the report by customer, and only when one is given.
    // It is compared with the fallback name as well, not just with the header's customer.
    QString where = u" where "_s + inRegister(sel.whereEstoqueSemOrdem);
    if (!sel.bySupplier && !sel.customer.isEmpty())
        where += u" and "_s + party + u"="_s + db::quote(sel.customer);
    // Each line costed at its product's register value in its company.
    hub.sql().ExecNetworkSql(u"insert into "_s + moviment
                             + u" (Descricao,TotalCompra,TotalVenda,Lucro) select x.party,x.compra,x.venda,x.venda-x.compra "
                               u"from (select "_s
                             + party + u" as party,sum(coalesce(e."_s + sel.costColumn
                             + u",0)*coalesce(d.Qtde,0)) as compra,sum(coalesce(d.Total,0)) as venda from "_s
                             + linesOf(hub, sources, u"d.Codigo,d.Empresa,d.Descricao,d.Qtde,d.Total,h.Cliente as h_Cliente"_s,
                                       sel.filtroDetalhe)
                             + u" d join estoque e on e.Codigo=d.Codigo and e.Empresa=d.Empresa"_s + where + u" group by "_s
                             + party + u") x"_s);
    // This is the margin on the sale, whatever calculation method is set: a sale of 200 with a
    // profit of 50 gives 25. A sale of 0 leaves it null. It runs after the insert because it reads
    // the Lucro stored there.
    hub.sql().ExecNetworkSql(u"update "_s + moviment + u" set LucroPer=100*Lucro/nullif(TotalVenda,0)"_s);
}

namespace {

// Both margin reports run through here; the flag decides the grouping, whether a customer is read
// and the wording of the titles.
void runProfitMargin(TMenuRelatorio& centre, bool bySupplier)
{
    centre.FiltroEstoque(u"nao abrir"_s, {});
    centre.setSteps(0, 40);
    MarginSelection sel;
    sel.filtroDetalhe = centre.filter().filtroDetalhe;
    sel.whereEstoqueSemOrdem = centre.filter().whereEstoqueSemOrdem;
    sel.bySupplier = bySupplier;
    // The value is pasted after the alias e as a column name, so it must stay one of these fixed
    // texts. The controls map to costs as they do in RelLucroVenda, with the purchase price when
    // neither is checked.
    sel.costColumn = isChecked(centre, u"RdEstoqueAnalitico"_s) ? u"CustoMedio"_s
                     : isChecked(centre, u"RdSuperSintetico"_s) ? u"PrecoCusto"_s
                                                                 : u"PrecoCompra"_s;
    if (!bySupplier)
        sel.customer = boxText(centre, u"CbClienteEstoque"_s);
    // Also completes the title handed to ImpressaoGenerica at the end, so a change to this word
    // changes the printed report's name too.
    const QString who = bySupplier ? u"Fornecedor"_s : u"Cliente"_s;
    centre.MudaTitulo(u"Gerando Lucro por "_s + who + u" - [ Selecionando Movimento ]"_s);
    fillProfitMargin(centre.hub(), centre.run(), sel);
    centre.MudaTitulo(u"Gerando Lucro por "_s + who + u" - [ Totalizando ]"_s);
    centre.setSteps(40, 40);
    centre.DuracaoRelatorio();
    // Largest sale first; the margin has no part in the order.
    openDatasetOrdered(centre, u"Moviment"_s, u"totalvenda desc"_s);
    ImpressaoGenerica(centre, u"Lucro de Venda por "_s + who, u"1N"_s);
    centre.Restaurar();
}

} // namespace

void RelLucroVendaCliente(TMenuRelatorio& centre) { runProfitMargin(centre, false); }
void RelLucroVendaFornecedor(TMenuRelatorio& centre) { runProfitMargin(centre, true); }

} // namespace reports::internal
