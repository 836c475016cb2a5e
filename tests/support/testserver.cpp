#include "testserver.h"
#include "platform/db/localserver.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <mysql.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testing_support {

namespace {
unsigned port = 0;
std::unique_ptr<QTemporaryDir> ownFolder;
std::unique_ptr<db::LocalServer> ownServer;
} // namespace

QStringList fastServerArguments()
{
    return {QStringLiteral("--innodb-buffer-pool-size=64M"), QStringLiteral("--innodb-log-file-size=16M"),
            QStringLiteral("--innodb-flush-log-at-trx-commit=0"), QStringLiteral("--innodb-doublewrite=0"),
            QStringLiteral("--performance-schema=OFF"), QStringLiteral("--skip-log-bin"),
            // The MyISAM key cache and the Aria page cache (128 MB each by
            // default) are cleared page by page at every start: most of a
            // server's start-up. The tests' tables are InnoDB; Aria keeps
            // only the system tables and the sorts' scratch tables.
            QStringLiteral("--key-buffer-size=1M"), QStringLiteral("--aria-pagecache-buffer-size=16M"),
            // A throw-away server needs no durable writes: the tables the
            // tests make and drop cost no disk flushes.
            QStringLiteral("--debug-no-sync"), QStringLiteral("--skip-innodb-buffer-pool-dump-at-shutdown"),
            QStringLiteral("--skip-innodb-buffer-pool-load-at-startup"),
            // The tables live in the one shared tablespace: creating and
            // dropping a table (the suites make hundreds, and drop their
            // databases at the end) makes and removes no file of its own,
            // which takes the server about a third of a schema-heavy suite.
            QStringLiteral("--innodb-file-per-table=0"),
            // Index statistics kept in memory: each table made or dropped
            // then writes no rows to the server's statistics tables, which
            // took about a quarter of a schema-heavy run's table work.
            QStringLiteral("--innodb-stats-persistent=0")};
}

QString memoryFolder(const QString& name)
{
    static const char root[] = "/dev/shm";
    struct statvfs st {};
    if (::access(root, W_OK) != 0 || ::statvfs(root, &st) != 0)
        return {};
    if (quint64(st.f_bavail) * st.f_frsize < (quint64(1) << 30))
        return {};
    return QLatin1String(root) + QLatin1Char('/') + name;
}

bool seedDataFolder(const db::LocalServer& server)
{
    const QString from = qEnvironmentVariable("ZIVARA_TEST_DB_TEMPLATE") + QStringLiteral("/mysql/data");
    if (!qEnvironmentVariableIsSet("ZIVARA_TEST_DB_TEMPLATE") || !QFileInfo::exists(from + QStringLiteral("/mysql")))
        return false;
    const QString to = server.dataFolder();
    if (QFileInfo::exists(to + QStringLiteral("/mysql")))
        return true;
    QDir().mkpath(to);
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(entry.filePath());
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target)) {
            QDir(to).removeRecursively();
            return false;
        }
    }
    return true;
}

bool openRootForTests(db::LocalServer& server)
{
    const QString password = server.rootPassword();
    if (password.isEmpty())
        return true;
    if (!server.setRootPassword(password, QString()))
        return false;
    QFile::remove(server.rootPasswordFile());
    return true;
}

bool makeDataTemplate(const QString& folder)
{
    db::LocalServer server(folder, 0);
    QDir(server.mysqlFolder()).removeRecursively();
    QDir().mkpath(server.mysqlFolder());
    server.extraServerArguments = fastServerArguments();
    if (!server.createDataFolder()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.lastError()));
        return false;
    }
    QDir(server.mysqlFolder() + QStringLiteral("/install-tmp")).removeRecursively();
    return true;
}

unsigned freePort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

unsigned testServerPort() { return port; }
QString testServerHost() { return QStringLiteral("127.0.0.1"); }

st_mysql* rawConnection(const QString& database)
{
    MYSQL* c = mysql_init(nullptr);
    mysql_options(c, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray base = database.toUtf8();
    mysql_real_connect(c, "127.0.0.1", "root", "", base.constData(), port, nullptr, 0);
    return c;
}

// Whether something listens on the port of 127.0.0.1 (a refused connection
// comes back at once).
static bool takesConnections(unsigned port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(port));
    return s.waitForConnected(10000);
}

static bool announce()
{
    // Programs and hubs created by the tests reach the same server.
    qputenv("ZIVARA_PORTA", QByteArray::number(port));
    // A hub that loses it must not start a stray server of its own there.
    db::LocalServer::reservePort(port);
    return true;
}

bool startTestServer()
{
    bool ok = false;
    const unsigned given = qEnvironmentVariable("ZIVARA_TEST_PORT").toUInt(&ok);
    if (ok && given > 0) {
        // The run's server is there when its port takes connections. A
        // server busy with the other test programs may take seconds to greet
        // a new session; it is waited for, never replaced: a program (or a
        // child a test started) on a server of its own would work on other
        // databases than the run's.
        db::LocalServer probe(QDir::tempPath(), given);
        if (takesConnections(given)) {
            const QDeadlineTimer deadline(180000);
            while (!probe.answers(10)) {
                if (deadline.hasExpired()) {
                    std::fprintf(stderr, "ZIVARA_TEST_PORT=%u takes connections but its server does not answer\n", given);
                    return false;
                }
                QThread::msleep(100);
            }
            port = given;
            return announce();
        }
        std::fprintf(stderr, "ZIVARA_TEST_PORT=%u does not answer; starting a server of our own\n", given);
    }
    ownFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zivara-testdb-XXXXXX"));
    if (!ownFolder->isValid())
        return false;
    port = freePort();
    ownServer = std::make_unique<db::LocalServer>(ownFolder->path(), port);
    ownServer->extraServerArguments = fastServerArguments();
    seedDataFolder(*ownServer);
    if (!ownServer->ensureRunning() || !openRootForTests(*ownServer)) {
        std::fprintf(stderr, "test server: %s\n", qPrintable(ownServer->lastError()));
        return false;
    }
    return announce();
}

void stopTestServer()
{
    if (ownServer)
        ownServer->stop();
    ownServer.reset();
    ownFolder.reset();
}

void rawQuery(st_mysql* connection, const QByteArray& sql)
{
    if (mysql_query(connection, sql.constData()) == 0) {
        if (MYSQL_RES* r = mysql_store_result(connection))
            mysql_free_result(r);
    }
}

} // namespace testing_support
