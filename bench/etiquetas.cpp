// Packing 20,000 labels (ms): the label list of 2,000 lines of ten labels
// each packed into sheet rows of three and written into `codbarra`, and the
// packing alone.
//   build/bench/bench_etiquetas
#include "benchfixture.h"
#include "stock/labels/etiquetas.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <benchmark/benchmark.h>

using namespace testing_support;

namespace {

// Null here and handed to bench::run, which has to set it before the benchmarks dereference it.
TestHub* hub = nullptr;

void fillList()
{
    bench::fillOnce([] {
        (*hub)->sql().ClearWorkTable(QStringLiteral("detalhe"), QStringLiteral("tmp"));
        // 2,000 lines with a quantity of 10 each make the 20,000 labels; the row check in
        // PackLabels depends on both numbers.
        bench::insertGenerated((*hub)->Tmp, QStringLiteral("detalhe (numero,codigo,codigofornecedor,descricao,precovenda,qtde)"),
                               2000,
                               QStringLiteral("lpad(n,6,'0'),concat('P',n),concat('F',n),concat('PRODUTO ',n),n/10,10"));
    });
}

void PackLabels(benchmark::State& state)
{
    fillList();
    for (auto _ : state) {
        // The lines are read again in each pass, so the time covers reading, packing and writing.
        const auto rows = stock::internal::packLabels(stock::internal::readLabelLines(**hub), QStringLiteral("Genérica"), 3,
                                                      {1, 1, 1, 1});
        stock::internal::writeSheetRows(**hub, rows);
        // 20,000 labels in rows of three fill 6,666 rows and leave two labels for one more, hence
        // 6,667.
        if (rows.size() != 6667)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(PackLabels)->Unit(benchmark::kMillisecond);

void PackLabelsInMemory(benchmark::State& state)
{
    fillList();
    // Read once outside the loop, so that only the packing is timed and no database work is
    // included.
    const auto lines = stock::internal::readLabelLines(**hub);
    for (auto _ : state)
        benchmark::DoNotOptimize(stock::internal::packLabels(lines, QStringLiteral("Genérica"), 3, {1, 1, 1, 1}));
}
BENCHMARK(PackLabelsInMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::run(argc, argv, QStringLiteral("benchetiquetas"), hub); }
