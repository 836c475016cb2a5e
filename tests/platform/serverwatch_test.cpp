// A test server ends with the run that started it, also when the run ends
// without stopping it (a crash, a sanitizer's report, an interrupted run);
// a test binary whose server ends under it fails.
#include "testserver.h"
#include "spawnself.h"
#include "platform/db/localserver.h"
#include "platform/os/process.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>

namespace {

TEST(ServerWatch, TheServerGoesWithItsRunUnlessALaterRunTookItOver)
{
    struct Case {
        const char* name;
        bool takenOver;
    };
    for (const Case c : {Case{"owner ends", false}, Case{"a later run owns it", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir parent;
        ASSERT_TRUE(parent.isValid());
        const QString folder = parent.filePath(QStringLiteral("srv"));
        db::LocalServer server(folder, testing_support::freePort());
        server.extraServerArguments = testing_support::fastServerArguments();
        testing_support::seedDataFolder(server);
        ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());

        // The run: a process that ends without stopping anything.
        QProcess run;
        run.start(QStringLiteral("cat"), {});
        ASSERT_TRUE(run.waitForStarted());
        const qint64 runPid = run.processId();
        const QByteArray runStart = testing_support::processStartTime(runPid);
        const QString ownerFile = folder + QStringLiteral("/run-owner");
        QFile owner(ownerFile);
        ASSERT_TRUE(owner.open(QIODevice::WriteOnly));
        owner.write(QByteArray::number(runPid) + ' ' + runStart + '\n');
        owner.close();
        const qint64 watcher = testing_support::watchServer(runPid, runStart, folder, server.port(), ownerFile);
        ASSERT_GT(watcher, 0);
        if (c.takenOver) {
            ASSERT_TRUE(owner.open(QIODevice::WriteOnly | QIODevice::Truncate));
            owner.write("1 1\n");
            owner.close();
        }
        run.kill();
        ASSERT_TRUE(run.waitForFinished());
        int status = 0;
        ASSERT_EQ(::waitpid(pid_t(watcher), &status, 0), pid_t(watcher));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        EXPECT_EQ(server.answers(), c.takenOver);
        EXPECT_EQ(QFileInfo::exists(folder), c.takenOver);
        if (c.takenOver) {
            EXPECT_TRUE(server.stop());
        }
    }
}

// The test binary's child below, on the server its environment names: it
// says it runs by the file of ZIVARA_WATCHED_READY, then waits on an event
// that never comes (as a test waiting on a server's answer) when
// ZIVARA_WATCHED_WAIT is 1, or passes.
TEST(ServerWatch, DISABLED_ChildOnAServer)
{
    QFile ready(qEnvironmentVariable("ZIVARA_WATCHED_READY"));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    if (qEnvironmentVariable("ZIVARA_WATCHED_WAIT") == QLatin1String("1")) {
        QEventLoop never;
        never.exec();
    }
}

// A test binary whose server is killed under a test ends failing at once,
// naming the test, rather than waiting for ever or passing; one that stops
// its own server at its end passes.
TEST(ServerWatch, ATestWhoseServerIsKilledEndsFailing)
{
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed under the test" : "its own, stopped at the end");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        db::LocalServer server(folder.filePath(QStringLiteral("srv")), testing_support::freePort());
        server.extraServerArguments = testing_support::fastServerArguments();
        testing_support::seedDataFolder(server);
        testing_support::StopAtEnd stopAtEnd(server);
        // Killed: the child is given this server. Else a port where nothing
        // listens, and the child starts a server of its own.
        if (killed) {
            ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
            ASSERT_TRUE(testing_support::openRootForTests(server));
        }
        const unsigned port = killed ? server.port() : testing_support::freePort();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT",
                                 "GTEST_FILTER", "GTEST_SHUFFLE", "GTEST_REPEAT"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("ZIVARA_TEST_PORT"), QString::number(port));
        const QString readyFile = folder.filePath(QStringLiteral("ready"));
        env.insert(QStringLiteral("ZIVARA_WATCHED_READY"), readyFile);
        env.insert(QStringLiteral("ZIVARA_WATCHED_WAIT"), killed ? QStringLiteral("1") : QStringLiteral("0"));
        QProcess child;
        testing_support::endWithTest(child);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=ServerWatch.DISABLED_ChildOnAServer")});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(testing_support::waitForFile(readyFile, &child)) << child.readAll().toStdString();
        if (killed) {
            const qint64 pid = server.pid();
            ASSERT_GT(pid, 0);
            ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        }
        // Bounded only so that a watch that never fires fails here instead
        // of hanging the run.
        ASSERT_TRUE(child.waitForFinished(120000)) << "the child still waits on a server that is gone";
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(output);
        if (killed) {
            EXPECT_NE(child.exitCode(), 0) << qPrintable(output);
            EXPECT_TRUE(output.contains(QStringLiteral("port %1) ended while the test ServerWatch.DISABLED_ChildOnAServer ran: "
                                                       "this test binary fails").arg(port)))
                << qPrintable(output);
        } else {
            EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
            EXPECT_FALSE(output.contains(QStringLiteral("ended while"))) << qPrintable(output);
        }
    }
}

} // namespace
