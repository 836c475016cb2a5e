// Profit by company: the period's payments, internal entries and exits and
// the receipts, each receipt shared among the companies that supplied what
// its document sold, one entry per share.
#include "data/ledger.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/salesreports.h"
#include "reports/stock/stockanalysis.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

// Each pair names the header table first and the table of its lines second.
QList<MovementSource> saleSources()
{
    return {{"movihst", "dethst"}, {"oshst", "osdethst"}, {"venda", "vendadet"}, {"os", "osdet"}};
}

// Gives a condition on the named kind column that holds for sales, customer orders and service
// orders.
QString soldLines(QStringView column)
{
    return data::kindIn({data::MovementKind::Venda, data::MovementKind::Pedido, data::MovementKind::OS}, column);
}

// Builds one parenthesised union over the sources, to be used as a derived table. In the columns
// asked for, d stands for the line and h for its document header.
QString linesOf(shell::HubContext& hub, const QList<MovementSource>& sources, const QString& columns,
                const QString& filtroDetalhe, const QString& whereMovimento)
{
    QStringList parts;
    for (const MovementSource& s : sources) {
        const QString header = QString::fromLatin1(s.header), lines = QString::fromLatin1(s.lines);
        // A source counts only when both its tables exist, since naming a missing one would make
        // the whole union fail.
        if (!networkTableExists(hub, header) || !networkTableExists(hub, lines))
            continue;
        // The line filter runs in an inner select on the lines table alone, so its bare column
        // names cannot clash with the header's. Src records which header table a row came from.
        // The closing "where 1=1" lets the document condition be appended with "and"; that
        // condition must bring its own "where", because it is placed straight after the table name
        // in the exists select.
        QString part = u"select '"_s + header + u"' as Src,"_s + columns + u" from (select * from "_s + lines
                       + (filtroDetalhe.trimmed().isEmpty() ? QString() : u" where "_s + filtroDetalhe) + u") d left join "_s
                       + header + u" h on h.Numero=d.Numero and h.Empresa=d.Empresa where 1=1"_s;
        // The document condition names the header's columns bare: inside
        // its own select they resolve to the header table.
        if (!whereMovimento.trimmed().isEmpty())
            part += u" and exists (select 1 from "_s + header + u" "_s + whereMovimento + u" and "_s + header
                    + u".Numero=d.Numero and "_s + header + u".Empresa=d.Empresa)"_s;
        parts << part;
    }
    if (parts.isEmpty())
        return u"(select "_s + columns + u" from vendadet d left join venda h on 1=0 where 1=0)"_s;
    return u"("_s + parts.join(u" union all "_s) + u")"_s;
}

namespace {

// "(first)    (second)" for payments, five blanks for every other entry.
QString entryHistory(const QString& first, const QString& second, int blanks)
{
    // concat gives null as soon as one argument is null, hence the coalesce on both parts: a first
    // part of Ana with a null second part gives "(Ana)     ()" with five blanks. The text is cut
    // to 120 characters.
    return u"left(concat('(',coalesce("_s + first + u",''),')"_s + QString(blanks, u' ') + u"(',coalesce("_s + second
           + u",''),')'),120)"_s;
}

} // namespace

