/*
 * Prints the custody lists and the delivery lists of the stock tab. Each report lets the filter be
 * set, creates tables for its run, fills them from two pairs of document and item tables, then
 * opens them as datasets and prints. The custody reports share forEachDispatchPass for their two
 * passes, while the delivery reports loop over kDeliverySources themselves. The conditions are
 * read from the centre's filter, so FiltroEstoque has to come before any query is built. At the
 * end the datasets are closed and Restaurar is called. registerDispatchLists ties the routines to
 * the names used by the title table.
 */
#include "reports/stock/dispatchlists.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/finance/financeforms.h"
#include "reports/stock/generalmovement.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <functional>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The items of a dispatch document that are not all delivered.
const QString kOpenItem = u"not (i.Qtde<=>i.LucroPresumido)"_s;

// Points a named dataset at a run table. If the centre has no dataset of that name nothing is
// opened and nothing is reported. Table and order go into the SQL unquoted, so they must come from
// the code and not from typed text.
void openOrderedRun(TMenuRelatorio& centre, const QString& dataset, const QString& table, const QString& order)
{
    if (db::Query* q = centre.data().dataset(dataset))
        centre.hub().sql().OpenQueryRetrying(*q, centre.hub().ZivaraRede,
                                             u"select * from "_s + table + u" order by "_s + order, false);
}

// A name without a dataset is passed over, so a report may list datasets that it did not open
// itself.
void closeDatasets(TMenuRelatorio& centre, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (db::Query* q = centre.data().dataset(QString::fromLatin1(name)))
            q->close();
}

// Regroups rows a pass added per source into one row per key.
void regroup(shell::HubContext& hub, const QString& table, const QString& columns, const QString& select,
             const QString& key)
{
    // The grouped rows go to a scratch table, the original is emptied, and the rows are put back.
    // A product with quantity 3 from one source and 2 from the other ends as one row with 5. The
    // insert takes "select *", so columns and select must list the same fields in the same order.
    const QString copy = hub.sql().NewTempTableName();
    // Clears a leftover of the same name, which would make the create fail. It runs quietly
    // because there is normally nothing to drop.
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
    hub.sql().ExecNetworkSql(u"create table "_s + copy + u" ENGINE=MyISAM select "_s + select + u" from "_s + table
                             + u" group by "_s + key);
    // Emptying the table instead of replacing it keeps its definition, including the columns that
    // are not regrouped; those fall back to their defaults.
    hub.sql().ExecNetworkSql(u"delete from "_s + table);
    hub.sql().ExecNetworkSql(u"insert into "_s + table + u" ("_s + columns + u") select * from "_s + copy);
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
}

// The order is fixed by forEachDispatchPass, which gives the first pair the caption for current
// documents and the second the one for history.
const std::pair<const char*, const char*> kDispatchSources[] = {{"venda", "vendadet"}, {"movihst", "dethst"}};

// The two passes over the dispatch documents, current then history, each
// with its caption; a pass whose tables are missing is skipped.
void forEachDispatchPass(TMenuRelatorio& centre, const QString& active, const QString& history,
                         const std::function<void(const QString& documents, const QString& items)>& pass)
{
    centre.setSteps(0, 3);
    int step = 0;
    for (const auto& [documents, items] : kDispatchSources) {
        const QString t = QString::fromLatin1(documents);
        const QString it = QString::fromLatin1(items);
        // The step and the caption advance before the tables are checked, so a skipped pass still
        // moves the progress on and the second pair keeps its own caption.
        centre.setSteps(++step, 3);
        centre.MudaTitulo(step == 1 ? active : history);
        // Both tables are required, even though the summary report uses just the documents.
        if (networkTableExists(centre.hub(), t) && networkTableExists(centre.hub(), it))
            pass(t, it);
    }
}

} // namespace

// Builds an expression giving the number of the document whose Placa points at this one, or the
// row's own number when there is none. If document 205 has '100' in Placa, document 100 yields
// 205. Several candidates are ranked by same company first, since the comparison gives 1 or 0 and
// sorts descending, and then by lowest recno. The outer row is addressed by the table's own name,
// so the enclosing query must not give that table an alias.
QString custodyNumberOf(const QString& table)
{
    return u"coalesce((select c.Numero from "_s + table + u" c where c.Placa="_s + table + u".Numero order by c.Empresa="_s
           + table + u".Empresa desc,c.recno limit 1),"_s + table + u".Numero)"_s;
}

