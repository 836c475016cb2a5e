// The analytic model of the product movement: the taken lines with their
// documents, the products' totals, the opening and running balances.
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include "reports/centre/output.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/menurelatorio.h"
#include "reports/stock/productmovement.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockreports.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

using AK = data::MovementKind;

QString analyticTipos(std::initializer_list<AK> kinds, bool production)
{
    QStringList codes;
    for (AK k : kinds)
        codes << db::quote(data::documentKind(k).tipo.toString());
    if (production)
        codes << db::quote(u"Z"_s);  // a production order's lines
    return u"("_s + codes.join(u","_s) + u")"_s;
}

// The raw materials of the chosen code the production pass used, taken as
// exits with their order's counterpart: those of the orders whose lines the
// pass took; when the line condition let no line of the pass through, those
// of every order the document condition selects (its period, companies and
// parties). A raw material is its order's by number and company. The
// history pass reads the history's raw materials.
void takeRawMaterials(shell::HubContext& hub, const QString& lines, const QString& header, const QString& detail,
                      const AnalyticSelection& sel)
{
    db::Query any(&hub.ZivaraRede);
    const bool noLines =
        !any.open(u"select 1 from "_s + detail
                  + (sel.filtroDetalhe.trimmed().isEmpty() ? QString() : u" where "_s + sel.filtroDetalhe) + u" limit 1"_s)
        || any.isEmpty();
    const QString raw = detail.compare(u"prodthst"_s, Qt::CaseInsensitive) == 0 ? u"matphst"_s : u"matprima"_s;
    const QString code = db::quote(sel.rawMaterialCode);
    // A sale's kind: an exit, its unit price a sale price.
    const QString exit = db::quote(data::documentKind(AK::Venda).tipo.toString());
    const QString orders =
        noLines ? u"select Numero,Empresa,min(Cliente) as Cliente from "_s + header + sel.movement.whereMovimento
                      + u" group by Numero,Empresa"_s
                : u"select Numero,Empresa,min(Cliente) as Cliente from "_s + lines + u" where Fonte="_s + db::quote(detail)
                      + u" group by Numero,Empresa"_s;
    hub.sql().ExecNetworkSql(
        u"insert into "_s + lines
        + u" (Codigo,CodigoFornecedor,Descricao,Unidade,htipo,Numero,Empresa,Qtde,Total,PrecoVenda,Data,Cliente,Desconto,NF,"
          u"Minimo,Saldo,Peso,Fonte) select "_s
        + code + u",'',m.Descricao,m.Unidade,"_s + exit
        + u",m.Numero,m.Empresa,m.Qtde,m.Total,m.PrecoVenda,m.Data,t.Cliente,0,'',e.Minimo,e.Saldo,e.Peso,"_s
        + db::quote(raw) + u" from ("_s + orders + u") t join "_s + raw
        + u" m on m.Numero=t.Numero and m.Empresa=t.Empresa left join estoque e on e.Codigo=m.Codigo and "
          u"e.Empresa=m.Empresa where m.Codigo="_s
        + code + u" order by m.Recno"_s);
}

// A line's side of the stock by its kind, as the kinds move the register:
// the kinds that come in (a production order's lines once produced), the
// kinds that go out. A line of any other kind is listed without quantities
// and leaves the running balance as it stands.
QString entrySide()
{
    return u"(htipo in "_s + data::tiposMovingStock(+1) + u" and (htipo<>'Z' or Concluida is not null))"_s;
}

QString exitSide() { return u"htipo in "_s + data::tiposMovingStock(-1); }

} // namespace

QString analyticExitKinds() { return data::tiposMovingStock(-1); }

QString analyticEntryKinds()
{
    return analyticTipos({AK::Compra, AK::DevolucaoConsignada, AK::EntradaInterno, AK::CompraConsignada,
                          AK::PedidoFornecedor, AK::DevolucaoCliente},
                         true);
}

