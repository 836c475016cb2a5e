/*
 * Gathers sales, service orders and production documents from their active and history tables into
 * work tables made for the run, and prints them as four stock movement reports. The analytic and
 * synthetic reports share one path: the screen's filter becomes a selection, six sources are
 * appended one after the other, the payments are totalled, and the work tables are read back for
 * the form. The payment totals and the totals by document kind read what the sources left behind,
 * so they have to come after the last source. The other two reports use simpler fillers, one for
 * documents with no ledger row and one for single item lines. Temporary tables live only within
 * one filler call, while the run's work tables last until the report is shown.
 */
#include "reports/stock/generalmovement.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/output.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QHash>

using namespace Qt::StringLiterals;

namespace reports::internal {

// Turns a filter into something that can stand on either side of an "and". The brackets keep an
// "or" inside the filter from swallowing the conditions added after it: "where A=1 or B=2" becomes
// "(A=1 or B=2)". An empty filter becomes "1=1", so callers can write "where" without testing
// first.
QString conditionClause(const QString& where)
{
    QString c = where.trimmed();
    if (c.startsWith(u"where "_s, Qt::CaseInsensitive))
        c = c.mid(6).trimmed();
    return c.isEmpty() ? u"1=1"_s : u"("_s + c + u")"_s;
}

// Builds the test that ties a ledger row to a document, by the document's number or by its invoice
// number. Both arguments are table names or aliases already present in the caller's statement,
// since they are only used to qualify columns.
QString ledgerRowOfDocument(const QString& ledger, const QString& document, bool multiEmpresa)
{
    // A key claims the row that carries it exactly and the rows that carry it followed by a dash.
    // For "VE10" the first five characters are compared with "VE10-", so "VE10-1" belongs to it
    // and "VE101" does not.
    const auto claims = [&](const QString& key) {
        return u"("_s + ledger + u".Documento="_s + key + u" or left("_s + ledger + u".Documento,char_length("_s + key
               + u")+1)=concat("_s + key + u",'-'))"_s;
    };
    const QString number = document + u".Numero"_s;
    const QString nf = document + u".NF"_s;
    // The invoice number counts only when filled. An empty one would otherwise claim ledger rows
    // whose Documento is empty or starts with a dash.
    QString c = u"("_s + claims(number) + u" or (coalesce("_s + nf + u",'')<>'' and "_s + claims(nf) + u"))"_s;
    if (multiEmpresa)
        c += u" and "_s + ledger + u".Empresa="_s + document + u".Empresa"_s;
    return c;
}

// Appends the documents that pass the filter and that no row of recpag claims. The table goes
// unaliased into the subquery, so its own name serves as the qualifier ledgerRowOfDocument needs.
void fillWithoutLedger(shell::HubContext& hub, const QString& sangria, const QString& table,
                       const QString& whereMovimento, bool multiEmpresa)
{
    hub.sql().ExecNetworkSql(u"insert into "_s + sangria
                             + u" (Documento,NotaFiscal,Cliente,Data,Acrescimo,Descontos,Total,Vendedor,CupomFiscal) "
                               u"select Numero,NF,Cliente,Data,AcrescimoTotal,DescontoTotal,Total,Vendedor,CupomFiscal from "_s
                             + table + u" where "_s + conditionClause(whereMovimento)
                             + u" and not exists (select 1 from recpag where "_s
                             + ledgerRowOfDocument(u"recpag"_s, table, multiEmpresa) + u")"_s);
}

// Appends one row per item line rather than per document. Both joins are inner, so a line is
// dropped when its document fails the movement filter or its product is not in estoque under the
// same company or fails the stock filter. Answers false, with nothing written, when either table
// is absent.
bool fillItemLines(shell::HubContext& hub, const QString& sangria, const QString& documents, const QString& items,
                   const ItemSelection& s)
{
    if (!networkTableExists(hub, items) || !networkTableExists(hub, documents))
        return false;
    // The lines are taken first under their own condition, whose columns
    // are the item table's, then joined to their documents and products by
    // number (or code) and company.
    const QString lines = hub.sql().NewTempTableName();
    // A table left under this name would make the create below fail, so it is dropped first; that
    // there is usually none to drop is no error.
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + lines);
    hub.sql().ExecNetworkSql(u"create table "_s + lines + u" ENGINE=MyISAM select * from "_s + items + u" where "_s
                             + conditionClause(s.filtroDetalhe));
    // The cost of the whole line, on its quantity even when the Qtde column shows weight. Lucro is
    // the markup over it: 2 units costing 5.00 and sold for 15.00 give 15*100/10-100 = 50 percent.
    // Without a positive cost Lucro stays null, which also avoids a division by zero, and
    // TotalPagamentosPrevisto holds 1 only for the lines that have a cost.
    const QString cost = u"(i.Qtde*coalesce(e.CustoMedio,0))"_s;
    hub.sql().ExecNetworkSql(
        u"insert into "_s + sangria
        + u" (Documento,Data,Cliente,NotaFiscal,Qtde,Unidade,Descontos,Vendedor,Descricao,Total,CustoMedio,Lucro,"
          u"TotalPagamentosPrevisto) select i.Numero,i.Data,d.Cliente,d.NF,"_s
        + (s.peso ? u"i.Qtde*coalesce(e.Peso,0)"_s : u"i.Qtde"_s)
        + u",i.Unidade,i.Desconto,if(coalesce(i.Vendedor,'')='',d.Vendedor,i.Vendedor),i.Descricao,i.Total,"_s + cost
        + u",if("_s + cost + u">0,coalesce(i.Total,0)*100/"_s + cost + u"-100,null),if("_s + cost
        + u">0,1,null) from "_s + lines + u" i join (select Numero,Empresa,Cliente,NF,Vendedor from "_s + documents
        + u" where "_s + conditionClause(s.whereMovimento)
        + u") d on d.Numero=i.Numero and d.Empresa=i.Empresa join (select Codigo,Empresa,CustoMedio,Peso from estoque where "_s
        + conditionClause(s.whereEstoque) + u") e on e.Codigo=i.Codigo and e.Empresa=i.Empresa order by i.recno"_s);
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + lines);
    return true;
}

