// The activity-log viewer over a year: twelve monthly log tables of
// 100,000 entries each, one in ten mentioning "pedido", gathered by the
// viewer's filter (the whole year, text "pedido") into its scratch table,
// beside the floor (the twelve insert ... select statements sent straight,
// without the viewer's look-ups), in the same run. Seconds per run.
//   build/bench/bench_logviewer [rows per month]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "parties/logviewer.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace testing_support;

namespace {

// Used for the monthly tables and for the floor's table alike. The floor copies with "select *",
// which depends on both having the same columns in the same order.
const char* const kColumns = "Sistema varchar(20), Data datetime, Usuario varchar(40), Operacao varchar(30), Detalhe blob, "
                             "Empresa varchar(15)";

// Builds one month from the row number. For month 4 and i=30 the entry is dated 2025-04-03 06:30
// and reads "o pedido 30 foi gravado", as 30 is a multiple of ten. Days stop at 28, so the dates
// are valid in February too.
void fill(shell::HubContext& h, const QString& table, int month, int rows)
{
    h.ZivaraRede.execute(QStringLiteral("drop table if exists ") + table);
    h.ZivaraRede.execute(QStringLiteral("create table ") + table + QStringLiteral(" (") + QLatin1String(kColumns)
                         + QStringLiteral(") ENGINE=MyISAM"));
    const int chunk = 5000;
    // Sends up to 5,000 rows per insert, which limits the length of a statement. The last one
    // takes what is left: 12,000 rows go as 5,000, 5,000 and 2,000.
    for (int done = 0; done < rows; done += chunk) {
        QStringList values;
        for (int i = done; i < std::min(rows, done + chunk); ++i)
            values << QStringLiteral("('Quorex','2025-%1-%2 %3:%4','Ana','Inclusão','%5','LOJA')")
                          .arg(month, 2, 10, QLatin1Char('0'))
                          .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                          .arg(i % 24, 2, 10, QLatin1Char('0'))
                          .arg(i % 60, 2, 10, QLatin1Char('0'))
                          .arg(i % 10 ? QStringLiteral("cliente alterado") : QStringLiteral("o pedido %1 foi gravado").arg(i));
        h.ZivaraRede.execute(QStringLiteral("insert into ") + table + QStringLiteral(" values ") + values.join(QLatin1Char(',')));
    }
}

// A run that fails is reported but its time is still returned, so a printed "run failed" means the
// figures after it do not count.
double seconds(const std::function<bool()>& run)
{
    QElapsedTimer t;
    t.start();
    if (!run())
        std::printf("run failed\n");
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    // A missing argument gives 100,000. Zero, a negative number or text gives 1.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    {
        TestHub hubHolder(QStringLiteral("benchlog"));
        shell::HubContext& h = *hubHolder;
        QStringList months;
        for (int m = 1; m <= 12; ++m) {
            // Names run from lg012025 to lg122025. The list is used by the floor and the clean-up
            // but not passed to the viewer, which has to arrive at the same names from the
            // filter's dates.
            months << QStringLiteral("lg") + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) + QStringLiteral("2025");
            fill(h, months.last(), m, rows);
        }
        parties::internal::LogFilterFields fields;
        // Day first. The range takes in every generated entry, so the text is what narrows the
        // result.
        fields.inicio = QStringLiteral("01/01/2025 00:00");
        fields.fim = QStringLiteral("31/12/2025 23:59");
        fields.texto = QStringLiteral("pedido");
        // Built once outside the timing. The floor reuses its condition, so both sides select by
        // the same test.
        const parties::internal::LogFilter filter = parties::internal::buildLogFilter(fields);
        {
            // Reads one table before measuring, so a fill that went wrong shows up in the output.
            // The inner block ends this query before the timed runs begin.
            db::Query check(&h.ZivaraRede);
            if (check.open(QStringLiteral("select count(*) from ") + months.first()))
                std::printf("rows in %s: %lld\n", qPrintable(months.first()), check.field(0).asInteger());
            else
                std::printf("cannot read %s: %s\n", qPrintable(months.first()), qPrintable(check.lastErrorText()));
        }
        std::printf("log viewer over 12 monthly tables of %d entries (one in ten found)\n", rows);
        int found = 0;
        const double viewer = seconds([&] {
            // Anything other than 12, one for each month, counts as a failed run.
            const bool ok = parties::internal::fillLogTable(h, QStringLiteral("benchlogscratch"), filter) == 12;
            db::Query count(&h.ZivaraRede);
            if (count.open(QStringLiteral("select count(*) from benchlogscratch")))
                found = int(count.field(0).asInteger());
            return ok;
        });
        const double floor = seconds([&] {
            db::Connection& c = h.ZivaraRede;
            bool ok = c.execute(QStringLiteral("drop table if exists benchlogfloor")).ok
                && c.execute(QStringLiteral("create table benchlogfloor (") + QLatin1String(kColumns) + QStringLiteral(") ENGINE=MyISAM")).ok;
            // After the first failure the remaining months are skipped, because ok is tested
            // before the statement is sent.
            for (const QString& month : months)
                ok = ok && c.execute(QStringLiteral("insert into benchlogfloor select * from ") + month + QStringLiteral(" where ")
                                     + filter.filter.condition).ok;
            return ok;
        });
        // With the default size this should be 120,000, from 10,000 matches in each of the twelve
        // tables. It stays 0 if the count could not be read.
        std::printf("entries gathered: %d\n", found);
        std::printf("%-22s %10s %10s %8s\n", "", "viewer", "floor", "ratio");
        std::printf("%-22s %10.3f %10.3f %8.2f\n", "seconds per run", viewer, floor, viewer / floor);
        for (const QString& month : months)
            h.ZivaraRede.execute(QStringLiteral("drop table if exists ") + month);
        h.ZivaraRede.execute(QStringLiteral("drop table if exists benchlogscratch"));
        h.ZivaraRede.execute(QStringLiteral("drop table if exists benchlogfloor"));
    }
    // The hub's block has closed by now, so no connection of it is left when the server stops.
    stopTestServer();
    return 0;
}