// Lines of these kinds are taken whatever company they lower (document mode).
QString analyticAnyCompanyKinds()
{
    return analyticTipos({AK::Compra, AK::EntradaInterno, AK::DevolucaoCliente, AK::PedidoFornecedor,
                          AK::DevolucaoConsignada, AK::VendaCancelada, AK::PrePedido, AK::CompraConsignada},
                         false);
}

QString analyticCancelledKinds() { return analyticTipos({AK::VendaCancelada, AK::PrePedido}, false); }

// The unit price is a sale price for these header kinds.
QString analyticSalePriceKinds()
{
    return analyticTipos({AK::OS, AK::VendaConsignada, AK::Venda, AK::DevolucaoCliente, AK::Pedido}, false);
}

QString takeAnalyticLines(shell::HubContext& hub, RunTables& run, const AnalyticSelection& sel)
{
    const QString lines = createLineTable(
        hub, run, u"linhasanaliticas"_s,
        u"cast(null as char(11)) as Codigo,cast(null as char(60)) as CodigoFornecedor,"
        u"cast(null as char(70)) as Descricao,cast(null as char(3)) as Unidade,cast(null as char(1)) as htipo,"
        u"cast(null as char(15)) as Numero,cast(null as char(15)) as Empresa,cast(null as double) as Qtde,"
        u"cast(null as double) as Total,"
        u"cast(null as double) as PrecoVenda,cast(null as date) as Data,cast(null as char(60)) as Cliente,"
        u"cast(null as double) as Desconto,cast(null as char(25)) as NF,cast(null as double) as Minimo,"
        u"cast(null as double) as Saldo,cast(null as double) as Peso,cast(0 as double) as Abertura,"
        u"cast(null as double) as Corrido,cast(null as char(30)) as SaldoAntes,cast(null as char(10)) as Fonte,"
        u"cast(null as datetime) as Concluida"_s);
    if (lines.isEmpty())
        return {};
    const MovementSelection& m = sel.movement;
    const QString inStock = inRegister(m.whereEstoqueSemOrdem);
    const QString baixa = db::quote(m.empresaBaixa);
    const QString lowersChosen = m.empresaBaixa.isEmpty()
                                     ? u"1=1"_s
                                     : u"(d.EmpresaBaixa="_s + baixa + u" or d.Empresa="_s + baixa + u")"_s;
    const QString taken =
        sel.productMode
            ? u"((d.tipo in "_s + analyticExitKinds() + u" and "_s + lowersChosen + u") or ((d.tipo in "_s + analyticEntryKinds()
                  + u" or d.tipo in "_s + analyticCancelledKinds() + u") and "_s + inStock + u"))"_s
            : u"d.tipo in "_s + analyticExitKinds() + u" or d.tipo in "_s + analyticEntryKinds() + u" or d.tipo in "_s + analyticCancelledKinds();
    const QString where = sel.productMode ? u" where d.tipo<>'' and "_s + taken
                                          : u" where d.tipo<>'' and ("_s + taken + u") and "_s + inStock + u" and ("_s
                                                + lowersChosen + u" or d.tipo in "_s + analyticAnyCompanyKinds() + u")"_s;
    for (const MovementSource& s : {MovementSource{"movihst", "dethst"}, MovementSource{"oshst", "osdethst"},
                                    MovementSource{"venda", "vendadet"}, MovementSource{"os", "osdet"},
                                    MovementSource{"producao", "produtos"}, MovementSource{"prodhst", "prodthst"}}) {
        const QString header = QString::fromLatin1(s.header), detail = QString::fromLatin1(s.lines);
        if (!hub.sql().TableExists(hub.ZivaraRede, u"select * from "_s + detail + u" limit 0,0"_s))
            continue;
        const bool production = detail.contains(u"prod"_s);
        const QString detailRows = sel.productMode && !sel.filtroDetalhe.trimmed().isEmpty()
                                       ? u"(select * from "_s + detail + u" where "_s + sel.filtroDetalhe + u")"_s
                                       : detail;
        // The document's discount, shared by value among all its lines: the
        // documents' line totals and counts read once, beside the lines.
        const QString documents = u"(select x.Numero,x.Empresa,sum(coalesce(x.Total,0)) as soma,count(*) as linhas from "_s
                                  + detail + u" x join (select Numero,Empresa from "_s + header + m.whereMovimento
                                  + u") hh on hh.Numero=x.Numero and hh.Empresa=x.Empresa group by x.Numero,x.Empresa)"_s;
        const QString share =
            u"coalesce(h.DescontoTotal,0)*case when t.soma<>0 then coalesce(d.Total,0)/t.soma else 1/t.linhas end"_s;
        hub.sql().ExecNetworkSql(
            u"insert into "_s + lines
            + u" (Codigo,CodigoFornecedor,Descricao,Unidade,htipo,Numero,Qtde,Total,PrecoVenda,Data,Cliente,Desconto,NF,"
              u"Minimo,Saldo,Peso,Fonte,Concluida,Empresa) select d.Codigo,d.CodigoFornecedor,d.Descricao,d.Unidade,h.tipo,"
              u"d.Numero,d.Qtde,d.Total,d.PrecoVenda,h.Data,h.Cliente,"_s
            + share
            + u",case when coalesce(h.CupomFiscal,'')<>'' then h.CupomFiscal else h.NF end,e.Minimo,e.Saldo,e.Peso,"_s
            + db::quote(detail) + u","_s + (production ? u"d.DataConclusao"_s : u"null"_s) + u",d.Empresa from (select * from "_s
            + header + m.whereMovimento + u") h join "_s + detailRows
            + u" d on d.Numero=h.Numero and d.Empresa=h.Empresa join "_s + documents
            + u" t on t.Numero=d.Numero and t.Empresa=d.Empresa left join estoque e on e.Codigo=d.Codigo and "
              u"e.Empresa=d.Empresa"_s
            + where + u" order by h.recno,d.recno"_s);
        if (sel.productMode && !sel.rawMaterialCode.isEmpty() && production)
            takeRawMaterials(hub, lines, header, detail, sel);
    }
    return lines;
}

