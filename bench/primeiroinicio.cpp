// The program's first start on an empty folder, as a user starts it: from
// the command to its first question on the screen ("Responda", the stock
// count's question), every table built on the way. The database server is
// started before, and its own time is shown apart. Beside it the floor: a
// second start on the same folder, to the same question. The windows are
// looked for with xdotool on the display of DISPLAY, or on an Xvfb display
// of the bench's own when none is set.
//   build/bench/bench_primeiroinicio [program]
#include "testserver.h"
#include "platform/db/localserver.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QProcessEnvironment displayEnvironment(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

// Whether a visible window of the display is titled "Responda".
bool questionShown(const QString& display)
{
    QProcess x;
    x.setProcessEnvironment(displayEnvironment(display));
    x.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        QStringLiteral("^Responda$")});
    x.waitForFinished();
    return x.exitCode() == 0 && !x.readAllStandardOutput().trimmed().isEmpty();
}

// Whether the display answers.
bool displayUp(const QString& display)
{
    QProcess x;
    x.setProcessEnvironment(displayEnvironment(display));
    x.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
    x.waitForFinished();
    return x.exitStatus() == QProcess::NormalExit && x.exitCode() == 0;
}

// Milliseconds from the command to the first question, -1 when it was not
// shown.
qint64 startToQuestion(const QString& program, const QString& folder, unsigned port, const QString& display)
{
    QProcessEnvironment env = displayEnvironment(display);
    env.insert(QStringLiteral("ZIVARA_PASTA"), folder);
    env.insert(QStringLiteral("ZIVARA_PORTA"), QString::number(port));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    qint64 reached = -1;
    while (t.elapsed() < 120000 && p.state() != QProcess::NotRunning) {
        if (questionShown(display)) {
            reached = t.elapsed();
            break;
        }
        p.waitForFinished(10);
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
    QString display = qEnvironmentVariable("DISPLAY");
    QProcess xvfb;
    if (display.isEmpty()) {
        display = QStringLiteral(":%1").arg(50 + QCoreApplication::applicationPid() % 50);
        xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1024x768x24")});
        QElapsedTimer wait;
        wait.start();
        while (!displayUp(display) && wait.elapsed() < 10000)
            xvfb.waitForFinished(50);
    }
    if (!displayUp(display)) {
        std::fprintf(stderr, "no display (xdotool and Xvfb are needed)\n");
        return 2;
    }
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
    std::printf("database server's own start (not the program's):     %6lld ms\n", static_cast<long long>(t.elapsed()));
    std::printf("first start, empty folder, to the first question:    %6lld ms\n",
                static_cast<long long>(startToQuestion(program, folder, port, display)));
    for (int i = 0; i < 2; ++i)
        std::printf("floor: a start with every table there, to it:        %6lld ms\n",
                    static_cast<long long>(startToQuestion(program, folder, port, display)));
    server.stop();
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished();
    }
    return 0;
}