namespace {

// The weight of a product as the register keeps it (a number or a text
// with a decimal comma).
QString weightOf(const QString& column) { return u"(0+replace(coalesce("_s + column + u",''),',','.'))"_s; }

// Makes a "begins with" pattern in which the typed text is taken literally. The backslash has to
// be escaped first, or the ones added for % and _ would be doubled; "10%" becomes "10\%%" before
// quoting.
QString formaPrefix(const QString& forma)
{
    QString escaped = forma;
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
    return db::quote(escaped + u"%"_s);
}

} // namespace

// The report is put in lastGeneric before it is shown, so the centre already holds this run's
// report while it is on screen.
void showRunForm(TMenuRelatorio& centre, const LineForm& form)
{
    auto report = form.build();
    centre.lastGeneric = report;
    showReport(&centre, report, u"V"_s, &centre.hub());
}

// Appends one source's documents, payments and, in the analytic, items to the run's tables. It
// narrows the documents first, then sums their items and collects their ledger rows in tables of
// its own, so the later statements all work from the same set of documents. The returned sums are
// filled only for the synthetic; a missing table leaves them as they start and writes nothing.
DocumentSums fillDocuments(shell::HubContext& hub, const DocumentTables& t, const QString& documents,
                           const QString& items, const DocumentSelection& s)
{
    DocumentSums sums;
    if (!networkTableExists(hub, documents) || !networkTableExists(hub, items))
        return sums;
    const QString docs = hub.sql().NewTempTableName();
    const QString ledger = hub.sql().NewTempTableName();
    const QString lines = hub.sql().NewTempTableName();
    for (const QString& n : {docs, ledger, lines})
        hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + n);

    // The documents, with the party test: a filtered customer (analytic),
    // any registered one (synthetic), or anyone when a supplier-side kind
    // is ticked.
    QString party;
    // whereCliente is pasted in as it stands, so it must be empty or bring its own "where", unlike
    // the filters that pass through conditionClause. The synthetic ignores it and only asks that
    // the customer be registered.
    if (!s.anyParty)
        party = s.analytic ? u" and Cliente in (select Fantasia from cliente "_s + s.whereCliente + u")"_s
                           : u" and Cliente in (select Fantasia from cliente)"_s;
    hub.sql().ExecNetworkSql(u"create table "_s + docs + u" ENGINE=MyISAM select * from "_s + documents + u" where "_s
                             + conditionClause(s.whereMovimento) + party);
    // The item joins below find their document by number and company, and this index serves them.
    hub.sql().ExecNetworkSql(u"alter table "_s + docs + u" add index numemp (Numero,Empresa)"_s);

    // The items that count: the goods the document moved (not those handed
    // back in an exchange nor the lines struck out), and in the analytic
    // those that pass the stock condition.
    const QString moved = u"(select * from "_s + items + u" where "_s + data::linesMovingStock() + u")"_s;
    // Used both for the item sums and for the listed items, so in the analytic the two rest on the
    // same lines. The synthetic has no such join and therefore also counts items whose product is
    // not registered.
    const QString products = s.analytic ? u" join (select Codigo,Empresa,Peso from estoque where "_s
                                              + conditionClause(s.whereEstoque)
                                              + u") e on e.Codigo=i.Codigo and e.Empresa=i.Empresa"_s
                                        : QString();
    // A line's discount and increase are percentages of its unit price, on
    // every unit it holds.
    hub.sql().ExecNetworkSql(
        u"create table "_s + lines + u" ENGINE=MyISAM select i.Numero,i.Empresa,"
                                     u"sum(coalesce(i.Qtde,0)*coalesce(i.Desconto,0)*coalesce(i.PrecoVenda,0)/100) as Descontos,"
                                     u"sum(coalesce(i.Qtde,0)*coalesce(i.Acrescimo,0)*coalesce(i.PrecoVenda,0)/100) as Acrescimos,"
                                     u"sum(if("_s
        + weightOf(u"i.ICMS"_s) + u">0,coalesce(i.Total,0)*"_s + weightOf(u"i.ICMS"_s)
        + u"/100,0)) as Icms from "_s + moved + u" i join "_s + docs
        + u" d on d.Numero=i.Numero and d.Empresa=i.Empresa"_s + products + u" group by i.Numero,i.Empresa"_s);

    // The ledger rows each document claims, with the payment form's fee
    // added back (analytic).
    const bool fees = s.analytic && networkTableExists(hub, u"formapag"_s);
    // The ledger value is taken as net of the fee and grossed up: with a fee of 4, 96.00 becomes
    // 96*100/(100-4) = 100.00. Both %1 marks are replaced by a single arg call. The fee is joined
    // from formapag grouped by description, so a description registered twice does not double the
    // ledger row.
    const QString adjusted = fees ? u"if(coalesce(f.adm,0)>0,%1*100/(100-f.adm),%1)"_s : u"%1"_s;
    // Company is left out here because it is added on its own terms below: the analytic compares
    // it in every case, the synthetic only with several companies in use.
    QString claims = ledgerRowOfDocument(u"r"_s, u"d"_s, false);
    // The synthetic also accepts a row whose own nf column carries the document's invoice number,
    // again only when that number is filled.
    if (!s.analytic)
        claims = u"("_s + claims + u" or (coalesce(d.NF,'')<>'' and r.nf=d.NF))"_s;
    const bool sameCompany = s.analytic || s.multiEmpresa;
    // One row per ledger entry, so a document paid in three parts has three. The customer must
    // match as well as the number. ValorReal stays null while there is no payment date, which
    // keeps an open entry apart from one paid with zero. The typed form is matched here by its
    // beginning; finishPayments later holds it to the exact name.
    hub.sql().ExecNetworkSql(
        u"create table "_s + ledger
        + u" ENGINE=MyISAM select d.Numero,d.Empresa,r.FormaPagamento,r.ClienteConta,r.DataVencimento,r.DataPagamento,"_s
        + adjusted.arg(u"coalesce(r.ValorPrevisto,0)"_s) + u" as ValorPrevisto,if(r.DataPagamento is null,null,"_s
        + adjusted.arg(u"coalesce(r.ValorReal,0)"_s) + u") as ValorReal from "_s + docs + u" d join recpag r on "_s + claims
        + u" and r.Cliente=d.Cliente"_s + (sameCompany ? u" and r.Empresa=d.Empresa"_s : QString())
        + (s.analytic && !s.forma.isEmpty() ? u" and r.FormaPagamento like "_s + formaPrefix(s.forma) : QString())
        + (fees ? u" left join (select Descricao,max(Administracao) as adm from formapag group by Descricao) f on "
                  u"f.Descricao=r.FormaPagamento"_s
                : QString())
        + u" order by r.recno"_s);

    // A typed form keeps only the documents it paid (analytic).
    const QString paid = s.analytic && !s.forma.isEmpty()
                             ? u" where exists (select 1 from "_s + ledger + u" l where l.Numero=d.Numero and l.Empresa=d.Empresa)"_s
                             : QString();
    // The synthetic shows the coupon number where there is no invoice. Its NotaFiscal column
    // therefore does not prove that an invoice exists, which is why the invoice total is taken
    // from the documents themselves further down.
    const QString notaFiscal = s.analytic ? u"d.NF"_s : u"if(trim(coalesce(d.NF,''))<>'',d.NF,d.CupomFiscal)"_s;
    // The left joins keep a document with no counted items or no payments, with zeros for the
    // missing sums. Discounts add the document's own to those of its lines: 2.00 on the document
    // plus 5 percent on 3 units at 10.00 (1.50) gives 3.50. In the synthetic, CustoMedio carries
    // the ICMS of the items.
    hub.sql().ExecNetworkSql(
        u"insert into "_s + t.sangria
        + u" (Documento,NotaFiscal,Cliente,Data,Acrescimo,Descontos,Total,Vendedor,CupomFiscal,"_s
        + (s.analytic ? u"Serie,TotalPagamentosPrevisto,TotalPagamentosRealizado)"_s : u"CustoMedio)"_s) + u" select d.Numero,"_s
        + notaFiscal
        + u",d.Cliente,d.Data,coalesce(d.AcrescimoTotal,0)+coalesce(x.Acrescimos,0),"
          u"coalesce(d.DescontoTotal,0)+coalesce(x.Descontos,0),d.Total,d.Vendedor,d.CupomFiscal,"_s
        + (s.analytic ? u"d.Serie,coalesce(p.Previsto,0),coalesce(p.Realizado,0)"_s : u"coalesce(x.Icms,0)"_s) + u" from "_s
        + docs + u" d left join "_s + lines + u" x on x.Numero=d.Numero and x.Empresa=d.Empresa"_s
        + (s.analytic ? u" left join (select Numero,Empresa,sum(ValorPrevisto) as Previsto,sum(coalesce(ValorReal,0)) as "
                        u"Realizado from "_s
                            + ledger + u" group by Numero,Empresa) p on p.Numero=d.Numero and p.Empresa=d.Empresa"_s
                      : QString())
        + paid + u" order by d.recno"_s);

    // The item listing of the analytic. ValorEntrada holds the unit price and ValorSaida the
    // line's total. Desconto and Acrescimo are per unit here, so 5 percent on 10.00 shows 0.50
    // whatever the quantity, while the document's sums above multiply by it.
    if (s.analytic)
        hub.sql().ExecNetworkSql(
            u"insert into "_s + t.moviment
            + u" (Codigo,Descricao,Documento,QtdeEntrada,ValorEntrada,ValorSaida,Desconto,Acrescimo) select i.Codigo,"
              u"if(coalesce(i.Detalhada,'')<>'',i.Detalhada,i.Descricao),i.Numero,i.Qtde"_s
            + (s.peso ? u"*"_s + weightOf(u"e.Peso"_s) : QString())
            + u",i.PrecoVenda,i.Total,if(i.Desconto is null,null,i.PrecoVenda*i.Desconto/100),"
              u"if(i.Acrescimo is null,null,i.PrecoVenda*i.Acrescimo/100) from "_s
            + moved + u" i join "_s + docs + u" d on d.Numero=i.Numero and d.Empresa=i.Empresa"_s + products + paid
            + u" order by i.recno"_s);
    // CustoPrincipal holds the document's number; finishPayments relies on it to find which
    // documents still have a payment.
    hub.sql().ExecNetworkSql(u"insert into "_s + t.recetmp
                             + u" (CustoPrincipal,FormaPagamento,ClienteConta,Data,DataVencimento,ValorPrevisto,"
                               u"DataPagamento,ValorReal) select Numero,FormaPagamento,ClienteConta,DataVencimento,"
                               u"DataVencimento,ValorPrevisto,DataPagamento,ValorReal from "_s
                             + ledger);
    // The item sums hold one row per document, so this join does not repeat a document's Total. It
    // must run before the temporary tables are dropped.
    if (!s.analytic) {
        db::Query q(&hub.ZivaraRede);
        if (q.open(u"select sum(if(trim(coalesce(d.NF,''))<>'',d.Total,0)) as Notas,sum(coalesce(x.Icms,0)) as Icms from "_s
                   + docs + u" d left join "_s + lines + u" x on x.Numero=d.Numero and x.Empresa=d.Empresa"_s)
            && !q.eof()) {
            sums.invoices = q.fieldByName(u"Notas"_s).asFloat();
            sums.icms = q.fieldByName(u"Icms"_s).asFloat();
        }
    }
    for (const QString& n : {docs, ledger, lines})
        hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + n);
    return sums;
}

