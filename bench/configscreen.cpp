// The configuration screen opened as the user opens it (built, shown on its
// first page with the network options' tree, closed), beside its floor: the
// three rows the screen reads, read alone. Also the network options' tree
// built from the stored row, and the screen built without being shown.
//   build/bench/bench_configscreen
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "admin/config/configuracao.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "shell/components/optiontree.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QCoreApplication>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace testing_support;
using admin::internal::TConfiguracaoGlobal;

namespace {

TestHub* hub = nullptr;

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* table : {"configgr", "loc\\configgrl", "contador", "vendedor", "cliente", "mesas", "formapag",
                              "caixa", "venda", "recpag", "lg", "natureza", "ccustop", "ccustos", "fornec", "conta",
                              "estado", "atividad", "empresa", "migratxt", "estoque"})
        hub->dataModule()->runBuilder(QLatin1String(table), false);
    // The option lines of both rows, as a first start leaves them.
    hub->dataModule()->VerificaConfiguracaoRedeNova();
    hub->dataModule()->VerificaConfiguracaoLocalNova();
    (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
}

void OpenConfigurationScreen(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        auto* screen = new TConfiguracaoGlobal(**hub);
        screen->MontaTela(nullptr);
        screen->show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(screen));
        screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(OpenConfigurationScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the rows the screen shows, read without a screen.
void ReadTheRowsAlone(benchmark::State& state)
{
    prepare();
    shell::HubContext& h = **hub;
    for (auto _ : state) {
        db::Query network(&h.ZivaraRede), local(&h.ZivaraLocal), counters(&h.ZivaraRede);
        h.sql().OpenQueryRetrying(network, h.ZivaraRede, QStringLiteral("select * from configgr"), true);
        h.sql().OpenQueryRetrying(local, h.ZivaraLocal, QStringLiteral("select * from configgrl"), true);
        h.sql().OpenQueryRetrying(counters, h.ZivaraRede, QStringLiteral("select * from contador"), true);
        benchmark::DoNotOptimize(network.fieldCount() + local.fieldCount() + counters.fieldCount());
    }
}
BENCHMARK(ReadTheRowsAlone)->Unit(benchmark::kMillisecond);

void BuildTheScreenUnshown(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        auto* screen = new TConfiguracaoGlobal(**hub);
        delete screen;
    }
}
BENCHMARK(BuildTheScreenUnshown)->Unit(benchmark::kMillisecond);

void NetworkOptionsTree(benchmark::State& state)
{
    prepare();
    const QString text = (*hub)->sql().QueryFirstValue(QStringLiteral("select configuracao from configgr"));
    shell::TOptionTree tree;
    int nodes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(nodes = tree.MontaTree(text));
    state.counters["lines"] = double(shell::SplitOptionText(text).size());
    state.counters["nodes"] = nodes;
}
BENCHMARK(NetworkOptionsTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    hub = new TestHub(QStringLiteral("benchcfg"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete hub;
    stopTestServer();
    return 0;
}