void fillAnalytic(shell::HubContext& hub, const QString& moviment, const QString& movitot, const QString& lines)
{
    // The form reads each product's lines by its code.
    hub.sql().ExecNetworkSqlQuietly(u"alter table "_s + moviment + u" add index if not exists codigo (Codigo)"_s);
    const QString out = exitSide(), in = entrySide();
    const auto when = [](const QString& cond, const QString& value) {
        return u"case when "_s + cond + u" then "_s + value + u" end"_s;
    };
    hub.sql().ExecNetworkSql(
        u"insert into "_s + moviment
        + u" (Codigo,Descricao,Unidade,Data,Documento,PrecoVenda,PrecoCompra,NF,CodigoFornecedor,QtdeSaida,ValorSaida,"
          u"QtdeEntrada,ValorEntrada,Desconto,Saldo) select Codigo,Descricao,Unidade,Data,Numero,"_s
        + when(u"htipo in "_s + analyticSalePriceKinds(), u"PrecoVenda"_s) + u","_s
        + when(u"not htipo in "_s + analyticSalePriceKinds(), u"PrecoVenda"_s) + u",NF,Cliente,"_s + when(out, u"Qtde"_s) + u","_s
        + when(out, u"Total"_s) + u","_s + when(in, u"Qtde"_s) + u","_s + when(in, u"Total"_s) + u",Desconto,Corrido from "_s
        + lines + u" order by seq"_s);
    const auto sum = [](const QString& cond, const QString& value) {
        return u"sum(case when "_s + cond + u" then coalesce(l."_s + value + u",0) else 0 end)"_s;
    };
    // Each product's sums with its first line, found by one grouping.
    hub.sql().ExecNetworkSql(
        u"insert into "_s + movitot
        + u" (Codigo,CodigoFornecedor,Descricao,SaldoHistorico,Minimo,Saldo,QtdeSaida,ValorSaida,QtdeEntrada,ValorEntrada,"
          u"DescontoSaida,DescontoEntrada,Peso,SaldoAntes) select f.Codigo,f.CodigoFornecedor,f.Descricao,0,f.Minimo,f.Saldo,"
          u"g.qs,g.vs,g.qe,g.ve,g.ds,g.de,g.peso,f.SaldoAntes from (select min(l.seq) as primeira,"_s
        + sum(out, u"Qtde"_s) + u" as qs,"_s + sum(out, u"Total"_s) + u" as vs,"_s + sum(in, u"Qtde"_s) + u" as qe,"_s
        + sum(in, u"Total"_s) + u" as ve,"_s + sum(out, u"Desconto"_s) + u" as ds,"_s + sum(in, u"Desconto"_s)
        + u" as de,sum(case when "_s + out + u" or "_s + in
        + u" then coalesce(l.Qtde,0)*coalesce(l.Peso,0) else 0 end) as peso from "_s + lines
        + u" l group by l.Codigo) g join "_s + lines + u" f on f.seq=g.primeira order by f.seq"_s);
}

