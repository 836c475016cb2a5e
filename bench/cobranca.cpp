// The collection screen opened over 200,000 ledger rows and 50,000 contact
// rows: the archive of settled contacts, the counts and band sums and the
// list of the default filter (returns due today), beside the list statement
// alone sent straight through the client library.
//   build/bench/bench_cobranca
#include "benchfixture.h"
#include "data/genericodb.h"
#include "finance/collection/cobranca.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

// Null until main hands it to bench::run; the BENCHMARK lines only register their functions before
// main starts, so the bodies that dereference it run later.
TestHub* hub = nullptr;
// Has to agree with the dates written out in fill, which gives 50,000 / 20 = 2,500 contacts a
// return on this day and a latest due date of 2023-06-01 plus 364 days, 2024-05-30, just before
// it.
const QDate kBenchToday(2024, 6, 1);

MYSQL* rawConnection()
{
    // Opened at the first call, which needs hub already set, and shared by the later ones.
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    return m;
}

// Contact n takes the document and customer of ledger row n*4, so the two tables join: contact
// 1,500 and row 6,000 both hold VN-00006000/24-F01 and CLI2000.
void fill()
{
    // The library may enter a benchmark function several times while it settles the iteration
    // count, and each entry calls fill, so the load goes through fillOnce.
    bench::fillOnce([] {
        for (const char* table : {"recpag", "ocorreu", "ocorreuhst", "cliente", "configgr", "contador", "taboco", "ccustop",
                                  "ccustos", "formapag"})
            hub->dataModule()->runBuilder(QLatin1String(table), false);
        hub->dataModule()->runBuilder(QStringLiteral("tmp\\marca"), true);
        (*hub)->setSetting(QStringLiteral("DataDisplay"), kBenchToday.toString(QStringLiteral("dd/MM/yyyy")));
        (*hub)->sql().ExecNetworkSql(QStringLiteral("delete from recpag"));
        (*hub)->sql().ExecNetworkSql(QStringLiteral("delete from ocorreu"));
        // 200,000 rows of 4,000 customers: half open receivables due over a year.
        bench::insertGenerated((*hub)->ZivaraRede,
                               QStringLiteral("recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,"
                                              "valorreal,tipolancamento,conciliado,cliente,operador)"),
                               200000,
                               QStringLiteral("'LOJA', if(n%2=0,'2','4'), concat('VN-',lpad(n,8,'0'),'/24-F01'), '2023-06-01', "
                                              "date_add('2023-06-01', interval n%365 day), 10+n%500, 0, 'NORMAL', 'NÃO', "
                                              "concat('CLI',lpad(n%4000,4,'0')), 'ana'"));
        // 50,000 contacts, one in twenty with a return today.
        bench::insertGenerated((*hub)->ZivaraRede,
                               QStringLiteral("ocorreu (empresa,documento,datahoracontato,datahoraretornar,cliente,ocorrencia,operador)"),
                               50000,
                               QStringLiteral("'LOJA', concat('VN-',lpad(n*4,8,'0'),'/24-F01'), '2024-05-01 10:00:00', "
                                              "if(n%20=0,'2024-06-01 10:00:00','2024-07-01 10:00:00'), "
                                              "concat('CLI',lpad((n*4)%4000,4,'0')), 'LIGOU', 'ana'"));
    });
}

void ScreenOpensWithTheDefaultFilter(benchmark::State& state)
{
    fill();
    int count = 0;
    for (auto _ : state) {
        // Construction and destruction fall inside the timed loop along with the opening, so the
        // figure covers the screen's whole life.
        auto* s = new finance::internal::TCobranca(**hub);
        s->EditarCobranca({});
        count = s->totals().count;
        delete s;
    }
    // Taken from the last opening; a zero in the report means the time is that of an empty list.
    state.counters["listed"] = count;
}
BENCHMARK(ScreenOpensWithTheDefaultFilter)->Unit(benchmark::kMillisecond);

void RawListStatement(benchmark::State& state)
{
    fill();
    finance::internal::CollectionFilter f;
    f.retorno = kBenchToday;
    const finance::internal::CollectionSelection sel = finance::internal::buildSelection(f, kBenchToday);
    // Built once before the loop, so the time leaves out the making of the statement.
    const QByteArray sql = finance::internal::CollectionRules(**hub).listSql(sel, QStringLiteral("recpag.Cliente")).toUtf8();
    MYSQL* m = rawConnection();
    for (auto _ : state) {
        mysql_query(m, sql.constData());
        // Brings the whole result to the client, so the transfer is timed too; the connection
        // takes no further statement until the rows are read.
        MYSQL_RES* r = mysql_store_result(m);
        benchmark::DoNotOptimize(mysql_num_rows(r));
        mysql_free_result(r);
    }
}
BENCHMARK(RawListStatement)->Unit(benchmark::kMillisecond);

// The parts of the opening: the archive of settled contacts and the
// count with the band sums.
void ArchiveOfSettledContacts(benchmark::State& state)
{
    fill();
    // The rows are not loaded again between iterations, so each call works on what the calls
    // before it left.
    finance::internal::CollectionRules rules(**hub);
    for (auto _ : state)
        benchmark::DoNotOptimize(rules.archiveContacts());
}
BENCHMARK(ArchiveOfSettledContacts)->Unit(benchmark::kMillisecond);

void CountAndBandSums(benchmark::State& state)
{
    fill();
    finance::internal::CollectionFilter f;
    f.retorno = kBenchToday;
    finance::internal::CollectionRules rules(**hub);
    // The same filter as in RawListStatement, so both figures are of one selection.
    const finance::internal::CollectionSelection sel = finance::internal::buildSelection(f, kBenchToday);
    for (auto _ : state)
        benchmark::DoNotOptimize(rules.totals(sel).count);
}
BENCHMARK(CountAndBandSums)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::run(argc, argv, QStringLiteral("benchcob"), hub); }
