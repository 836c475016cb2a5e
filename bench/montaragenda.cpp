// Generating a year of appointment slots for one dentist who attends every
// day in three periods (08:00-12:00, 13:00-18:00 and 19:00-22:00 every 30
// minutes) with 4 chairs: about 39,000 rows over the seven weekday tables,
// generated on empty tables and generated again over them (the free slots
// removed and made anew), beside the floor (the same rows sent straight as
// one insert per table in one transaction), in the same run. Seconds.
//   build/bench/bench_montaragenda [days]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "parties/dentistrules.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace testing_support;
using namespace parties::internal;

namespace {

// Times one run and returns its seconds. The callable answers true on success; false only prints a
// message and the time is still returned, so a ratio printed after that message includes a failed
// run.
double seconds(const std::function<bool()>& run)
{
    QElapsedTimer t;
    t.start();
    if (!run())
        std::printf("generation failed\n");
    return double(t.nsecsElapsed()) / 1e9;
}

// Adds up the weekday tables in one statement, select (select count(*) from a)+(select count(*)
// from b) and so on, which gives a single field. It stays text because it is only printed.
QString count(shell::HubContext& h)
{
    db::Query q(&h.ZivaraRede);
    QStringList parts;
    for (const Weekday& d : kWeekdays)
        parts << QStringLiteral("(select count(*) from ") + QLatin1String(d.table) + QLatin1Char(')');
    q.open(QStringLiteral("select ") + parts.join(QLatin1Char('+')));
    return q.isEmpty() ? QString() : q.field(0).asString();
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    // Text that atoi cannot read counts as 0 and is raised to 1, so the range holds at least one
    // day.
    const int days = argc > 1 ? std::max(1, std::atoi(argv[1])) : 365;
    {
        // The hub lives in this inner block so that it is destroyed before stopTestServer() runs
        // below.
        TestHub hubHolder(QStringLiteral("benchagenda"));
        shell::HubContext& h = *hubHolder;
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BENCH"));
        for (const Weekday& d : kWeekdays)
            h.schema().RebuildTable(QLatin1String(d.table), false);
        WeekSchedule s{};
        // Start and end are minutes since midnight (8 * 60 = 480 is 08:00), followed by the step
        // in minutes and the chairs.
        for (auto& day : s)
            day = {Period{8 * 60, 12 * 60, 30, 4}, Period{13 * 60, 18 * 60, 30, 4}, Period{19 * 60, 22 * 60, 30, 4}};
        const QDate from(2027, 1, 1);
        // Both ends are included, hence the minus one: 365 days from 2027-01-01 end on 2027-12-31.
        const QDate to = from.addDays(days - 1);
        const DentistRules rules(h);
        // An empty result from generateSlots is taken as success.
        const double first = seconds([&] { return rules.generateSlots(QStringLiteral("ANA"), s, from, to).isEmpty(); });
        const QString rows = count(h);
        // The same arguments over the rows just made: equal counts before and after show that the
        // slots were replaced and not doubled.
        const double again = seconds([&] { return rules.generateSlots(QStringLiteral("ANA"), s, from, to).isEmpty(); });
        const QString rowsAgain = count(h);
        // The floor: the same rows, one insert per weekday table.
        for (const Weekday& d : kWeekdays)
            h.ZivaraRede.execute(QStringLiteral("delete from ") + QLatin1String(d.table));
        // Building the value lists is inside the measured time, as well as the statements. The
        // tables were emptied just before, outside it.
        const double floor = seconds([&] {
            std::array<QStringList, 7> values;
            for (QDate day = from; day <= to; day = day.addDays(1))
                for (const Period& p : s[size_t(weekdayIndex(day))])
                    for (int t = p.start; t <= p.end; t += p.interval)
                        for (int c = 0; c < p.chairs; ++c)
                            values[size_t(weekdayIndex(day))]
                                << QStringLiteral("('ANA','%1 %2:%3:00',null,'BENCH',now())")
                                       .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                                       .arg(t / 60, 2, 10, QLatin1Char('0'))
                                       .arg(t % 60, 2, 10, QLatin1Char('0'));
            db::Connection& c = h.ZivaraRede;
            bool ok = c.execute(QStringLiteral("start transaction")).ok;
            // The lists were filled by weekdayIndex(), so that index and the order of kWeekdays
            // must agree. The first failed insert ends the loop and the commit is not sent.
            for (size_t i = 0; i < kWeekdays.size() && ok; ++i)
                ok = c.execute(QStringLiteral("insert into ") + QLatin1String(kWeekdays[i].table)
                               + QStringLiteral(" (dentista,data,datahoraconfirmado,quemgerou,datahoragerou) values ")
                               + values[i].join(QLatin1Char(',')))
                         .ok;
            return ok && c.execute(QStringLiteral("commit")).ok;
        });
        std::printf("slots of %d days, three periods a day every 30 minutes, 4 chairs: %s rows (%s after the second run)\n", days,
                    qPrintable(rows), qPrintable(rowsAgain));
        std::printf("%-26s %10s %10s %8s\n", "", "generation", "floor", "ratio");
        std::printf("%-26s %10.3f %10.3f %8.2f\n", "seconds, empty tables", first, floor, first / floor);
        // Both ratios use the one floor, measured on empty tables.
        std::printf("%-26s %10.3f %10.3f %8.2f\n", "seconds, generated again", again, floor, again / floor);
    }
    stopTestServer();
    return 0;
}