// Closes the payment side once the sources are in. It is meant to run once per run: it appends to
// the totals table without clearing it, so a second call would count the first call's rows again.
void finishPayments(shell::HubContext& hub, const DocumentTables& t, const QString& forma)
{
    if (!forma.isEmpty()) {
        hub.sql().ExecNetworkSql(u"delete from "_s + t.recetmp + u" where FormaPagamento<>"_s + db::quote(forma));
        // Reads the payments left by the delete above, so the order matters: a document stays only
        // if a payment in exactly the chosen form remains. With no form chosen neither delete
        // runs, and documents without payments stay listed.
        hub.sql().ExecNetworkSql(u"delete from "_s + t.sangria + u" where not exists (select 1 from "_s + t.recetmp
                                 + u" r where r.CustoPrincipal="_s + t.sangria + u".Documento)"_s);
    }
    hub.sql().ExecNetworkSql(u"insert into "_s + t.fpagar
                             + u" (FormaPagamento,Entrada,Saida) select min(FormaPagamento),sum(coalesce(ValorPrevisto,0)),"
                               u"sum(coalesce(ValorReal,0)) from "_s
                             + t.recetmp + u" group by FormaPagamento order by min(FormaPagamento)"_s);
    // Sums the rows just inserted, so it has to come after them: forms of 100.00 and 50.00 give a
    // "Total Geral" of 150.00. With no payments at all it still adds a row of zeros.
    hub.sql().ExecNetworkSql(u"insert into "_s + t.fpagar
                             + u" (FormaPagamento,Entrada,Saida) select 'Total Geral',coalesce(sum(Entrada),0),"
                               u"coalesce(sum(Saida),0) from "_s
                             + t.fpagar);
}

