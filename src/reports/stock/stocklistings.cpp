// The loyalty-card invoice of the stock tab, the sales between companies
// and the listings: external stock, serials, validity, entries and the
// price update.
#include "platform/db/query.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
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
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace reports::internal {

// Fills and prints seven stock-tab reports. Each Rel method has the centre build its filter with
// FiltroEstoque, hands the resulting SQL conditions to a fill function, then opens the filled run
// table, prints it and calls Restaurar. The fill functions do their work in SQL, inserting into
// tables obtained from RunTables, so the filter must exist before filling and the table must be
// filled before it is opened. Three reports build a LineForm from grouped tables for
// previewStockForm, the other four go through ImpressaoGenerica. The run tables have
// general-purpose columns, so a column often carries something other than its name says.
QString ledgerOfDocument(const QString& ledger, const QString& header)
{
    // The ledger holds a document either under its bare number or with a dash and a suffix. For
    // 1050 this accepts "1050" and "1050-2" but not "10501", because the dash is part of the
    // pattern. The outer parentheses keep the "or" together when the caller joins the text with
    // "and".
    const auto same = [&](const QString& number) {
        return u"("_s + ledger + u".Documento="_s + number + u" or "_s + ledger + u".Documento like concat("_s + number
               + u",'-%'))"_s;
    };
    // The invoice number is tried only when it is not blank. Without that test an empty NF would
    // match ledger rows with an empty Documento, and the pattern would become '-%'.
    return u"("_s + same(header + u".Numero"_s) + u" or (coalesce("_s + header + u".NF,'')<>'' and "_s
           + same(header + u".NF"_s) + u"))"_s;
}


// ------------------------------------------------------------------ loyalty invoice

void fillLoyaltyInvoice(shell::HubContext& hub, RunTables& run, const QString& whereMovimento, int billingDay,
                        const QString& cardForm)
{
    // Writes one row per billed line to moviment, then one row per customer to movitot. Descricao
    // holds the customer and Nome the text of the item, which is why the totals further down group
    // by Descricao.
    auto& sql = hub.sql();
    const QString moviment = run.create(u"moviment"_s);
    const QString movitot = run.create(u"movitot"_s);
    // Both pairs append to the same moviment table, so a customer's sales and service orders end
    // up on one invoice. The kind test is the same for both headers.
    for (const MovementSource& s : QList<MovementSource>{{"venda", "vendadet"}, {"os", "osdet"}}) {
        const QString header = QString::fromLatin1(s.header), lines = QString::fromLatin1(s.lines);
        // Sales and service orders of card holders billed on the day, with
        // a ledger row of the document paid by the card; the goods handed
        // back in an exchange and the lines struck out are not billed.
        const QString headers =
            u"select h.Numero,h.Empresa,h.Cliente,h.Data from "_s + header + u" h"_s
            + whereAlso(whereMovimento,
                        data::kindIn({data::MovementKind::Venda, data::MovementKind::OS}, u"h.Tipo")
                            + u" and exists (select 1 from cliente c where c.Fantasia=h.Cliente and "
                              u"cast(c.Vencimento as signed)="_s
                            + QString::number(billingDay)
                            + u") and exists (select 1 from recpag r where r.Cliente=h.Cliente and r.Empresa=h.Empresa and "
                              u"r.FormaPagamento="_s
                            + db::quote(cardForm) + u" and "_s + ledgerOfDocument(u"r"_s, u"h"_s) + u")"_s);
        // The ledger and the customer are tested with "exists" inside the derived table x rather
        // than joined, so a document with several matching ledger rows still yields each of its
        // lines once. A line's own detailed text, when filled, takes precedence over its plain
        // description.
        sql.ExecNetworkSql(u"insert into "_s + moviment
                           + u" (CodigoFornecedor,Codigo,Descricao,Nome,Data,Documento,TotalVenda,QtdeEntrada) select "
                             u"d.CodigoFornecedor,d.Codigo,x.Cliente,if(coalesce(d.Detalhada,'')<>'',d.Detalhada,d.Descricao),"
                             u"x.Data,d.Numero,d.Total,d.Qtde from ("_s
                           + headers + u") x join "_s + lines + u" d on d.Numero=x.Numero and d.Empresa=x.Empresa where "_s
                           + data::linesMovingStock(u"d.tipo"));
    }
    // Has to run after both sources are in moviment, as it sums what is there: two lines of 30.00
    // and 20.00 for one customer become a single row with ValorSaida 50.00.
    sql.ExecNetworkSql(u"insert into "_s + movitot + u" (Descricao,QtdeEntrada,ValorSaida) select Descricao,sum(QtdeEntrada),"
                                                     u"sum(TotalVenda) from "_s
                       + moviment + u" group by Descricao"_s);
}

// The due date plays two parts: its text is printed on the invoice, and its first two characters
// select the customers whose Vencimento is that day. "15/03/2024" bills the customers with day 15,
// whatever the month.
void RelFaturaFidelidadeEstoque(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    auto* due = centre.findChild<QLineEdit*>(u"EdFaturaVencimento"_s);
    const QString vencimento = due ? due->displayText() : QString();
    const auto* tabs = centre.findChild<QTabWidget*>(u"Rel"_s);
    // The date is checked only while its box is showing and the stock tab is the current one; a
    // missing tab widget counts as the stock tab being current.
    if (due && due->isVisibleTo(&centre) && (!tabs || tabs->currentWidget() == centre.stockTab()))
        shell::ValidateDateText(vencimento, u"a data do Vencimento da Fatura Fidelidade"_s, due);
    centre.setSteps(0, 3);
    centre.FiltroEstoque(u"abrir"_s, {});
    fillLoyaltyInvoice(hub, centre.run(), centre.filter().whereMovimento,
                       int(shell::ParseIntegerText(vencimento.left(2))),
                       shell::cfg::get(hub.settings, shell::cfg::FormaPagFidelidade));
    centre.setSteps(3, 3);
    centre.DuracaoRelatorio();
    TRelArquivos& data = centre.data();
    // MoviTot supplies the outer groups, one per customer, and Moviment the lines inside them, so
    // both must be complete before groupsOf reads them.
    openDatasetOrdered(centre, u"MoviTot"_s, u"Descricao"_s);
    LineForm f = faturaFidelidade(groupsOf(data, u"MoviTot"_s, u"Moviment"_s),
                                  boxText(centre, u"InicioMovimento"_s) + u" até "_s + boxText(centre, u"FimMovimento"_s),
                                  vencimento);
    previewStockForm(centre, f, {});
    centre.Restaurar();
}

// ------------------------------------------------------------------ between companies

void fillSalesBetweenCompanies(shell::HubContext& hub, RunTables& run, const QString& filtroDetalhe,
                               const QString& whereEstoqueSemOrdem, const QStringList& companySlots)
{
    // Produces one moviment row per product, with four columns for each of six company slots, and
    // one movitot row per product group. The slot order is that of companySlots, and
    // vendaEntreEmpresa receives the same list, so the two must stay aligned.
    auto& sql = hub.sql();
    const QString moviment = run.create(u"moviment"_s);
    const QString movitot = run.create(u"movitot"_s);
    // Each line counts for the company whose stock it moved; quotes never.
    const QString detail = filtroDetalhe.trimmed().isEmpty() ? u"Tipo<>'3'"_s : u"("_s + filtroDetalhe + u") and Tipo<>'3'"_s;
    // S is the company whose stock the line moved: EmpresaBaixa when filled, otherwise the line's
    // own Empresa. A line of company 1 with EmpresaBaixa 2 therefore counts in the slot of company
    // 2. The later steps compare and join on S, not on Empresa.
    const QString lines = linesOf(hub, saleSources(),
                                  u"d.Codigo,d.Descricao,d.Qtde,coalesce(nullif(d.EmpresaBaixa,''),d.Empresa) as S,"
                                  u"h.tipo as h_tipo,h.Numero as h_Numero"_s,
                                  detail);
    // Leaves the text ready for one more condition, whether or not the product filter is empty. It
    // is used inside an "exists" on an unaliased estoque, where the filter's bare column names
    // resolve to that inner table instead of clashing with d and e.
    const QString stock = whereEstoqueSemOrdem.trimmed().isEmpty() ? u" where "_s : whereEstoqueSemOrdem + u" and "_s;
    QStringList columns{u"Codigo"_s, u"Descricao"_s, u"Grupo"_s}, values{u"d.Codigo"_s, u"min(d.Descricao)"_s,
                                                                         u"min(coalesce(e.Grupo,''))"_s};
    // The names in columns and the expressions in values are matched by position, so they must be
    // added in the same order and number. An unused slot compares S with null, which is never
    // true: its company column becomes null and its three figures 0. With two companies chosen,
    // slots 3 to 6 are filled that way.
    for (int k = 1; k <= 6; ++k) {
        const QString n = QString::number(k);
        const QString company = k <= companySlots.size() ? db::quote(companySlots[k - 1]) : u"null"_s;
        const QString mine = u"d.S="_s + company;
        columns << u"Empresa"_s + n << u"EmpCp"_s + n << u"EmpVn"_s + n << u"EmpSd"_s + n;
        // In order: the company if it has at least one line of the product, the quantity of kinds
        // 2, 4 and F, the quantity of the remaining kinds, and the stock balance. The balance uses
        // max because the joined estoque row repeats for each line: a balance of 10 over three
        // lines must stay 10, where sum would give 30.
        values << u"if(sum("_s + mine + u")>0,"_s + company + u",null)"_s
               << u"sum(if("_s + mine + u" and d.h_tipo in ('2','4','F'),coalesce(d.Qtde,0),0))"_s
               << u"sum(if("_s + mine + u" and d.h_tipo not in ('2','4','F'),coalesce(d.Qtde,0),0))"_s
               << u"coalesce(max(if("_s + mine + u",e.Saldo,null)),0)"_s;
    }
    // The inner join with estoque drops products not registered in the company S, and the h_Numero
    // test drops lines without a header number. Description and group are taken with min because
    // the grouping is by Codigo alone, across companies.
    sql.ExecNetworkSql(u"insert into "_s + moviment + u" ("_s + columns.join(u","_s) + u") select "_s + values.join(u","_s)
                       + u" from "_s + lines + u" d join estoque e on e.Codigo=d.Codigo and e.Empresa=d.S where d.h_Numero "
                                               u"is not null and exists (select 1 from estoque"_s
                       + stock + u"estoque.Codigo=d.Codigo and estoque.Empresa=d.S) group by d.Codigo"_s);
    // Here too totals and sums are paired by position, one triple for each slot.
    QStringList vn, sd, totals, sums;
    for (int k = 1; k <= 6; ++k) {
        const QString n = QString::number(k);
        vn << u"EmpVn"_s + n;
        sd << u"EmpSd"_s + n;
        totals << u"EmpTotCp"_s + n << u"EmpTotVn"_s + n << u"EmpTotSd"_s + n;
        sums << u"sum(EmpCp"_s + n + u")"_s << u"sum(EmpVn"_s + n + u")"_s << u"sum(EmpSd"_s + n + u")"_s;
    }
    // Adds the slots across each product row. This works because the insert above writes 0 rather
    // than null for unused slots; a single null would make the whole sum null. It must precede the
    // group totals, which sum QtdeSaida and Saldo.
    sql.ExecNetworkSql(u"update "_s + moviment + u" set QtdeSaida="_s + vn.join(u"+"_s) + u",Saldo="_s + sd.join(u"+"_s));
    // The group is written to both Grupo and Descricao, since the report opens MoviTot ordered by
    // Descricao.
    sql.ExecNetworkSql(u"insert into "_s + movitot + u" (Grupo,Descricao,"_s + totals.join(u","_s)
                       + u",QtdeSaida,Saldo) select Grupo,Grupo,"_s + sums.join(u","_s) + u",sum(QtdeSaida),sum(Saldo) from "_s
                       + moviment + u" group by Grupo"_s);
}

void RelVendaEntreEmpresa(TMenuRelatorio& centre)
{
    centre.FiltroEstoque(u"abrir"_s, {});
    centre.setSteps(0, 6);
    centre.MudaTitulo(u"Análise de Venda entre Empresas - Histórico"_s);
    // The table and the form have six company slots, so the checked list is cut to its first six
    // items.
    const QStringList companySlots = checkedItemsOf(centre, u"CbEmpresaEstoque"_s).mid(0, 6);
    fillSalesBetweenCompanies(centre.hub(), centre.run(), centre.filter().filtroDetalhe,
                              centre.filter().whereEstoqueSemOrdem, companySlots);
    centre.setSteps(6, 6);
    openDatasetOrdered(centre, u"MoviTot"_s, u"Descricao"_s);
    LineForm f = vendaEntreEmpresa(groupsOf(centre.data(), u"MoviTot"_s, u"Moviment"_s), companySlots);
    centre.DuracaoRelatorio();
    previewStockForm(centre, f, centre.filter().textoFiltro);
    centre.Restaurar();
}

// ------------------------------------------------------------------ listings

void fillExternalStockSales(shell::HubContext& hub, RunTables& run, const QString& whereMovimento)
{
    // Writes one row per sale. CodigoFornecedor carries the seller, InscricaoEstadual the payment
    // form and Descricao the company and number of the exit document, such as "2 1050". The
    // payment form comes from the matching ledger row with the lowest Recno, or is blank when
    // there is none, so a sale with several instalments is still listed once.
    const QString moviment = run.create(u"moviment"_s);
    // Only sales naming an internal exit document.
    const QString where = whereAlso(whereMovimento, data::numberKindIn({data::MovementKind::SaidaInterno}, u"v.destinatario"));
    hub.sql().ExecNetworkSql(
        u"insert into "_s + moviment
        + u" (Empresa,Data,Numero,Nome,ValorEntrada,CodigoFornecedor,InscricaoEstadual,Descricao) select v.Empresa,v.Data,"
          u"v.Numero,v.Cliente,v.Total,v.Vendedor,coalesce((select r.FormaPagamento from recpag r where r.Empresa=v.Empresa "
          u"and r.Cliente=v.Cliente and "_s
        + ledgerOfDocument(u"r"_s, u"v"_s)
        + u" order by r.Recno limit 1),''),concat(coalesce((select x.Empresa from venda x where x.Numero=v.Destinatario "
          u"limit 1),''),' ',coalesce(v.Destinatario,'')) from venda v"_s
        + where);
}

void RelEstoqueExterno(TMenuRelatorio& centre)
{
    centre.MudaTitulo(u"Relatório de Vendas de estoque externo"_s);
    centre.FiltroEstoque({}, {});
    fillExternalStockSales(centre.hub(), centre.run(), centre.filter().whereMovimento);
    centre.DuracaoRelatorio();
    openDatasetOrdered(centre, u"Moviment"_s, u"Data"_s);
    ImpressaoGenerica(centre, u"EstoqueExterno"_s, u"1N"_s);
    centre.Restaurar();
}

void fillSerialListing(shell::HubContext& hub, RunTables& run, const QString& whereMovimento,
                       const QString& whereEstoqueSemOrdem)
{
    // The unique key has to be in place before the insert: "insert ignore" then discards the later
    // rows of a serial, and the final "order by" decides which one comes first and stays. Dropping
    // either the key or the ordering would change which document a serial shows.
    auto& sql = hub.sql();
    const QString moviment = run.create(u"moviment"_s);
    // Each serial once, at its first product and document.
    sql.ExecNetworkSql(u"alter table "_s + moviment + u" add unique key serial (Empresa,CodigoFornecedor)"_s);
    // The movement filter is applied in a derived table, where venda is the sole table, so its
    // bare column names cannot become ambiguous with those of the tables joined below. An empty
    // filter simply selects the whole of venda.
    const QString documents = u"(select * from venda"_s + whereMovimento + u")"_s;
    // A serial is shown with its purchase where one is recorded: the seriecp row with the lowest
    // Recno gives the number, and the venda row it points to gives date and invoice. Without a
    // seriecp row, all three come from the document h. Without that venda row, date and invoice
    // come from h while the number remains the one in seriecp. Grupo holds the expiry date as
    // dd/mm/yyyy text.
    sql.ExecNetworkSql(
        u"insert ignore into "_s + moviment
        + u" (Empresa,CodigoFornecedor,QtdeEntrada,Codigo,Descricao,ValorEntrada,Documento,Data,NF,Grupo) select "
          u"s.Empresa,s.CodigoBarra,1,d.Codigo,d.Descricao,e.PrecoCompra,coalesce(c.Numero,h.Numero),"
          u"if(c.Numero is null or p.Numero is null,h.Data,p.Data),if(c.Numero is null or p.Numero is null,h.NF,p.NF),"
          u"(select date_format(l.Validade,'%d/%m/%Y') from validade l where l.Codigo=d.Codigo and "
          u"l.NumeroSerie=s.CodigoBarra order by l.Recno limit 1) from "_s
        + documents
        + u" h join vendadet d on d.Empresa=h.Empresa and d.Numero=h.Numero join estoque e on e.Codigo=d.Codigo and "
          u"e.Empresa=d.Empresa join serie s on s.Empresa=d.Empresa and s.Codigo=d.Codigo left join seriecp c on "
          u"c.Recno=(select min(c2.Recno) from seriecp c2 where c2.Codigo=s.Codigo and c2.CodigoBarra=s.CodigoBarra) "
          u"left join venda p on p.Empresa=c.Empresa and p.Numero=c.Numero where "_s
        + inRegister(whereEstoqueSemOrdem) + u" order by h.Data,h.Numero,d.Recno,s.Recno"_s);
}

void RelEstoqueSerial(TMenuRelatorio& centre)
{
    centre.MudaTitulo(u"Gerando Relação de Produtos por Serial"_s);
    centre.FiltroEstoque(u"abrir"_s, {});
    fillSerialListing(centre.hub(), centre.run(), centre.filter().whereMovimento, centre.filter().whereEstoqueSemOrdem);
    centre.DuracaoRelatorio();
    centre.data().open(u"Moviment"_s);
    ImpressaoGenerica(centre, u"Produtos por Serial"_s, u"1N"_s);
    centre.Restaurar();
}

namespace {

// The run's `entsint`: the columns of a document as the entry lists read them.
QString entryTable(RunTables& run, const QString& where)
{
    // The condition is appended straight after the table name, so it must start with a blank and
    // may be any tail of a select. The aliases become the column names of the new table, which the
    // listings insert into and order by. Both callers treat an empty returned name as nothing to
    // fill.
    return run.createAs(u"entsint"_s, u"select Numero as documento,data,nf,total,cupomfiscal as lote,placa as numeroserie,"
                                      u"descontototal as desconto,cliente as fornecedor,tipo,destinatario from venda"_s
                                          + where);
}

} // namespace

void fillValidityListing(shell::HubContext& hub, RunTables& run, const QString& start, const QString& end,
                         const QString& whereEstoqueSemOrdem)
{
    // "limit 0,0" copies the columns of the entry table without any rows. The product data then
    // borrows them: Fornecedor holds the description, documento the product code, total the
    // balance and desconto the purchase price. The start and end texts go into the SQL as they
    // are, so the caller must pass complete SQL date values; both ends are included.
    const QString entsint = entryTable(run, u" limit 0,0"_s);
    if (entsint.isEmpty())
        return;
    // A lot without expiry matches no period.
    hub.sql().ExecNetworkSql(u"insert into "_s + entsint
                             + u" (Fornecedor,documento,data,lote,numeroserie,total,desconto) select e.Descricao,d.Codigo,"
                               u"d.Validade,d.Lote,d.NumeroSerie,d.Saldo,e.PrecoCompra from validade d join estoque e on "
                               u"e.Codigo=d.Codigo and e.Empresa=d.Empresa where d.Validade>="_s
                             + start + u" and d.Validade<="_s + end + u" and "_s + inRegister(whereEstoqueSemOrdem));
}

void RelValidadeProduto(TMenuRelatorio& centre)
{
    centre.MudaTitulo(u"Gerando Validade de Produto"_s);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    fillValidityListing(centre.hub(), centre.run(), shell::FormatSqlDate(boxText(centre, u"InicioMovimento"_s)),
                        shell::FormatSqlDate(boxText(centre, u"FimMovimento"_s)), centre.filter().whereEstoqueSemOrdem);
    centre.DuracaoRelatorio();
    // The chosen ordering is a caption and has to be mapped to the borrowed columns: "Descrição"
    // sorts by fornecedor, where the description was stored, "Data" by data, and anything else by
    // documento, the product code.
    const QString order = centre.data().ordering;
    openDatasetOrdered(centre, u"EntSint"_s,
                       order == u"Descrição"_s ? u"fornecedor"_s : order == u"Data"_s ? u"data"_s : u"documento"_s);
    ImpressaoGenerica(centre, u"Validade de Produtos"_s, u"1N"_s);
    centre.Restaurar();
}

void fillEntryListing(shell::HubContext& hub, RunTables& run, const QString& whereMovimento)
{
    // The rows are copied first and then relabelled, so the updates touch the run's own table and
    // leave venda unchanged. An empty filter copies every document.
    const QString entsint = entryTable(run, whereMovimento);
    if (entsint.isEmpty())
        return;
    // A readable kind for purchases, returns and internal entries; the
    // others keep their own `destinatario`.
    for (const auto& [kind, text] :
         {std::pair{u"2"_s, u"Compra"_s}, {u"7"_s, u"Devolução"_s}, {u"4"_s, u"Ent.Interna"_s}})
        hub.sql().ExecNetworkSql(u"update "_s + entsint + u" set Destinatario="_s + db::quote(text) + u" where Tipo="_s
                                 + db::quote(kind));
}

void RelEntradaSintetica(TMenuRelatorio& centre)
{
    centre.MudaTitulo(u"Gerando Entrada de Estoque Sintética"_s);
    centre.setSteps(0, 6);
    centre.FiltroEstoque(u"nao abrir"_s, {});
    fillEntryListing(centre.hub(), centre.run(), centre.filter().whereMovimento);
    centre.setSteps(6, 6);
    centre.DuracaoRelatorio();
    // The ordering caption serves as a column name once its accents are removed, as "Descrição"
    // would become "Descricao". A caption offered for this report must therefore match an entsint
    // column; with none chosen, documento is used.
    const QString order = shell::RemoveAccents(centre.data().ordering);
    openDatasetOrdered(centre, u"EntSint"_s, order.isEmpty() ? u"documento"_s : order);
    ImpressaoGenerica(centre, u"Entrada de Estoque Sintética"_s, u"1N"_s);
    centre.Restaurar();
}

void fillPriceUpdateListing(shell::HubContext& hub, RunTables& run, const QString& whereMovimento)
{
    // Fills sangria with one row per document and moviment with its items. Both tables are created
    // before the loop, so that the two sources add to the same pair.
    auto& sql = hub.sql();
    const QString sangria = run.create(u"sangria"_s);
    const QString moviment = run.create(u"moviment"_s);
    for (const MovementSource& s : QList<MovementSource>{{"movihst", "dethst"}, {"venda", "vendadet"}}) {
        const QString header = QString::fromLatin1(s.header), lines = QString::fromLatin1(s.lines);
        // A source is skipped unless both its header and its line table exist, so a database
        // without the history tables still lists the venda documents.
        if (!networkTableExists(hub, header) || !networkTableExists(hub, lines))
            continue;
        // The same filter text runs against either header table, so it may use only columns that
        // movihst and venda share. As a derived table it also keeps those names apart from the
        // joined ones.
        const QString documents = u"(select * from "_s + header + whereMovimento + u")"_s;
        // A document without invoice shows its own number.
        sql.ExecNetworkSql(u"insert into "_s + sangria
                           + u" (Documento,NotaFiscal,Cliente,Data) select h.Numero,if(trim(coalesce(h.NF,''))='',h.Numero,"
                             u"h.NF),h.Cliente,h.Data from "_s
                           + documents + u" h"_s);
        // The product columns stay empty for a product not registered in
        // the item's company.
        sql.ExecNetworkSql(
            u"insert into "_s + moviment
            + u" (Documento,Codigo,Descricao,Unidade,CodigoFornecedor,Lucro,Grupo,PrecoCusto,CP,TotalCusto,OS,PrecoVenda,VN,"
              u"TotalVenda,PD,InscricaoEstadual) select d.Numero,d.Codigo,d.Descricao,d.Unidade,e.CodigoFornecedor,"
              u"e.MargemLucro,e.Unidade,e.PrecoCusto,e.PrecoCusto,e.PrecoCustoAntigo,e.PrecoCustoAntigo,e.PrecoVenda,"
              u"e.PrecoVenda,e.PrecoRevenda,e.PrecoRevenda,concat(convert(replace(replace(replace(format("
              u"coalesce(d.Qtde,0),2),',','#'),'.',','),'#','.') using latin1),' ',coalesce(e.Unidade,'')) from "_s
            + documents + u" h join "_s + lines
            + u" d on d.Empresa=h.Empresa and d.Numero=h.Numero left join estoque e on e.Codigo=d.Codigo and "
              u"e.Empresa=d.Empresa"_s);
    }
}

void RelListagemAtualizacao(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.FiltroEstoque(u"abrir"_s, {});
    centre.setSteps(0, 4);
    centre.MudaTitulo(u"Listagem de Atualização de Preços - Histórico"_s);
    fillPriceUpdateListing(hub, centre.run(), centre.filter().whereMovimento);
    centre.setSteps(4, 4);
    centre.DuracaoRelatorio();
    // As in the entry listing, the caption without accents is used as the column name, here one of
    // sangria, with Documento as the default.
    const QString order = shell::RemoveAccents(centre.data().ordering);
    openDatasetOrdered(centre, u"Sangria"_s, order.isEmpty() ? u"Documento"_s : order);
    // The headings of the two price columns come from the settings, so they follow the names
    // configured for the sale and resale prices.
    AtualizaPrecoCaptions captions;
    captions.precoVenda = shell::cfg::get(hub.settings, shell::cfg::NomePrecoVenda);
    captions.precoRevenda = shell::cfg::get(hub.settings, shell::cfg::NomePrecoRevenda);
    LineForm f = atualizaPreco(groupsOf(centre.data(), u"Sangria"_s, u"Moviment"_s), captions);
    previewStockForm(centre, f, centre.filter().textoFiltro + u" ( "_s + shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario) + u" )"_s);
    centre.Restaurar();
}

} // namespace reports::internal
