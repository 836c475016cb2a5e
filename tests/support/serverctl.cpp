// Starts and stops the private database server shared by a whole test run
// (the CTest fixture): serverctl start|stop <folder> <port>. The server's
// data folder is a copy of the fresh one that `serverctl template <folder>`
// made at build time (ZIVARA_TEST_DB_TEMPLATE names it). The folder is a
// link into the machine's memory file system where it has room.
//
// The run that started the server is written beside it (the process that
// ran the start, CTest, with its start time). A second run on the same
// folder or port while the first is alive is refused instead of stopping,
// wiping or borrowing the first one's server; its stop leaves that server
// alone. A watcher stops the server and removes its folder when the run that
// started it ends without its stop.
#include "testserver.h"
#include "platform/db/localserver.h"
#include "platform/os/process.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <csignal>
#include <unistd.h>

namespace {

QString ownerFile(const QString& folder) { return folder + QStringLiteral("/run-owner"); }

QByteArray runOf(qint64 pid) { return QByteArray::number(pid) + ' ' + testing_support::processStartTime(pid); }

// The run that started the server of the folder, when it is still going.
QByteArray liveOwner(const QString& folder)
{
    QFile f(ownerFile(folder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray owner = f.readAll().trimmed();
    const qint64 pid = owner.split(' ').value(0).toLongLong();
    return !testing_support::processStartTime(pid).isEmpty() && runOf(pid) == owner ? owner : QByteArray();
}

// Ends the server at once: its data is thrown away with the folder, so
// nothing is worth flushing. Returns when the process is gone.
void killServer(qint64 pid)
{
    ::kill(pid_t(pid), SIGKILL);
    os::waitForProcessEnd(pid, 30000);
}

// Makes the server's folder. Where the machine has a memory file system
// with room, the folder is a link to one there, named after the folder (a
// second build tree gets its own).
void placeFolder(const QString& folder)
{
    const QByteArray tag = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Md5).toHex().left(12);
    const QString memory = testing_support::memoryFolder(QStringLiteral("zivara-testdb-") + QLatin1String(tag));
    if (!memory.isEmpty()) {
        QDir(memory).removeRecursively();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (QDir().mkpath(memory) && QFile::link(memory, folder))
            return;
    }
    QDir().mkpath(folder);
}

} // namespace

int main(int argc, char** argv)
{
    if (int watched = 0; testing_support::runServerWatcher(argc, argv, watched))
        return watched;
    QCoreApplication app(argc, argv);
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("template"))
        return testing_support::makeDataTemplate(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc < 4) {
        std::fprintf(stderr, "usage: serverctl start|stop <folder> <port> | template <folder>\n");
        return 2;
    }
    const QString action = QString::fromLocal8Bit(argv[1]);
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const unsigned port = QString::fromLocal8Bit(argv[3]).toUInt();
    db::LocalServer server(folder, port);
    const QByteArray thisRun = runOf(qint64(getppid()));
    const QByteArray owner = liveOwner(folder);
    if (action == QLatin1String("start")) {
        if (!owner.isEmpty() && owner != thisRun) {
            std::fprintf(stderr, "the test server of %s is in use by another test run (process %s)\n",
                         qPrintable(folder), owner.split(' ').value(0).constData());
            return 1;
        }
        if (server.answers()) {
            // A server left by an earlier run of this folder is stopped so
            // the run starts clean; one of another folder is not ours.
            if (!testing_support::serverOfFolder(server) || !server.stop()) {
                std::fprintf(stderr, "port %u is taken by another server; choose another ZIVARA_TEST_PORT\n", port);
                return 1;
            }
        }
        testing_support::removeServerFolder(folder);
        placeFolder(folder);
        server.extraServerArguments = testing_support::fastServerArguments();
        testing_support::seedDataFolder(server);
        if (!server.ensureRunning() || !testing_support::openRootForTests(server)) {
            std::fprintf(stderr, "%s\n", qPrintable(server.lastError()));
            return 1;
        }
        QFile f(ownerFile(folder));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(thisRun + '\n');
        f.close();
        // The run that started the server stops it, also when it ends
        // without its stop (interrupted, or its cleanup never reached).
        const qint64 run = qint64(getppid());
        testing_support::watchServer(run, testing_support::processStartTime(run), folder, port, ownerFile(folder));
        return 0;
    }
    if (!owner.isEmpty() && owner != thisRun) {
        std::fprintf(stderr, "the test server of %s belongs to another test run (process %s): left running\n",
                     qPrintable(folder), owner.split(' ').value(0).constData());
        return 0;
    }
    // Stopped already (a run that repeats its tests repeats the stop too).
    if (!QFileInfo::exists(folder))
        return 0;
    // A server that crashed during the run: its error log, which names the
    // statement and the stack, is shown before the folder goes, and the
    // stop fails so that the run shows it.
    const bool crashed = !server.answers();
    if (testing_support::serverOfFolder(server))
        killServer(server.pid());
    if (crashed) {
        QFile log(server.errorLog());
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray text = log.readAll();
            std::fprintf(stderr, "the test server did not answer at the end of the run; its error log:\n%s\n",
                         text.right(20000).constData());
        }
    }
    testing_support::removeServerFolder(folder);
    return crashed ? 1 : 0;
}