// Adds up the listed documents by the first two letters of their number and answers label and
// value pairs in printing order. It reads the work table, so it must follow finishPayments to
// reflect the chosen payment form.
std::vector<std::pair<QString, QString>> kindTotals(shell::HubContext& hub, const QString& sangria, bool analytic,
                                                    const DocumentSums& sums)
{
    QHash<QString, double> byKind;
    double count = 0, descontos = 0, notas = 0, cupons = 0;
    db::Query q(&hub.ZivaraRede);
    if (q.open(u"select upper(left(Documento,2)) as Kind,Total,Descontos,NotaFiscal,CupomFiscal from "_s + sangria))
        for (q.first(); !q.eof(); q.next()) {
            // The same total can count under its kind, under invoices and under coupons, so the
            // printed figures overlap and do not add up to a grand total. A kind with no label of
            // its own still enters the count and the discounts.
            const double total = q.fieldByName(u"Total"_s).asFloat();
            byKind[q.fieldByName(u"Kind"_s).asString()] += total;
            count += 1;
            descontos += q.fieldByName(u"Descontos"_s).asFloat();
            if (!q.fieldByName(u"NotaFiscal"_s).asString().isEmpty())
                notas += total;
            if (!q.fieldByName(u"CupomFiscal"_s).asString().trimmed().isEmpty())
                cupons += total;
        }
    const int decimals = shell::MoneyDecimals();
    const auto amount = [decimals](double v) { return shell::FormatNumberText(v, decimals); };
    // A kind that did not occur adds 0, so its label prints with a zero amount instead of
    // disappearing.
    const auto kinds = [&](const QStringList& codes) {
        double v = 0;
        for (const QString& c : codes)
            v += byKind.value(c);
        return amount(v);
    };
    namespace k = data::kind;
    std::vector<std::pair<QString, QString>> out;
    if (!analytic) {
        out.push_back({u"Documentos:"_s, QString::number(qint64(count))});
        out.push_back({u"Descontos:"_s, amount(descontos)});
    }
    out.push_back({u"Vendas:"_s, kinds({k::Sale})});
    out.push_back({u"Compras:"_s, kinds({k::Purchase, k::ConsignedPurchase})});
    out.push_back({u"Ordem de Serviço:"_s, kinds({k::ServiceOrder})});
    if (analytic) {
        out.push_back({u"Orçamentos:"_s, kinds({k::Quote})});
        out.push_back({u"Pré-Pedido:"_s, kinds({k::PreOrder})});
    } else {
        // The synthetic joins quotes and pre-orders under one label, where the analytic keeps them
        // apart.
        out.push_back({u"Orçamentos:"_s, kinds({k::Quote, k::PreOrder})});
    }
    out.push_back({u"Entrada Interna:"_s, kinds({k::InternalEntry})});
    out.push_back({u"Saída Interna:"_s, kinds({k::InternalExit})});
    out.push_back({u"Pedidos:"_s, kinds({k::CustomerOrder})});
    if (!analytic) {
        out.push_back({u"Ped. Compra:"_s, kinds({k::SupplierOrder})});
        out.push_back({u"Produção:"_s, kinds({u"OP"_s})});
        out.push_back({u"Cancelado:"_s, kinds({k::CancelledSale})});
        out.push_back({u"Devolução:"_s, kinds({k::CustomerReturn})});
        out.push_back({u"Dev. Cliente:"_s, kinds({u"DC"_s})});
    } else {
        // The same label covers different kinds in the two variants: here it is the customer
        // return, which the synthetic prints as "Devolução:" while giving "Dev. Cliente:" to the
        // "DC" documents.
        out.push_back({u"Dev. Cliente:"_s, kinds({k::CustomerReturn})});
    }
    out.push_back({u"Dev. Fornecedor:"_s, kinds({k::SupplierReturn})});
    out.push_back({u"Consignação:"_s, kinds({k::Consignment})});
    out.push_back({u"Frete:"_s, kinds({k::Shipment})});
    // In the analytic NotaFiscal is the invoice number alone, so the sum from the listed rows can
    // be used. The synthetic takes the amount gathered by fillDocuments, because its column may
    // hold a coupon number.
    if (analytic)
        out.push_back({u"Série Única:"_s, amount(notas)});
    else
        out.push_back({u"Nota Fiscal:"_s, amount(sums.invoices)});
    out.push_back({u"Cupom Fiscal:"_s, amount(cupons)});
    if (!analytic)
        out.push_back({u"Icms:"_s, amount(sums.icms)});
    return out;
}