void RelExpedicaoCustodiaSintetico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString sangria = centre.run().create(u"sangria"_s);
    forEachDispatchPass(centre, u"Expedição e Custódia - Venda Ativo"_s, u"Expedição e Custódia - Venda Histórico"_s,
                        [&](const QString& t, const QString&) {
                            // A Placa starting with 'EX' makes number 123 read "CUSTODIA 123";
                            // anything else, a null Placa included, makes it "EXPEDICAO 123". Both
                            // passes add to the same table.
                            hub.sql().ExecNetworkSql(
                                u"insert into "_s + sangria
                                + u" (Descricao,Documento,Cliente,Vendedor,CupomFiscal,NotaFiscal,Total) select "
                                  u"if(left(Placa,2)='EX',concat('CUSTODIA ',Numero),concat('EXPEDICAO ',Numero)),"_s
                                + custodyNumberOf(t) + u",Cliente,Vendedor,CupomFiscal,NF,Total from "_s + t + u" where "_s
                                + conditionClause(centre.filter().whereMovimento));
                        });
    // Sorting by the built text puts the custody rows ahead of the dispatch rows.
    openOrderedRun(centre, u"Sangria"_s, sangria, u"Descricao"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"ExpedicaoCustodiaSintetica"_s, u"1N"_s);
    closeDatasets(centre, {"Sangria"});
    centre.Restaurar();
}

// Fills two linked tables: sangria with one row per document that still has open items, moviment
// with those items. The link is the number from custodyNumberOf, stored in Documento on both
// sides.
void RelCustodiaAnalitico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString sangria = centre.run().create(u"sangria"_s);
    const QString moviment = centre.run().create(u"moviment"_s);
    forEachDispatchPass(centre, u"Custódia Analítica - Venda Ativo"_s, u"Custódia Analítica - Venda Histórico"_s,
                        [&](const QString& t, const QString& it) {
        // Both inserts below use this one subquery, so documents and items follow the same filter
        // and carry the same Lista.
        const QString docs = u"(select Numero,Empresa,Data,Cliente,Vendedor,CupomFiscal,NF,Total,recno,"_s + custodyNumberOf(t)
                             + u" as Lista from "_s + t + u" where "_s + conditionClause(centre.filter().whereMovimento)
                             + u")"_s;
        // A document is listed if at least one item is open. The open test uses the null-safe
        // comparison, so an item with a quantity and a null LucroPresumido counts as open, while
        // one with both null does not. Descricao keeps the document's own number.
        hub.sql().ExecNetworkSql(u"insert into "_s + sangria
                                 + u" (Descricao,Documento,Data,Cliente,Vendedor,CupomFiscal,NotaFiscal,Total) select "
                                   u"d.Numero,d.Lista,d.Data,d.Cliente,d.Vendedor,d.CupomFiscal,d.NF,d.Total from "_s
                                 + docs + u" d where exists (select 1 from "_s + it
                                 + u" i where i.Numero=d.Numero and i.Empresa=d.Empresa and "_s + kOpenItem
                                 + u") order by d.recno"_s);
        // Acrescimo receives what is still to be delivered: quantity 10 with 4 delivered gives 6,
        // and 4 goes to ValorEntrada. Without the coalesce a null on either side would make the
        // difference null.
        hub.sql().ExecNetworkSql(u"insert into "_s + moviment
                                 + u" (Documento,Codigo,Descricao,Acrescimo,ValorEntrada) select d.Lista,i.Codigo,"
                                   u"i.Descricao,coalesce(i.Qtde,0)-coalesce(i.LucroPresumido,0),i.LucroPresumido from "_s
                                 + it + u" i join "_s + docs + u" d on d.Numero=i.Numero and d.Empresa=i.Empresa where "_s
                                 + kOpenItem + u" order by i.recno"_s);
    });
    // One band per document: its data, then its items with the quantity in
    // custody and the quantity delivered; the documents have no payments.
    centre.run().create(u"recetmp"_s);
    openOrderedRun(centre, u"Sangria"_s, sangria, u"Descricao"_s);
    centre.DuracaoRelatorio();
    LineForm form = sangriaAnalitica(centre.data(), shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo),
                                     SangriaAnaliticaLayout::Custody);
    form.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    form.subtitle = centre.filter().textoFiltro;
    // The datasets are closed before the form is shown, so everything the form needs from them has
    // to be in it by now.
    closeDatasets(centre, {"Sangria", "Moviment", "ReceTmp", "FPagar"});
    showRunForm(centre, form);
    centre.Restaurar();
}

