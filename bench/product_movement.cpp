// "Movimentação de Produtos" in its three models over 5,000 products in
// three companies and 200,000 movement lines (20,000 documents of six
// kinds over two years): each model's work tables built by set statements
// from the six sources, then laid out. The time is split between the
// statements (with their count), and the layout (with its page count);
// the analytic model runs with and without a product code.
// The analytic model runs as it did before its sums and its layout read
// set-wise, and as it does now, in the same run.
//   build/bench/bench_product_movement [months]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "reports/finance/financeforms.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/stock/productmovement.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockfilter.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "stock/stock_api.h"
#include "shell/hub/context.h"
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

// The analytic model's statements as they stood before its sums were read
// set-wise, kept to be measured beside the statements of today: a
// document's line totals read again for each of its lines, and each
// product's first line looked up for each line.
namespace before {

// Gathers the detail lines of six header and detail pairs into one new work table and returns that
// table's name, or an empty name when the table could not be made. Abertura, Corrido and
// SaldoAntes are not filled here: analyticBalances sets them, and fillAnalytic then reads the
// finished lines.
QString takeAnalyticLines(shell::HubContext& hub, RunTables& run, const AnalyticSelection& sel)
{
    // The typed nulls give each column its type and width before any row exists. The later
    // statements also rely on a seq column that is not in this list, so it has to come from
    // createLineTable.
    const QString lines = createLineTable(
        hub, run, u"linhasanaliticas"_s,
        u"cast(null as char(11)) as Codigo,cast(null as char(60)) as CodigoFornecedor,"
        u"cast(null as char(70)) as Descricao,cast(null as char(3)) as Unidade,cast(null as char(1)) as htipo,"
        u"cast(null as char(15)) as Numero,cast(null as double) as Qtde,cast(null as double) as Total,"
        u"cast(null as double) as PrecoVenda,cast(null as date) as Data,cast(null as char(60)) as Cliente,"
        u"cast(null as double) as Desconto,cast(null as char(25)) as NF,cast(null as double) as Minimo,"
        u"cast(null as double) as Saldo,cast(null as double) as Peso,cast(0 as double) as Abertura,"
        u"cast(null as double) as Corrido,cast(null as char(30)) as SaldoAntes"_s);
    if (lines.isEmpty())
        return {};
    const MovementSelection& m = sel.movement;
    const QString inStock = inRegister(m.whereEstoqueSemOrdem);
    const QString baixa = db::quote(m.empresaBaixa);
    // With no company set this becomes 1=1, so it can be spliced after an "and" without changing
    // the result. Otherwise a line passes when either its EmpresaBaixa or its own Empresa is the
    // chosen one.
    const QString lowersChosen = m.empresaBaixa.isEmpty()
                                     ? u"1=1"_s
                                     : u"(d.EmpresaBaixa="_s + baixa + u" or d.Empresa="_s + baixa + u")"_s;
    // In product mode exits are chosen by company, while entries and cancelled kinds are chosen by
    // the register condition. The other form tests kinds alone and is a bare chain of "or", so
    // whoever uses it must put it in brackets, as the where clause below does.
    const QString taken =
        sel.productMode
            ? u"((d.tipo in "_s + analyticExitKinds() + u" and "_s + lowersChosen + u") or ((d.tipo in "_s + analyticEntryKinds()
                  + u" or d.tipo in "_s + analyticCancelledKinds() + u") and "_s + inStock + u"))"_s
            : u"d.tipo in "_s + analyticExitKinds() + u" or d.tipo in "_s + analyticEntryKinds() + u" or d.tipo in "_s + analyticCancelledKinds();
    // The test on d.tipo drops lines whose kind is empty, and null ones too, since a comparison
    // with null is not true. Without a product the register condition holds for all lines, and the
    // company condition is waived for the kinds of analyticAnyCompanyKinds.
    const QString where = sel.productMode ? u" where d.tipo<>'' and "_s + taken
                                          : u" where d.tipo<>'' and ("_s + taken + u") and "_s + inStock + u" and ("_s
                                                + lowersChosen + u" or d.tipo in "_s + analyticAnyCompanyKinds() + u")"_s;
    // The order of the pairs matters: rows go in pair by pair, and seq follows that order. It
    // breaks ties between lines of the same date in the running balance, and it decides which line
    // counts as a product's first in fillAnalytic.
    for (const MovementSource& s : {MovementSource{"movihst", "dethst"}, MovementSource{"oshst", "osdethst"},
                                    MovementSource{"venda", "vendadet"}, MovementSource{"os", "osdet"},
                                    MovementSource{"producao", "produtos"}, MovementSource{"prodhst", "prodthst"}}) {
        const QString header = QString::fromLatin1(s.header), detail = QString::fromLatin1(s.lines);
        // The limit of 0,0 asks whether the detail table can be read without fetching a row; a
        // pair that has none is passed over and the others still count.
        if (!hub.sql().TableExists(hub.ZivaraRede, u"select * from "_s + detail + u" limit 0,0"_s))
            continue;
        // The detail filter narrows the lines before the join. The discount share below still
        // reads the unfiltered detail table, because a product's part of the discount depends on
        // all the lines of its document.
        const QString detailRows = sel.productMode && !sel.filtroDetalhe.trimmed().isEmpty()
                                       ? u"(select * from "_s + detail + u" where "_s + sel.filtroDetalhe + u")"_s
                                       : detail;
        // The document's discount, shared by value among all its lines.
        const QString docLines = u" from "_s + detail + u" x where x.Numero=d.Numero and x.Empresa=d.Empresa)"_s;
        // Example: a document with a discount of 4 and lines adding up to 175 gives a line of 14
        // the share 4*14/175 = 0.32. If the totals add up to 0, the division is avoided and the
        // discount is split evenly, so each of ten lines would get 0.4. The closing bracket of
        // each subquery is the one that ends docLines.
        const QString share = u"coalesce(h.DescontoTotal,0)*case when (select sum(coalesce(x.Total,0))"_s + docLines
                              + u"<>0 then coalesce(d.Total,0)/(select sum(coalesce(x.Total,0))"_s + docLines
                              + u" else 1/(select count(*)"_s + docLines + u" end"_s;
        // The left join keeps a line that finds no register row for its product and company, with
        // Minimo, Saldo and Peso null. CupomFiscal takes the place of NF when it is not empty. The
        // final order by recno fixes the order in which the lines are numbered.
        hub.sql().ExecNetworkSql(
            u"insert into "_s + lines
            + u" (Codigo,CodigoFornecedor,Descricao,Unidade,htipo,Numero,Qtde,Total,PrecoVenda,Data,Cliente,Desconto,NF,"
              u"Minimo,Saldo,Peso) select d.Codigo,d.CodigoFornecedor,d.Descricao,d.Unidade,h.tipo,d.Numero,d.Qtde,d.Total,"
              u"d.PrecoVenda,h.Data,h.Cliente,"_s
            + share
            + u",case when coalesce(h.CupomFiscal,'')<>'' then h.CupomFiscal else h.NF end,e.Minimo,e.Saldo,e.Peso "
              u"from (select * from "_s
            + header + m.whereMovimento + u") h join "_s + detailRows
            + u" d on d.Numero=h.Numero and d.Empresa=h.Empresa left join estoque e on e.Codigo=d.Codigo and "
              u"e.Empresa=d.Empresa"_s
            + where + u" order by h.recno,d.recno"_s);
    }
    return lines;
}

// Writes one row per line to moviment and one row per product to movitot. It copies Corrido and
// SaldoAntes as they stand, so analyticBalances has to run on the same lines first.
void fillAnalytic(shell::HubContext& hub, const QString& moviment, const QString& movitot, const QString& lines)
{
    // The form reads each product's lines by its code.
    hub.sql().ExecNetworkSqlQuietly(u"alter table "_s + moviment + u" add index if not exists codigo (Codigo)"_s);
    const QString out = u"htipo in "_s + analyticExitKinds(), in = u"htipo in "_s + analyticEntryKinds();
    // There is no else branch, so a value whose condition fails is null and not 0: an exit leaves
    // the entry columns of its row empty.
    const auto when = [](const QString& cond, const QString& value) {
        return u"case when "_s + cond + u" then "_s + value + u" end"_s;
    };
    // The columns pair up by position, not by name: the line's Cliente goes into CodigoFornecedor,
    // Numero into Documento and Corrido into Saldo. The one price goes to PrecoVenda or
    // PrecoCompra depending on the line's kind.
    hub.sql().ExecNetworkSql(
        u"insert into "_s + moviment
        + u" (Codigo,Descricao,Unidade,Data,Documento,PrecoVenda,PrecoCompra,NF,CodigoFornecedor,QtdeSaida,ValorSaida,"
          u"QtdeEntrada,ValorEntrada,Desconto,Saldo) select Codigo,Descricao,Unidade,Data,Numero,"_s
        + when(u"htipo in "_s + analyticSalePriceKinds(), u"PrecoVenda"_s) + u","_s
        + when(u"not htipo in "_s + analyticSalePriceKinds(), u"PrecoVenda"_s) + u",NF,Cliente,"_s + when(out, u"Qtde"_s) + u","_s
        + when(out, u"Total"_s) + u","_s + when(in, u"Qtde"_s) + u","_s + when(in, u"Total"_s) + u",Desconto,Corrido from "_s
        + lines + u" order by seq"_s);
    // The "l." put before the condition qualifies its first word only, so this works for
    // conditions that open with the column name and use it once. Without the prefix htipo would be
    // ambiguous, since l and f are the same table.
    const auto sum = [](const QString& cond, const QString& value) {
        return u"sum(case when l."_s + cond + u" then coalesce(l."_s + value + u",0) else 0 end)"_s;
    };
    hub.sql().ExecNetworkSql(
        u"insert into "_s + movitot
        + u" (Codigo,CodigoFornecedor,Descricao,SaldoHistorico,Minimo,Saldo,QtdeSaida,ValorSaida,QtdeEntrada,ValorEntrada,"
          u"DescontoSaida,DescontoEntrada,Peso,SaldoAntes) select f.Codigo,f.CodigoFornecedor,f.Descricao,0,f.Minimo,f.Saldo,"_s
        + sum(out, u"Qtde"_s) + u","_s + sum(out, u"Total"_s) + u","_s + sum(in, u"Qtde"_s) + u","_s + sum(in, u"Total"_s)
        + u","_s + sum(out, u"Desconto"_s) + u","_s + sum(in, u"Desconto"_s)
        + u",sum(case when l."_s + out + u" or l."_s + in
        + u" then coalesce(l.Qtde,0)*coalesce(l.Peso,0) else 0 end),f.SaldoAntes from "_s + lines + u" l join "_s + lines
        + u" f on f.seq=(select min(x.seq) from "_s + lines + u" x where x.Codigo=l.Codigo) group by f.seq order by f.seq"_s);
}

void analyticBalances(shell::HubContext& hub, const QString& lines, const QDate& start, const QString& filtroEmpresa)
{
    // One copy of all the run's products' register rows, recounted once.
    if (start.isValid()) {
        // The recount is given this copy by name and the balances are read back from it, so the
        // lines never take their opening from estoque itself. The copy holds just the products
        // found in the lines, within the company filter if there is one.
        const QString copy = hub.sql().NewTempTableName();
        hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
        hub.sql().ExecNetworkSql(u"create table "_s + copy + u" ENGINE=MyISAM select * from estoque where codigo in "
                                                            u"(select Codigo from "_s
                                 + lines + u")"_s + (filtroEmpresa.isEmpty() ? QString() : u" and "_s + filtroEmpresa));
        // Added once the rows are in, so that the sum below can find each line's product by code
        // instead of reading the whole copy for it.
        hub.sql().ExecNetworkSqlQuietly(u"alter table "_s + copy + u" add index codigo (codigo)"_s);
        // The opening is the balance at the end of the day before the period: a start of 1 March
        // 2006 asks for 2006-02-28.
        shell::Screens::openIfPublished(hub, stock::screens::ContagemNova,
                                        {copy, start.addDays(-1).toString(u"yyyy-MM-dd"_s), {}, {}, filtroEmpresa, {}});
        // The copy can hold one row per company for a code, so the balances are summed; a code
        // with no row there opens at 0.
        hub.sql().ExecNetworkSql(u"update "_s + lines + u" l set Abertura=coalesce((select sum(c.saldo) from "_s + copy
                                 + u" c where c.codigo=l.Codigo),0)"_s);
        hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + copy);
        // "saldo dd/mm/yyyy=" and the balance as a plain number with a decimal comma.
        hub.sql().ExecNetworkSql(u"update "_s + lines + u" set SaldoAntes=concat('saldo "_s
                                 + start.addDays(-1).toString(u"dd/MM/yyyy"_s)
                                 + u"=',replace(trim(trailing '.' from trim(trailing '0' from cast(cast(Abertura as "
                                   u"decimal(20,4)) as char))),'.',','))"_s);
    }
    // The running balance in date order from the opening balance; lines
    // without quantities leave it as it stands.
    hub.sql().ExecNetworkSql(u"update "_s + lines + u" l join (select seq,sum(case when htipo in "_s + analyticEntryKinds()
                             + u" then coalesce(Qtde,0) when htipo in "_s + analyticExitKinds()
                             + u" then -coalesce(Qtde,0) else 0 end) over (partition by Codigo order by Data,seq) as c from "_s
                             + lines + u") w on w.seq=l.seq set l.Corrido=l.Abertura+w.c"_s);
}

} // namespace before