namespace {

// These texts are compared with the ticked items of the CbEstoque box, so they must match its
// captions letter for letter, accents included.
const QStringList& supplierSideKinds()
{
    static const QStringList kinds = {u"Compra"_s, u"Pedido Fornecedor"_s, u"Entrada Interna"_s, u"Frete Remessa"_s,
                                      u"Devolução Fornecedor"_s};
    return kinds;
}

// The run shared by the two variants: the sources in the variant's order,
// then the payments' totals. Answers the tables and the sums.
std::pair<DocumentTables, DocumentSums> runDocuments(TMenuRelatorio& centre, bool analytic)
{
    shell::HubContext& hub = centre.hub();
    DocumentSelection s;
    s.analytic = analytic;
    // Matched against the caption of the style box exactly as written, so the spelling has to stay
    // the same here and in the reports that repeat the test.
    s.peso = analytic && checkedItemsOf(centre, u"CbEstilo"_s).contains(u"em funcão do Peso do Estoque"_s);
    if (!analytic)
        centre.MudaTitulo(u"Gerando Movimentação Geral Sintético"_s);
    // The filter has to be built before it is read below.
    centre.FiltroEstoque(u"abrir"_s, {});
    const StockFilter& f = centre.filter();
    s.whereMovimento = f.whereMovimento;
    s.whereEstoque = f.whereEstoqueSemOrdem;
    s.whereCliente = f.whereCliente;
    s.forma = boxText(centre, u"CbFormaEstoque"_s);
    s.multiEmpresa = shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa);
    const QStringList ticked = checkedItemsOf(centre, u"CbEstoque"_s);
    // A single ticked supplier-side kind lifts the customer test for the whole run, including the
    // customer kinds ticked with it.
    for (const QString& k : supplierSideKinds())
        s.anyParty = s.anyParty || ticked.contains(k);