void RelCustodiaSuperSintetico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString moviment = centre.run().create(u"moviment"_s);
    forEachDispatchPass(centre, u"Custódia Super Sintética - Venda Ativo"_s, u"Custódia Super Sintetica - Venda Histórico"_s,
                        [&](const QString& t, const QString& it) {
        // The join repeats neither items nor documents of other companies, because number and
        // company are matched together. The coalesce gives a product whose items all hold null a 0
        // instead of an empty sum.
        hub.sql().ExecNetworkSql(u"insert into "_s + moviment
                                 + u" (Codigo,CodigoFornecedor,Descricao,QtdeEntrada) select i.Codigo,i.CodigoFornecedor,"
                                   u"i.Descricao,coalesce(i.LucroPresumido,0) from "_s
                                 + it + u" i join (select Numero,Empresa from "_s + t + u" where "_s
                                 + conditionClause(centre.filter().whereMovimento)
                                 + u") d on d.Numero=i.Numero and d.Empresa=i.Empresa where "_s + kOpenItem
                                 + u" order by i.recno"_s);
    });
    // One row per product: the custody quantities of all its items, and the
    // balance of its register rows that pass the stock condition.
    regroup(hub, moviment, u"Codigo,CodigoFornecedor,Descricao,QtdeEntrada"_s,
            u"Codigo,min(CodigoFornecedor),min(Descricao),sum(QtdeEntrada)"_s, u"Codigo"_s);
    // Summed per product beforehand, so stock rows of 4 and 6 give one balance of 10 and the join
    // finds at most one row per product.
    const QString stock = u"(select Codigo,sum(Saldo) as Saldo from estoque where "_s
                          + conditionClause(centre.filter().whereEstoqueSemOrdem) + u" group by Codigo)"_s;
    hub.sql().ExecNetworkSql(u"update "_s + moviment + u" m join "_s + stock + u" e on e.Codigo=m.Codigo set m.QtdeSaida=e.Saldo"_s);
    // Products without a stock row under the filter leave the list, which is how the product
    // filter takes effect in this report. The test is on the row and not on its balance, so a
    // product whose balance is 0 stays.
    hub.sql().ExecNetworkSql(u"delete from "_s + moviment + u" where not exists (select 1 from "_s + stock + u" e where e.Codigo="_s
                             + moviment + u".Codigo)"_s);
    openOrderedRun(centre, u"Moviment"_s, moviment, u"Codigo"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Relação de Custódia Super Sintética"_s, u"1N"_s);
    closeDatasets(centre, {"Moviment"});
    centre.Restaurar();
}

namespace {

// Sales and service orders, each with its item table. Rows of both sources end up in the same run
// tables.
const std::pair<const char*, const char*> kDeliverySources[] = {{"venda", "vendadet"}, {"os", "osdet"}};

// The document condition of a delivery list: the filter's, and the
// vehicle's documents when one is typed.
QString deliveryCondition(const TMenuRelatorio& centre)
{
    // The vehicle is matched whole against Placa and is quoted because it is typed text. An empty
    // box adds no condition, so documents of all vehicles remain.
    const QString vehicle = boxText(centre, u"CbCodigo"_s);
    return conditionClause(centre.filter().whereMovimento)
           + (vehicle.isEmpty() ? QString() : u" and Placa="_s + db::quote(vehicle));
}

} // namespace

