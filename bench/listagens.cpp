// The product register's grouped listings over 20,000 products in 40
// groups and 25 suppliers: "Tipo 11" (by group, through the work tables,
// into the first engine's report) and "Tipo 22" (by supplier, into the
// second engine's), each beside its floor in the same run: the product rows
// read straight through the client library.
//   build/bench/bench_listagens
#include "benchfixture.h"
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "stock/product/listings.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

TestHub* hub = nullptr;

// Ends the process at the first statement that fails, so a listing is not timed over a half-filled
// table.
void exec(const QString& sql)
{
    if (!(*hub)->ZivaraRede.execute(sql).ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable((*hub)->ZivaraRede.lastErrorText()));
}

// The table is filled on the first call, inside the initialiser of the static; later calls return
// the same open query. Callers do this before their loops, so the fill is not timed.
db::Query& products()
{
    static db::Query* list = [] {
        // This select returns no rows. It comes first because the delete and the insert below need
        // the table to be there.
        db::Query q;
        (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede, QStringLiteral("select * from estoque limit 0"), false);
        exec(QStringLiteral("delete from estoque"));
        // The rows come from MariaDB's sequence table. For seq 41 the code is 00041, the price 16,
        // the balance 2, the group GRUPO 1 and the supplier FORNECEDOR 16. That makes 500 products
        // in each group and 800 for each supplier.
        exec(QStringLiteral(
            "insert into estoque (empresa,codigo,descricao,unidade,ativo,precovenda,precocusto,customedio,saldo,grupo,"
            "subgrupo,fornecedor) select 'LOJA1',lpad(seq,5,'0'),concat('ITEM ',seq),'UN','S',10+seq%7,6,5.5,seq%13,"
            "concat('GRUPO ',seq%40),concat('SUB ',seq%60),concat('FORNECEDOR ',seq%25) from seq_1_to_20000"));
        auto* list = new db::Query(&(*hub)->ZivaraRede);
        list->open(QStringLiteral("select * from estoque order by codigo"));
        return list;
    }();
    return *list;
}

void listing(benchmark::State& state, const char* code)
{
    db::Query& list = products();
    stock::internal::ProductListings listings(**hub, list);
    stock::internal::ListingContext context;
    context.companyName = QStringLiteral("LOJA");
    context.currency = QStringLiteral("R$");
    context.sortField = QStringLiteral("Codigo");
    for (auto _ : state) {
        // The listing is built anew and destroyed within the pass, so both are timed, while the
        // query and the context are shared by all passes.
        const stock::internal::BuiltListing built = listings.build(QString::fromLatin1(code), context);
        benchmark::DoNotOptimize(built.report->pageCount());
    }
}

void Tipo11Among20000(benchmark::State& state) { listing(state, "Tipo 11"); }
// A fixed count of three stops the library from choosing its own number of passes for a run
// measured in seconds.
BENCHMARK(Tipo11Among20000)->Iterations(3)->Unit(benchmark::kSecond);

void Tipo22Among20000(benchmark::State& state) { listing(state, "Tipo 22"); }
BENCHMARK(Tipo22Among20000)->Iterations(3)->Unit(benchmark::kSecond);

// The floor: every product row read once through the client library.
void ProductRowsFloor(benchmark::State& state)
{
    // Called for its side effect: it fills the table when this benchmark is the first or the sole
    // one to run.
    products();
    MYSQL* m = rawConnection(hub->folder().base());
    for (auto _ : state) {
        if (mysql_query(m, "select * from estoque order by codigo") != 0)
            qFatal("%s", mysql_error(m));
        MYSQL_RES* r = mysql_store_result(m);
        unsigned long long n = 0;
        // Walks the rows already stored in the client, so the time includes handing out each row
        // and not just the query.
        while (mysql_fetch_row(r))
            ++n;
        mysql_free_result(r);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(ProductRowsFloor)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // The hub is still null here, so the settings go in as a callback instead of being made
    // directly.
    return bench::run(argc, argv, QStringLiteral("benchlist"), hub, {}, [] {
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
        (*hub)->setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    });
}
