// A test server ends with the run that started it, also when the run ends
// without stopping it (a crash, a sanitizer's report, an interrupted run).
#include "testserver.h"
#include "platform/db/localserver.h"
#include "platform/os/process.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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

} // namespace
