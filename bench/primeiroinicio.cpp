// The program's first start on an empty folder, as a user starts it: from
// the command to the login waiting for its first answer (every table built
// on the way). The database server is started before, and its own time is
// shown apart. Beside it the floor: a second start on the same folder.
//   build/bench/bench_primeiroinicio [program]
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
#include <cstdio>

namespace {

// The login has prepared itself: it marks the company logo as not defined.
bool atLogin(unsigned port, const QString& database)
{
    db::Connection c;
    c.host = QStringLiteral("127.0.0.1");
    c.port = port;
    c.database = database;
    c.connectTimeoutSeconds = 1;
    if (!c.connect())
        return false;
    db::Query q(&c);
    return q.open(QStringLiteral("select logodefinida from configgr")) && !q.isEmpty()
        && q.field(0).asString() == QLatin1String("N");
}

// Milliseconds from the command to the login, -1 when it was not reached.
qint64 startToLogin(const QString& program, const QString& folder, unsigned port, const QString& database)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZIVARA_PASTA"), folder);
    env.insert(QStringLiteral("ZIVARA_PORTA"), QString::number(port));
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    qint64 reached = -1;
    while (t.elapsed() < 300000 && p.state() != QProcess::NotRunning) {
        if (atLogin(port, database)) {
            reached = t.elapsed();
            break;
        }
        p.waitForFinished(20);
    }
    p.kill();
    p.waitForFinished();
    return reached;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../zivara");
    QTemporaryDir parent(QDir::tempPath() + QStringLiteral("/zivara-bench-start-XXXXXX"));
    const QString folder = parent.path() + QStringLiteral("/loja");
    QDir().mkpath(folder);
    QFile ini(folder + QStringLiteral("/Zivara.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 2;
    ini.write("LOCAL IP\r\n");
    ini.close();
    const unsigned port = testing_support::freePort();
    db::LocalServer server(folder, port);
    QElapsedTimer t;
    t.start();
    if (!server.ensureRunning()) {
        std::fprintf(stderr, "the database server did not start\n");
        return 2;
    }
    std::printf("database server's own start (not the program's):  %6lld ms\n", static_cast<long long>(t.elapsed()));
    std::printf("first start, empty folder, to the login:          %6lld ms\n",
                static_cast<long long>(startToLogin(program, folder, port, QStringLiteral("loja"))));
    // The login's mark stays: the floor waits for it to be set again.
    for (int i = 0; i < 2; ++i) {
        db::Connection c;
        c.host = QStringLiteral("127.0.0.1");
        c.port = port;
        c.database = QStringLiteral("loja");
        if (c.connect())
            c.execute(QStringLiteral("update configgr set logodefinida=''"));
        std::printf("floor: a start with every table there, to login:  %6lld ms\n",
                    static_cast<long long>(startToLogin(program, folder, port, QStringLiteral("loja"))));
    }
    server.stop();
    return 0;
}