void analyticBalances(shell::HubContext& hub, const QString& lines, const QDate& start, const QString& filtroEmpresa)
{
    // One copy of all the run's products' register rows, recounted once.
    if (start.isValid()) {
        const QString copy = hub.sql().NewTempTableName();
        hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
        hub.sql().ExecNetworkSql(u"create table "_s + copy + u" ENGINE=MyISAM select * from estoque where codigo in "
                                                            u"(select Codigo from "_s
                                 + lines + u")"_s + (filtroEmpresa.isEmpty() ? QString() : u" and "_s + filtroEmpresa));
        hub.sql().ExecNetworkSqlQuietly(u"alter table "_s + copy + u" add index codigo (codigo)"_s);
        if (!recountCopy(hub, copy, start.addDays(-1).toString(u"yyyy-MM-dd"_s), {}, {}, filtroEmpresa))
            stopUncounted(hub, copy);
        // Each product's balance summed once over its company rows; a product
        // without rows keeps 0. (A look-up per line did not use the copy's
        // index and read the whole copy for each line.)
        hub.sql().ExecNetworkSql(u"update "_s + lines + u" l join (select codigo,sum(saldo) as saldo from "_s + copy
                                 + u" group by codigo) c on c.codigo=l.Codigo set l.Abertura=coalesce(c.saldo,0)"_s);
        hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
        // "saldo dd/mm/yyyy=" and the balance as a plain number with a decimal comma.
        hub.sql().ExecNetworkSql(u"update "_s + lines + u" set SaldoAntes=concat('saldo "_s
                                 + start.addDays(-1).toString(u"dd/MM/yyyy"_s)
                                 + u"=',replace(trim(trailing '.' from trim(trailing '0' from cast(cast(Abertura as "
                                   u"decimal(20,4)) as char))),'.',','))"_s);
    }
    // The running balance in date order from the opening balance (0
    // without a start date), each line on its side of the stock; lines
    // without quantities leave it as it stands.
    hub.sql().ExecNetworkSql(u"update "_s + lines + u" l join (select seq,sum(case when "_s + entrySide()
                             + u" then coalesce(Qtde,0) when "_s + exitSide()
                             + u" then -coalesce(Qtde,0) else 0 end) over (partition by Codigo order by Data,seq) as c from "_s
                             + lines + u") w on w.seq=l.seq set l.Corrido=coalesce(l.Abertura,0)+w.c"_s);
}

std::vector<FormGroup> analyticProducts(TRelArquivos& data, db::Connection& connection, const QString& moviment)
{
    std::vector<FormGroup> products;
    for (FormRow& p : rowsOf(data.dataset(u"MoviTot"_s)))
        products.push_back({std::move(p), {}});
    if (products.empty())
        return products;
    // Codes differing in case or trailing blanks are one product, as the
    // grouping that made the products counts them.
    const auto key = [](const QString& code) { return code.trimmed().toUpper(); };
    QHash<QString, size_t> byCode;
    for (size_t i = 0; i < products.size(); ++i)
        byCode.insert(key(products[i].master.text(u"Codigo"_s)), i);
    // Every line in one read, in the chosen order; each goes to its product.
    const QString order = data.ordering.isEmpty() ? u"Data"_s : shell::RemoveAccents(data.ordering);
    db::Query lines(&connection);
    if (lines.open(u"select * from "_s + moviment + u" order by "_s + order + u",Recno"_s))
        for (lines.first(); !lines.eof(); lines.next())
            if (const auto it = byCode.constFind(key(lines.textOf(u"Codigo"_s))); it != byCode.cend())
                products[*it].details.push_back(FormRow::of(lines));
    return products;
}