    // Created once, before the loop, because the six sources append to the same tables.
    DocumentTables t;
    t.sangria = centre.run().create(u"sangria"_s);
    t.moviment = centre.run().create(u"moviment"_s);
    t.recetmp = centre.run().create(u"recetmp"_s);
    t.fpagar = centre.run().create(u"fpagar"_s);
    using Source = std::pair<QString, QString>;
    // Each entry pairs a document table with its item table; the text only appears in the progress
    // title.
    const std::vector<std::pair<Source, QString>> analyticSources = {
        {{u"oshst"_s, u"osdethst"_s}, u"Orde de Serviço Histórico"_s},
        {{u"movihst"_s, u"dethst"_s}, u"Venda Histórico"_s},
        {{u"os"_s, u"osdet"_s}, u"Ordem de Serviço Ativo"_s},
        {{u"venda"_s, u"vendadet"_s}, u"Venda Ativo"_s},
        {{u"producao"_s, u"produtos"_s}, u"Produção Ativo"_s},
        {{u"prodhst"_s, u"prodthst"_s}, u"Produção Histórico"_s}};
    const std::vector<Source> syntheticSources = {{u"venda"_s, u"vendadet"_s},   {u"oshst"_s, u"osdethst"_s},
                                                  {u"movihst"_s, u"dethst"_s},   {u"os"_s, u"osdet"_s},
                                                  {u"producao"_s, u"produtos"_s}, {u"prodhst"_s, u"prodthst"_s}};
    const int steps = analytic ? 8 : 6;
    centre.setSteps(0, steps);
    DocumentSums sums;
    // The bound is the length of both lists above. A source added to one variant needs its entry
    // in the other, or this count has to follow each list.
    for (size_t i = 0; i < 6; ++i) {
        centre.setSteps(int(i) + 1, steps);
        const Source source = analytic ? analyticSources[i].first : syntheticSources[i];
        centre.MudaTitulo(analytic ? u"Gerando Movimentação Geral Analítica - "_s + analyticSources[i].second
                                   : u"Gerando Movimentação Geral Sintética - "_s + source.first);
        const DocumentSums part = fillDocuments(hub, t, source.first, source.second, s);
        sums.invoices += part.invoices;
        sums.icms += part.icms;
    }
    // Only now are the payments of all six sources in place, so the totals by form can be taken.
    finishPayments(hub, t, s.forma);
    return {t, sums};
}

void openRun(TMenuRelatorio& centre, const QString& dataset, const QString& table)
{
    if (db::Query* q = centre.data().dataset(dataset))
        centre.hub().sql().OpenQueryRetrying(*q, centre.hub().ZivaraRede, u"select * from "_s + table, false);
}