// Lists the documents to deliver with their totals and weight and, when "Com Produto" is checked,
// the products to load. The rows are gathered per source first; the totals are then worked out
// from the finished tables and handed to the form as its closing part.
void RelRomaneioEntrega(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.MudaTitulo(u"Romaneio de Entrega"_s);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString vehicle = boxText(centre, u"CbCodigo"_s);
    const bool products = checkedItemsOf(centre, u"CbEstilo"_s).contains(u"Com Produto"_s);
    const QString sangria = centre.run().create(u"sangria"_s);
    // Created even when products are not wanted, because the FPagar dataset is opened on it
    // further down in either case.
    const QString fpagar = centre.run().create(u"fpagar"_s);
    centre.setSteps(0, 4);
    int step = 0;
    for (const auto& [documents, items] : kDeliverySources) {
        const QString t = QString::fromLatin1(documents);
        const QString it = QString::fromLatin1(items);
        // Counted before the check for missing tables, so a skipped source does not hold the
        // progress back.
        centre.setSteps(++step, 4);
        if (!networkTableExists(hub, t) || !networkTableExists(hub, it))
            continue;
        // Only documents of registered customers go on the list.
        const QString docs = u"(select * from "_s + t + u" where "_s + deliveryCondition(centre)
                             + u" and Cliente in (select Fantasia from cliente))"_s;
        // Peso is text that may use a decimal comma, so the insert below swaps it for a point and
        // adds 0 to get a number: '1,5' with quantity 4 weighs 6. An item whose stock row is
        // missing or fails the filter weighs 0, but its document stays on the list thanks to the
        // left joins.
        const QString weights = u"(select Codigo,Empresa,Peso from estoque where "_s
                                + conditionClause(centre.filter().whereEstoqueSemOrdem) + u")"_s;
        // What goes on the vehicle: not the goods handed back in an
        // exchange nor the lines struck out.
        const QString loaded = u"(select * from "_s + it + u" where "_s + data::linesMovingStock() + u")"_s;
        // A source that cannot be read is in the audit log; its documents
        // are not listed, so none of their products are loaded either.
        const bool listed = hub.sql().ExecNetworkSql(
            u"insert into "_s + sangria
            + u" (Documento,NotaFiscal,Cliente,Data,Acrescimo,Descontos,Total,Vendedor,CupomFiscal,CustoMedio) select "
              u"d.Numero,d.NF,d.Cliente,d.Data,coalesce(d.AcrescimoTotal,0)+coalesce(x.a,0),"
              u"coalesce(d.DescontoTotal,0)+coalesce(x.d,0),d.Total,d.Vendedor,d.CupomFiscal,coalesce(x.w,0) from "_s
            + docs + u" d left join (select i.Numero,i.Empresa,sum(coalesce(i.PrecoVenda,0)*coalesce(i.Acrescimo,0)/100) as a,"
                     u"sum(coalesce(i.PrecoVenda,0)*coalesce(i.Desconto,0)/100) as d,"
                     u"sum(coalesce(0+replace(e.Peso,',','.'),0)*coalesce(i.Qtde,0)) as w from "_s
            + loaded + u" i left join "_s + weights
            + u" e on e.Codigo=i.Codigo and e.Empresa=i.Empresa group by i.Numero,i.Empresa) x on x.Numero=d.Numero and "
              u"x.Empresa=d.Empresa order by d.recno"_s);
        if (products && listed)
            hub.sql().ExecNetworkSql(u"insert into "_s + fpagar + u" (Codigo,Descricao,Unidade,Qtde,Saida) select i.Codigo,"
                                                                   u"i.Descricao,i.Unidade,coalesce(i.Qtde,0),coalesce(i.Total,0) from "_s
                                     + loaded + u" i join "_s + docs + u" d on d.Numero=i.Numero and d.Empresa=i.Empresa"_s);
    }
    // Brings the products of both sources together. The unit is part of the key because quantities
    // in different units cannot be added: 3 CX and 5 UN of one product stay two rows.
    if (products)
        regroup(hub, fpagar, u"Codigo,Descricao,Unidade,Qtde,Saida"_s,
                u"Codigo,min(Descricao),Unidade,sum(Qtde),sum(Saida)"_s, u"Codigo,Unidade"_s);

    // The totals by kind, the invoices, the coupons and the weight.
    const int decimals = shell::MoneyDecimals();
    const auto amount = [decimals](double v) { return shell::FormatNumberText(v, decimals); };
    std::vector<std::pair<QString, QString>> totals;
    // One query object serves both totals below. Its first result has to be copied into totals
    // before it is opened again for the products.
    db::Query q(&hub.ZivaraRede);
    using MK = data::MovementKind;
    // Adds up Total for the documents whose number belongs to one of the kinds and counts 0 for
    // the rest, so a single pass over the table yields all the sums.
    const auto totalOf = [](std::initializer_list<MK> kinds, const QString& as) {
        return u"sum(if("_s + data::numberKindIn(kinds) + u",Total,0)) as "_s + as;
    };
    // The short names given here are the ones read back with numberOf below, so a change to one
    // needs the other. The 'DC' sum tests the start of the document number directly.
    const QStringList byKind{totalOf({MK::Venda}, u"vn"_s),
                             totalOf({MK::Compra, MK::CompraConsignada}, u"cp"_s),
                             totalOf({MK::OS}, u"os"_s),
                             totalOf({MK::Orcamento, MK::PrePedido}, u"orc"_s),
                             totalOf({MK::EntradaInterno}, u"ei"_s),
                             totalOf({MK::SaidaInterno}, u"si"_s),
                             totalOf({MK::Pedido}, u"pd"_s),
                             totalOf({MK::PedidoFornecedor}, u"pf"_s),
                             u"sum(if(Documento like 'DC%',Total,0)) as dc"_s,
                             totalOf({MK::DevolucaoFornecedor}, u"df"_s)};
    // An aggregate without grouping returns one row even for an empty list, so the totals then
    // show a count of 0; they stay empty if the query fails.
    if (q.open(u"select count(*) as n,"_s + byKind.join(u',')
               + u",sum(if(coalesce(NotaFiscal,'')<>'',Total,0)) as nf,sum(if(coalesce(CupomFiscal,'')<>'',Total,0)) as cf,"
                 u"sum(coalesce(CustoMedio,0)) as peso from "_s
               + sangria)
        && !q.eof()) {
        // The weight must remain the last entry, because the product totals pick it up with
        // totals.back().
        totals = {{u"Qtde:"_s, q.textOf(u"n"_s)},
                  {u"Vendas:"_s, amount(q.numberOf(u"vn"_s))},
                  {u"Compras:"_s, amount(q.numberOf(u"cp"_s))},
                  {u"Ordem de Serviço:"_s, amount(q.numberOf(u"os"_s))},
                  {u"Pedidos:"_s, amount(q.numberOf(u"pd"_s))},
                  {u"Ped. Compra:"_s, amount(q.numberOf(u"pf"_s))},
                  {u"Orçamentos:"_s, amount(q.numberOf(u"orc"_s))},
                  {u"Entrada Interna:"_s, amount(q.numberOf(u"ei"_s))},
                  {u"Saída Interna:"_s, amount(q.numberOf(u"si"_s))},
                  {u"Dev. Cliente:"_s, amount(q.numberOf(u"dc"_s))},
                  {u"Dev. Fornecedor:"_s, amount(q.numberOf(u"df"_s))},
                  {u"Nota Fiscal:"_s, amount(q.numberOf(u"nf"_s))},
                  {u"Cupom Fiscal:"_s, amount(q.numberOf(u"cf"_s))},
                  {u"Peso:"_s, amount(q.numberOf(u"peso"_s))}};
    }
    SangriaClosing closing;
    // The choice of products decides which sub-section the form closes with; without it the
    // payments one is asked for.
    closing.sub = products ? SangriaClosing::Sub::Products : SangriaClosing::Sub::Payments;
    closing.kindTotals = totals;
    // Runs on the regrouped table, so Itens counts product and unit pairs while Volumes adds their
    // quantities: 3 CX and 5 UN of one product give 2 items and 8 volumes.
    if (products && q.open(u"select count(*) as itens,sum(Qtde) as volumes,sum(Saida) as carga from "_s + fpagar) && !q.eof())
        closing.productTotals = {{u"Valor Carga:"_s, amount(q.numberOf(u"carga"_s))},
                                 {u"Volumes:"_s, shell::FormatGeneral(q.numberOf(u"volumes"_s))},
                                 {u"Itens:"_s, q.textOf(u"itens"_s)},
                                 {u"Peso:"_s, totals.empty() ? QString() : totals.back().second}};
    openOrderedRun(centre, u"Sangria"_s, sangria, u"Cliente"_s);
    openOrderedRun(centre, u"FPagar"_s, fpagar, u"Descricao"_s);
    // Without products the form gets an empty list of rows. Here the datasets are closed after the
    // form is shown, unlike in the custody report.
    LineForm form = sangriaSintetica(rowsOf(centre.data().dataset(u"Sangria"_s)),
                                     products ? rowsOf(centre.data().dataset(u"FPagar"_s)) : std::vector<FormRow>{},
                                     shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo), closing);
    form.title = u"Romaneio de Entrega"_s;
    form.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    // A typed vehicle goes ahead of the filter text, so vehicle 12 reads "(Carro=12)" followed by
    // the filter.
    form.subtitle = (vehicle.isEmpty() ? QString() : u"(Carro="_s + vehicle + u")"_s) + centre.filter().textoFiltro;
    centre.DuracaoRelatorio();
    showRunForm(centre, form);
    closeDatasets(centre, {"Sangria", "FPagar"});
    centre.Restaurar();
}

