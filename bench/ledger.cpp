// The ledger screen's "Contas a Receber" over 300,000 ledger rows: the count,
// the sum and the first 50 rows the screen opens with, then a filter on a
// customer's prefix, beside the same statements sent straight through the
// client library.
//   build/bench/bench_ledger
#include "benchfixture.h"
#include "data/genericodb.h"
#include "finance/ledger/cprcontas.h"
#include "shell/components/registerframe.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QCheckBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

// Still null when main hands it to bench::run, while the fill, the screen and the raw connection
// all dereference it, so none of them can be called outside that run.
TestHub* hub = nullptr;
// Built once by ledgerScreen and shared by the screen benchmarks, so text left in a filter field
// by one is still there when the next starts.
finance::internal::TCprContas* screen = nullptr;

MYSQL* rawConnection()
{
    // The connection is made on the first call and then reused. raw asks for it before its loop,
    // which keeps connecting out of the measured time.
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    return m;
}

// Each row is worked out from n. For n=12 that gives type 2, document VN-00000012/24-F01, due
// 2024-01-13, 22 forecast, nothing paid and customer CLI0012. As 3,000 is even, a customer number
// has the parity of n, so the receivables all fall to even-numbered customers. The prefix CLI012
// covers CLI0120 to CLI0129, five of them even with 100 rows each, hence 500 receivables.
void fill()
{
    bench::fillOnce([] {
        hub->dataModule()->runBuilder(QStringLiteral("recpag"), false);
        (*hub)->sql().ExecNetworkSql(QStringLiteral("delete from recpag"));
        // 300,000 rows: half receivables, of 3,000 customers, due over two years.
        bench::insertGenerated((*hub)->ZivaraRede,
                               QStringLiteral("recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,"
                                              "valorreal,tipolancamento,conciliado,cliente,operador)"),
                               300000,
                               QStringLiteral("'LOJA', if(n%2=0,'2','4'), concat('VN-',lpad(n,8,'0'),'/24-F01'), '2024-01-01', "
                                              "date_add('2024-01-01', interval n%730 day), 10+n%500, if(n%2=0,0,10+n%500), "
                                              "'NORMAL', 'NÃO', concat('CLI',lpad(n%3000,4,'0')), 'ana'"));
        db::Query q(&(*hub)->ZivaraRede);
        q.open(QStringLiteral("select count(*) from recpag"));
        // An empty result prints 0 instead of reading a field from a row that is not there.
        std::printf("ledger rows: %lld\n", q.isEmpty() ? 0LL : q.field(0).asInteger());
        (*hub)->ListaDireitos = {QStringLiteral("cprverreceber"), QStringLiteral("cprverusuariologado")};
    });
}

finance::internal::TCprContas& ledgerScreen()
{
    if (!screen) {
        screen = new finance::internal::TCprContas(**hub);
        // The box is ticked before any listing is opened, so each benchmark gets the screen in the
        // same state. The lookup goes by object name and its result is used unchecked, so renaming
        // the widget breaks this line at run time.
        screen->findChild<QCheckBox*>(QStringLiteral("CkFirst50"))->setChecked(true);
    }
    return *screen;
}

void ScreenOpensReceivables(benchmark::State& state)
{
    fill();
    auto& s = ledgerScreen();
    for (auto _ : state) {
        // Cleared on each pass because the shared screen may still hold the prefix typed by the
        // filter benchmark.
        s.findChild<QLineEdit*>(QStringLiteral("ClienteFilter"))->clear();
        s.abrirModo(QStringLiteral("Receber"));
    }
    // Read after the loop, so the counters describe the last pass and cost nothing in the timing.
    state.counters["rows"] = s.dados().RecPag.recordCount();
    state.counters["events"] = s.dados().screen.totalEventos;
}
BENCHMARK(ScreenOpensReceivables)->Unit(benchmark::kMillisecond);

