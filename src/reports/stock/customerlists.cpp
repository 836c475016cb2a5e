// The customer lists of the stock tab: customers not buying, the last
// purchase of each customer, and the customers whose product runs out.
#include "platform/db/query.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The filtered customers, one `analitic` row each, as the lists start them.
void copyCustomers(shell::HubContext& hub, const QString& analitic, const CustomerSelection& sel, bool lastPurchase)
{
    // The text is joined straight onto "from cliente", so it has to bring its own leading space
    // and "where". When the selection carries no condition, the whole customer table is copied.
    const QString where = customerCondition(sel);
    // The two lists read the state from different columns, UF for the last purchase and Estado for
    // the other. The coalesce calls matter because concat gives null as soon as one part is null:
    // city "Recife" without a state still comes out as "Recife,".
    const QString city = u"concat(coalesce(Cidade,''),',',coalesce("_s + (lastPurchase ? u"UF"_s : u"Estado"_s)
                         + u",''))"_s;
    const QString phones = u"concat(coalesce(FoneResidencial,''),',',coalesce(FoneComercial,''))"_s;
    // Both inserts fill the same columns but put the marker in a different one. The last purchase
    // list gets '*' in Documento and the district in Placa; the other gets the district in
    // Documento and 'N' in Placa. The calling function later deletes by that marker, so a change
    // here has to be matched there.
    if (lastPurchase)
        hub.sql().ExecNetworkSql(u"insert into "_s + analitic
                                 + u" (Cliente,Historico,Documento,Placa,Contato,Fone,Vendedor,Referente) select "
                                   u"Fantasia,"_s
                                 + city + u",'*',Bairro,Apelido,"_s + phones + u",Vendedor,Atividade from cliente"_s
                                 + where);
    else
        hub.sql().ExecNetworkSql(u"insert into "_s + analitic
                                 + u" (Cliente,Historico,Documento,Placa,Contato,Fone,Vendedor,Referente) select "
                                   u"Fantasia,"_s
                                 + city + u",Bairro,'N',Apelido,"_s + phones + u",Vendedor,Atividade from cliente"_s
                                 + where);
}

} // namespace

// Narrows the customer filter to one seller, when one is chosen. The parentheses around the seller
// test keep its "or" from loosening the conditions joined in front of it.
QString customerCondition(const CustomerSelection& sel)
{
    // With no seller chosen the filter goes back unchanged, whatever sellerVariant says.
    if (sel.seller.isEmpty())
        return sel.whereCliente;
    const QString seller = db::quote(sel.seller);
    // The additional seller is the typed name itself: a "%" or "_" in it
    // stands for nothing but itself.
    return whereAlso(sel.whereCliente, sel.sellerVariant ? u"(Vendedor="_s + seller + u" or VendedorAdicional like "_s
                                                               + db::quote(db::likeText(sel.seller)) + u")"_s
                                                         : u"(Vendedor="_s + seller + u")"_s);
}

// Works by marking and sweeping: copy the filtered customers with Placa 'N', set '*' on those
// found in a document table, then delete the marked ones. The table should be empty on entry,
// since the sweep looks at all its rows.
void fillCustomersNotBuying(shell::HubContext& hub, const QString& analitic, const CustomerSelection& sel)
{
    copyCustomers(hub, analitic, sel, false);
    // A table that does not exist is skipped instead of failing the list. The updates do nothing
    // but set the same mark, so the order of the tables is free and a customer found in two of
    // them is simply marked twice.
    QStringList headers = {u"movihst"_s, u"oshst"_s, u"venda"_s, u"os"_s};
    if (sel.sellerVariant)
        headers << u"producao"_s << u"prodhst"_s;
    // A customer with any document of the period, lines or not, is buying.
    for (const QString& h : headers)
        if (networkTableExists(hub, h))
            hub.sql().ExecNetworkSql(u"update "_s + analitic + u" set Placa='*' where Cliente in (select Cliente from "_s
                                     + h + sel.whereMovimento + u")"_s);
    // Has to come after the last source, because a customer missing from venda may still turn up
    // in os. Those left with 'N' had no document in the period.
    hub.sql().ExecNetworkSql(u"delete from "_s + analitic + u" where Placa='*'"_s);
}

