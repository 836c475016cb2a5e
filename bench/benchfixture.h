#pragma once
#include "platform/db/statementkind.h"
// What the benches share: a table's fixture rows generated on the server in
// one statement, made once for all the measures of a run, and the run itself
// (the bench's own server, a hub, the measures, the server stopped).
//
//   void fill() { bench::fillOnce([] {
//       bench::insertGenerated((*hub)->ZivaraRede, "recpag (empresa,tipo)", 300000, "'LOJA', if(n%2=0,'2','4')");
//   }); }
//   int main(int argc, char** argv) { return bench::run(argc, argv, "benchcpr", hub); }
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QString>
#include <benchmark/benchmark.h>
#include <mysql.h>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

// Each table made as the program makes it on its first open, none read.
inline void makeTables(shell::HubContext& h, std::initializer_list<const char*> tables)
{
    for (const char* t : tables) {
        db::Query q;
        h.sql().OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"),
                                  false);
    }
}

// The resident memory of this process in MB (VmRSS), 0 where it cannot be read.
inline double residentMegabytes()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb / 1024.0;
}

// Runs `fill` the first time this call is reached (each lambda is a type of
// its own, so each call site fills once); the later measures of the run
// find its rows in place.
template <class Fill>
void fillOnce(Fill&& fill)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    fill();
}

// Inserts the rows n = 1 .. count into `into` ("table (columns)"), each row
// the `values` expressions of n, in one statement over the server's
// sequence of numbers. Says on standard error when the server refused it.
inline bool insertGenerated(db::Connection& connection, const QString& into, int count, const QString& values)
{
    // Joined, not formatted: the expressions hold "%" of their own (n%2).
    const QString sql = QStringLiteral("insert into ") + into + QStringLiteral(" select ") + values
                        + QStringLiteral(" from (select seq as n from seq_1_to_") + QString::number(count) + QStringLiteral(") s");
    const bool ok = connection.execute(sql).ok;
    if (!ok)
        std::fprintf(stderr, "fixture rows not written: %s\n%s\n", qPrintable(sql.left(120)),
                     qPrintable(connection.lastErrorText()));
    return ok;
}

// The statements the server received between `on` and `off` from every
// session but the counting one, read from the server's general log; with
// ZIVARA_BENCH_STATEMENTS=1 `off(true)` lists them. The log holds a
// prepared read's "execute" twice (as sent, then the read it ran): it
// counts once.
struct GeneralLog {
    st_mysql* root = testing_support::rawConnection(QString());
    void on()
    {
        testing_support::rawQuery(root, "set global log_output='TABLE'");
        testing_support::rawQuery(root, "truncate mysql.general_log");
        testing_support::rawQuery(root, "set global general_log=1");
    }
    long off(bool list = true)
    {
        testing_support::rawQuery(root, "set global general_log=0");
        const QByteArray others = "from mysql.general_log where command_type in ('Query','Execute') and thread_id<>"
                                  + QByteArray::number(qulonglong(mysql_thread_id(root)));
        // Writes sent in one text are logged as that text: each is counted,
        // with the warnings asked between them.
        const QByteArray joined = "'" + QByteArray(db::kJoinedWrites).replace("\n", "\\n") + "'";
        const QByteArray count = "select count(*)-coalesce(sum(argument like 'execute zivara\\_leitura\\_%'),0)"
                                 "+coalesce(sum((length(argument)-length(replace(argument," + joined + ",'')))/length(" + joined
                                 + ")),0)*2 " + others;
        long n = -1;
        if (mysql_real_query(root, count.constData(), count.size()) == 0)
            if (MYSQL_RES* r = mysql_store_result(root)) {
                if (MYSQL_ROW row = mysql_fetch_row(r))
                    n = std::atol(row[0]);
                mysql_free_result(r);
            }
        const QByteArray rows = "select concat(thread_id,' ',date_format(event_time,'%s.%f')),argument " + others
                                + " order by event_time";
        if (list && qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS")
            && mysql_real_query(root, rows.constData(), rows.size()) == 0)
            if (MYSQL_RES* r = mysql_store_result(root)) {
                while (MYSQL_ROW row = mysql_fetch_row(r))
                    std::printf("  [%s] %.220s\n", row[0], row[1]);
                mysql_free_result(r);
            }
        return n;
    }
    ~GeneralLog() { mysql_close(root); }
};

// A bench's main: the bench's own server, a hub of `prefix` in `hub` (then
// `ready`, the settings the bench's hub needs), the measures asked for on
// the command line, then `done` (what the bench made beside the hub) and the
// server stopped.
inline int run(int argc, char** argv, const QString& prefix, testing_support::TestHub*& hub,
               const std::function<void()>& done = {}, const std::function<void()>& ready = {})
{
    Start start(argc, argv);
    if (!testing_support::startBenchServer())
        return 2;
    hub = new testing_support::TestHub(prefix);
    if (ready)
        ready();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (done)
        done();
    delete hub;
    hub = nullptr;
    testing_support::stopTestServer();
    return 0;
}

} // namespace bench
