// "Movimentação de Produtos" in its three models over 5,000 products in
// three companies and 200,000 movement lines (20,000 documents of six
// kinds over two years): each model's work tables built by set statements
// from the six sources, then laid out. The time is split between the
// statements (with their count), and the layout (with its page count);
// the analytic model runs with and without a product code.
//   build/bench/bench_product_movement [months]
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "reports/financeforms.h"
#include "reports/genericoutput.h"
#include "reports/menurelatorio.h"
#include "reports/productmovement.h"
#include "reports/relarquivos.h"
#include "reports/runtables.h"
#include "reports/stockfilter.h"
#include "shell/hub/dazivid.h"
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

void run(shell::TFormDazivid& h, const QString& sql)
{
    if (!h.ZivaraRede.execute(sql).ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(h.ZivaraRede.lastErrorText()));
}

// The register in three companies and two years of sales, purchases and
// other documents with ten lines each.
void fill(shell::TFormDazivid& h)
{
    for (const char* t : {"estoque", "venda", "vendadet", "os", "osdet"}) {
        db::Query q(&h.ZivaraRede);
        h.OpenQueryRetrying(q, h.ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false);
    }
    run(h, u"insert into estoque (empresa,codigo,descricao,unidade,ativo,tipoproduto,precovenda,saldo,minimo,peso) "
           "select concat('LOJA',c.seq),lpad(p.seq,5,'0'),concat('ITEM ',p.seq),'UN','S','Mercadoria',5+p.seq%9,p.seq%17,"
           "2,1 from seq_1_to_5000 p join seq_1_to_3 c"_s);
    run(h, u"insert into venda (Numero,Empresa,Tipo,Data,Cliente,DescontoTotal,NF,CupomFiscal) select lpad(seq,8,'0'),"
           "concat('LOJA',1+seq%3),elt(1+seq%6,'1','2','4','5','6','7'),'2005-01-01'+interval (seq*730 div 20000) day,"
           "concat('CLIENTE ',seq%400),seq%5,lpad(seq,6,'0'),if(seq%2,lpad(seq,6,'0'),'') from seq_0_to_19999"_s);
    run(h, u"insert into vendadet (Numero,Empresa,Tipo,Data,Codigo,CodigoFornecedor,Descricao,Unidade,Qtde,PrecoVenda,"
           "Total,EmpresaBaixa) select v.Numero,v.Empresa,v.Tipo,v.Data,lpad(1+crc32(concat(v.Numero,l.seq))%5000,5,'0'),"
           "'F',concat('ITEM ',l.seq),'UN',1+l.seq%4,7,7*(1+l.seq%4),v.Empresa from venda v join seq_1_to_10 l"_s);
    // The indexes the tables may lack (an index already there stays).
    for (const char* i : {"venda add index if not exists Data (Data)", "vendadet add index if not exists Data (Data)",
                          "vendadet add index if not exists CodData (Codigo,Data)",
                          "vendadet add index if not exists Doc (Numero,Empresa)"})
        run(h, u"alter table "_s + QLatin1String(i));
    run(h, u"analyze table venda, vendadet, estoque"_s);
}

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

struct Split {
    long long rows = 0;
    long long statements = 0;
    double sqlMs = 0;
    double layoutMs = 0;
    int pages = 0;
};

void printSplit(const char* name, const Split& s)
{
    std::printf("%-34s %8lld %10lld %10.1f %10.1f %6d\n", name, s.rows, s.statements, s.sqlMs, s.layoutMs, s.pages);
}

template <class Fill, class Layout>
Split measure(shell::TFormDazivid& h, const QString& table, Fill fill, Layout layOut)
{
    Split s;
    long long statements = 0;
    db::Connection::setStatementObserver([&](const db::Connection&, const QString&) { ++statements; });
    QElapsedTimer t;
    t.start();
    fill();
    s.sqlMs = t.nsecsElapsed() / 1e6;
    s.statements = statements;
    db::Connection::setStatementObserver({});
    s.rows = serverValue(u"select count(*) as x from "_s + table).toLongLong();
    t.start();
    const std::shared_ptr<report::BandedReport> r = layOut();
    s.pages = r ? r->pageCount() : 0;
    s.layoutMs = t.nsecsElapsed() / 1e6;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application app(argc, argv);
    ui::MessageBoxScript::setActive(true);
    if (!startBenchServer())
        return 2;
    const int months = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    {
        TestHub hub(u"benchmov"_s);
        shell::TFormDazivid& h = *hub;
        h.setSetting(u"ApelidoUsuario"_s, u"BENCH"_s);
        h.setSetting(u"Decimais"_s, u"2"_s);
        fill(h);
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

        for (const QString& code : {QString(), u"00042"_s}) {
            const StockFilter f = filterFor(months, code);
            AnalyticSelection a;
            a.movement = {f.whereMovimento, f.whereEstoqueSemOrdem, {}};
            a.filtroDetalhe = f.filtroDetalhe;
            a.filtroEmpresa = f.filtroEmpresa;
            a.productMode = !code.isEmpty();
            moviment = runTables.create(u"moviment"_s);
            const QString movitot = runTables.create(u"movitot"_s);
            printSplit(code.isEmpty() ? "analytic, every product" : "analytic, product 00042", measure(h, moviment, [&] {
                      const QString lines = takeAnalyticLines(h, runTables, a);
                      analyticBalances(h, lines, QDate(2006, 3, 1), f.filtroEmpresa);
                      fillAnalytic(h, moviment, movitot, lines);
                  }, [&] {
                      data.analytic = true;
                      data.open(u"MoviTot"_s);
                      return movimentacaoAnalitica(data, h.ZivaraRede, false).build(h.ZivaraRede);
                  }));
        }
    }
    stopTestServer();
    return 0;
}
