// Turnover by product and by customer, and the purchase suggestion: the
// units moved per calendar month, their total and average.
#include "data/genericodb.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "reports/finance/financeforms.h"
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

// Position is meaning here: month m of the calendar is entry m-1, and the names are columns of the
// turnover table that go straight into SQL. Reordering the list would book quantities under the
// wrong month.
const QStringList& giroMonths()
{
    static const QStringList months = {u"JanAtu"_s, u"FevAtu"_s, u"MarAtu"_s, u"AbrAtu"_s, u"MaiAtu"_s, u"JunAtu"_s,
                                       u"JulAtu"_s, u"AgoAtu"_s, u"SetAtu"_s, u"OutAtu"_s, u"NovAtu"_s, u"DezAtu"_s};
    return months;
}

namespace {

// Adds the month sums of a table of (key, mes, qtde) rows into `giro`.
void addMonthsFrom(shell::HubContext& hub, const QString& giro, const QString& girotmp, const QString& giroKey,
                   const QString& tmpKey, bool approve)
{
    // Turns rows of one month each into twelve columns. For month 3 the pieces are
    // "sum(if(mes=3,qtde,0)) as m3" and "g.MarAtu=coalesce(g.MarAtu,0)+t.m3". Quantities are added
    // to what is there, so several calls pile up. The year is not kept: March of two years lands
    // in the same column.
    QStringList sums, sets;
    for (int m = 1; m <= 12; ++m) {
        sums << u"sum(if(mes="_s + QString::number(m) + u",qtde,0)) as m"_s + QString::number(m);
        const QString col = giroMonths()[m - 1];
        sets << u"g."_s + col + u"=coalesce(g."_s + col + u",0)+t.m"_s + QString::number(m);
    }
    // The join reaches only rows that have lines, so the mark tells moved rows from the others.
    if (approve)
        sets << u"g.aprovado='1'"_s;
    // Grouping by the key gives one source row per key. MySQL updates a target row once in a
    // joined update, so ungrouped rows would lose quantities. A key without a row in the turnover
    // table is ignored.
    hub.sql().ExecNetworkSql(u"update "_s + giro + u" g join (select "_s + tmpKey + u" as k,"_s + sums.join(u","_s)
                             + u" from "_s + girotmp + u" group by "_s + tmpKey + u") t on g."_s + giroKey
                             + u"=t.k set "_s + sets.join(u","_s));
}

// Each column is guarded on its own, because a single null would turn the whole sum into null.
QString monthSum()
{
    QStringList parts;
    for (const QString& m : giroMonths())
        parts << u"coalesce("_s + m + u",0)"_s;
    return parts.join(u"+"_s);
}

// In MySQL a comparison yields 1 or 0, so the sum of the comparisons is the number of months above
// 0: months of 5, 0 and -2 count as 1. A null month would make the whole count null, which is why
// the columns start at 0.
QString monthCount()
{
    QStringList parts;
    for (const QString& m : giroMonths())
        parts << u"("_s + m + u">0)"_s;
    return parts.join(u"+"_s);
}

// One literal 0 for each month column, to stand opposite the joined column names in an insert.
QString zeroMonths()
{
    QStringList parts;
    for (qsizetype i = 0; i < giroMonths().size(); ++i)
        parts << u"0"_s;
    return parts.join(u","_s);
}

} // namespace

// Each line table is summed by product and month into a work table of its own and then added to
// the turnover table, so the order of the tables does not change the result. The turnover table
// needs its product rows beforehand, as nothing is inserted here.
void addMonthlyQuantities(shell::HubContext& hub, RunTables& run, const QString& giro, const QStringList& lineTables,
                          const QString& filtroDetalhe)
{
    for (const QString& table : lineTables) {
        if (!networkTableExists(hub, table))
            continue;
        // A line without a unit is not counted.
        const QString girotmp = run.createAs(u"girotmp"_s, u"select Codigo as codigo,month(Data) as mes,sum(Qtde) as "
                                                           u"qtde from "_s
                                                               + table + u" where ("_s + filtroDetalhe
                                                               + u") and coalesce(Unidade,'')<>'' and Qtde is not null "
                                                                 u"group by Codigo,month(Data)"_s);
        // An empty name means no work table was made, and there is nothing to add.
        if (!girotmp.isEmpty())
            addMonthsFrom(hub, giro, girotmp, u"Codigo"_s, u"codigo"_s, true);
    }
}

