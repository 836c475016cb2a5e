// The rights tree of one user with a full rights catalogue: 1,167 lines
// (the catalogue's size) built into the tree, as the users editor does on
// every selection while its rights page is shown, and one toggle looked up.
//   build/bench/bench_direitos [lines]
#include "shell/components/optiontree.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

int lineCount = 1167;

// Rights lines shaped like the catalogue's: modules, groups, items, most
// items with actions, stored in an order that is not the sorted one.
QString rightsText(int count)
{
    static const char* actions[] = {"Ver", "Incluir", "Alterar", "Excluir", "Imprimir"};
    QStringList lines;
    int n = 0;
    for (int module = 0; n < count; ++module)
        for (int group = 0; group < 8 && n < count; ++group)
            for (int item = 0; item < 6 && n < count; ++item) {
                const int withActions = (item % 3 == 0) ? 1 : 5;
                for (int a = 0; a < withActions && n < count; ++a, ++n) {
                    QString line = QStringLiteral("[Módulo %1]<Grupo %2>(Item %3)").arg(module).arg(group).arg(item);
                    if (withActions > 1)
                        line += QLatin1Char('|') + QLatin1String(actions[a]) + QLatin1Char('!');
                    line += QStringLiteral("{direito%1}").arg(n) + (n % 2 ? QStringLiteral("[T]") : QStringLiteral("[F]"));
                    lines << line;
                }
            }
    std::reverse(lines.begin(), lines.end());
    return shell::JoinOptionText(lines);
}

void BuildRightsTree(benchmark::State& state)
{
    const QString text = rightsText(lineCount);
    shell::TOptionTree tree;
    QProgressBar progress;
    int nodes = 0;
    for (auto _ : state) {
        nodes = tree.MontaTree(text, &progress);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["lines"] = lineCount;
    state.counters["nodes"] = nodes;
}
BENCHMARK(BuildRightsTree)->Unit(benchmark::kMillisecond);

void ToggleLookup(benchmark::State& state)
{
    const QString text = rightsText(lineCount);
    shell::TOptionTree tree;
    tree.MontaTree(text);
    const QStringList stored = shell::SplitOptionText(text);
    QTreeWidgetItem* last = tree.nodeAt(tree.topLevelItemCount() > 0 ? int(tree.lines().list.size()) : 0);
    for (int i = int(tree.lines().list.size()) * 2; i >= 0 && !shell::TOptionTree::isOption(last); --i)
        last = tree.nodeAt(i);
    for (auto _ : state) {
        shell::TOptionTree::Toggle toggle;
        benchmark::DoNotOptimize(tree.toggleFor(last, stored, toggle));
    }
}
BENCHMARK(ToggleLookup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        lineCount = std::max(1, std::atoi(argv[1]));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
