// The program itself, started as a user starts it, on a folder of its own
// with a private database server.
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/localserver.h"
#include "platform/db/query.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString programPath()
{
    const QString given = qEnvironmentVariable("ZIVARA_PROGRAM");
    if (!given.isEmpty())
        return given;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../zivara");
}

// Sessions that the program holds on its own databases, seen as root.
int sessionsOn(unsigned port, const QString& database, const QString& rootPassword)
{
    db::Connection c;
    c.host = QStringLiteral("127.0.0.1");
    c.port = port;
    c.password = rootPassword;
    c.connectTimeoutSeconds = 1;
    if (!c.connect())
        return -1;
    db::Query q(&c);
    if (!q.open(QStringLiteral("show processlist")))
        return -1;
    const int db = q.fieldIndex(QStringLiteral("db"));
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        const QString name = q.field(db).asString();
        if (name == database || name == database + QStringLiteral("tmp"))
            ++n;
    }
    return n;
}

bool waitFor(const std::function<bool()>& condition, int seconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return false;
}

int serverProcessesFor(const QString& dataFolder)
{
    int n = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmd(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!cmd.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = cmd.readAll();
        if (line.contains("mariadbd") && line.contains(("--datadir=" + dataFolder).toUtf8()))
            ++n;
    }
    return n;
}

TEST(ProgramStart, SingleMachineStartsItsOwnServerOnce)
{
    ASSERT_TRUE(QFile::exists(programPath())) << qPrintable(programPath());
    QTemporaryDir parent(QDir::tempPath() + QStringLiteral("/zivara-start-XXXXXX"));
    const QString folder = parent.path() + QStringLiteral("/loja");
    QDir().mkpath(folder);
    {
        QFile ini(folder + QStringLiteral("/Zivara.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("LOCAL IP\r\n");
    }
    const unsigned port = testing_support::freePort();
    db::LocalServer server(folder, port);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZIVARA_PASTA"), folder);
    env.insert(QStringLiteral("ZIVARA_PORTA"), QString::number(port));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program's own server, installed and started from nothing as on a
    // first start, on its own settings: what the environment names opens no
    // door of it (the password check below would find none).
    env.insert(QStringLiteral("ZIVARA_SERVER_OPTIONS"), QStringLiteral("--skip-grant-tables"));

    auto start = [&] {
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(programPath(), {});
        return p;
    };

    // The program is up once it holds a session on its databases, both made.
    auto up = [&] {
        return QFile::exists(folder + QStringLiteral("/mysql/data/loja")) && QFile::exists(folder + QStringLiteral("/mysql/data/lojatmp"))
            && sessionsOn(port, QStringLiteral("loja"), server.rootPassword()) > 0;
    };
    QProcess* first = start();
    EXPECT_TRUE(waitFor(up, 120)) << "the program did not reach its databases";
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/mysql/data/loja")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/mysql/data/lojatmp")));
    const qint64 serverPid = server.pid();
    EXPECT_GT(serverPid, 0);
    // Root took a password of its own at the first start: no other user of
    // the machine gets in without it.
    EXPECT_FALSE(server.rootPassword().isEmpty());
    EXPECT_EQ(sessionsOn(port, QStringLiteral("loja"), QString()), -1);
    first->kill();
    first->waitForFinished();
    delete first;

    // The server stays up after the program ends, and a second start uses it
    // (once the server has closed the first one's sessions).
    EXPECT_TRUE(server.answers());
    EXPECT_TRUE(waitFor([&] { return sessionsOn(port, QStringLiteral("loja"), server.rootPassword()) == 0; }, 60));
    QProcess* second = start();
    EXPECT_TRUE(waitFor(up, 60));
    EXPECT_EQ(server.pid(), serverPid);
    EXPECT_EQ(serverProcessesFor(server.dataFolder()), 1);
    second->kill();
    second->waitForFinished();
    delete second;

    EXPECT_TRUE(server.stop());
}

} // namespace
