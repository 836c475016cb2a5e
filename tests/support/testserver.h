#pragma once
#include <QString>
#include <functional>
#include <string>

struct st_mysql;
namespace db { class LocalServer; }

namespace testing_support {

// The private MariaDB server of the test run. CTest starts one for the whole
// run (ZIVARA_TEST_PORT names its port; a busy one is waited for); a test
// binary run by hand, or given a port where nothing listens, starts its own
// in a temporary folder and stops it at the end.
unsigned testServerPort();
bool startTestServer();      // called by the test main
void stopTestServer();       // stops a server this binary started
// Watches the server of the run (called by the test main once it answers):
// when it ends before the binary does (killed, crashed, stopped by another),
// the binary says so, with what `runningTest` answers then ("the test
// <suite>.<name> ran"), and ends at once with a failure, instead of waiting
// on a server that is gone or reporting the tests after it as passed.
// stopTestServer ends the watch before it stops a server of the binary's
// own. False when the server's process could not be found.
bool failWhenServerEnds(std::function<std::string()> runningTest);

// The benches' server: always one of the bench's own, in a folder on disk,
// started with the program's own server settings (a flush at each commit,
// the doublewrite buffer), so that a figure is what a shop would see. With
// ZIVARA_BENCH_NOSYNC=1 it takes the tests' no-fsync settings instead. Says
// on standard output which settings it runs on; stopTestServer stops it.
bool startBenchServer();
// Whether the bench's server runs on the no-fsync settings.
bool benchServerNoSync();
// Where a bench's server lives, so that it runs beside other servers of the
// machine: the port of ZIVARA_BENCH_PORT, else a free one; the folder made
// under ZIVARA_BENCH_DIR, else under the system's temporary folder, named
// after `name` ("zivara-bench-<name>-XXXXXX").
unsigned benchPort();
QString benchFolderTemplate(const QString& name);

// A free TCP port of this machine for a server of the test's own, which no
// client connection nor other test program takes while this process lives.
unsigned freePort();

// Stops a server a test started when the test leaves it, also through a
// failed assertion: a failing test leaves no server running behind it.
class StopAtEnd {
public:
    explicit StopAtEnd(db::LocalServer& server) : server_(server) {}
    ~StopAtEnd();
    StopAtEnd(const StopAtEnd&) = delete;
    StopAtEnd& operator=(const StopAtEnd&) = delete;

private:
    db::LocalServer& server_;
};

// A connection to the test server without a database, for checks.
QString testServerHost();

// A session of the client library on a database of the test server (root,
// utf8mb4), for the benches' floors; the caller closes it.
st_mysql* rawConnection(const QString& database);
// Runs a statement on such a connection and drops its result: the floor of a
// bench, the statement without the program around it.
void rawQuery(st_mysql* connection, const QByteArray& sql);

// Options that make a throw-away server start and work faster. They leave
// the addresses it listens on to the server's role.
QStringList fastServerArguments();

// A folder of `name` on the machine's memory file system (/dev/shm) when it
// is there, writable and has room to spare (1 GiB free); empty otherwise.
// The test servers keep their tables there: making and dropping the suites'
// thousands of tables then costs no journal writes of a disk file system.
QString memoryFolder(const QString& name);

// The temporary folder of one run of a test program, made below `parent`
// (its path; empty when it could not be made). It is named after the run's
// process, so that a folder whose run ended without removing it (a run that
// was killed) is known for one: removeFoldersOfEndedRuns removes those.
QString makeRunFolder(const QString& parent);
void removeFoldersOfEndedRuns(const QString& parent);

// A throw-away server's data folder, filled with a copy of the fresh data
// folder the build made once (ZIVARA_TEST_DB_TEMPLATE) instead of running the
// installer again; false (and nothing copied) when there is none, and the
// server's first start installs as usual.
bool seedDataFolder(const db::LocalServer& server);
// The run's shared server lets root in without a password, as every test
// logs in: a folder that was not seeded got a password of its own at its
// first start, which this takes back. Call after the server answers.
bool openRootForTests(db::LocalServer& server);
// Makes the fresh data folder under `folder` (the build's step).
bool makeDataTemplate(const QString& folder);

// The start time of a process (clock ticks since boot), empty when it is
// gone: with the pid it names one process even after its pid is reused.
QByteArray processStartTime(qint64 pid);
// Whether the pid file of the server names a live server of its own data
// folder (and not a process that took over the pid of one that died).
bool serverOfFolder(const db::LocalServer& server);
// Removes a server's folder, and what it links to.
void removeServerFolder(const QString& folder);

// Makes sure the server of `folder` ends with the run that started it, also
// when the run ends without stopping it (a crash, a sanitizer's report, a
// run interrupted): a watcher process waits for the owner (`ownerPid`, the
// process that started at `ownerStart`) to end, then stops the folder's
// server and removes the folder. With `ownerFile`, only while that file
// still names the owner ("pid start"): a later run that took the folder over
// keeps its server. Answers the watcher's process id (0 when it could not
// be started).
qint64 watchServer(qint64 ownerPid, const QByteArray& ownerStart, const QString& folder, unsigned port,
                 const QString& ownerFile = {});
// The watcher's own main: true when the arguments ask for one (this process
// then was one, and `exitCode` is its result).
bool runServerWatcher(int argc, char** argv, int& exitCode);

} // namespace testing_support