// Opens the listed documents in the chosen order and the payment totals.
db::Query* openDocumentRun(TMenuRelatorio& centre, const DocumentTables& t)
{
    // With an ordering chosen, SetaOrdem opens the list, using the name without accents; otherwise
    // the table is read as it stands. The answer may be null when the centre has no such dataset,
    // and callers must allow for that.
    db::Query* sangria = centre.data().dataset(u"Sangria"_s);
    if (sangria && !centre.data().ordering.isEmpty())
        centre.SetaOrdem(*sangria, u"Sangria"_s, shell::RemoveAccents(centre.data().ordering));
    else
        openRun(centre, u"Sangria"_s, t.sangria);
    openRun(centre, u"FPagar"_s, t.fpagar);
    return sangria;
}

// The kind totals as lines of the closing block, four to a line.
FormLine kindTotalsLine(const std::vector<std::pair<QString, QString>>& totals)
{
    // Columns are 48 wide, 30 for the label and 18 for the amount. The sixth total (i = 5) lands
    // in the second column of the second row, at left 48 and top 4.5, and the height becomes 9.
    // With no totals the height stays 0.
    FormLine line;
    line.height = 0;
    for (size_t i = 0; i < totals.size(); ++i) {
        const double left = double(i % 4) * 48.0, top = double(i / 4) * 4.5;
        line.fields.push_back(LineForm::text(totals[i].first, left, 30, top));
        line.fields.push_back(LineForm::text(totals[i].second, left + 30, 18, top, true, report::Align::Right));
        line.height = top + 4.5;
    }
    return line;
}

} // namespace

// Runs the sources, opens the lists, then hangs the kind totals on the form's summary. The
// datasets stay open until the form has been shown and are closed before the centre is restored.
void RelMovimentoGeralAnalitico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    const auto [t, sums] = runDocuments(centre, true);
    // Read again because runDocuments does not hand its selection back; here it only decides the
    // note in the subtitle.
    const bool peso = checkedItemsOf(centre, u"CbEstilo"_s).contains(u"em funcão do Peso do Estoque"_s);
    db::Query* sangria = openDocumentRun(centre, t);
    LineForm form = sangriaAnalitica(centre.data(), shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo));
    form.title = u"Movimentação Geral Analítica"_s;
    form.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    form.subtitle = centre.filter().textoFiltro + (peso ? u"(Função Peso/Litro)"_s : QString());
    auto totals = kindTotals(hub, t.sangria, true, sums);
    // The totals by payment form print after the last document; with none
    // listed their "Total Geral" row closes the summary instead.
    db::Query* fpagar = centre.data().dataset(u"FPagar"_s);
    // The payment table has at least its "Total Geral" row even when nothing was listed, so an
    // empty list can still close with a figure.
    if (sangria && sangria->isOpen() && sangria->isEmpty() && fpagar && fpagar->isOpen() && !fpagar->isEmpty()) {
        // Relies on finishPayments inserting the grand total after the forms. Its Entrada is the
        // expected amount and its Saida the amount paid.
        fpagar->last();
        const int decimals = shell::MoneyDecimals();
        totals.push_back({fpagar->textOf(u"FormaPagamento"_s) + u":"_s,
                          shell::FormatNumberText(fpagar->numberOf(u"Entrada"_s), decimals)});
        totals.push_back({u"Realizado:"_s, shell::FormatNumberText(fpagar->numberOf(u"Saida"_s), decimals)});
    }
    form.summary = kindTotalsLine(totals);
    centre.DuracaoRelatorio();
    showRunForm(centre, form);
    for (const char* name : {"Sangria", "Moviment", "ReceTmp", "FPagar"})
        if (db::Query* q = centre.data().dataset(QString::fromLatin1(name)))
            q->close();
    centre.Restaurar();
}

// Same path as the analytic without the item list. The kind totals and the payments go in through
// the closing block, not through the form's summary.
void RelMovimentoGeralSintetico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    const auto [t, sums] = runDocuments(centre, false);
    db::Query* sangria = openDocumentRun(centre, t);
    SangriaClosing closing;
    closing.sub = SangriaClosing::Sub::Payments;
    closing.kindTotals = kindTotals(hub, t.sangria, false, sums);
    LineForm form = sangriaSintetica(rowsOf(sangria), rowsOf(centre.data().dataset(u"FPagar"_s)),
                                     shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo), closing);
    form.title = u"Movimentação Geral Sintética"_s;
    form.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    form.subtitle = centre.filter().textoFiltro;
    centre.DuracaoRelatorio();
    showRunForm(centre, form);
    for (const char* name : {"Sangria", "FPagar"})
        if (db::Query* q = centre.data().dataset(QString::fromLatin1(name)))
            q->close();
    centre.Restaurar();
}

