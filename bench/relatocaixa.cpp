// The restaurant's cash-movement report with every kind ticked over a month
// of a busy restaurant (3,000 sales, 30,000 lines, 6,000 till rows): ms per
// run, beside its floor in the same run: the selects that read the same rows
// (the till's rows, the sales, the lines with their sale and product) sent
// straight through the client library.
//   build/bench/bench_relatocaixa
#include "benchfixture.h"
#include "platform/db/query.h"
#include "restaurant/salaocaixarelato.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <mysql.h>

using namespace Qt::StringLiterals;

namespace {

// Builds one repeatable month of restaurant data, then times the cash-movement report and the bare
// selects over it. Each generated row is computed from its row number n, and sales, lines and till
// rows work out the same document number from it, which is what lets them join. The benchmark runs
// the report first and the selects second on the same connection, then prints both times, the
// totals and two digests. Because data, period and clock are fixed, a changed digest points to
// changed output.
testing_support::TestHub* hub = nullptr;
// The three sizes hang together: ten lines and two till rows for each sale. The formulas in fill()
// divide by 10 and by 2, so raising the lines or till rows alone would make rows for sales that do
// not exist.
constexpr int kSales = 3000;
constexpr int kLines = 30000;
constexpr int kCash = 6000;
// Repeats averaged inside the single benchmark iteration, for the report and for its floor alike.
constexpr int kRuns = 5;

void fill()
{
    bench::fillOnce([] {
        db::Connection& c = (*hub)->ZivaraRede;
        db::Query q;
        // A select with limit 0 reads nothing; it is there so that the tables stand before the
        // inserts below.
        for (const char* t : {"venda", "vendadet", "estoque", "caixa", "cliente", "mesas", "recpag"})
            (*hub)->sql().OpenQueryRetrying(q, c, QStringLiteral("select * from %1 limit 0").arg(QLatin1String(t)), false);
        (*hub)->sql().OpenQueryRetrying(q, (*hub)->Tmp, QStringLiteral("select * from fimdia limit 0"), false);
        // Sales of March, one in ten a delivery, over four tills.
        bench::insertGenerated(c, QStringLiteral("venda (empresa,numero,tipo,operador,emissao,data,total,descontototal,frete,placa,"
                                                 "vendedor,cliente)"),
                               kSales,
                               QStringLiteral("'LOJA', concat(if(n%10=0,'PD-','VN-'), lpad(n,8,'0'), '/', elt(1+n%4,'A1','A2','B1','B2')), "
                                              "if(n%10=0,'6','1'), 'JOAO', '2026-03-01 11:00:00' + interval (n*13) minute, "
                                              "date('2026-03-01 11:00:00' + interval (n*13) minute), 100, if(n%7=0,10,0), 1+n%4, "
                                              "concat('Mesa ', lpad(n%60,3,'0')), elt(1+n%6,'ANA','BIA','CAIO','DUDA','EDU','FLAVIA'), "
                                              "concat('CLIENTE ', n%200)"));
        bench::insertGenerated(c, QStringLiteral("vendadet (empresa,numero,data,codigo,descricao,qtde,precovenda,total,tipo,vendedor)"),
                               kLines,
                               QStringLiteral("'LOJA', concat(if(((n-1) div 10 + 1)%10=0,'PD-','VN-'), lpad((n-1) div 10 + 1,8,'0'), '/', "
                                              "elt(1+((n-1) div 10 + 1)%4,'A1','A2','B1','B2')), "
                                              "date('2026-03-01 11:00:00' + interval (((n-1) div 10 + 1)*13) minute), "
                                              "if(n%10=0,'TXSERVICO',lpad(n%200,4,'0')), concat('PRODUTO ', n%200), 1, 10, 10, "
                                              "if(((n-1) div 10 + 1)%10=0,'6','1'), if(n%3=0,'',elt(1+n%6,'ANA','BIA','CAIO','DUDA','EDU','FLAVIA'))"));
        // Codes run from n-1, '0000' to '0199', the range n%200 gives on the sale lines.
        bench::insertGenerated(c, QStringLiteral("estoque (empresa,codigo,descricao,grupo,tipoproduto,precovenda)"), 200,
                               QStringLiteral("'LOJA', lpad(n-1,4,'0'), concat('PRODUTO ', n-1), elt(1+n%8,'BEBIDAS','PRATOS','SOBREMESAS',"
                                              "'PIZZAS','LANCHES','VINHOS','PORCOES','SUCOS'), if(n%2=0,'Produto','Serviço'), 10"));
        // Added by hand because the generated codes are all digits, while one sale line in ten
        // carries this one.
        c.execute(QStringLiteral("insert into estoque (empresa,codigo,descricao,tipoproduto) values ('LOJA','TXSERVICO','TAXA','Serviço')"));
        // Here (n+1) div 2 is the sale: rows 1 and 2 pay sale 1, as VN-00000001/A2-F02 and
        // VN-00000001/A2-F01, five minutes after its issue. The amount follows the list of payment
        // forms: n%9=5 picks the sixth entry, SANGRIA, and the same test makes the value -20, so
        // moving an entry means changing that test too.
        bench::insertGenerated(c, QStringLiteral("caixa (empresa,numerocaixa,operador,datahoraemissao,dataemissao,documento,"
                                                 "formapagamento,vendedor,valor,numerodocumento,cliente)"),
                               kCash,
                               QStringLiteral("'LOJA', elt(1+((n+1) div 2)%4,'A1','A2','B1','B2'), 'JOAO', "
                                              "'2026-03-01 11:05:00' + interval (((n+1) div 2)*13) minute, "
                                              "date('2026-03-01 11:05:00' + interval (((n+1) div 2)*13) minute), "
                                              "concat(if(((n+1) div 2)%10=0,'PD-','VN-'), lpad((n+1) div 2,8,'0'), '/', "
                                              "elt(1+((n+1) div 2)%4,'A1','A2','B1','B2'), '-F0', 1 + n%2), "
                                              "elt(1+n%9,'DINHEIRO','VISA','REPIQUE','DINHEIRO','MASTER','( - ) SANGRIA','( + ) TROCO',"
                                              "'CONTRA VALE','DINHEIRO'), elt(1+n%6,'ANA','BIA','CAIO','DUDA','EDU','FLAVIA'), "
                                              "if(n%9=5,-20,50), concat('Mesa ', lpad(n%60,3,'0')), 'CONSUMIDOR'"));
        // Names run from CLIENTE 0 to CLIENTE 199, matching the n%200 in the sales.
        bench::insertGenerated(c, QStringLiteral("cliente (fantasia,foneresidencial,fonecomercial)"), 200,
                               QStringLiteral("concat('CLIENTE ', n-1), concat('3333-', n), concat('4444-', n)"));
        bench::insertGenerated(c, QStringLiteral("mesas (mesa,situacao,numerovenda,empresa)"), 60,
                               QStringLiteral("lpad(n,3,'0'), if(n%5=0,'F','L'), if(n%5=0,concat('VN-', lpad(n,8,'0'), '/A1'),''), 'LOJA'"));
        // The default company has to be the one the rows above were written for.
        shell::cfg::set((*hub)->settings, shell::cfg::EmpresaPadrao, QStringLiteral("LOJA"));
    });
}

// Nanoseconds to milliseconds, shared among the runs: 250,000,000 ns over 5 runs is 50 ms.
double perRun(const QElapsedTimer& t, int runs) { return double(t.nsecsElapsed()) / 1e6 / runs; }

void BM_RelatorioCaixa(benchmark::State& state)
{
    fill();
    // The period is repeated as literals in the floor's selects, so a change here must be made
    // there as well. The clock is a fixed text, not the current time, which keeps the printed
    // report and its digest comparable between runs.
    restaurant::internal::CashReportRequest rq{.start = QStringLiteral("01/03/2026 00:01"),
                                                .end = QStringLiteral("31/03/2026 23:59"),
                                                .company = QStringLiteral("LOJA"),
                                                .companyName = QStringLiteral("RESTAURANTE"),
                                                .clock = QStringLiteral("31/03/2026 23:59:00"),
                                                .signedForm = QStringLiteral("MASTER")};
    for (const QString& kind : restaurant::internal::cashReport::kinds())
        rq.ticked.insert(kind);
    // Declared outside the loop because they are printed after it; with more than one iteration
    // the last one's figures would remain.
    double ms = 0, floorMs = 0;
    QStringList report;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kRuns; ++i)
            report = restaurant::internal::cashMovementReport(**hub, rq);
        ms = perRun(t, kRuns);
        // The floor: the rows the report reads, in the order it lists them,
        // selected alone.
        st_mysql* handle = (*hub)->ZivaraRede.handle();
        const QByteArray selects[] = {
            QByteArrayLiteral("select formapagamento,vendedor,documento,empresa,operador,numerocaixa,cliente,numerodocumento,valor "
                              "from caixa where DataHoraEmissao>='2026-03-01 00:01:00' and DataHoraEmissao<='2026-03-31 23:59:00' "
                              "order by Documento"),
            QByteArrayLiteral("select numero,empresa,tipo,operador,emissao,cliente,placa,data,total,descontototal,frete from venda "
                              "where Emissao>='2026-03-01 00:01:00' and Emissao<='2026-03-31 23:59:00'"),
            QByteArrayLiteral("select d.empresa,d.numero,d.codigo,d.total,d.qtde,d.tipo,v.emissao,d.descricao,d.vendedor,e.grupo,"
                              "e.tipoproduto,v.vendedor from vendadet d inner join venda v on v.empresa=d.empresa and v.numero=d.numero "
                              "left join estoque e on e.codigo=d.codigo and e.empresa=d.empresa where d.data>='2026-03-01' and "
                              "d.data<='2026-03-31' and d.tipo in ('1','6','G') and d.empresa='LOJA' order by d.recno")};
        // Restarted once the statements are built, so the floor counts sending and fetching alone.
        t.restart();
        for (int i = 0; i < kRuns; ++i)
            for (const QByteArray& select : selects) {
                mysql_real_query(handle, select.constData(), select.size());
                // The whole result is fetched and freed before the next statement. This is the
                // program's own connection, and a result left unread would make the client library
                // refuse the queries that follow.
                if (MYSQL_RES* r = mysql_store_result(handle))
                    mysql_free_result(r);
            }
        floorMs = perRun(t, kRuns);
    }
    state.counters["ms_per_run"] = ms;
    state.counters["floor_ms_per_run"] = floorMs;
    std::printf("Cash-movement report, every kind, %d sales, %d lines, %d till rows (%lld lines written): %.2f ms per run; "
                "floor (its selects) %.2f ms; ratio %.1f\n",
                kSales, kLines, kCash, static_cast<long long>(report.size()), ms, floorMs, ms / floorMs);
    // What the report printed, to compare builds: its totals to the cent and
    // a digest of the whole text.
    for (const QString& line : report)
        if (line.contains(u"Total"_s, Qt::CaseInsensitive) || line.contains(u"Liquido"_s) || line.contains(u"Faturamento"_s))
            std::printf("  %s\n", qPrintable(line.trimmed()));
    std::printf("  text digest %s\n",
                QCryptographicHash::hash(report.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex().constData());
    // And of the rows it left in the scratch table.
    QCryptographicHash stored(QCryptographicHash::Sha1);
    // Read after both timings, so the digest costs neither of them.
    db::Query rows(&(*hub)->Tmp);
    qsizetype count = 0;
    // Ordered by Recno so the digest does not hang on the order the server returns rows. Null goes
    // in as \N, apart from an empty text, and each field ends in a separator byte, so "ab","c" and
    // "a","bc" give different digests.
    if ((*hub)->sql().OpenQueryRetrying(rows, (*hub)->Tmp, u"select * from fimdia order by Recno"_s, false))
        for (rows.first(); !rows.eof(); rows.next(), ++count)
            for (int i = 0; i < rows.fieldCount(); ++i)
                stored.addData((rows.field(i).isNull() ? u"\\N"_s : rows.field(i).asString()).toUtf8() + '\x1f');
    std::printf("  scratch rows %lld, digest %s\n", static_cast<long long>(count), stored.result().toHex().constData());
}
// One iteration is enough, since the body already averages its own runs and prints its text once.
BENCHMARK(BM_RelatorioCaixa)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The hub pointer is still null here; bench::run is given it so that it is set by the time fill()
// dereferences it.
int main(int argc, char** argv) { return bench::run(argc, argv, QStringLiteral("benchrelatocaixa"), hub); }