// Starts each customer with '*' as document, overwrites it with the number of the newest sale, and
// drops those still at '*'. Sales are ranked by date and then by recno, both descending, so of two
// sales at the same Data the one with the higher recno wins. The seller and Referente copied from
// the customer are replaced by the sale's seller and its date with number.
void fillLastPurchase(shell::HubContext& hub, const QString& analitic, const CustomerSelection& sel)
{
    copyCustomers(hub, analitic, sel, true);
    // The latest sale of each customer in the period.
    hub.sql().ExecNetworkSql(
        u"update "_s + analitic
        + u" a join (select Cliente,Data,Vendedor,Numero,row_number() over (partition by Cliente order by Data desc,"
          u"recno desc) as n from venda"_s
        + sel.whereMovimento
        + u") v on v.Cliente=a.Cliente and v.n=1 set a.Vendedor=v.Vendedor,a.Data=v.Data,a.Documento=v.Numero,"
          u"a.Referente=concat(date_format(v.Data,'%d/%m/%y'),' ',v.Numero)"_s);
    // The join above does not touch customers without a sale in the period, so they still carry
    // the '*' from copyCustomers.
    hub.sql().ExecNetworkSql(u"delete from "_s + analitic + u" where Documento='*'"_s);
}

// Estimates how many days each purchase still lasts and keeps those near their end. Products
// without a duration are left out at the insert, as they would otherwise seem used up on the day
// of purchase. The duration is the largest one among the product's stock rows in the same company,
// grouped first so that several rows do not multiply the sale lines.
void fillRunningOut(shell::HubContext& hub, const QString& ultima, const QString& whereMovimento,
                    const QString& defaultCustomer, const QDate& today)
{
    auto& sql = hub.sql();
    // One row per sale, product and day, with its customer and duration.
    sql.ExecNetworkSql(
        u"insert into "_s + ultima
        + u" (numero,empresa,codigo,descricao,cliente,total,datacompra,dataatual,telefone) select d.Numero,d.Empresa,"
          u"d.Codigo,min(d.Descricao),min(h.Cliente),min(e.Duracao),cast(d.Data as date),"_s
        + db::quote(today.toString(u"yyyy-MM-dd"_s))
        + u",'' from (select Numero,Empresa,Cliente from venda"_s
        + whereAlso(whereMovimento, data::kindIn({data::MovementKind::Venda}) + u" and Cliente<>"_s + db::quote(defaultCustomer))
        + u") h join vendadet d on d.Numero=h.Numero and d.Empresa=h.Empresa and "_s
        + data::kindIn({data::MovementKind::Venda}, u"d.tipo") + u" join (select Codigo,"
          u"Empresa,max(Duracao) as Duracao from estoque group by Codigo,Empresa) e on e.Codigo=d.Codigo and "
          u"e.Empresa=d.Empresa where coalesce(e.Duracao,0)<>0 group by d.Numero,d.Empresa,d.Codigo,cast(d.Data as date)"_s);
    // ipi holds the days left: a product lasting 30 days and bought 25 days ago gives 30-25=5. A
    // negative value means it ran out that many days ago.
    sql.ExecNetworkSql(u"update "_s + ultima + u" set ipi=total-datediff(dataatual,datacompra)"_s);
    // Several customers may share a Fantasia, so one phone is taken per name. A name without any
    // phone gets an empty text.
    sql.ExecNetworkSql(u"update "_s + ultima
                       + u" u join (select Fantasia,min(FoneResidencial) as fone from cliente group by Fantasia) c on "
                         u"c.Fantasia=u.cliente set u.telefone=coalesce(c.fone,'')"_s);
    // A pair with a purchase still lasting more than ten days is covered.
    sql.ExecNetworkSql(u"delete u from "_s + ultima + u" u join (select distinct cliente,codigo from "_s + ultima
                       + u" where ipi>10) c on c.cliente=u.cliente and c.codigo=u.codigo"_s);
    // Together with the delete above this leaves -5 to 10 days: a product that ran out 5 days ago
    // stays, one that ran out 6 days ago goes.
    sql.ExecNetworkSql(u"delete from "_s + ultima + u" where ipi<-5"_s);
}

