#include "testserver.h"
#include "platform/db/localserver.h"
#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <mysql.h>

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
            QStringLiteral("--bind-address=127.0.0.1")};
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
        db::LocalServer probe(QDir::tempPath(), given);
        if (probe.answers(2)) {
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
    if (!ownServer->ensureRunning()) {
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
