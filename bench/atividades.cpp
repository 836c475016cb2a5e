// The activity register's tree over 20,000 open activities of 12 sectors and
// 60 people (a third of them overdue), built as a supervisor opens the
// register, beside the floor: the bare selects of the same rows (every
// activity with its sector, responsible and dates, and the overdue ones),
// in the same run. Seconds.
//   build/bench/bench_atividades [activities]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "benchfixture.h"
#include "comms/activities/atendimento.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QElapsedTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace testing_support;

namespace {

// Fills the tables once, then times two passes over the same rows, a single time each: first the
// screen from construction to deletion, then the plain selects read to their last row. Both run
// through one helper that returns a closure's wall-clock time, and the closures leave the node
// count behind by reference. The screen goes first, so the selects may find their rows already in
// the server's memory.
double seconds(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    // Anything below 1 becomes 1, and so does text that is not a number, which atoi reads as 0.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    {
        TestHub hubHolder(QStringLiteral("benchatv"));
        shell::HubContext& h = *hubHolder;
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("P1"));
        h.setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
        // This moment is repeated as the cutoff in the floor's second select, so change both
        // together. It must stay between the fixture's two deadlines, 1 June and 1 July, or the
        // overdue third disappears or grows to the whole.
        h.setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("10/06/2024 10:00"));
        h.setSetting(QStringLiteral("DataDisplay"), QStringLiteral("10/06/2024"));
        for (const char* t : {"atendcli", "andamat", "senhagr", "icatividade", "assunto", "priori"})
            h.schema().RebuildTable(QLatin1String(t), false);
        bench::insertGenerated(h.ZivaraRede, QStringLiteral("senhagr (apelido,setor)"), 60,
                               QStringLiteral("concat('P',n), concat('SETOR ',lpad(n%12,2,'0'))"));
        // The sector follows the responsible's number, so an activity lands in the sector senhagr
        // gives that person: n=75 belongs to P15 in SETOR 03, as row 15 there says. Every third n
        // has the June deadline, 6,666 of 20,000. Starts are a minute apart, so the last of 20,000
        // falls on 15 May, before either deadline.
        bench::insertGenerated(h.ZivaraRede,
                               QStringLiteral("atendcli (numero,cliente,responsavel,atendente,setor,privado,inicio,prazoconclusao)"), count,
                               QStringLiteral("concat('AT-',lpad(n,8,'0'),'/24'), concat('CLIENTE ',n%500), concat('P',n%60), 'P1', "
                                              "concat('SETOR ',lpad((n%60)%12,2,'0')), 'F', '2024-05-01 08:00:00' + interval n minute, "
                                              "if(n%3=0,'2024-06-01 00:00:00','2024-07-01 00:00:00')"));
        int nodes = 0;
        const double tree = seconds([&] {
            auto* s = new comms::internal::TAtendimento(h);
            // The button's handler is called directly, with no window shown and no event loop run.
            s->BtFiltroSigaClick();
            auto* t = s->findChild<QTreeWidget*>(QStringLiteral("TreeAtividade"));
            // The iterator goes through every level, collapsed branches included, so grouping
            // nodes count along with the activities.
            for (QTreeWidgetItemIterator it(t); *it; ++it)
                ++nodes;
            delete s;
        });
        const double floor = seconds([&] {
            db::Query all(&h.ZivaraRede), late(&h.ZivaraRede);
            all.open(QStringLiteral("select setor,responsavel,numero,inicio,cliente,prazoconclusao,privado,fim from atendcli "
                                    "order by setor,responsavel,inicio"));
            late.open(QStringLiteral("select setor,numero,inicio,cliente,privado,fim from atendcli where "
                                     "prazoconclusao<'2024-06-10 10:00:00' order by setor,inicio"));
            // The empty loops make the client step through each row, so the floor pays for
            // fetching as well as for the query. An overdue activity is read twice, once in each
            // result.
            for (all.first(); !all.eof(); all.next())
                ;
            for (late.first(); !late.eof(); late.next())
                ;
        });
        std::printf("tree of %d open activities, 12 sectors, 60 people: %d nodes\n", count, nodes);
        std::printf("%-10s %10s %10s %8s\n", "", "tree", "floor", "ratio");
        std::printf("%-10s %10.3f %10.3f %8.2f\n", "seconds", tree, floor, tree / floor);
    }
    // The block above has closed by now, so the hub is destroyed while its server is still
    // running.
    stopTestServer();
    return 0;
}