// The order matters: nulls become 0, then the total and the month count are taken, then the
// average from that total, and rows without movement go last. A total of 90 with a divisor of 3
// averages 30.
void totalTurnover(shell::HubContext& hub, const QString& giro, int divisor)
{
    QStringList zero;
    for (const QString& m : giroMonths())
        zero << m + u"=coalesce("_s + m + u",0)"_s;
    hub.sql().ExecNetworkSql(u"update "_s + giro + u" set "_s + zero.join(u","_s));
    // Qtde receives the number of months with movement above 0, not a quantity of goods.
    hub.sql().ExecNetworkSql(u"update "_s + giro + u" set Total="_s + monthSum() + u",Qtde="_s + monthCount());
    // A period without a whole month averages nothing.
    hub.sql().ExecNetworkSql(u"update "_s + giro + u" set MediaAtu="_s
                             + (divisor > 0 ? u"Total/"_s + QString::number(divisor) : u"0"_s));
    // Months that cancel out, such as 5 and -5, also total 0 and drop the row.
    hub.sql().ExecNetworkSql(u"delete from "_s + giro + u" where Total=0 or Total is null"_s);
}

// The register rows go in first, one per code with the balances of its companies added up, because
// the monthly step only updates rows that exist. The stock condition is pasted right behind the
// table name, so it has to be empty or bring its own " where". Products without movement disappear
// in the last step.
void fillProductTurnover(shell::HubContext& hub, RunTables& run, const QString& giro, const QString& whereEstoque,
                         const QString& filtroDetalhe, int months)
{
    hub.sql().ExecNetworkSql(u"insert into "_s + giro + u" (Codigo,Descricao,Unidade,Saldo,"_s + giroMonths().join(u","_s)
                             + u",Qtde) select Codigo,min(Descricao),min(Unidade),sum(coalesce(Saldo,0)),"_s + zeroMonths()
                             + u",0 from estoque"_s + whereEstoque + u" group by Codigo"_s);
    addMonthlyQuantities(hub, run, giro, {u"vendadet"_s, u"osdethst"_s, u"osdet"_s, u"dethst"_s}, filtroDetalhe);
    totalTurnover(hub, giro, months);
}

// Needs a turnover table whose averages are ready. Products that totalTurnover removed are not in
// the join and keep their old minimum. When companies are limited the stock condition restricts
// the update; otherwise each register row of a listed code gets the new minimum, whatever its
// company.
bool updateMinimumStock(shell::HubContext& hub, const QString& giro, const QString& whereEstoque, bool companiesLimited)
{
    const QString statement = u"update estoque inner join "_s + giro
                              + u" g on estoque.Codigo=g.Codigo set estoque.minimo=g.MediaAtu"_s
                              + (companiesLimited ? whereEstoque : QString());
    // The statement runs as a named write operation of the data module, and the caller gets that
    // operation's outcome.
    return data::run(data::moduleOf(hub), u"Atualizar Estoque mínimo"_s,
                     [&](db::WriteStatements& w) { w.exec(statement); });
}