// Fills three work tables in a fixed order: analitic gets the single entries, totanali sums them
// by company, analitic then gets its subtotal rows, and movitot gets one row per requested company
// from totanali. The dates go into the SQL as they stand, so they must arrive as finished SQL
// literals; the company names are quoted here.
void fillCompanyProfit(shell::HubContext& hub, RunTables& run, const QString& start, const QString& end,
                       const QStringList& companies)
{
    auto& sql = hub.sql();
    const QString analitic = run.create(u"analitic"_s);
    const QString totanali = run.create(u"totanali"_s);
    const QString movitot = run.create(u"movitot"_s);
    // The selects that follow this prefix must supply six values in this order. Placa carries the
    // category and Vendedor the company, and the totals below group and classify on those two
    // columns.
    const QString entry = u"insert into "_s + analitic + u" (Placa,Vendedor,Documento,DataPagamento,Pago,Historico) "_s;
    // Both end dates belong to the period, as between includes its limits.
    const QString period = u" between "_s + start + u" and "_s + end;
    // Payments, internal entries (expenses) and internal exits (revenues).
    sql.ExecNetworkSql(entry + u"select '-Financeiro',empresa,documento,datapagamento,valorreal,"_s
                       + entryHistory(u"cliente"_s, u"historico"_s, 4) + u" from recpag where datapagamento"_s + period
                       + u" and tipo in ("_s + db::quote(data::ledger::Paid) + u","_s + db::quote(data::ledger::CommissionPaid)
                       + u") and tipolancamento in ("_s + db::quote(data::ledger::Normal) + u","_s
                       + db::quote(data::ledger::Distributed) + u")"_s);
    // The minus in the category decides the sign later: kind 4 counts as an expense, kind 5 as
    // revenue. The amount itself is stored as it is in both cases.
    for (const auto& [kind, category] : {std::pair{u"4"_s, u"-DespesasEI"_s}, {u"5"_s, u"ReceitasSI"_s}})
        sql.ExecNetworkSql(entry + u"select "_s + db::quote(category) + u",empresa,numero,data,total,"_s
                           + entryHistory(u"cliente"_s, u"vendedor"_s, 5) + u" from venda where data"_s + period
                           + u" and tipo="_s + db::quote(kind));

    // The receipts with the number of the document they pay (the text
    // before "-F"; none without it).
    const QString receipts = run.createAs(
        u"TabelaTemp1"_s,
        u"select if(locate('-F',documento)>0,left(documento,locate('-F',documento)-1),null) as numero,empresa,"
        u"coalesce(valorreal,0) as v from recpag where DataPagamento"_s
            + period + u" and Tipo="_s + db::quote(data::ledger::Received) + u" and coalesce(TipoLancamento,'')<>"_s
            + db::quote(data::ledger::Distributor));
    // The receipts are stored once and then read by each insert in this block. A document
    // "1234-F1" gives the number 1234; one without "-F" gives null, which equals no document
    // number, so the joins leave that receipt out. If the table could not be made, the name is
    // empty and the block is skipped.
    if (!receipts.isEmpty()) {
        // Production orders: the margin to the order's company, each raw
        // material drawn elsewhere its part to the company it came from.
        const QString production = u" from "_s + receipts + u" r join producao p on p.Numero=r.numero and p.tipo='Z' "
                                                            u"and p.Empresa=r.empresa and p.total>0"_s;
        // The receipt is scaled by the margin's part of the order total, so a part payment brings
        // in only its part. With a total of 1000, raw materials of 300 and a receipt of 500, the
        // order's company gets 700/1000*500 = 350. The total above zero required by the join keeps
        // the division valid.
        sql.ExecNetworkSql(entry + u"select 'ReceitasOP',p.Empresa,p.Numero,p.Data,(p.total-coalesce((select sum(m.total) "
                                   u"from matprima m where m.Empresa=p.Empresa and m.Numero=p.Numero),0))/p.total*r.v,"_s
                           + entryHistory(u"p.Cliente"_s, u"p.Vendedor"_s, 5) + production);
        // Continues that example: if the 300 of material was drawn from another company, that
        // company gets 300*500/1000 = 150, and the two entries together make up the receipt of
        // 500.
        sql.ExecNetworkSql(entry + u"select 'ReceitasMatPrima',m.EmpresaBaixa,p.Numero,p.Data,m.total*r.v/p.total,"_s
                           + entryHistory(u"m.Descricao"_s, u"p.Vendedor"_s, 5) + production
                           + u" join matprima m on m.Numero=p.Numero and m.Empresa=p.Empresa and m.total>0 and "
                             u"m.EmpresaBaixa<>p.Empresa"_s);
        // Service orders: the margin after the items' cost and the
        // discount to the order's company, each item's cost share to the
        // company that supplied it.
        const QString items = u"from osdet i join estoque e on e.Codigo=i.Codigo and e.Empresa=i.EmpresaBaixa where "
                              u"i.Numero=o.Numero and i.Empresa=o.Empresa and i.total>0"_s;
        // The alias o defined here is the one the items subquery refers to, so the two strings
        // only work together in one statement. The total above zero again protects the division.
        const QString service = u" from "_s + receipts + u" r join os o on o.Numero=r.numero and "_s
                              + data::kindIn({data::MovementKind::OS}, u"o.tipo") + u" and o.Empresa=r.empresa and o.total>0"_s;
        // With an order total of 200, item costs of 80, a discount of 20 and a receipt of 100, the
        // order's company gets (200-80-20)/200*100 = 50. The description is taken from the line
        // with the highest Recno among those with a positive total, and the exists condition skips
        // orders that have no such line.
        sql.ExecNetworkSql(entry + u"select 'Telmora',o.Empresa,o.Numero,o.Data,(o.total-coalesce((select "
                                   u"sum(i.qtde*coalesce(e.PrecoCusto,0)) "_s
                           + items + u"),0)-coalesce(o.DescontoTotal,0))/o.total*r.v,"_s
                           + entryHistory(u"(select l.Descricao from osdet l where l.Numero=o.Numero and l.Empresa=o.Empresa "
                                     u"and l.total>0 order by l.Recno desc limit 1)"_s,
                                     u"o.Vendedor"_s, 5)
                           + service + u" where exists (select 1 from osdet l where l.Numero=o.Numero and "
                                       u"l.Empresa=o.Empresa and l.total>0)"_s);
        // Writes one entry per item, at cost and scaled like the margin: a cost of 80 in that
        // example gives 80*100/200 = 40 to the company in EmpresaBaixa. The joins repeat the
        // conditions of the cost sum above, so an item without a stock record in that company is
        // missing from both. Keep the two in step when changing either.
        sql.ExecNetworkSql(entry + u"select 'LucroMatPrimaEmpBx',i.EmpresaBaixa,i.Numero,o.Data,"
                                   u"i.qtde*coalesce(e.PrecoCusto,0)*r.v/o.total,"_s
                           + entryHistory(u"i.Descricao"_s, u"o.Vendedor"_s, 5) + service
                           + u" join osdet i on i.Numero=o.Numero and i.Empresa=o.Empresa and i.total>0 join estoque e on "
                             u"e.Codigo=i.Codigo and e.Empresa=i.EmpresaBaixa"_s);
        // Sales and customer orders: the whole receipt to the sale's company.
        sql.ExecNetworkSql(entry + u"select 'LucroVenda',s.Empresa,s.Numero,s.Data,r.v,"_s
                           + entryHistory(u"s.Cliente"_s, u"s.Vendedor"_s, 5) + u" from "_s + receipts
                           + u" r join venda s on s.Numero=r.numero and "_s
                           + data::kindIn({data::MovementKind::Venda, data::MovementKind::Pedido}, u"s.tipo")
                           + u" and s.Empresa=r.empresa and s.total>0"_s);
    }

    // A category that begins with "-" is an expense; the others revenues.
    sql.ExecNetworkSql(u"insert into "_s + totanali
                       + u" (Vendedor,Vendas,Pago,Comissao) select Vendedor,sum(if(Placa like '-%',0,Pago)),"
                         u"sum(if(Placa like '-%',Pago,0)),sum(if(Placa like '-%',-Pago,Pago)) from "_s
                       + analitic + u" group by Vendedor"_s);
    QStringList checked;
    for (const QString& c : companies)
        checked << db::quote(c);
    // An empty "in ()" is not valid SQL, so with no company checked the list holds a single empty
    // string and the delete removes the totals of all named companies.
    const QString inChecked = checked.isEmpty() ? u"('')"_s : u"("_s + checked.join(u","_s) + u")"_s;
    // Without the coalesce a null company would make "not in" yield null, and its row would
    // survive the delete. Only the totals are trimmed; analitic keeps the entries of unchecked
    // companies.
    sql.ExecNetworkSql(u"delete from "_s + totanali + u" where coalesce(Vendedor,'') not in "_s + inChecked);
    // Adds a subtotal per company and category. The appended "z" places it right after its entries
    // when sorted by Placa, as "-Financeiroz" follows "-Financeiro", and the leading minus is
    // kept. This must run after totanali is filled, or the subtotals would be summed again as
    // entries.
    sql.ExecNetworkSql(u"insert into "_s + analitic
                       + u" (Placa,Vendedor,Pago,Historico) select concat(Placa,'z'),Vendedor,sum(Pago),"
                         u"if(Placa like '-%','Total Despesa','Total Receita') from "_s
                       + analitic + u" group by Vendedor,Placa"_s);
    // A sum without group by returns one row even when nothing matches, so a company without
    // entries still appears, with zeros from the coalesce. Revenue of 500 and expenses of 200
    // arrive as ValorEntrada 500, ValorSaida 200 and Saldo 300.
    for (const QString& c : companies)
        sql.ExecNetworkSql(u"insert into "_s + movitot + u" (Descricao,ValorEntrada,ValorSaida,Saldo) select "_s
                           + db::quote(c) + u",coalesce(sum(Vendas),0),coalesce(sum(Pago),0),coalesce(sum(Comissao),0) from "_s
                           + totanali + u" where Vendedor="_s + db::quote(c));
}

