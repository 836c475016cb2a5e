// Packing 20,000 labels (ms): the label list of 2,000 lines of ten labels
// each packed into sheet rows of three and written into `codbarra`, and the
// packing alone.
//   build/bench/bench_etiquetas
#include "fixtures.h"
#include "testserver.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/dazivid.h"
#include "stock/labels/etiquetas.h"
#include <benchmark/benchmark.h>

using namespace testing_support;

namespace {

TestHub* hub = nullptr;

void fillList()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    (*hub)->ClearWorkTable(QStringLiteral("detalhe"), QStringLiteral("tmp"));
    (*hub)->Tmp.execute(QStringLiteral(
        "insert into detalhe (numero,codigo,codigofornecedor,descricao,precovenda,qtde) select lpad(seq,6,'0'),"
        "concat('P',seq),concat('F',seq),concat('PRODUTO ',seq),seq/10,10 from seq_1_to_2000"));
}

void PackLabels(benchmark::State& state)
{
    fillList();
    for (auto _ : state) {
        const auto rows = stock::internal::packLabels(stock::internal::readLabelLines(**hub), QStringLiteral("Genérica"), 3,
                                                      {1, 1, 1, 1});
        stock::internal::writeSheetRows(**hub, rows);
        if (rows.size() != 6667)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(PackLabels)->Unit(benchmark::kMillisecond);

void PackLabelsInMemory(benchmark::State& state)
{
    fillList();
    const auto lines = stock::internal::readLabelLines(**hub);
    for (auto _ : state)
        benchmark::DoNotOptimize(stock::internal::packLabels(lines, QStringLiteral("Genérica"), 3, {1, 1, 1, 1}));
}
BENCHMARK(PackLabelsInMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application app(argc, argv);
    ui::MessageBoxScript::setActive(true);
    if (!startBenchServer())
        return 2;
    hub = new TestHub(QStringLiteral("benchetiquetas"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete hub;
    stopTestServer();
    return 0;
}
