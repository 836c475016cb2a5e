// The program's first start on an empty folder, as a user starts it: from
// the command to its first question on the screen ("Responda", the stock
// count's question), every table built on the way. The database server is
// started before, and its own time is shown apart. Beside it the floor: a
// second start on the same folder, to the same question. The windows are
// looked for with xdotool on the display of DISPLAY, or on an Xvfb display
// of the bench's own when none is set. The first start's statements are
// then listed from the server's general log, by kind (the verb and the
// table), with their count and the time to the next statement the server
// was sent, the heaviest kinds first: where the start's time goes.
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
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <vector>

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

// A statement's kind: its verb and the table it names, values left out.
QString statementKind(const QString& sql)
{
    static const QRegularExpression table(
        QStringLiteral("^\\s*(\\w+)(?:.*?\\b(?:from|into|table|update|exists)\\s+`?(\\w+))?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = table.match(sql.left(400));
    if (!m.hasMatch())
        return sql.left(40);
    return (m.captured(1) + QLatin1Char(' ') + m.captured(2)).toLower().trimmed();
}

// Lists the statements the general log holds, by kind, the costliest
// first, with the totals.
void listStatements(db::Connection& root)
{
    db::Query q(&root);
    if (!q.open(QStringLiteral("select thread_id, unix_timestamp(event_time), argument from mysql.general_log "
                               "where command_type in ('Query','Execute') order by event_time"))) {
        std::fprintf(stderr, "the general log could not be read: %s\n", qPrintable(q.lastErrorText()));
        return;
    }
    struct Row {
        qint64 thread;
        double at;
        QString sql;
    };
    std::vector<Row> rows;
    for (q.first(); !q.eof(); q.next())
        rows.push_back({q.field(0).asInteger(), q.field(1).asFloat(), q.field(2).asString()});
    // A statement's time: to the next statement the server was sent, of
    // any session (the start sends one at a time, so the times add up to
    // the start's own, the program's work in between included); the last
    // one counted as none.
    std::vector<double> took(rows.size(), 0);
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        took[i] = rows[i + 1].at - rows[i].at;
    struct Kind {
        int count = 0;
        double seconds = 0;
    };
    QMap<QString, Kind> kinds;
    double total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].sql.contains(QLatin1String("general_log")))
            continue;
        Kind& k = kinds[statementKind(rows[i].sql)];
        ++k.count;
        k.seconds += took[i];
        total += took[i];
    }
    std::vector<std::pair<QString, Kind>> sorted(kinds.keyValueBegin(), kinds.keyValueEnd());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
    int statements = 0;
    for (const auto& [kind, k] : sorted)
        statements += k.count;
    std::printf("the first start's statements: %d, %.0f ms from the first to the last (by kind, the costliest first)\n",
                statements, total * 1e3);
    int shown = 0;
    for (const auto& [kind, k] : sorted) {
        if (++shown > 40)
            break;
        std::printf("  %6d  %8.1f ms  %s\n", k.count, k.seconds * 1e3, qPrintable(kind));
    }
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
    // The general log is switched on for the first start alone.
    db::Connection root;
    root.host = QStringLiteral("127.0.0.1");
    root.port = port;
    root.password = server.rootPassword();
    const bool logged = root.connect() && root.execute(QStringLiteral("set global log_output='TABLE'")).ok
                        && root.execute(QStringLiteral("truncate mysql.general_log")).ok
                        && root.execute(QStringLiteral("set global general_log=1")).ok;
    if (!logged)
        std::fprintf(stderr, "the general log could not be switched on: %s\n", qPrintable(root.lastErrorText()));
    std::printf("first start, empty folder, to the first question:    %6lld ms%s\n",
                static_cast<long long>(startToQuestion(program, folder, port, display)),
                logged ? " (general log on)" : "");
    if (logged) {
        root.execute(QStringLiteral("set global general_log=0"));
        listStatements(root);
    }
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