// The product table is reused for customers: Codigo holds the first 11 characters of the seller
// and Descricao the customer's Fantasia. Lines of the four table pairs are gathered first and
// spread over the months once at the end.
void fillCustomerTurnover(shell::HubContext& hub, RunTables& run, const QString& giro,
                          const CustomerTurnoverSelection& sel, int months)
{
    auto& sql = hub.sql();
    sql.ExecNetworkSql(u"insert into "_s + giro + u" (Codigo,Descricao,"_s + giroMonths().join(u","_s)
                       + u",Qtde) select left(Vendedor,11),Fantasia,"_s + zeroMonths() + u",0 from cliente"_s
                       + (sel.seller.isEmpty() ? QString() : u" where Vendedor="_s + db::quote(sel.seller)));
    // "where 1=0" brings no rows; the select is there only to give the new table its columns, with
    // the casts fixing the types of the customer and the quantity.
    const QString lines = run.createAs(u"girotmp"_s, u"select cast(null as char(70)) as cliente,0 as mes,"
                                                     u"cast(null as double) as qtde from dual where 1=0"_s);
    // Leaves the text ready for one more condition, whether or not the stock condition has a
    // "where" of its own.
    const QString stock = sel.whereEstoque.trimmed().isEmpty() ? u" where "_s : sel.whereEstoque + u" and "_s;
    // An "exists" keeps a line single even when several register rows have its product; a join
    // would repeat the line and inflate the quantities.
    QString product = u" and exists (select 1 from estoque"_s + stock + u"estoque.Codigo=d.Codigo)"_s;
    // The supplier is checked on the register row of the line's own company, as another company
    // may buy the same product elsewhere.
    if (!sel.supplier.isEmpty())
        product += u" and exists (select 1 from estoque where estoque.Codigo=d.Codigo and estoque.Empresa=d.Empresa "
                   u"and estoque.Fornecedor="_s
                   + db::quote(sel.supplier) + u")"_s;
    // Only the lines are limited to the customer. The other customers keep zero months and are
    // removed when the totals are made.
    const QString customer = sel.customer.isEmpty() ? QString() : u" and h.Cliente="_s + db::quote(sel.customer);
    // The panel lists no kinds: what a customer bought is the sold lines,
    // never a return, a quote or a struck line.
    const std::pair<const char*, const char*> pairs[] = {
        {"venda", "vendadet"}, {"oshst", "osdethst"}, {"os", "osdet"}, {"movihst", "dethst"}};
    for (const auto& [h, d] : pairs) {
        const QString header = QString::fromLatin1(h), detail = QString::fromLatin1(d);
        if (!networkTableExists(hub, header) || !networkTableExists(hub, detail))
            continue;
        // The line conditions stay in the inner select, where their plain column names can only
        // mean the detail table; the joined header supplies the customer. "where 1=1" lets the
        // optional parts start with " and " even when both are empty.
        sql.ExecNetworkSql(u"insert into "_s + lines + u" (cliente,mes,qtde) select h.Cliente,month(d.Data),d.Qtde from "
                                                       u"(select * from "_s
                           + detail + u" where ("_s + sel.filtroDetalhe + u") and "_s + soldLines()
                           + u" and coalesce(Unidade,'')<>'' and Qtde is not null) d join "_s + header
                           + u" h on h.Numero=d.Numero and h.Empresa=d.Empresa where 1=1"_s + product + customer);
    }
    // The lines are matched by the customer text in Descricao, not by Codigo, which holds the
    // seller here. The approval mark is left untouched.
    addMonthsFrom(hub, giro, lines, u"Descricao"_s, u"cliente"_s, false);
    totalTurnover(hub, giro, months);
}

// ------------------------------------------------------------------ purchase suggestion

void fillPurchaseSuggestion(shell::HubContext& hub, RunTables& run, const QString& giro, const QString& whereEstoque,
                            const QString& filtroDetalhe, int days, int periodDays, bool positiveOnly)
{
    // Total is used twice: first for the units moved, then for the suggestion. With 60 units moved
    // in a period of 30 days the daily average is 2; for 45 days and a balance of 20 the
    // suggestion is 45*2-20 = 70.
    auto& sql = hub.sql();
    // The first register row of each code names it; the balances add up.
    sql.ExecNetworkSql(u"insert into "_s + giro + u" (Codigo,Descricao,Unidade,PrecoVenda,UltimoCusto,CodigoFornecedor,"
                                                 u"Saldo,"_s
                       + giroMonths().join(u","_s) + u",Qtde) select f.Codigo,f.Descricao,f.Unidade,f.PrecoVenda,"
                                                     u"f.PrecoCusto,f.CodigoFornecedor,s.Saldo,"_s
                       + zeroMonths() + u",0 from (select Codigo,min(recno) as first,sum(coalesce(Saldo,0)) as Saldo from "
                                        u"estoque"_s
                       + whereEstoque + u" group by Codigo) s join estoque f on f.recno=s.first"_s);
    addMonthlyQuantities(hub, run, giro, {u"dethst"_s, u"osdethst"_s, u"vendadet"_s, u"osdet"_s}, filtroDetalhe);
    // totalTurnover would not do here: it deletes unmoved products, while this report may still
    // show their negative result.
    sql.ExecNetworkSql(u"update "_s + giro + u" set Total="_s + monthSum() + u",Qtde="_s + monthCount());
    // MediaAtu is per day here, not per month. The divisor is held at 1 or more so that the
    // statement has no division by zero even when the period is empty and the average is 0.
    sql.ExecNetworkSql(u"update "_s + giro + u" set MediaAtu=if(Qtde>0 and "_s + QString::number(periodDays)
                       + u">0,Total/"_s + QString::number(std::max(periodDays, 1)) + u",0)"_s);
    // Overwrites the moved units, so the average has to be stored before this step.
    sql.ExecNetworkSql(u"update "_s + giro + u" set Total="_s + QString::number(days)
                       + u"*MediaAtu-coalesce(Saldo,0)"_s);
    // With positiveOnly just the shortages remain. Otherwise surpluses stay too: an unmoved
    // product with a balance of 5 shows -5, and only an exact 0 is dropped.
    sql.ExecNetworkSql(u"delete from "_s + giro + (positiveOnly ? u" where not (Total>0)"_s : u" where not (Total<>0)"_s));
}

