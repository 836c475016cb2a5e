// The document screen among 200,000 documents and 1,000,000 lines (ms): the
// sale list as the screen opens (50 rows, with the first document's lines
// and ledger rows), and a product-code filter, each beside its floor in the
// same run: the same statements sent straight through the client library.
//   build/bench/bench_movimento
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/query.h"
#include "platform/ui/quietabort.h"
#include "stock/movement/screen/estoquesaida.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

TestHub* hub = nullptr;

// Sends one statement on a connection of its own, apart from the hub's. It is opened on the first
// call and kept, so later calls do not pay for connecting; the hub must exist by then.
void raw(const QString& sql)
{
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    testing_support::rawQuery(m, sql.toUtf8());
}

// The benchmark library may enter a benchmark function several times while it settles the
// iteration count, so the static flag keeps the filling to one time per process.
void documents()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    // Reads no rows: a table is made on its first reading, and the statements below and the floors
    // need these to exist.
    for (const char* table : {"venda", "vendadet", "recpag", "seriecp", "configgr"}) {
        db::Query q;
        (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede, QStringLiteral("select * from ") + QLatin1String(table) + QStringLiteral(" limit 0"),
                                  false);
    }
    db::Connection& c = (*hub)->ZivaraRede;
    c.execute(QStringLiteral("delete from venda"));
    c.execute(QStringLiteral("delete from vendadet"));
    // The seq_1_to_N tables come from MariaDB's Sequence engine. Dates run back over 400 days from
    // 2026-12-14, so each day has 500 documents; that day has the multiples of 400.
    c.execute(QStringLiteral(
        "insert into venda (recno,numero,tipo,data,empresa,cliente,operador,total) select seq,concat('VN-',lpad(seq,7,'0')),"
        "'1','2026-12-14' - interval (seq mod 400) day,'LOJA1',concat('CLIENTE ',seq mod 5000),'BENCH',50 from seq_1_to_200000"));
    c.execute(QStringLiteral(
        "insert into vendadet (recno,numero,empresa,codigo,descricao,qtde,precovenda,total) select seq,"
        "concat('VN-',lpad(ceil(seq/5),7,'0')),'LOJA1',concat('P',seq mod 50000),concat('ITEM ',seq mod 50000),1,10,10 "
        "from seq_1_to_1000000"));
}

// The screen is built, shown and destroyed in every iteration, so all three are in the time.
void OpenSaleList(benchmark::State& state)
{
    documents();
    for (auto _ : state) {
        stock::internal::TEstoqueSaida s(**hub);
        s.FormShow();
        benchmark::DoNotOptimize(s.documentModule().Venda().recordCount());
    }
}
BENCHMARK(OpenSaleList)->Unit(benchmark::kMillisecond);

void OpenSaleListFloor(benchmark::State& state)
{
    documents();
    for (auto _ : state) {
        raw(QStringLiteral("select venda.* from venda where venda.Tipo='1' and venda.Data>='2026-12-14' "
                           "order by venda.Numero desc limit 0,50"));
        // 199600 is a multiple of 400, so this document is among the 50 listed; 199600 mod 5000
        // gives CLIENTE 4600 in the next statement. A change to the fill's formulas must be
        // carried over to these literals.
        raw(QStringLiteral("select * from vendadet where Numero='VN-0199600' and Empresa='LOJA1' order by Recno"));
        raw(QStringLiteral("select * from recpag where Cliente='CLIENTE 4600' and Empresa='LOJA1' and "
                           "(tipo=2 or tipo=4 or tipo=8) and Documento like 'VN-0199600%' order by Documento"));
    }
}
BENCHMARK(OpenSaleListFloor)->Unit(benchmark::kMillisecond);

// One screen serves all iterations and is opened before the loop, so only the filter's steps are
// timed.
void ProductCodeFilter(benchmark::State& state)
{
    documents();
    stock::internal::TEstoqueSaida s(**hub);
    s.FormShow();
    for (auto _ : state) {
        s.FiltroOffClick();
        // The field is found by its object name; renaming it on the screen would make findChild
        // return null here.
        s.findChild<QLineEdit*>(QStringLiteral("CodigoProduto"))->setText(QStringLiteral("P4321"));
        ui::runGuarded([&] { s.FiltroSigaClick(); });
        benchmark::DoNotOptimize(s.documentModule().Venda().recordCount());
    }
}
BENCHMARK(ProductCodeFilter)->Unit(benchmark::kMillisecond);

void ProductCodeFilterFloor(benchmark::State& state)
{
    documents();
    for (auto _ : state)
        raw(QStringLiteral("select venda.* from venda where venda.Tipo='1' and venda.Data>='2026-12-14' and "
                           "exists (select 1 from vendadet where vendadet.numero=venda.numero and vendadet.codigo='P4321') "
                           "order by venda.EMISSAO desc"));
}
BENCHMARK(ProductCodeFilterFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    // Must come before the benchmarks run, as they and raw() use this pointer. The company and the
    // display date set below match the fill and the dates written in the floors; change them
    // together.
    hub = new TestHub(QStringLiteral("benchmov"));
    (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
    (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA1"));
    (*hub)->setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
    (*hub)->setSetting(QStringLiteral("DataDisplay"), QStringLiteral("14/12/2026"));
    (*hub)->ListaDireitos = {QStringLiteral("vendaver"), QStringLiteral("movimentooutrosver")};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Deleted by hand while the server is still up, before stopTestServer().
    delete hub;
    stopTestServer();
    return 0;
}
