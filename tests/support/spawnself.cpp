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
    QTemporaryDir dir;
    QProcessEnvironment env;
    env.insert(prefix + QStringLiteral("_CHILD"), dir.path());
    env.insert(prefix + QStringLiteral("_KILL_AT"), QLatin1String(step));
    std::unique_ptr<QProcess> p = spawnSelf(child, env);
    if (!p->waitForFinished(120000) || p->exitStatus() != QProcess::CrashExit)
        return {};
    QFile f(dir.path() + QStringLiteral("/base"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

} // namespace testing_support