// Builds one row per product and fills three borrowed columns: CustoMedio takes the units bought,
// Peso the units moved and CustoFrete the value moved. At the end the two quantities become
// monthly averages, so 120 units over 4 months show as 30, while the value remains the sum of the
// period.
QString fillAnalyticSuggestion(shell::HubContext& hub, RunTables& run, const QString& whereEstoque,
                               const QString& filtroDetalhe, const QString& filtroEmpresaDetalhe,
                               const QString& period, int months)
{
    auto& sql = hub.sql();
    // The three borrowed columns are created as double zeros, so the updates below can add
    // fractions and need no first value.
    const QString table = run.createAs(
        u"estoquetmp"_s,
        u"select Codigo,min(Empresa) as Empresa,min(Descricao) as Descricao,min(Unidade) as Unidade,"
        u"cast(0 as double) as Peso,min(PrecoCompra) as PrecoCompra,min(Impostos) as Impostos,cast(0 as double) as "
        u"CustoFrete,min(CodigoFornecedor) as CodigoFornecedor,min(Fornecedor) as Fornecedor,min(PrecoCusto) as "
        u"PrecoCusto,cast(0 as double) as CustoMedio,min(PrecoVenda) as PrecoVenda,sum(coalesce(Saldo,0)) as Saldo "
        u"from estoque"_s
            + whereEstoque + u" group by Codigo"_s);
    // Without the work table the updates have no target, and the caller gets an empty name.
    if (table.isEmpty())
        return {};
    // Bought: purchases and internal entries of the period in the chosen
    // companies, whatever is ticked.
    const QString companies = filtroEmpresaDetalhe.isEmpty() ? QString() : u" and "_s + filtroEmpresaDetalhe;
    // Each table is summed by product before the join and added to the column, so purchases found
    // in both tables accumulate.
    for (const QString& lines : {u"dethst"_s, u"vendadet"_s})
        if (networkTableExists(hub, lines))
            sql.ExecNetworkSql(u"update "_s + table + u" w join (select Codigo,sum(Qtde) as qtde from "_s + lines
                               + u" where ("_s + period + u")"_s + companies + u" and "_s
                               + data::kindIn({data::MovementKind::Compra, data::MovementKind::EntradaInterno})
                               + u" group by Codigo) t on t.Codigo=w.Codigo set w.CustoMedio=w.CustoMedio+coalesce(t.qtde,0)"_s);
    // Moved: the ticked kinds of the four line tables, added up.
    for (const QString& lines : {u"dethst"_s, u"osdethst"_s, u"vendadet"_s, u"osdet"_s})
        if (networkTableExists(hub, lines))
            sql.ExecNetworkSql(u"update "_s + table + u" w join (select Codigo,sum(Qtde) as qtde,sum(Total) as total from "_s
                               + lines + u" where "_s + filtroDetalhe
                               + u" group by Codigo) t on t.Codigo=w.Codigo set w.Peso=w.Peso+coalesce(t.qtde,0),"
                                 u"w.CustoFrete=w.CustoFrete+coalesce(t.total,0)"_s);
    // A period without a whole month averages nothing.
    sql.ExecNetworkSql(u"update "_s + table + u" set Peso="_s + (months > 0 ? u"Peso/"_s + QString::number(months) : u"0"_s)
                       + u",CustoMedio="_s + (months > 0 ? u"CustoMedio/"_s + QString::number(months) : u"0"_s));
    return table;
}

