// The sales projection, the sales map, the sales by city and the best and
// worst selling products.
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "reports/finance/financeforms.h"
#include "reports/finance/financetab.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/salesreports.h"
#include "reports/stock/stockanalysis.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// "sum(if(month(date)=1,value,0)) as m1, ..." for the twelve months.
QString giroMonthSums(const QString& date, const QString& value)
{
    QStringList sums;
    // Only the month number is tested, so January of two years lands in the same m1. For month 3
    // the text is sum(if(month(date)=3,value,0)) as m3, and the aliases m1 to m12 are what the
    // later statements refer to.
    for (int m = 1; m <= 12; ++m)
        sums << u"sum(if(month("_s + date + u")="_s + QString::number(m) + u","_s + value + u",0)) as m"_s
                    + QString::number(m);
    return sums.join(u","_s);
}

// "g.JanAtu=g.JanAtu+x.m1, ..." (or the plain month sums).
QString giroMonthAssignments(bool add)
{
    // Ties each month column of giro to its sum, so giroMonths() must run in calendar order: index
    // 0 takes x.m1 and index 11 takes x.m12. With add the sum goes on top of what the column
    // holds, null counting as 0; without it the column is overwritten.
    QStringList set;
    for (int m = 0; m < 12; ++m) {
        const QString column = u"g."_s + giroMonths()[m];
        set << column + u"="_s + (add ? u"coalesce("_s + column + u",0)+"_s : QString()) + u"x.m"_s + QString::number(m + 1);
    }
    return set.join(u","_s);
}

QString giroMonthTotal()
{
    // The separator closes one coalesce and opens the next, giving
    // (coalesce(first,0)+coalesce(second,0)+...). Each month needs its own, because a single null
    // month would make the whole sum null.
    return u"(coalesce("_s + giroMonths().join(u",0)+coalesce("_s) + u",0))"_s;
}

} // namespace

// ------------------------------------------------------------------ projection

void fillSalesProjection(shell::HubContext& hub, RunTables& run, const ProjectionSelection& sel)
{
    // Starts from the products and not from the sales: one row per code, then the month sums, the
    // total with its daily average, the projection, and last the removal of products with nothing
    // to show. Each statement reads columns set by the one before it.
    auto& sql = hub.sql();
    const QString giro = run.create(u"giro"_s);
    // The condition is appended straight after the table name, so it must be empty or bring its
    // own where with a space in front.
    sql.ExecNetworkSql(u"insert into "_s + giro + u" (Codigo,Descricao) select Codigo,min(Descricao) from estoque"_s
                       + sel.whereEstoqueSemOrdem + u" group by Codigo"_s);
    // The month comes from the document's date, not the line's. No company is selected because the
    // sums are matched to giro by code alone, which adds together a product's sales in all the
    // companies found.
    const QString lines = linesOf(hub, saleSources(), u"d.Codigo,d.Total,d.tipo,h.Data as h_Data"_s, {}, sel.whereMovimento);
    // Sales, customer orders and service orders, by the month of their
    // document; the months of different years add together.
    sql.ExecNetworkSql(u"update "_s + giro + u" g join (select d.Codigo,"_s + giroMonthSums(u"d.h_Data"_s, u"coalesce(d.Total,0)"_s)
                       + u" from "_s + lines + u" d where "_s + soldLines(u"d.tipo") + u" group by d.Codigo) x on x.Codigo=g.Codigo set "_s
                       + giroMonthAssignments(false));
    // A period of no days averages 0.
    sql.ExecNetworkSql(u"update "_s + giro + u" set Total="_s + giroMonthTotal() + u",MediaAtu=coalesce("_s + giroMonthTotal()
                       + u"/nullif("_s + QString::number(sel.days) + u",0),0)"_s);
    // Raises the daily average by the percentage. A total of 300 over 30 days averages 10, and at
    // 12.5 percent the projection is 10*12.5/100+10 = 11.25.
    sql.ExecNetworkSql(u"update "_s + giro + u" set Saldo=MediaAtu*"_s + shell::FormatSqlFloat(sel.percent)
                       + u"/100+MediaAtu"_s);
    // Removes products without sales in the period, whose months are still null, and also those
    // whose months add up to exactly 0. It has to wait until Total is set.
    sql.ExecNetworkSql(u"delete from "_s + giro + u" where coalesce(Total,0)=0"_s);
}

