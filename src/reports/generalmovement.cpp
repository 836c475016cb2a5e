/*
 * Fills the run's `sangria` work table with inserts on the network database and hands its rows to
 * a printed form. One report appends the documents of `venda` and `os` that no `recpag` row
 * claims; the other appends item lines from six pairs of document and item tables, joined to their
 * documents and to estoque. Both depend on FiltroEstoque having worked out the centre's filter
 * first, open the `Sangria` dataset only after the inserts, and end with Restaurar. The dispatcher
 * reaches them by the names registered at the end.
 */
#include "reports/generalmovement.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/financeforms.h"
#include "reports/genericoutput.h"
#include "reports/menurelatorio.h"
#include "reports/relarquivos.h"
#include "reports/runtables.h"
#include "reports/stockanalysis.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

QString conditionClause(const QString& where)
{
    QString c = where.trimmed();
    // A leading "where" is taken off so the rest can follow another "and": " where Tipo='2' or
    // Tipo='4'" becomes "(Tipo='2' or Tipo='4')". Without the parentheses an "or" inside would
    // escape the conditions joined after it.
    if (c.startsWith(u"where "_s, Qt::CaseInsensitive))
        c = c.mid(6).trimmed();
    return c.isEmpty() ? u"1=1"_s : u"("_s + c + u")"_s;
}

QString ledgerRowOfDocument(const QString& ledger, const QString& document, bool multiEmpresa)
{
    // Compares the first characters of Documento, one more than the key has, with the key plus
    // "-". Key "123" claims "123" and "123-1" but not "1234", and a "%" or "_" in a number is
    // plain text here, as it would not be with "like".
    const auto claims = [&](const QString& key) {
        return u"("_s + ledger + u".Documento="_s + key + u" or left("_s + ledger + u".Documento,char_length("_s + key
               + u")+1)=concat("_s + key + u",'-'))"_s;
    };
    const QString number = document + u".Numero"_s;
    const QString nf = document + u".NF"_s;
    // The invoice number is tried only when it is filled; an empty key would claim ledger rows
    // whose Documento is empty or begins with "-".
    QString c = u"("_s + claims(number) + u" or (coalesce("_s + nf + u",'')<>'' and "_s + claims(nf) + u"))"_s;
    if (multiEmpresa)
        c += u" and "_s + ledger + u".Empresa="_s + document + u".Empresa"_s;
    return c;
}

void fillWithoutLedger(shell::HubContext& hub, const QString& sangria, const QString& table,
                       const QString& whereMovimento, bool multiEmpresa)
{
    // The ledger test is correlated by table name, so `table` must be the very name the outer
    // select reads from.
    hub.sql().ExecNetworkSql(u"insert into "_s + sangria
                             + u" (Documento,NotaFiscal,Cliente,Data,Acrescimo,Descontos,Total,Vendedor,CupomFiscal) "
                               u"select Numero,NF,Cliente,Data,AcrescimoTotal,DescontoTotal,Total,Vendedor,CupomFiscal from "_s
                             + table + u" where "_s + conditionClause(whereMovimento)
                             + u" and not exists (select 1 from recpag where "_s
                             + ledgerRowOfDocument(u"recpag"_s, table, multiEmpresa) + u")"_s);
}

bool fillItemLines(shell::HubContext& hub, const QString& sangria, const QString& documents, const QString& items,
                   const ItemSelection& s)
{
    if (!networkTableExists(hub, items) || !networkTableExists(hub, documents))
        return false;
    // The lines are taken first under their own condition, whose columns
    // are the item table's, then joined to their documents and products by
    // number (or code) and company.
    const QString lines = hub.sql().NewTempTableName();
    // The quiet drop clears any table of that name before the create, which would fail on an
    // existing one.
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + lines);
    hub.sql().ExecNetworkSql(u"create table "_s + lines + u" ENGINE=MyISAM select * from "_s + items + u" where "_s
                             + conditionClause(s.filtroDetalhe));
    // The cost uses the plain quantity even when `peso` turns Qtde into weight. Lucro is the
    // percentage over that cost: a total of 150 on a cost of 100 gives 150*100/100-100 = 50.
    // Without a positive cost, Lucro and TotalPagamentosPrevisto stay null, which also avoids a
    // division by zero.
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
    if (order.compare(u"NF"_s, Qt::CaseInsensitive) == 0)
        order = u"NotaFiscal"_s;
    db::Query* rows = centre.data().dataset(u"Sangria"_s);
    // With an ordering chosen, SetaOrdem takes charge of the dataset; otherwise the work table is
    // read as it stands. A missing dataset skips both.
    if (rows && !order.isEmpty())
        centre.SetaOrdem(*rows, u"Sangria"_s, order);
    else if (rows)
        hub.sql().OpenQueryRetrying(*rows, hub.ZivaraRede, u"select * from "_s + sangria, false);
    LineForm form = sangriaSintetica(rowsOf(rows), {}, shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo),
                                     {});
    form.title = u"Movimentação sem Financeiro"_s;
    form.subtitle = centre.filter().textoFiltro;
    form.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    centre.DuracaoRelatorio();
    auto report = form.build();
    centre.lastGeneric = report;
    openForm(&centre, form);
    if (rows)
        rows->close();
    centre.Restaurar();
}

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
        // The filter is worked out twice per pair, first for the document table and then for the
        // item table. The document and stock conditions are copied out before the second call, and
        // the line condition after it.
        centre.FiltroEstoque({}, documents);
        s.whereMovimento = centre.filter().whereMovimento;
        s.whereEstoque = centre.filter().whereEstoqueSemOrdem;
        centre.FiltroEstoque({}, items);
        s.filtroDetalhe = centre.filter().filtroDetalhe;
        // The step advances only for a pair that was filled, so a pair with a missing table leaves
        // the progress short of 6.
        if (fillItemLines(hub, sangria, documents, items, s))
            centre.setSteps(++step, 6);
    }
    // Set before printing, so that the generic output finds the same weight choice the quantities
    // were filled with.
    centre.PesoEstoque = peso;
    centre.DuracaoRelatorio();
    if (db::Query* rows = centre.data().dataset(u"Sangria"_s))
        hub.sql().OpenQueryRetrying(*rows, hub.ZivaraRede, u"select * from "_s + sangria, false);
    ImpressaoGenerica(centre, u"Movimentação Geral de Produtos Super Sintética"_s, u"1N"_s);
    if (db::Query* rows = centre.data().dataset(u"Sangria"_s))
        rows->close();
    centre.Restaurar();
}

void registerGeneralMovementReports()
{
    // The dispatcher hands each routine a text argument; neither of these two reports uses it.
    TMenuRelatorio::registerRoutine(u"RelMovimentoSemFinanceiro"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoSemFinanceiro(c); });
    TMenuRelatorio::registerRoutine(u"RelMovimentoGeralSuperSintetico"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelMovimentoGeralSuperSintetico(c); });
}

} // namespace reports::internal