namespace {

// Stops the whole program on a failed statement, printing it with the server's error, since
// timings over half-filled tables would mean nothing.
void run(shell::HubContext& h, const QString& sql)
{
    if (!h.ZivaraRede.execute(sql).ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(h.ZivaraRede.lastErrorText()));
}

// The register in three companies and two years of sales, purchases and
// other documents with ten lines each.
void fill(shell::HubContext& h)
{
    // The os and osdet tables are opened here but get no rows, so the movement inserted below is
    // all in venda and vendadet.
    for (const char* t : {"estoque", "venda", "vendadet", "os", "osdet"}) {
        db::Query q(&h.ZivaraRede);
        h.sql().OpenQueryRetrying(q, h.ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false);
    }
    // The seq_1_to_N names are MariaDB's sequence tables, which yield the numbers without being
    // created. This makes 15,000 rows, one per product and company. Codes are padded to five
    // digits, and the detail lines and the single product code in main must use the same form.
    run(h, u"insert into estoque (empresa,codigo,descricao,unidade,ativo,tipoproduto,precovenda,saldo,minimo,peso) "
           "select concat('LOJA',c.seq),lpad(p.seq,5,'0'),concat('ITEM ',p.seq),'UN','S','Mercadoria',5+p.seq%9,p.seq%17,"
           "2,1 from seq_1_to_5000 p join seq_1_to_3 c"_s);
    // The date expression spreads the documents evenly: number 0 falls on 2005-01-01 and number
    // 19999 on day 729, 2006-12-31. Odd numbers get a CupomFiscal and even ones an empty one, so
    // both outcomes of the NF choice occur.
    run(h, u"insert into venda (Numero,Empresa,Tipo,Data,Cliente,DescontoTotal,NF,CupomFiscal) select lpad(seq,8,'0'),"
           "concat('LOJA',1+seq%3),elt(1+seq%6,'1','2','4','5','6','7'),'2005-01-01'+interval (seq*730 div 20000) day,"
           "concat('CLIENTE ',seq%400),seq%5,lpad(seq,6,'0'),if(seq%2,lpad(seq,6,'0'),'') from seq_0_to_19999"_s);
    // The checksum scatters products over the lines yet gives the same codes on each run, which
    // keeps runs comparable. Quantities cycle through 2, 3, 4 and 1 at a price of 7, so the ten
    // lines of a document add up to 25 units and 175.
    run(h, u"insert into vendadet (Numero,Empresa,Tipo,Data,Codigo,CodigoFornecedor,Descricao,Unidade,Qtde,PrecoVenda,"
           "Total,EmpresaBaixa) select v.Numero,v.Empresa,v.Tipo,v.Data,lpad(1+crc32(concat(v.Numero,l.seq))%5000,5,'0'),"
           "'F',concat('ITEM ',l.seq),'UN',1+l.seq%4,7,7*(1+l.seq%4),v.Empresa from venda v join seq_1_to_10 l"_s);
    // The indexes the tables may lack (an index already there stays).
    for (const char* i : {"venda add index if not exists Data (Data)", "vendadet add index if not exists Data (Data)",
                          "vendadet add index if not exists CodData (Codigo,Data)",
                          "vendadet add index if not exists Doc (Numero,Empresa)"})
        run(h, u"alter table "_s + QLatin1String(i));
    // Refreshes the table statistics after the bulk load and the new indexes, so that the server
    // plans its joins from the real sizes.
    run(h, u"analyze table venda, vendadet, estoque"_s);
}

// Builds the filter from the same kind of input a user would tick and type, with dates as text.
// One month gives 01/03/2006 to 31/03/2006; ten months reach the last document, so a larger number
// adds no lines. An empty code leaves the product condition unticked.
StockFilter filterFor(int months, const QString& code)
{
    StockFilterInput in;
    in.title = u"Movimentação de Produtos"_s;
    in.typesVisible = true;
    for (const char* t : {"Venda", "Compra", "Entrada Interna", "Saída Interna", "Pedido Cliente", "Devolução Cliente"})
        in.types << CheckItem{QString::fromUtf8(t), true};
    in.companiesVisible = true;
    in.companies = {{u"LOJA1"_s, true}, {u"LOJA2"_s, true}, {u"LOJA3"_s, false}};
    in.registeredCompanies = 3;
    in.start = u"01/03/2006"_s;
    in.end = QDate(2006, 3, 1).addMonths(months).addDays(-1).toString(u"dd/MM/yyyy"_s);
    in.codigo = {code, !code.isEmpty()};
    return buildStockFilter(in);
}

// One printed row of results. Counting and the slowest list cover the fill step only; statements
// sent while laying out show up just as layout time.
struct Split {
    long long rows = 0;
    long long statements = 0;
    double sqlMs = 0;
    double layoutMs = 0;
    int pages = 0;
    std::vector<std::pair<double, QString>> slowest;  // ms, statement
};

// The slowest statements are printed only when BENCH_SLOWEST is set in the environment, whatever
// its value.
void printSplit(const char* name, const Split& s)
{
    std::printf("%-34s %8lld %10lld %10.1f %10.1f %6d\n", name, s.rows, s.statements, s.sqlMs, s.layoutMs, s.pages);
    if (std::getenv("BENCH_SLOWEST"))
        for (const auto& [ms, sql] : s.slowest)
            std::printf("    %10.1f ms  %s\n", ms, qPrintable(sql));
}

// Runs the fill with a statement observer in place, removes it, counts the rows of the table, then
// times the layout. The table must exist beforehand, and the layout may rely on what the fill has
// written.
template <class Fill, class Layout>
Split measure(shell::HubContext& h, const QString& table, Fill fill, Layout layOut)
{
    Split s;
    long long statements = 0;
    // Each statement is charged the time until the next one is sent (the
    // last one, until the statements end).
    QElapsedTimer t, since;
    QString last;
    // Must run before last is replaced and the timer restarted, because it books the elapsed time
    // to the previous statement. On the first statement last is still empty and nothing is booked.
    const auto charge = [&] {
        if (!last.isEmpty())
            s.slowest.emplace_back(since.nsecsElapsed() / 1e6, last.simplified().left(110));
    };
    db::Connection::setStatementObserver([&](const db::Connection&, const QString& sql) {
        ++statements;
        charge();
        last = sql;
        since.start();
    });
    t.start();
    fill();
    // No further statement arrives to close the last one, so it is charged here.
    charge();
    std::sort(s.slowest.begin(), s.slowest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The minimum keeps resize from padding the list with blank entries when fewer than three
    // statements ran.
    s.slowest.resize(std::min<size_t>(s.slowest.size(), 3));
    s.sqlMs = t.nsecsElapsed() / 1e6;
    s.statements = statements;
    // The observer refers to local variables of this function, so it must be gone before they are.
    // Removing it here also keeps the layout's statements out of the count.
    db::Connection::setStatementObserver({});
    // Falls between the two timed stretches, so the row count adds to neither; the timer is
    // restarted after it.
    s.rows = serverValue(u"select count(*) as x from "_s + table).toLongLong();
    t.start();
    const std::shared_ptr<report::BandedReport> r = layOut();
    // A layout that returns no report counts as 0 pages. The page count is asked for before the
    // clock is read, so any work it triggers is part of the layout time.
    s.pages = r ? r->pageCount() : 0;
    s.layoutMs = t.nsecsElapsed() / 1e6;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    // Text that is not a number reads as 0 and is raised to 1, as are zero and negative values.
    const int months = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    {
        // The hub lives in its own block so that it is destroyed while the server is still
        // running; stopTestServer comes after the block.
        TestHub hub(u"benchmov"_s);
        shell::HubContext& h = *hub;
        h.setSetting(u"ApelidoUsuario"_s, u"BENCH"_s);
        h.setSetting(u"Decimais"_s, u"2"_s);
        fill(h);
        // The opening balances come from the stock area's recount, as in the program.
        stock::registerScreens();
        std::printf("product movement: 6 kinds, 2 of 3 companies, %d month(s) of 24; %s lines in all\n", months,
                    qPrintable(serverValue(u"select count(*) as x from `"_s + h.baseName() + u"`.vendadet"_s)));
        std::printf("%-34s %8s %10s %10s %10s %6s\n", "", "rows", "statements", "sql ms", "layout ms", "pages");
        TMenuRelatorio centre(h);
        RunTables& runTables = centre.run();
        TRelArquivos& data = centre.data();
        const StockFilter all = filterFor(months, {});
        const MovementSelection sel{all.whereMovimento, all.whereEstoqueSemOrdem, {}};
        const QStringList ticked = {u"venda"_s, u"Compra"_s, u"Entrada Interna"_s, u"Saída Interna"_s,
                                    u"Pedido Cliente"_s, u"Devolução Cliente"_s};

        // Created outside measure, so making the table is not timed. The lambdas hold this
        // variable by reference, which works because measure runs them before it is given its next
        // table.
        QString moviment = runTables.create(u"moviment"_s);
        printSplit("super-synthetic", measure(h, moviment, [&] {
                  fillSuperSynthetic(h, moviment, takeMovementLines(h, runTables, sel, superSyntheticSources()));
              }, [&] {
                  data.title = u"Movimentação de Produtos"_s;
                  data.open(u"Moviment"_s);
                  GenericContext ctx;
                  return layOutGeneric(h, data, MontaRelatorio(u"Movimentação de Produtos Super Sintética"_s, u"1N"_s, ctx));
              }));

        moviment = runTables.create(u"moviment"_s);
        printSplit("synthetic", measure(h, moviment, [&] {
                  fillSynthetic(h, moviment, takeMovementLines(h, runTables, sel, syntheticSources()), ticked);
              }, [&] {
                  data.open(u"Moviment"_s);
                  return movimentacaoSintetica(h, centre, ticked, false);
              }));

        // The analytic model before and after, over the same lines: the
        // floor is the super-synthetic row above (the same lines read once
        // and laid out once).
        data.ordering = u"Data"_s;
        // The empty code stands for all products; 00042 is one of the padded codes of the register
        // and turns product mode on.
        for (const QString& code : {QString(), u"00042"_s}) {
            const StockFilter f = filterFor(months, code);
            AnalyticSelection a;
            a.movement = {f.whereMovimento, f.whereEstoqueSemOrdem, {}};
            a.filtroDetalhe = f.filtroDetalhe;
            a.filtroEmpresa = f.filtroEmpresa;
            a.productMode = !code.isEmpty();
            // Both passes use the same selection but get new moviment and movitot tables, so
            // neither adds to the other's rows.
            for (const bool earlier : {true, false}) {
                moviment = runTables.create(u"moviment"_s);
                const QString movitot = runTables.create(u"movitot"_s);
                const QString name = (code.isEmpty() ? u"analytic, every product"_s : u"analytic, product 00042"_s)
                                     + (earlier ? u" (before)"_s : u""_s);
                printSplit(qPrintable(name), measure(h, moviment, [&] {
                          const QString lines = earlier ? before::takeAnalyticLines(h, runTables, a)
                                                        : takeAnalyticLines(h, runTables, a);
                          // The order is fixed: lines first, then balances, then the two result
                          // tables that copy them. The date given here has to equal the start date
                          // in filterFor, or the opening balance would not join up with the first
                          // line of the period.
                          if (earlier)
                              before::analyticBalances(h, lines, QDate(2006, 3, 1), f.filtroEmpresa);
                          else
                              analyticBalances(h, lines, QDate(2006, 3, 1), f.filtroEmpresa);
                          if (earlier)
                              before::fillAnalytic(h, moviment, movitot, lines);
                          else
                              fillAnalytic(h, moviment, movitot, lines);
                      }, [&] {
                          data.analytic = true;
                          data.open(u"MoviTot"_s);
                          // Before: each product's lines reopened as it prints.
                          return movimentacaoAnalitica(earlier ? groupsOf(data, u"MoviTot"_s, u"Moviment"_s)
                                                               : analyticProducts(data, h.ZivaraRede, moviment),
                                                       false)
                              .build();
                      }));
            }
        }
    }
    stopTestServer();
    return 0;
}