void ScreenFiltersACustomerPrefix(benchmark::State& state)
{
    fill();
    auto& s = ledgerScreen();
    s.abrirModo(QStringLiteral("Receber"));
    // Opening the mode and typing the prefix happen once, before the loop, which leaves the filter
    // click as the measured step.
    s.findChild<QLineEdit*>(QStringLiteral("ClienteFilter"))->setText(QStringLiteral("CLI012"));
    for (auto _ : state)
        s.FiltroSigaClick(true);
    state.counters["rows"] = s.dados().RecPag.recordCount();
    state.counters["events"] = s.dados().screen.totalEventos;
}
BENCHMARK(ScreenFiltersACustomerPrefix)->Unit(benchmark::kMillisecond);

void raw(benchmark::State& state, const char* condition)
{
    fill();
    MYSQL* m = rawConnection();
    // The parentheses keep the two groups of alternatives together, so a condition added at the
    // end narrows the whole. It is joined as plain text and therefore has to start with " and", or
    // be empty.
    const QByteArray where = QByteArray(" where (recpag.tipo=2 or recpag.tipo='B') and (tipoLancamento='NORMAL' or  "
                                        "tipoLancamento='DISTRIBUIDO' or  tipoLancamento='DISTRIBUIDOR')")
                             + condition;
    for (auto _ : state) {
        for (const QByteArray& sql : {QByteArray("select count(recpag.recno) from recpag ") + where,
                                      QByteArray("select Sum(valorprevisto) from recpag ") + where,
                                      QByteArray("select distinct recpag.* from recpag ") + where
                                          + " order by recpag.datavencimento limit 0,50"}) {
            mysql_query(m, sql.constData());
            // Storing the result brings the rows over to the client, so the transfer counts in the
            // time and the connection is free for the next statement.
            MYSQL_RES* r = mysql_store_result(m);
            benchmark::DoNotOptimize(mysql_num_rows(r));
            mysql_free_result(r);
        }
    }
}

void RawReceivables(benchmark::State& state) { raw(state, ""); }
BENCHMARK(RawReceivables)->Unit(benchmark::kMillisecond);

void RawCustomerPrefix(benchmark::State& state) { raw(state, " and Cliente like 'CLI012%'"); }
BENCHMARK(RawCustomerPrefix)->Unit(benchmark::kMillisecond);

// The same after an index on the party and one on the type with the due date.
void indexed()
{
    // Nothing here drops these indexes again. Benchmarks run in the order they are registered, so
    // the ones that measure without indexes have to stay registered above the indexed ones.
    bench::fillOnce([] {
        (*hub)->sql().ExecNetworkSql(QStringLiteral("create index cliente on recpag (Cliente)"));
        (*hub)->sql().ExecNetworkSql(QStringLiteral("create index tipovencimento on recpag (Tipo, DataVencimento)"));
    });
}

void ScreenOpensReceivablesIndexed(benchmark::State& state)
{
    fill();
    indexed();
    // The timed loop is inside the called function, so the fill and the index building above stay
    // out of the measurement.
    ScreenOpensReceivables(state);
}
BENCHMARK(ScreenOpensReceivablesIndexed)->Unit(benchmark::kMillisecond);

void ScreenFiltersACustomerPrefixIndexed(benchmark::State& state)
{
    fill();
    indexed();
    ScreenFiltersACustomerPrefix(state);
}
BENCHMARK(ScreenFiltersACustomerPrefixIndexed)->Unit(benchmark::kMillisecond);

void RawCustomerPrefixIndexed(benchmark::State& state)
{
    indexed();
    RawCustomerPrefix(state);
}
BENCHMARK(RawCustomerPrefixIndexed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The screen was built on the hub, so its deletion is handed to bench::run as a callback. If
    // no screen benchmark was run the pointer is null, and deleting it does nothing.
    return bench::run(argc, argv, QStringLiteral("benchcpr"), hub, [] { delete screen; });
}