// Lists the deliveries by district with their payment form. The run table has no field of its own
// for the district, so Vendedor carries it and Descricao the payment form.
void RelRomaneioEntregaBairro(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.MudaTitulo(u"Romaneio de Entrega"_s);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString sangria = centre.run().create(u"sangria"_s);
    const QString texto = centre.run().create(u"texto"_s);
    centre.setSteps(0, 4);
    int step = 0;
    for (const auto& [documents, items] : kDeliverySources) {
        const QString t = QString::fromLatin1(documents);
        centre.setSteps(++step, 4);
        // The item table is not checked, since this list reads documents alone.
        if (!networkTableExists(hub, t))
            continue;
        // The customer, under the customer condition, gives the district;
        // the first ledger row of the document its payment form.
        const QString customers = u"(select Fantasia,min(Bairro) as Bairro from cliente where "_s
                                  + conditionClause(centre.filter().whereCliente) + u" group by Fantasia)"_s;
        // Tests whether a ledger document starts with the key followed by '-F'. For key 123 the
        // first 3+2=5 characters of '123-F1' are '123-F' and match, while '1234-F1' gives '1234-'
        // and does not. Comparing a cut of the text, and not using like, keeps "%" or "_" in a
        // number from acting as wildcards.
        const auto claims = [](const QString& key) {
            return u"left(r.Documento,char_length("_s + key + u")+2)=concat("_s + key + u",'-F')"_s;
        };
        // The ledger row may be filed under the document number or the invoice number. An empty
        // invoice number is ruled out first, as it would match every ledger document beginning
        // with '-F'. With no ledger row the payment form is null and the delivery is still listed.
        hub.sql().ExecNetworkSql(
            u"insert into "_s + sangria + u" (Documento,Data,NotaFiscal,Cliente,Vendedor,Descricao) select d.Numero,d.Data,"
                                          u"d.NF,d.Cliente,c.Bairro,(select r.FormaPagamento from recpag r where "_s
            + claims(u"d.Numero"_s) + u" or (coalesce(d.NF,'')<>'' and "_s + claims(u"d.NF"_s)
            + u") order by r.recno limit 1) from (select * from "_s + t + u" where "_s + deliveryCondition(centre) + u") d join "_s
            + customers + u" c on c.Fantasia=d.Cliente order by d.recno"_s);
    }
    // Placed after the loop so that a customer with both a sale and a service order is entered
    // once.
    hub.sql().ExecNetworkSql(u"insert into "_s + texto + u" (Dados1) select distinct Cliente from "_s + sangria);
    // Vendedor holds the district here, so this order groups the deliveries by district and then
    // by customer.
    openOrderedRun(centre, u"Sangria"_s, sangria, u"Vendedor,Cliente"_s);
    ImpressaoGenerica(centre, u"Romaneio de Entrega por Bairro"_s, u"1N"_s);
    centre.DuracaoRelatorio();
    closeDatasets(centre, {"Sangria"});
    centre.Restaurar();
}

// Makes the routines reachable by name. Each name must equal the one in stockRoutes, otherwise the
// title leads to no routine registered here. The wrappers drop the argument, which the matching
// rows of that table leave empty.
void registerDispatchLists()
{
    using C = TMenuRelatorio;
    C::registerRoutine(u"RelExpedicaoCustodiaSintetico"_s, [](C& c, const QString&) { RelExpedicaoCustodiaSintetico(c); });
    C::registerRoutine(u"RelCustodiaAnalitico"_s, [](C& c, const QString&) { RelCustodiaAnalitico(c); });
    C::registerRoutine(u"RelCustodiaSuperSintetico"_s, [](C& c, const QString&) { RelCustodiaSuperSintetico(c); });
    C::registerRoutine(u"RelRomaneioEntrega"_s, [](C& c, const QString&) { RelRomaneioEntrega(c); });
    C::registerRoutine(u"RelRomaneioEntregaBairro"_s, [](C& c, const QString&) { RelRomaneioEntregaBairro(c); });
}

} // namespace reports::internal