// ------------------------------------------------------------------ the form

namespace {

QDate centreDate(const TMenuRelatorio& centre, const QString& name)
{
    return shell::ParseDateText(boxText(centre, name));
}

// The fill functions use this as a divisor and give averages of 0 when it is 0 or less.
int centreMonths(const TMenuRelatorio& centre)
{
    return periodMonths(centreDate(centre, u"InicioMovimento"_s), centreDate(centre, u"FimMovimento"_s));
}

// Accents are removed before the comparison, so "Código" in the box matches. Whatever else is
// chosen, or nothing, means the description, so the answer is one of two column names.
QString giroOrder(const TMenuRelatorio& centre)
{
    const QString order = shell::RemoveAccents(boxText(centre, u"CbOrdem"_s));
    return order.compare(u"Codigo"_s, Qt::CaseInsensitive) == 0 ? u"Codigo"_s : u"Descricao"_s;
}

// `Giro` opened in the chosen order.
void openGiroOrdered(TMenuRelatorio& centre)
{
    // Opened without an order first; the chosen one is then set on the open dataset.
    openDatasetOrdered(centre, u"Giro"_s, {});
    if (db::Query* q = centre.data().dataset(u"Giro"_s))
        centre.SetaOrdem(*q, u"Giro"_s, giroOrder(centre));
}

} // namespace

// The turnover form over `Giro`, under the report's labels.
void printTurnoverForm(TMenuRelatorio& centre, GiroLabels labels, const QString& subtitle)
{
    shell::HubContext& hub = centre.hub();
    bool ok = false;
    // A decimals setting that is not a whole number falls back to two places.
    const int places = shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt(&ok);
    labels.places = ok ? places : 2;
    LineForm f = analiseGiro(centre.data(), stockFormShading(hub), labels);
    centre.DuracaoRelatorio();
    previewStockForm(centre, f, subtitle);
}

void RelGiro(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.MudaTitulo(u"Análise de Giro"_s);
    centre.setSteps(0, 8);
    // The minimum stock is written only when this option is ticked; otherwise the report leaves
    // the register as it is.
    const bool updateMinimum = checkedItemsOf(centre, u"CbEstilo"_s).contains(u"Atualizar Estoque mínimo"_s);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    const QString giro = centre.run().create(u"giro"_s);
    const int months = centreMonths(centre);
    centre.setSteps(1, 8);
    const QString whereEstoque = centre.filter().whereEstoqueSemOrdem;
    fillProductTurnover(hub, centre.run(), giro, whereEstoque, centre.filter().filtroDetalhe, months);
    centre.setSteps(6, 8);
    // Has to follow the filling, which provides the averages. The stock condition counts as
    // limited to companies when the word Empresa occurs in it, in any case of letters.
    if (updateMinimum)
        updateMinimumStock(hub, giro, whereEstoque, whereEstoque.contains(u"Empresa"_s, Qt::CaseInsensitive));
    openGiroOrdered(centre);
    GiroLabels form;
    form.title = u"Análise de Giro"_s;
    form.description = u"Descrição"_s;
    // The form gets the same divisor as the fill, so its averages agree with the stored ones.
    form.averageDivisor = months;
    printTurnoverForm(centre, form, centre.filter().textoFiltro);
    centre.Restaurar();
}

void RelGiroCliente(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.setSteps(0, 70);
    centre.MudaTitulo(u"Análise de Giro por Cliente"_s);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    const QString giro = centre.run().create(u"giro"_s);
    const int months = centreMonths(centre);
    CustomerTurnoverSelection sel;
    sel.filtroDetalhe = centre.filter().filtroDetalhe;
    sel.whereEstoque = centre.filter().whereEstoqueSemOrdem;
    sel.seller = boxText(centre, u"CbFuncionarioEstoque"_s);
    sel.supplier = boxText(centre, u"CbFornecedorEstoque"_s);
    sel.customer = boxText(centre, u"CbClienteEstoque"_s);
    fillCustomerTurnover(hub, centre.run(), giro, sel, months);
    centre.setSteps(60, 70);
    openGiroOrdered(centre);
    // The captions follow the borrowed columns: the code column shows the seller and the
    // description shows the customer. The balance caption is cleared because fillCustomerTurnover
    // writes no balance.
    GiroLabels form;
    form.title = u"Análise de Giro por Cliente"_s;
    form.code = u"Vendedor"_s;
    form.description = u"Nome do Cliente"_s;
    form.unit = u"Qtde"_s;
    form.wholeNumbers = true;
    form.balance.clear();
    form.averageDivisor = months;
    printTurnoverForm(centre, form, centre.filter().textoFiltro);
    centre.Restaurar();
}