void RelProjecaoVenda(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    // The text is kept as typed because the caption prints it; only the parsed number goes into
    // the calculation.
    const QString percentText = boxText(centre, u"A"_s);
    // "12,5" or "12.5"; an empty or unreadable text reads 0 and is refused below.
    double percent = 0;
    // Puts the value back to 0 after a failed parse, so that the test below does not depend on
    // what the parser left in it.
    if (!shell::TryParseTypedAmount(percentText, percent))
        percent = 0;
    // Negative percentages are refused as well as 0. The test comes before the filters and tables,
    // so a refused run has built nothing.
    if (percent <= 0) {
        ui::ShowMessageBox(u"Defina primeiro o Percentual de Projeção de Venda !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                           ui::clBlack);
        if (auto* a = centre.findChild<QLineEdit*>(u"A"_s))
            a->setFocus();
        // Nothing below tests the percentage again, so this call has to end the run; returning
        // from it would print a projection with a refused percentage.
        ui::quietAbort();
    }
    centre.MudaTitulo(u"Projeção de Venda"_s);
    centre.setSteps(0, 7);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QDate start = shell::ParseDateText(boxText(centre, u"InicioMovimento"_s));
    const QDate end = shell::ParseDateText(boxText(centre, u"FimMovimento"_s));
    ProjectionSelection sel;
    sel.whereMovimento = centre.filter().whereMovimento;
    sel.whereEstoqueSemOrdem = centre.filter().whereEstoqueSemOrdem;
    // Both end days count, so the 1st to the 31st of a month is 31 days. If either date cannot be
    // read the count is 0, and the averages come out as 0.
    sel.days = start.isValid() && end.isValid() ? int(start.daysTo(end)) + 1 : 0;
    sel.percent = percent;
    fillSalesProjection(hub, centre.run(), sel);
    centre.setSteps(7, 7);
    openDatasetOrdered(centre, u"Giro"_s, shell::RemoveAccents(centre.data().ordering));
    // The projected daily average was stored in Saldo, hence the balance heading Projeção.
    GiroLabels labels;
    labels.title = u"Projeção e Acompanhamento de Venda"_s;
    labels.balance = u"Projeção"_s;
    labels.total = u"Acompanhamento"_s;
    labels.totals = false;
    printTurnoverForm(centre, labels,
                  centre.filter().textoFiltro + u" Dias="_s + QString::number(sel.days) + u" (Projeção:"_s + percentText
                      + u"%)"_s);
    centre.Restaurar();
}

// ------------------------------------------------------------------ sales map

void fillSalesMap(shell::HubContext& hub, RunTables& run, const QString& whereMovimento,
                  const QString& whereEstoqueSemOrdem, bool analytic)
{
    // Builds one of two tables from the same lines: totals per company with quantities and values,
    // or rows per product and company with quantities, stock balance and share. The direction of a
    // line comes from its document's type.
    auto& sql = hub.sql();
    const QString moviment = run.create(u"moviment"_s);
    // A line handed back in an exchange or struck out went neither way.
    const QString lines = linesOf(hub, syntheticSources(),
                                  u"d.Codigo,d.Empresa,d.Descricao,d.Qtde,d.Total,h.tipo as h_tipo"_s,
                                  data::linesMovingStock(), whereMovimento);
    // A customer order goes out in the synthetic map only.
    const QString out = analytic ? u"('1','5','Z')"_s : u"('1','6','5','Z')"_s;
    // Types in neither list add nothing to either side, but their lines still pass the where. A
    // product or company with only such documents therefore appears with zeros.
    const QString in = u"('2','4','F')"_s;
    const QString qtyOut = u"sum(if(d.h_tipo in "_s + out + u",coalesce(d.Qtde,0),0))"_s;
    const QString qtyIn = u"sum(if(d.h_tipo in "_s + in + u",coalesce(d.Qtde,0),0))"_s;
    // Both forms share this text, so a condition added here changes the synthetic and the analytic
    // map alike.
    const QString from = u" from "_s + lines + u" d where "_s + inRegister(whereEstoqueSemOrdem);
    if (!analytic) {
        sql.ExecNetworkSql(u"insert into "_s + moviment
                           + u" (Empresa,QtdeSaida,ValorSaida,QtdeEntrada,ValorEntrada) select d.Empresa,"_s + qtyOut
                           + u",sum(if(d.h_tipo in "_s + out + u",coalesce(d.Total,0),0)),"_s + qtyIn
                           + u",sum(if(d.h_tipo in "_s + in + u",coalesce(d.Total,0),0))"_s + from
                           + u" group by d.Empresa"_s);
        // The balance and the share belong to the analytic table only.
        return;
    }
    sql.ExecNetworkSql(u"insert into "_s + moviment
                       + u" (Codigo,Empresa,Descricao,QtdeSaida,QtdeEntrada) select d.Codigo,d.Empresa,min(d.Descricao),"_s
                       + qtyOut + u","_s + qtyIn + from + u" group by d.Codigo,d.Empresa"_s);
    // The balance is the one the register holds at this moment, not the one at the end of the
    // period. It is matched by company too, so a product sold in two companies shows each one's
    // own stock.
    sql.ExecNetworkSql(u"update "_s + moviment
                       + u" m join estoque e on e.Codigo=m.Codigo and e.Empresa=m.Empresa set m.Saldo=e.Saldo"_s);
    // Nothing went out: every share is 0.
    const double total = networkSum(hub, moviment, u"QtdeSaida"_s);
    // The share is measured against the outgoing quantity of all rows, over all companies: 30 out
    // of 120 gives 25. It needs the rows complete, since the total was read from this same table.
    sql.ExecNetworkSql(u"update "_s + moviment + u" set VN=coalesce(QtdeSaida/nullif("_s + shell::FormatSqlFloat(total)
                       + u",0)*100,0)"_s);
}

namespace {

void runSalesMap(TMenuRelatorio& centre, bool analytic)
{
    // The same text serves as the window title during the run and as the report title given to
    // ImpressaoGenerica.
    const QString title = analytic ? u"Mapa de Vendas Analítico"_s : u"Mapa de Vendas Sintético"_s;
    centre.MudaTitulo(title);
    centre.FiltroEstoque(u"abrir"_s, {});
    centre.setSteps(0, 8);
    fillSalesMap(centre.hub(), centre.run(), centre.filter().whereMovimento, centre.filter().whereEstoqueSemOrdem,
                 analytic);
    centre.setSteps(8, 8);
    centre.DuracaoRelatorio();
    // The synthetic map asks for no particular order; its rows are companies and their Descricao
    // is not filled.
    openDatasetOrdered(centre, u"Moviment"_s, analytic ? u"Descricao"_s : QString());
    ImpressaoGenerica(centre, title, u"1N"_s);
    centre.Restaurar();
}

} // namespace

void RelMapaVendasSintetico(TMenuRelatorio& centre) { runSalesMap(centre, false); }
void RelMapaVendasAnalitico(TMenuRelatorio& centre) { runSalesMap(centre, true); }

// ------------------------------------------------------------------ sales by city

void fillSalesByCity(shell::HubContext& hub, RunTables& run, const CitySelection& sel)
{
    // Gives each line a city and a value, adds them up by city and month, and then works out each
    // city's total and monthly average.
    auto& sql = hub.sql();
    const QString giro = run.create(u"giro"_s);
    // The date taken is the line's own, unlike the projection, which goes by the document's date.
    const QString lines = linesOf(hub, syntheticSources(),
                                  u"d.Codigo,d.Empresa,d.Data,d.Qtde,d.PrecoVenda,d.Total,h.Cliente as h_Cliente,"
                                  u"h.Vendedor as h_Vendedor"_s,
                                  sel.filtroDetalhe, sel.whereMovimento);
    // The customer's city, by display name, under the customer condition.
    const QString customers = sel.whereCliente.trimmed().isEmpty() ? u" where "_s : sel.whereCliente + u" and "_s;
    // Looks the city up for each line by the customer's display name, which need not be unique.
    // Without the limit, two customers of the same name would make the subselect return two rows
    // and the statement fail. Customers with a blank city are skipped, so a namesake with a city
    // can supply it; if none has one the result is null.
    const QString city = u"(select cliente.Cidade from cliente"_s + customers
                         + u"cliente.Fantasia=d.h_Cliente and coalesce(cliente.Cidade,'')<>'' limit 1)"_s;
    // By weight, the value is quantity times price times the register's weight: 2 units at 5 with
    // weight 3 count as 30. A product without a weight then counts as 0. Otherwise the line's
    // total is used as it stands.
    const QString value = sel.weight ? u"coalesce(d.Qtde,0)*coalesce(d.PrecoVenda,0)*coalesce(e.Peso,0)"_s
                                     : u"coalesce(d.Total,0)"_s;
    // The seller here is the document's; a seller entered on the line itself is not looked at.
    QString where = u" where "_s + inRegister(sel.whereEstoqueSemOrdem);
    if (!sel.seller.isEmpty())
        where += u" and d.h_Vendedor="_s + db::quote(sel.seller);
    const QString cities = u"select "_s + city + u" as cidade,d.Data,"_s + value + u" as valor from "_s + lines
                           + u" d join estoque e on e.Codigo=d.Codigo and e.Empresa=d.Empresa"_s + where;
    // The city is an alias of the innermost select, so it can be tested and grouped only one level
    // further out. Lines with a null city are dropped there, which means the report's total can be
    // lower than the sales of the period.
    sql.ExecNetworkSql(u"insert into "_s + giro + u" (Descricao,"_s + giroMonths().join(u","_s) + u") select x.cidade,"_s
                       + [] {
                             // Lists x.m1 to x.m12 in the same order as the month columns named in
                             // the insert, because values go into columns by position.
                             QStringList m;
                             for (int i = 1; i <= 12; ++i)
                                 m << u"x.m"_s + QString::number(i);
                             return m.join(u","_s);
                         }()
                       + u" from (select c.cidade,"_s + giroMonthSums(u"c.Data"_s, u"c.valor"_s) + u" from ("_s + cities
                       + u") c where c.cidade is not null group by c.cidade) x"_s);
    // A period of no months averages 0.
    sql.ExecNetworkSql(u"update "_s + giro + u" set Total="_s + giroMonthTotal() + u",MediaAtu=coalesce("_s + giroMonthTotal()
                       + u"/nullif("_s + QString::number(sel.months) + u",0),0)"_s);
}

void RelVendaCidade(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.setSteps(0, 40);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    // Runs before FiltroClienteFinanceiro is read below. Where there is no finance tab, the
    // customer condition is used as it already stands.
    if (FinanceTab* finance = centre.financeTab())
        finance->FiltroRecPag(QString());
    CitySelection sel;
    sel.filtroDetalhe = centre.filter().filtroDetalhe;
    sel.whereMovimento = centre.filter().whereMovimento;
    sel.whereEstoqueSemOrdem = centre.filter().whereEstoqueSemOrdem;
    sel.whereCliente = centre.FiltroClienteFinanceiro;
    sel.seller = boxText(centre, u"CbFuncionarioEstoque"_s);
    // The option is recognised by its whole text exactly as spelt here; a change to the item's
    // wording would switch the weight off without any message.
    sel.weight = checkedItemsOf(centre, u"CbEstilo"_s).contains(u"em funcão do Peso do Estoque"_s);
    // Stored on the centre besides the selection, so it outlives this method's own data and must
    // be set in each run, also when false.
    centre.PesoEstoque = sel.weight;
    sel.months = periodMonths(shell::ParseDateText(boxText(centre, u"InicioMovimento"_s)),
                              shell::ParseDateText(boxText(centre, u"FimMovimento"_s)));
    centre.MudaTitulo(u"Gerando Vendas por Cidade"_s);
    fillSalesByCity(hub, centre.run(), sel);
    centre.setSteps(40, 40);
    openDatasetOrdered(centre, u"Giro"_s, shell::RemoveAccents(centre.data().ordering));
    GiroLabels labels;
    labels.title = u"Vendas Por Cidade"_s;
    // The rows are cities, and the fill writes neither a code nor a unit nor a balance, so those
    // headings are emptied.
    labels.code.clear();
    labels.unit.clear();
    labels.description = u"Nome da Cidade"_s;
    labels.balance.clear();
    // The same count of months that divided MediaAtu in the table, so that the form's averages and
    // the rows' agree.
    labels.averageDivisor = sel.months;
    QString caption = centre.filter().textoFiltro;
    if (sel.weight)
        caption += u"(Função Peso/Litro)"_s;
    printTurnoverForm(centre, labels, caption);
    centre.Restaurar();
}

// ------------------------------------------------------------------ best sellers

void fillBestSellers(shell::HubContext& hub, RunTables& run, const BestSellerSelection& sel)
{
    // Writes one row per product code, adding up its lines in all companies. The inner join to the
    // register leaves out lines whose product is not registered in their company.
    const QString moviment = run.create(u"moviment"_s);
    const QString lines = linesOf(hub, saleSources(),
                                  u"d.Codigo,d.Empresa,d.CodigoFornecedor,d.Descricao,d.Qtde,d.Total,h.Operador as h_Operador"_s,
                                  sel.filtroDetalhe);
    QString where = u" where "_s + inRegister(sel.whereEstoqueSemOrdem);
    // The operator of the line's own document (number and company).
    if (!sel.operatorName.isEmpty())
        where += u" and d.h_Operador="_s + db::quote(sel.operatorName);
    // By weight, 4 units of 2.5 count as 10. The weight comes from the register row of the line's
    // own company, and a missing one makes the line count 0.
    const QString qty = sel.weight ? u"coalesce(d.Qtde,0)*coalesce(e.Peso,0)"_s : u"coalesce(d.Qtde,0)"_s;
    // Saldo holds the quantity or weight sold, not a stock balance. The sale value is summed the
    // same way whether or not the weight is asked for.
    hub.sql().ExecNetworkSql(u"insert into "_s + moviment
                             + u" (Codigo,CodigoFornecedor,Descricao,Saldo,TotalVenda) select d.Codigo,min(d.CodigoFornecedor),"
                               u"min(d.Descricao),sum("_s
                             + qty + u"),sum(coalesce(d.Total,0)) from "_s + lines
                             + u" d join estoque e on e.Codigo=d.Codigo and e.Empresa=d.Empresa"_s + where
                             + u" group by d.Codigo"_s);
}

void RelMaisVendido(TMenuRelatorio& centre)
{
    centre.setSteps(0, 50);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    BestSellerSelection sel;
    sel.filtroDetalhe = centre.filter().filtroDetalhe;
    sel.whereEstoqueSemOrdem = centre.filter().whereEstoqueSemOrdem;
    // The value from the employee box is compared with the document's operator here, whereas the
    // sales by city compare it with the seller. An empty box lifts the condition.
    sel.operatorName = boxText(centre, u"CbFuncionarioEstoque"_s);
    sel.weight = checkedItemsOf(centre, u"CbEstilo"_s).contains(u"em funcão do Peso do Estoque"_s);
    // Has to be set in each run, also when false, since the value stays on the centre after the
    // report ends.
    centre.PesoEstoque = sel.weight;
    centre.MudaTitulo(u"Gerando Mais e Menos Vendido - [ Selecionando Movimento ]"_s);
    fillBestSellers(centre.hub(), centre.run(), sel);
    centre.MudaTitulo(u"Gerando Mais e Menos Vendido - [ Totalizando ]"_s);
    centre.setSteps(50, 50);
    centre.DuracaoRelatorio();
    // A single descending list serves both halves of the title: the best sellers open it and the
    // worst close it. Products without any line in the selection are not in it.
    openDatasetOrdered(centre, u"Moviment"_s, u"Saldo desc"_s);
    ImpressaoGenerica(centre, u"Produtos Mais e Menos Vendido"_s, u"1N"_s);
    centre.Restaurar();
}

} // namespace reports::internal
