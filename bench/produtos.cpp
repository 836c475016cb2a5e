// The product register among 50,000 products: the code offered to a new
// product and the save of an edited description (ms), and a new code carried
// into 200,000 sale lines (s), each beside its floor in the same run: the
// same work as the fewest plain statements sent straight through the client
// library.
//   build/bench/bench_produtos
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/ui/quietabort.h"
#include "stock/api/product.h"
#include "stock/product/estoquearquivos.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/prices.h"
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

// Times the product register through its own module and through bare SQL over one shared database.
// main publishes the hub through this pointer before the benchmarks run, since their bodies and
// the fill helpers dereference it. Tables are filled on first use, ahead of the timed loops, and
// then stay for the benchmarks that follow, so what one leaves behind is what the next one finds.
// That matters most for product 00007, whose code is changed and has to be back when the next
// cascade starts.
TestHub* hub = nullptr;

MYSQL* rawConnection()
{
    // Opened on the first call and kept for the run; the hub must already exist, as its folder
    // names the database to join.
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    return m;
}

void raw(const char* sql)
{
    testing_support::rawQuery(rawConnection(), sql);
}

void exec(const QString& sql)
{
    // A failed statement ends the process, so no time is taken over a half-filled table.
    if (!(*hub)->ZivaraRede.execute(sql).ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable((*hub)->ZivaraRede.lastErrorText()));
}

// Fills a table once for the run, built first when missing.
void fillOnce(const QString& table, const QString& insert)
{
    // Google Benchmark may call one function several times while it settles the iteration count,
    // so the list outlives the call. The key is the table name alone: a second call with another
    // insert for the same table does nothing.
    static QStringList filled;
    if (filled.contains(table))
        return;
    filled << table;
    db::Query q;
    (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false);
    // Rows already there would add to the count the benchmark is named after.
    exec(QStringLiteral("delete from ") + table);
    exec(insert);
}

void products()
{
    // Padding to five digits makes text order equal number order: 7 becomes '00007' and the
    // highest code is '50000'. The seq_1_to_50000 table comes from MariaDB's sequence engine.
    fillOnce(QStringLiteral("estoque"),
             QStringLiteral("insert into estoque (empresa,codigo,descricao,detalhada,unidade,tipoproduto,ativo,pesavel,"
                            "precovenda,saldo) select 'LOJA1',lpad(seq,5,'0'),concat('ITEM ',seq),concat('ITEM ',seq),"
                            "'UN','Produto','S','N',10,0 from seq_1_to_50000"));
}

void SuggestionAmong50000(benchmark::State& state)
{
    products();
    for (auto _ : state) {
        int width = 0;
        // Marks the result as used, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(stock::suggestProductCode(**hub, QStringLiteral("LOJA1"), QString(), width));
    }
}
BENCHMARK(SuggestionAmong50000)->Unit(benchmark::kMillisecond);

void SuggestionFloor(benchmark::State& state)
{
    products();
    for (auto _ : state) {
        raw("select codigo from estoque where empresa='LOJA1' order by codigo desc limit 51");
        // The highest code is 50000, so this probe for the next one finds no row.
        raw("select recno from estoque where empresa='LOJA1' and codigo='50001' limit 1");
    }
}
BENCHMARK(SuggestionFloor)->Unit(benchmark::kMillisecond);

// An edited description saved: the checks, the row, the description
// cascade over empty item tables, the register read again.
void SaveAmong50000(benchmark::State& state)
{
    products();
    stock::internal::TEstoqueArquivos module(**hub);
    // One product is opened, outside the timed loop, and edited again in each pass.
    module.Estoque.sql = QStringLiteral("select * from estoque where codigo='25000'");
    module.openProducts();
    int n = 0;
    for (auto _ : state) {
        module.Alterar(true);
        // The counter gives successive passes different texts, ITEM NOVO 1 and then ITEM NOVO 2,
        // so a save has a real change to write.
        module.setFieldText(QStringLiteral("DESCRICAO"), QStringLiteral("ITEM NOVO %1").arg(++n));
        module.Gravar();
    }
}
BENCHMARK(SaveAmong50000)->Unit(benchmark::kMillisecond);

void SaveFloor(benchmark::State& state)
{
    products();
    int n = 0;
    for (auto _ : state) {
        raw("start transaction");
        // Looks for another row with the same code; it sits inside the transaction because "for
        // update" locks last until the commit.
        raw("select recno from estoque where empresa='LOJA1' and codigo='25000' and recno<>'25000' for update");
        const QByteArray sql = QStringLiteral("update estoque set descricao='ITEM %1' where empresa='LOJA1' and codigo='25000'")
                                   .arg(++n)
                                   .toUtf8();
        raw(sql.constData());
        raw("commit");
        raw("select * from estoque where codigo='25000'");
    }
}
BENCHMARK(SaveFloor)->Unit(benchmark::kMillisecond);

void lines()
{
    // Code and description are those products() gives its seventh row, so one product's change of
    // code reaches all 200,000 lines.
    fillOnce(QStringLiteral("vendadet"),
             QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,unidade,qtde) "
                            "select 'LOJA1',concat('VN-',seq),'00007','ITEM 7','UN',1 from seq_1_to_200000"));
}

// The code of a product sold on 200,000 lines changed, and back.
void CodeCascadeOver200000Lines(benchmark::State& state)
{
    products();
    lines();
    stock::internal::TEstoqueArquivos module(**hub);
    db::Query q(&(*hub)->ZivaraRede);
    q.open(QStringLiteral("select recno from estoque where codigo='00007'"));
    // Selected by recno because the code itself changes in each pass; a select on '00007' would
    // lose the row after the first save.
    module.Estoque.sql = QStringLiteral("select * from estoque where recno=") + q.field(0).asString();
    module.openProducts();
    // False while the product carries 00007: pass 1 writes A0007, pass 2 writes 00007 back.
    bool there = false;
    for (auto _ : state) {
        const bool saved = ui::runGuarded([&] {
            module.Alterar(true);
            module.setFieldText(QStringLiteral("CODIGO"), there ? QStringLiteral("00007") : QStringLiteral("A0007"));
            module.Gravar();
        });
        if (!saved)
            state.SkipWithError("the save was refused");
        there = !there;
    }
}
// The count must stay even: after four passes the code is 00007 again, which the floor's first
// update looks for.
BENCHMARK(CodeCascadeOver200000Lines)->Iterations(4)->Unit(benchmark::kSecond);

void CodeCascadeFloor(benchmark::State& state)
{
    products();
    lines();
    bool there = false;
    for (auto _ : state) {
        raw("start transaction");
        raw(there ? "update vendadet set codigo='00007' where codigo='A0007' and empresa='LOJA1'"
                  : "update vendadet set codigo='A0007' where codigo='00007' and empresa='LOJA1'");
        raw(there ? "update estoque set codigo='00007' where codigo='A0007' and empresa='LOJA1'"
                  : "update estoque set codigo='A0007' where codigo='00007' and empresa='LOJA1'");
        raw("commit");
        there = !there;
    }
}
BENCHMARK(CodeCascadeFloor)->Iterations(4)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    hub = new TestHub(QStringLiteral("benchprod"));
    (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
    (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA1"));
    (*hub)->prices().EmpresaVisivel = {QStringLiteral("LOJA1")};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The hub goes while the server it is connected to still runs.
    delete hub;
    stopTestServer();
    return 0;
}