void RelSugestaoCompraSintetico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    const int days = int(shell::ParseIntegerText(boxText(centre, u"A"_s)));
    // Checked before the filter runs and the work table is created. The focus is moved first,
    // since the abort leaves the routine.
    if (days <= 0) {
        ui::ShowMessageBox(u"Defina primeiro a quantidade de Dias Para a Sugestão de Compra !!!"_s, u"Atenção"_s,
                           u"OK"_s, 0, ui::clYellow);
        if (auto* a = centre.findChild<QLineEdit*>(u"A"_s))
            a->setFocus();
        ui::quietAbort();
    }
    centre.setSteps(0, 8);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString giro = centre.run().create(u"giro"_s);
    const QDate start = centreDate(centre, u"InicioMovimento"_s), end = centreDate(centre, u"FimMovimento"_s);
    // Both ends count: 1 to 30 June is 29 days apart and gives 30. A missing date gives 0, and
    // with 0 or a negative number the average is 0.
    const int periodDays = start.isValid() && end.isValid() ? int(start.daysTo(end)) + 1 : 0;
    const auto* positive = centre.findChild<QWidget*>(u"CkSaldo"_s);
    // A hidden box does not count, even when it is still ticked from another title.
    const bool positiveOnly = positive && positive->isVisible() && isChecked(centre, u"CkSaldo"_s);
    centre.MudaTitulo(u"Sugestão de Compra - Histórico"_s);
    fillPurchaseSuggestion(hub, centre.run(), giro, centre.filter().whereEstoqueSemOrdem, centre.filter().filtroDetalhe,
                           days, periodDays, positiveOnly);
    centre.setSteps(7, 8);
    openGiroOrdered(centre);
    // The same form is relabelled for this report, because MediaAtu holds a daily average and
    // Total the suggested quantity.
    GiroLabels form;
    form.title = u"Sugestão de Compra"_s;
    form.description = u"Descrição"_s;
    form.average = u"Média dia"_s;
    form.total = u"Sugestão"_s;
    form.totals = false;
    printTurnoverForm(centre, form, centre.filter().textoFiltro + u" Dias="_s + QString::number(periodDays));
    centre.Restaurar();
}

void RelSugestaoCompraAnalitico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.setRows(0, 10);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    const int months = centreMonths(centre);
    const QDate start = centreDate(centre, u"InicioMovimento"_s), end = centreDate(centre, u"FimMovimento"_s);
    // Either side may be open: a date that cannot be read simply adds no condition.
    QStringList period;
    if (start.isValid())
        period << u"Data>="_s + db::quote(start.toString(u"yyyy-MM-dd"_s));
    // The time is added so that lines entered during the last day are included.
    if (end.isValid())
        period << u"Data<="_s + db::quote(end.toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s);
    centre.MudaTitulo(u"Sugestão de Compra - Histórico"_s);
    // "1=1" stands in when neither date is given, as the period goes between parentheses that may
    // not be empty. These conditions serve the bought quantities; the moved ones use the line
    // filter.
    fillAnalyticSuggestion(hub, centre.run(), centre.filter().whereEstoqueSemOrdem, centre.filter().filtroDetalhe,
                           centre.filter().filtroEmpresaDetalhe, period.isEmpty() ? u"1=1"_s : period.join(u" and "_s), months);
    centre.setRows(9, 10);
    centre.data().ordering = giroOrder(centre);
    openDatasetOrdered(centre, u"EstoqueTmp"_s, giroOrder(centre));
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Análise de Giro Analítica"_s, u"1N"_s);
    centre.Restaurar();
}

} // namespace reports::internal