// Lists documents that no ledger row claims, looking only at the active sales and service orders.
// There is no payment step, since by definition these documents have no payments to total.
void RelMovimentoSemFinanceiro(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    centre.MudaTitulo(u"Gerando Movimentação sem Financeiro"_s);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString sangria = centre.run().create(u"sangria"_s);
    const bool multi = shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa);
    centre.setSteps(0, 3);
    int step = 0;
    for (const auto& [table, caption] :
         {std::pair{u"venda"_s, u"Movimentação sem Financeiro - Venda Ativo"_s},
          {u"os"_s, u"Movimentação sem Financeiro - Ordem de Serviço Ativo"_s}}) {
        centre.setSteps(++step, 3);
        centre.MudaTitulo(caption);
        fillWithoutLedger(hub, sangria, table, centre.filter().whereMovimento, multi);
    }
    // The work table keeps the invoice number in NotaFiscal.
    QString order = centre.data().ordering;
    // The ordering names the document table's column, which the work table does not have, so it is
    // translated before SetaOrdem uses it.
    if (order.compare(u"NF"_s, Qt::CaseInsensitive) == 0)
        order = u"NotaFiscal"_s;
    db::Query* rows = centre.data().dataset(u"Sangria"_s);
    if (rows && !order.isEmpty())
        centre.SetaOrdem(*rows, u"Sangria"_s, order);
    else if (rows)
        hub.sql().OpenQueryRetrying(*rows, hub.ZivaraRede, u"select * from "_s + sangria, false);
    // The payment rows and the closing block are passed empty, as this report has neither.
    LineForm form = sangriaSintetica(rowsOf(rows), {}, shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo),
                                     {});
    form.title = u"Movimentação sem Financeiro"_s;
    form.subtitle = centre.filter().textoFiltro;
    form.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    centre.DuracaoRelatorio();
    showRunForm(centre, form);
    if (rows)
        rows->close();
    centre.Restaurar();
}

// Lists single item lines from the six sources and leaves the layout to the generic printer
// instead of building a form.
void RelMovimentoGeralSuperSintetico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    const bool peso = checkedItemsOf(centre, u"CbEstilo"_s).contains(u"em funcão do Peso do Estoque"_s);
    centre.setSteps(0, 6);
    const QString sangria = centre.run().create(u"sangria"_s);
    int step = 0;
    for (const auto& [documents, items] :
         {std::pair{u"venda"_s, u"vendadet"_s}, {u"oshst"_s, u"osdethst"_s}, {u"movihst"_s, u"dethst"_s},
          {u"os"_s, u"osdet"_s}, {u"producao"_s, u"produtos"_s}, {u"prodhst"_s, u"prodthst"_s}}) {
        centre.MudaTitulo(u"Gerando Movimentação Geral Super Sintético ["_s + documents + u"]"_s);
        ItemSelection s;
        s.peso = peso;
        // The filter is built twice for each source, once for the document table and once for the
        // item table, because the conditions name columns of different tables. Each result is
        // copied into the selection before the next call.
        centre.FiltroEstoque({}, documents);
        s.whereMovimento = centre.filter().whereMovimento;
        s.whereEstoque = centre.filter().whereEstoqueSemOrdem;
        centre.FiltroEstoque({}, items);
        s.filtroDetalhe = centre.filter().filtroDetalhe;
        // A source whose tables are absent does not advance the progress, so the bar can end below
        // 6.
        if (fillItemLines(hub, sangria, documents, items, s))
            centre.setSteps(++step, 6);
    }
    // Set before printing, so the centre already knows that the quantities are weights when
    // ImpressaoGenerica runs.
    centre.PesoEstoque = peso;
    centre.DuracaoRelatorio();
    if (db::Query* rows = centre.data().dataset(u"Sangria"_s))
        hub.sql().OpenQueryRetrying(*rows, hub.ZivaraRede, u"select * from "_s + sangria, false);
    ImpressaoGenerica(centre, u"Movimentação Geral de Produtos Super Sintética"_s, u"1N"_s);
    if (db::Query* rows = centre.data().dataset(u"Sangria"_s))
        rows->close();
    centre.Restaurar();
}

// Makes the four reports available by name. The small lambdas drop the text argument, which none
// of them uses; the names are looked up as text, so renaming a function does not rename its entry.
void registerGeneralMovementReports()
{
    TMenuRelatorio::registerRoutine(u"RelMovimentoGeralAnalitico"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoGeralAnalitico(c); });
    TMenuRelatorio::registerRoutine(u"RelMovimentoGeralSintetico"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoGeralSintetico(c); });
    TMenuRelatorio::registerRoutine(u"RelMovimentoSemFinanceiro"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoSemFinanceiro(c); });
    TMenuRelatorio::registerRoutine(u"RelMovimentoGeralSuperSintetico"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoGeralSuperSintetico(c); });
}

} // namespace reports::internal