namespace {

// Both variants fill the same work tables from the same period and companies; the flag changes
// only the titles, the dataset opened and the layout code passed to the printing.
void runCompanyProfit(TMenuRelatorio& centre, bool analytic)
{
    const QString title = analytic ? u"Lucro por Empresa Analítico"_s : u"Lucro por Empresa"_s;
    centre.MudaTitulo(analytic ? u"Gerando Lucro por Empresa Analítico"_s : u"Gerando Lucro por Empresa Sintético"_s);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    centre.setSteps(1, 6);
    // The dates are kept as typed for the caption, while the queries get them converted to SQL
    // form.
    const QString start = boxText(centre, u"InicioMovimento"_s), end = boxText(centre, u"FimMovimento"_s);
    fillCompanyProfit(centre.hub(), centre.run(), shell::FormatSqlDate(start), shell::FormatSqlDate(end),
                      checkedItemsOf(centre, u"CbEmpresaEstoque"_s));
    centre.setSteps(5, 6);
    centre.setFilterCaption(u"Período de "_s + start + u" até "_s + end);
    centre.DuracaoRelatorio();
    // The dataset is opened only after the fill, since it reads the rows written there: company
    // totals from TotAnali for the analytic report, the one-row-per-company summary from MoviTot
    // otherwise.
    if (analytic)
        openDatasetOrdered(centre, u"TotAnali"_s, u"vendedor"_s);
    else
        openDatasetOrdered(centre, u"MoviTot"_s, u"descricao"_s);
    ImpressaoGenerica(centre, title, analytic ? u"2N"_s : u"1N"_s);
    centre.Restaurar();
}

} // namespace

