// Starts and stops the private database server shared by a whole test run
// (the CTest fixture): serverctl start|stop <folder> <port>
#include "testserver.h"
#include "platform/db/localserver.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: serverctl start|stop <folder> <port>\n");
        return 2;
    }
    const QString action = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const unsigned port = QString::fromLocal8Bit(argv[3]).toUInt();
    db::LocalServer server(folder, port);
    if (action == QLatin1String("start")) {
        // A server left by an earlier run is stopped so the run starts clean.
        if (server.answers())
            server.stop();
        QDir(server.dataFolder()).removeRecursively();
        QDir().mkpath(folder);
        server.extraServerArguments = testing_support::fastServerArguments();
        if (!server.ensureRunning()) {
            std::fprintf(stderr, "%s\n", qPrintable(server.lastError()));
            return 1;
        }
        return 0;
    }
    // A server that crashed during the run: its error log, which names the
    // statement and the stack, is shown before the folder goes, and the
    // stop fails so that the run shows it.
    const bool crashed = !server.answers();
    server.stop();
    if (crashed) {
        QFile log(server.errorLog());
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray text = log.readAll();
            std::fprintf(stderr, "the test server did not answer at the end of the run; its error log:\n%s\n",
                         text.right(20000).constData());
        }
    }
    QDir(folder).removeRecursively();
    return crashed ? 1 : 0;
}