namespace {

// Reads the filter's conditions and the seller box, so FiltroEstoque has to run first, as both
// callers do.
CustomerSelection customerSelectionOf(TMenuRelatorio& centre, bool sellerVariant)
{
    CustomerSelection sel;
    sel.whereCliente = centre.filter().whereCliente;
    sel.whereMovimento = centre.filter().whereMovimento;
    sel.seller = boxText(centre, u"CbFuncionarioEstoque"_s);
    sel.sellerVariant = sellerVariant;
    return sel;
}

// Shared body of the two lists of customers not buying. The flag widens the seller test, adds two
// document tables to the search and raises the step total by two to match.
void notBuying(TMenuRelatorio& centre, bool sellerVariant)
{
    centre.setSteps(1, sellerVariant ? 9 : 7);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString analitic = centre.run().create(u"analitic"_s);
    centre.MudaTitulo(u"Clientes que não estão Comprando - Venda Histórico"_s);
    const CustomerSelection sel = customerSelectionOf(centre, sellerVariant);
    // The same selection goes to fillCustomersNotBuying, which builds the condition from it again,
    // so the centre holds the very condition the list was filled with.
    centre.setCustomerCondition(customerCondition(sel));
    fillCustomersNotBuying(centre.hub(), analitic, sel);
    centre.setSteps(sellerVariant ? 8 : 6, sellerVariant ? 9 : 7);
    openDatasetOrdered(centre, u"Analitic"_s, u"Cliente"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Clientes que não estão Comprando"_s, u"1N"_s);
    centre.Restaurar();
}

} // namespace

void RelClienteNaoCompra(TMenuRelatorio& centre) { notBuying(centre, false); }

void RelClienteNaoCompraVendedor(TMenuRelatorio& centre) { notBuying(centre, true); }

void RelClienteUltimaCompra(TMenuRelatorio& centre)
{
    centre.setSteps(1, 7);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString analitic = centre.run().create(u"analitic"_s);
    centre.MudaTitulo(u"Última Compra de Cliente"_s);
    // The seller box picks customers by the seller on their own record, while the printed seller
    // is the one of the last sale, so the two can differ.
    const CustomerSelection sel = customerSelectionOf(centre, false);
    centre.setCustomerCondition(customerCondition(sel));
    fillLastPurchase(centre.hub(), analitic, sel);
    centre.setSteps(6, 7);
    openDatasetOrdered(centre, u"Analitic"_s, u"Cliente"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Última Compra de Cliente"_s, u"1N"_s);
    centre.Restaurar();
}

namespace {

// Casting nulls in a select that returns no row creates an empty table whose column types come
// from the casts.
QString createRunningOutTable(RunTables& run)
{
    const QString t = run.createAs(
        u"ultima"_s,
        u"select cast(null as char(15)) as numero,cast(null as char(15)) as empresa,cast(null as char(11)) as codigo,"
        u"cast(null as double) as total,cast(null as double) as ipi,cast(null as char(80)) as descricao,"
        u"cast(null as char(70)) as cliente,cast(null as char(40)) as telefone,cast(null as date) as dataatual,"
        u"cast(null as date) as datacompra from dual where 1=0"_s);
    return t;
}

} // namespace

void RelClienteUltimaCompraReposicao(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.setSteps(1, 14);
    centre.FiltroEstoque({}, {});
    centre.MudaTitulo(u"Clientes que estão com o produto acabando"_s);
    const QString ultima = createRunningOutTable(centre.run());
    hub.sql().ExecNetworkSql(u"alter table "_s + ultima + u" add index empnumdet (numero,empresa)"_s);
    // fillRunningOut compares this name literally with the sale's customer, so stray spaces would
    // let the counter sales onto the list.
    const QString counterCustomer = shell::cfg::get(hub.settings, shell::cfg::CaixaCliente).trimmed();
    fillRunningOut(hub, ultima, centre.filter().whereMovimento, counterCustomer, workingDate(hub));
    centre.setSteps(13, 14);
    // A choice starting with "Cód" sorts by product, while other text or an empty box sorts by
    // customer. Within either, the fewest days left come first.
    const QString order = boxText(centre, u"CbOrdem"_s).startsWith(u"C\u00f3d"_s) ? u"codigo,ipi"_s : u"cliente,ipi"_s;
    openDatasetOrdered(centre, u"Ultima"_s, order);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Clientes que estão com o produto acabando"_s, u"1N"_s);
    centre.Restaurar();
}

} // namespace reports::internal
