// The hub's query layer against the raw client library, and the schema run.
//   build/bench/bench_consultas
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

// Null until main assigns it, after the server is up and before the benchmarks run; the bodies
// below dereference it unchecked.
TestHub* hub = nullptr;

MYSQL* rawConnection()
{
    // The static is filled on the first call, so the hub must exist by then. Both raw benchmarks
    // share this one handle.
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    return m;
}

// Each call inserts one more row, so the table grows, but the benchmarks address recno = 1 by
// primary key and keep touching a single row.
void prepare()
{
    (*hub)->sql().ExecNetworkSql(QStringLiteral("create table if not exists bench (recno int auto_increment primary key, nome varchar(40), valor double)"));
    (*hub)->sql().ExecNetworkSql(QStringLiteral("insert into bench (nome, valor) values ('um', 1)"));
}

void OpenQueryRetryingOneRow(benchmark::State& state)
{
    prepare();
    db::Query q;
    for (auto _ : state) {
        (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede, QStringLiteral("select * from bench where recno = 1"), false);
        benchmark::DoNotOptimize(q.field(1).asString());
    }
}
BENCHMARK(OpenQueryRetryingOneRow);

void RawSelectOneRow(benchmark::State& state)
{
    prepare();
    MYSQL* m = rawConnection();
    for (auto _ : state) {
        mysql_query(m, "select * from bench where recno = 1");
        // The whole result is brought to the client, which frees the connection for the next
        // query. The row points into this result, so it is used before the free.
        MYSQL_RES* r = mysql_store_result(m);
        MYSQL_ROW row = mysql_fetch_row(r);
        benchmark::DoNotOptimize(row);
        mysql_free_result(r);
    }
}
BENCHMARK(RawSelectOneRow);

void ExecNetworkSqlOneRowUpdate(benchmark::State& state)
{
    prepare();
    for (auto _ : state)
        (*hub)->sql().ExecNetworkSql(QStringLiteral("update bench set valor = valor + 1 where recno = 1"));
}
BENCHMARK(ExecNetworkSqlOneRowUpdate);

void RawUpdateOneRow(benchmark::State& state)
{
    prepare();
    MYSQL* m = rawConnection();
    for (auto _ : state)
        mysql_query(m, "update bench set valor = valor + 1 where recno = 1");
}
BENCHMARK(RawUpdateOneRow);

// Every registered table built on empty databases, and the same run again
// on up-to-date ones.
void SchemaRunEmptyDatabase(benchmark::State& state)
{
    // Building and destroying the hub happen with the timer paused, so only CriaTodosArquivos is
    // timed.
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<TestHub>(QStringLiteral("bs"));
        state.ResumeTiming();
        fresh->dataModule()->CriaTodosArquivos();
        state.PauseTiming();
        state.counters["tables"] = double((*fresh)->schema().tableRegistry.size());
        fresh.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SchemaRunEmptyDatabase)->Iterations(1)->Unit(benchmark::kMillisecond);

void SchemaRunUpToDate(benchmark::State& state)
{
    // This untimed run brings the tables up to date first; without it the first pass could be
    // timed while still creating them.
    hub->dataModule()->CriaTodosArquivos();
    for (auto _ : state) {
        (*hub)->schema().forgetSchemaCache();
        (*hub)->schema().schemaStatementCount = 0;
        hub->dataModule()->CriaTodosArquivos();
        // The count is set to zero before each pass, so the figure reported is that of the last
        // pass, not the sum of the three.
        state.counters["statements"] = double((*hub)->schema().schemaStatementCount);
    }
}
BENCHMARK(SchemaRunUpToDate)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    hub = new TestHub(QStringLiteral("bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete hub;
    stopTestServer();
    return 0;
}
