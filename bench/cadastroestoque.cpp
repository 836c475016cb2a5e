// The product register and the search list among 100,000 products (ms): the
// register's first list, its first filter (a new screen, one call) apart from
// the steady ones, and one keystroke of the search list, each beside its
// floor in the same run: the same statement sent straight through the client
// library. Each register figure includes reading the rows its grid shows
// (the texts and colours of the first screenful), as a user sees them.
//   build/bench/bench_cadastroestoque
#include "common/start.h"
#include "fixtures.h"
#include "statementlog.h"
#include "testserver.h"
#include "platform/db/query.h"
#include "platform/ui/querygridmodel.h"
#include "stock/product/screen/estoquecadastro.h"
#include "stock/product/screen/listaprodutoscaixa.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <mysql.h>

using namespace testing_support;

namespace {

TestHub* hub = nullptr;

void raw(const QString& sql)
{
    static MYSQL* m = testing_support::rawConnection(hub->folder().base());
    testing_support::rawQuery(m, sql.toUtf8());
}

void products()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    db::Query q;
    (*hub)->sql().OpenQueryRetrying(q, (*hub)->ZivaraRede, QStringLiteral("select * from estoque limit 0"), false);
    (*hub)->ZivaraRede.execute(QStringLiteral("delete from estoque"));
    (*hub)->ZivaraRede.execute(QStringLiteral(
        "insert into estoque (empresa,codigo,descricao,detalhada,unidade,tipoproduto,ativo,pesavel,precovenda,saldo,"
        "atualizado) select 'LOJA1',lpad(seq,6,'0'),concat('ITEM ',seq),concat('ITEM ',seq),'UN','Produto','S','N',10,0,"
        "'2026-01-01' + interval seq minute from seq_1_to_100000"));
}

// The texts and colours of the rows a 20-row grid shows, read as its view
// paints them.
void showScreenful(stock::internal::TEstoqueCadastro& s)
{
    const int rows = std::min(30, s.model->rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < s.model->columnCount(); ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole)})
                benchmark::DoNotOptimize(s.model->data(s.model->index(r, c), role));
}

void FirstListAmong100000(benchmark::State& state)
{
    products();
    for (auto _ : state) {
        stock::internal::TEstoqueCadastro s(**hub);
        s.prepare();
        showScreenful(s);
        benchmark::DoNotOptimize(s.module->Estoque.recordCount());
    }
}
BENCHMARK(FirstListAmong100000)->Unit(benchmark::kMillisecond);

void FirstListFloor(benchmark::State& state)
{
    products();
    for (auto _ : state) {
        raw(QStringLiteral("select count(recno) from estoque"));
        raw(QStringLiteral("select * from estoque order by atualizado desc limit 0,100"));
    }
}
BENCHMARK(FirstListFloor)->Unit(benchmark::kMillisecond);

const QString kFilterFloor = QStringLiteral("select * from estoque where Descricao like 'ITEM 4%' and Ativo='S' order by Codigo");

void FilterFloor(benchmark::State& state)
{
    products();
    for (auto _ : state)
        raw(kFilterFloor);
}

// `first`: the first filter of a register just opened, one call (the first of
// this process, beside its floor's first call); otherwise the steady calls,
// the same register filtered again and again.
void FilterAmong100000(benchmark::State& state, bool first)
{
    products();
    stock::internal::TEstoqueCadastro s(**hub);
    s.prepare();
    s.filterEdits.value(QStringLiteral("DescricaoFiltro"))->setText(QStringLiteral("ITEM 4"));
    if (!first)
        s.FiltroSigaClick();
    StatementLog log;
    for (auto _ : state) {
        s.FiltroSigaClick();
        showScreenful(s);
        benchmark::DoNotOptimize(s.module->Estoque.recordCount());
    }
    state.counters["statements"] = benchmark::Counter(double(log.statements.size()), benchmark::Counter::kAvgIterations);
    state.counters["rows"] = double(s.module->Estoque.recordCount());
}
BENCHMARK(FilterFloor)->Name("FilterFloor/first")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(FilterAmong100000, first, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(FilterAmong100000, steady, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FilterFloor)->Name("FilterFloor/steady")->Unit(benchmark::kMillisecond)->MinTime(2.0);

void SearchKeystrokeAmong100000(benchmark::State& state)
{
    products();
    stock::internal::TListaProdutosCaixa l(**hub);
    l.prepare(QStringLiteral("LOJA1"), QStringLiteral("ZIVARA"), QString());
    l.DescricaoProduto->setText(QStringLiteral("ITEM 4999"));
    StatementLog log;
    for (auto _ : state) {
        l.searchKey(l.DescricaoProduto, Qt::Key_9, QStringLiteral("9"));
        benchmark::DoNotOptimize(l.EstoqueCx.recordCount());
    }
    state.counters["statements"] = benchmark::Counter(double(log.statements.size()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SearchKeystrokeAmong100000)->Unit(benchmark::kMillisecond);

void SearchKeystrokeFloor(benchmark::State& state)
{
    products();
    for (auto _ : state)
        raw(QStringLiteral("select * from estoque where Empresa='LOJA1' and Ativo<>'N' and Descricao like 'ITEM 49999%' "
                           "order by descricao"));
}
BENCHMARK(SearchKeystrokeFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    hub = new TestHub(QStringLiteral("benchcad"));
    (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
    (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA1"));
    (*hub)->setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
    (*hub)->ListaDireitos = {QStringLiteral("estalterarestoque")};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete hub;
    stopTestServer();
    return 0;
}