QString lastRunningBalance(shell::HubContext& hub, const QString& moviment, const QString& movitot)
{
    db::Query q(&hub.ZivaraRede);
    if (!q.open(u"select m.Saldo from "_s + moviment + u" m where m.Codigo=(select Codigo from "_s + movitot
                + u" order by Recno desc limit 1) order by m.Data desc,m.Recno desc limit 1"_s)
        || q.eof())
        return {};
    return QString::number(q.field(0).asFloat(), 'g', 15).replace(u'.', u',');
}

void RelMovimentoProdutoAnalitico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    const QString moviment = beginStockRun(centre, u"Gerando Movimentação por Produto Analítico"_s, u"moviment"_s);
    const QString movitot = centre.run().create(u"movitot"_s);
    AnalyticSelection sel;
    sel.movement.whereMovimento = centre.filter().whereMovimento;
    sel.movement.whereEstoqueSemOrdem = centre.filter().whereEstoqueSemOrdem;
    if (const auto* baixa = centre.findChild<QComboBox*>(u"CbEmpresaBaixa"_s))
        sel.movement.empresaBaixa = baixa->currentText();
    sel.filtroDetalhe = centre.filter().filtroDetalhe;
    sel.filtroEmpresa = centre.filter().filtroEmpresa;
    if (const auto* kinds = centre.findChild<QListWidget*>(u"CbEstoque"_s))
        for (const QListWidgetItem* item : kinds->findItems(u"Ordem de Produção"_s, Qt::MatchExactly))
            if (item->checkState() == Qt::Checked)
                sel.rawMaterialCode = centreText(centre, u"CbCodigo"_s);
    sel.productMode = !centreText(centre, u"CbCodigo"_s).isEmpty() || !centreText(centre, u"CbCodigoFabrica"_s).isEmpty()
                      || !centreText(centre, u"CbProduto"_s).isEmpty();
    centre.setSteps(1, 5);
    const QString lines = takeAnalyticLines(hub, centre.run(), sel);
    centre.setSteps(3, 5);
    const QLineEdit* inicio = centre.findChild<QLineEdit*>(u"InicioMovimento"_s);
    if (!lines.isEmpty()) {
        analyticBalances(hub, lines, shell::ParseDateText(inicio ? inicio->text() : QString()), sel.filtroEmpresa);
        fillAnalytic(hub, moviment, movitot, lines);
    }
    centre.setSteps(4, 5);
    centre.DuracaoRelatorio();
    TRelArquivos& data = centre.data();
    data.open(u"MoviTot"_s);
    if (db::Query* rows = data.dataset(u"MoviTot"_s); rows && !data.ordering.isEmpty())
        centre.SetaOrdem(*rows, u"MoviTot"_s, data.ordering);
    const bool shading = shadingPrints(shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo), false);
    // With a product code typed, the balance after the last line of the
    // last product counted closes the report.
    ClosingBalance closing;
    if (!centreText(centre, u"CbCodigo"_s).isEmpty()) {
        const QLineEdit* fim = centre.findChild<QLineEdit*>(u"FimMovimento"_s);
        closing.caption = u"Saldo em "_s + (fim ? fim->text() : QString()) + u" = "_s;
        closing.balance = lastRunningBalance(hub, moviment, movitot);
    }
    LineForm form = movimentacaoAnalitica(analyticProducts(data, hub.ZivaraRede, moviment), shading, closing);
    form.subtitle = centre.filter().textoFiltro;
    form.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    auto report = form.build();
    centre.lastGeneric = report;
    showReport(&centre, report, u"V"_s, &hub);
    centre.Restaurar();
}

} // namespace reports::internal