void RelLucroEmpresaSintetico(TMenuRelatorio& centre) { runCompanyProfit(centre, false); }
void RelLucroEmpresaAnalitico(TMenuRelatorio& centre) { runCompanyProfit(centre, true); }

// Registers the report routines under text keys that spell the function names. The key is a plain
// string, so renaming a function does not rename its key. The lambdas adapt the signatures: a
// routine is handed a second text argument, which these reports do not use.
void registerSalesReports()
{
    using C = TMenuRelatorio;
    C::registerRoutine(u"RelLucroEmpresaSintetico"_s, [](C& c, const QString&) { RelLucroEmpresaSintetico(c); });
    C::registerRoutine(u"RelLucroEmpresaAnalitico"_s, [](C& c, const QString&) { RelLucroEmpresaAnalitico(c); });
    C::registerRoutine(u"RelParticipacaoProduto"_s, [](C& c, const QString&) { RelParticipacaoProduto(c); });
    C::registerRoutine(u"RelComparativoGrupoAnalitico"_s, [](C& c, const QString&) { RelComparativoGrupoAnalitico(c); });
    C::registerRoutine(u"RelComparativoGrupoSintetico"_s, [](C& c, const QString&) { RelComparativoGrupoSintetico(c); });
    C::registerRoutine(u"RelComparativoGrupoSuperSintetico"_s,
                       [](C& c, const QString&) { RelComparativoGrupoSuperSintetico(c); });
    C::registerRoutine(u"RelVendedorFornecedor"_s, [](C& c, const QString&) { RelVendedorFornecedor(c); });
    C::registerRoutine(u"RelLucroVendaCliente"_s, [](C& c, const QString&) { RelLucroVendaCliente(c); });
    C::registerRoutine(u"RelLucroVendaFornecedor"_s, [](C& c, const QString&) { RelLucroVendaFornecedor(c); });
    C::registerRoutine(u"RelProjecaoVenda"_s, [](C& c, const QString&) { RelProjecaoVenda(c); });
    C::registerRoutine(u"RelMapaVendasSintetico"_s, [](C& c, const QString&) { RelMapaVendasSintetico(c); });
    C::registerRoutine(u"RelMapaVendasAnalitico"_s, [](C& c, const QString&) { RelMapaVendasAnalitico(c); });
    C::registerRoutine(u"RelVendaCidade"_s, [](C& c, const QString&) { RelVendaCidade(c); });
    C::registerRoutine(u"RelMaisVendido"_s, [](C& c, const QString&) { RelMaisVendido(c); });
    C::registerRoutine(u"RelFaturaFidelidadeEstoque"_s, [](C& c, const QString&) { RelFaturaFidelidadeEstoque(c); });
    C::registerRoutine(u"RelVendaEntreEmpresa"_s, [](C& c, const QString&) { RelVendaEntreEmpresa(c); });
    C::registerRoutine(u"RelEstoqueExterno"_s, [](C& c, const QString&) { RelEstoqueExterno(c); });
    C::registerRoutine(u"RelEstoqueSerial"_s, [](C& c, const QString&) { RelEstoqueSerial(c); });
    C::registerRoutine(u"RelValidadeProduto"_s, [](C& c, const QString&) { RelValidadeProduto(c); });
    C::registerRoutine(u"RelEntradaSintetica"_s, [](C& c, const QString&) { RelEntradaSintetica(c); });
    C::registerRoutine(u"RelListagemAtualizacao"_s, [](C& c, const QString&) { RelListagemAtualizacao(c); });
}

} // namespace reports::internal
