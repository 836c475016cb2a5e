#include "spawnself.h"
#include <QFile>
#include <QTemporaryDir>
#include "testserver.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>

namespace testing_support {

std::unique_ptr<QProcess> spawnSelf(const QString& filter, const QProcessEnvironment& env)
{
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT",
                             "GTEST_FILTER", "GTEST_REPEAT", "GTEST_SHUFFLE"})
        all.remove(QLatin1String(name));
    all.insert(QStringLiteral("ZIVARA_TEST_PORT"), QString::number(testServerPort()));
    for (const QString& key : env.keys())
        all.insert(key, env.value(key));
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(all);
    // The child's failures show in the test's output; brief, so that a
    // child that passes prints no more than its summary.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    // Not the test's own folder: a hub of the test moved it into its program
    // folder, which may be gone by now.
    p->setWorkingDirectory(QCoreApplication::applicationDirPath());
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_brief=1"),
              QStringLiteral("--gtest_filter=") + filter});
    return p;
}

bool waitForFile(const QString& path, const QProcess* child, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired() || (child && child->state() == QProcess::NotRunning))
            return QFileInfo::exists(path);
        // The child's own events (its finishing) are taken meanwhile.
        QTest::qWait(5);
    }
    return true;
}

QStringList killedChild(const QString& child, const QString& prefix, const char* step)
{
    return killedChildren(child, prefix, {step}).front();
}

std::vector<QStringList> killedChildren(const QString& child, const QString& prefix, const std::vector<const char*>& steps)
{
    struct Run {
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Run> runs;
    for (const char* step : steps) {
        Run r;
        r.dir = std::make_unique<QTemporaryDir>();
        QProcessEnvironment env;
        env.insert(prefix + QStringLiteral("_CHILD"), r.dir->path());
        env.insert(prefix + QStringLiteral("_KILL_AT"), QLatin1String(step));
        r.process = spawnSelf(child, env);
        runs.push_back(std::move(r));
    }
    std::vector<QStringList> written;
    for (Run& r : runs) {
        QFile f(r.dir->path() + QStringLiteral("/base"));
        if (!r.process->waitForFinished(120000) || r.process->exitStatus() != QProcess::CrashExit || !f.open(QIODevice::ReadOnly))
            written.emplace_back();
        else
            written.push_back(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')));
    }
    return written;
}

} // namespace testing_support
