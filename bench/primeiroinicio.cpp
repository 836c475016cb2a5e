// The program's first start on an empty folder, as a user starts it: from
// the command to its first question on the screen ("Responda", the stock
// count's question), every table built on the way. The database server is
// installed and started before, and its own times are shown apart; at the
// end, the whole of it on another empty folder, the program installing and
// starting its server itself. Beside it the floor: a
// second start on the same folder, to the same question. The windows are
// looked for with xdotool on the display of DISPLAY, or on an Xvfb display
// of the bench's own when none is set. With ZIVARA_BENCH_STATEMENTS=1 the
// first start runs with the server's general log on (and says so): its
// statements are then listed by kind (the verb and the table), with their
// count and the time to the next statement the server was sent, the
// heaviest kinds first, and beside it the floor: the databases it made
// dropped and the same statements sent again back to back on one session
// (ZIVARA_BENCH_STATEMENTS=<file>: the statements in order, to the file).
//   build/bench/bench_primeiroinicio [program]
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/localserver.h"
#include "platform/db/query.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <thread>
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

// Whether a visible window of the display is the first question: the stock
// count's ("Responda"), or the first access's box asking for the first
// user and password ("Atenção !!!"), which a folder without users shows
// first.
bool questionShown(const QString& display)
{
    QProcess x;
    x.setProcessEnvironment(displayEnvironment(display));
    x.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        QStringLiteral("^(Responda|Atenção !!!)$")});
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
struct LoggedStatement {
    qint64 thread;
    double at;
    QString sql;
    QString database;  // the session's database when it was sent
};

// The statements of the general log in order, each with its session's
// database, the bench's own left out.
std::vector<LoggedStatement> loggedStatements(db::Connection& root)
{
    std::vector<LoggedStatement> rows;
    db::Query q(&root);
    if (!q.open(QStringLiteral("select thread_id, unix_timestamp(event_time), command_type, argument from mysql.general_log "
                               "where command_type in ('Query','Execute','Init DB','Connect') order by event_time"))) {
        std::fprintf(stderr, "the general log could not be read: %s\n", qPrintable(q.lastErrorText()));
        return rows;
    }
    static const QRegularExpression connectedTo(QStringLiteral(" on (\\S+)"));
    static const QRegularExpression use(QStringLiteral("^\\s*use\\s+`?(\\w+)`?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    QMap<qint64, QString> databaseOf;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 thread = q.field(0).asInteger();
        const QString command = q.field(2).asString(), argument = q.field(3).asString();
        if (command == QLatin1String("Connect")) {
            const QRegularExpressionMatch m = connectedTo.match(argument);
            databaseOf[thread] = m.hasMatch() && m.captured(1) != QLatin1String("using") ? m.captured(1) : QString();
        } else if (command == QLatin1String("Init DB")) {
            databaseOf[thread] = argument;
        } else if (!argument.contains(QLatin1String("general_log"))) {
            if (const QRegularExpressionMatch m = use.match(argument); m.hasMatch())
                databaseOf[thread] = m.captured(1);
            rows.push_back({thread, q.field(1).asFloat(), argument, databaseOf.value(thread)});
        }
    }
    return rows;
}

// The floor of the first start: the databases it made dropped, then its
// statements sent again in order on one session, back to back.
void replayStatements(db::Connection& root, const std::vector<LoggedStatement>& rows)
{
    static const QRegularExpression created(
        QStringLiteral("^\\s*create\\s+database\\s+(?:if\\s+not\\s+exists\\s+)?`?(\\w+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    for (const LoggedStatement& r : rows)
        if (const QRegularExpressionMatch m = created.match(r.sql); m.hasMatch())
            root.execute(QStringLiteral("drop database if exists `") + m.captured(1) + QLatin1Char('`'));
    QString current;
    int failed = 0;
    QElapsedTimer t;
    t.start();
    for (const LoggedStatement& r : rows) {
        if (!r.database.isEmpty() && r.database != current && root.execute(QStringLiteral("use `") + r.database + QLatin1Char('`')).ok)
            current = r.database;
        if (!root.execute(r.sql).ok)
            ++failed;
    }
    std::printf("floor: the same %zu statements back to back, one session: %6lld ms (%d refused)\n", rows.size(),
                static_cast<long long>(t.elapsed()), failed);
}

// What the tables' creation would cost spread over `sessions` sessions at
// once: the databases dropped again, the statements up to the first table's
// creation sent in order, every table's creation shared out between the
// sessions, then the rest in order.
void replayCreatesAtOnce(db::Connection& root, const std::vector<LoggedStatement>& rows, int sessions)
{
    static const QRegularExpression created(
        QStringLiteral("^\\s*create\\s+database\\s+(?:if\\s+not\\s+exists\\s+)?`?(\\w+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression table(QStringLiteral("^\\s*create\\s+(?:temporary\\s+)?table\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const LoggedStatement& r : rows)
        if (const QRegularExpressionMatch m = created.match(r.sql); m.hasMatch())
            root.execute(QStringLiteral("drop database if exists `") + m.captured(1) + QLatin1Char('`'));
    size_t firstCreate = 0;
    while (firstCreate < rows.size() && !table.match(rows[firstCreate].sql).hasMatch())
        ++firstCreate;
    std::vector<const LoggedStatement*> creates, after;
    for (size_t i = firstCreate; i < rows.size(); ++i)
        (table.match(rows[i].sql).hasMatch() && !rows[i].sql.contains(QLatin1String("temporary"), Qt::CaseInsensitive) ? creates
                                                                                                                     : after)
            .push_back(&rows[i]);
    QString current;
    const auto send = [&current](db::Connection& c, const LoggedStatement& r) {
        if (!r.database.isEmpty() && r.database != current && c.execute(QStringLiteral("use `") + r.database + QLatin1Char('`')).ok)
            current = r.database;
        return c.execute(r.sql).ok;
    };
    std::atomic<int> failed = 0;
    QElapsedTimer t;
    t.start();
    for (size_t i = 0; i < firstCreate; ++i)
        failed += send(root, rows[i]) ? 0 : 1;
    std::atomic<size_t> next = 0;
    std::vector<std::thread> workers;
    for (int s = 0; s < sessions; ++s)
        workers.emplace_back([&] {
            db::Connection c;
            c.host = root.host;
            c.port = root.port;
            c.password = root.password;
            if (!c.connect()) {
                ++failed;
                return;
            }
            QString own;
            for (size_t i = next++; i < creates.size(); i = next++) {
                const LoggedStatement& r = *creates[i];
                if (!r.database.isEmpty() && r.database != own && c.execute(QStringLiteral("use `") + r.database + QLatin1Char('`')).ok)
                    own = r.database;
                failed += c.execute(r.sql).ok ? 0 : 1;
            }
        });
    for (std::thread& w : workers)
        w.join();
    current.clear();
    for (const LoggedStatement* r : after)
        failed += send(root, *r) ? 0 : 1;
    std::printf("        its %zu table creations on %d sessions at once:    %6lld ms (%d refused)\n", creates.size(), sessions,
                static_cast<long long>(t.elapsed()), failed.load());
}

// Lists the statements by kind, the costliest first, with the totals.
void listStatements(const std::vector<LoggedStatement>& rows)
{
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
    // By verb first: what kind of statement the time goes to.
    QMap<QString, Kind> verbs;
    for (const auto& [kind, k] : sorted) {
        Kind& v = verbs[kind.section(QLatin1Char(' '), 0, 0)];
        v.count += k.count;
        v.seconds += k.seconds;
    }
    for (auto v = verbs.cbegin(); v != verbs.cend(); ++v)
        std::printf("  %6d  %8.1f ms  %s (all tables)\n", v->count, v->seconds * 1e3, qPrintable(v.key()));
    int shown = 0;
    for (const auto& [kind, k] : sorted) {
        if (++shown > 25)
            break;
        std::printf("  %6d  %8.1f ms  %s\n", k.count, k.seconds * 1e3, qPrintable(kind));
    }
}

// With a file named (ZIVARA_BENCH_STATEMENTS=<file> in place of 1), the
// statements in order, each with its session, its database and the time to
// the next one in ms.
void writeStatements(const std::vector<LoggedStatement>& rows, const QString& path)
{
    if (path == QLatin1String("1") || path.isEmpty())
        return;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "%s could not be written\n", qPrintable(path));
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const double took = i + 1 < rows.size() ? (rows[i + 1].at - rows[i].at) * 1e3 : 0;
        out.write(QStringLiteral("%1\t%2\t%3\t%4\n")
                      .arg(rows[i].thread)
                      .arg(rows[i].database)
                      .arg(took, 0, 'f', 1)
                      .arg(QString(rows[i].sql).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(300))
                      .toUtf8());
    }
    std::printf("the statements in order: %s\n", qPrintable(path));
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
    QTemporaryDir parent(testing_support::benchFolderTemplate(QStringLiteral("start")));
    const QString folder = parent.path() + QStringLiteral("/loja");
    QDir().mkpath(folder);
    QFile ini(folder + QStringLiteral("/Zivara.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 2;
    ini.write("LOCAL IP\r\n");
    ini.close();
    const unsigned port = testing_support::benchPort();
    db::LocalServer server(folder, port);
    QElapsedTimer t;
    t.start();
    if (!server.createDataFolder()) {
        std::fprintf(stderr, "the database server's data folder was not made: %s\n", qPrintable(server.lastError()));
        return 2;
    }
    std::printf("database server's install, its own tool (not the program's): %6lld ms\n", static_cast<long long>(t.elapsed()));
    t.restart();
    if (!server.ensureRunning()) {
        std::fprintf(stderr, "the database server did not start: %s\n", qPrintable(server.lastError()));
        return 2;
    }
    std::printf("database server's start, to its readiness:            %6lld ms\n", static_cast<long long>(t.elapsed()));
    std::fflush(stdout);
    // The general log, when asked, is switched on for the first start alone.
    db::Connection root;
    root.host = QStringLiteral("127.0.0.1");
    root.port = port;
    root.password = server.rootPassword();
    const bool listing = qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS");
    const bool logged = listing && root.connect() && root.execute(QStringLiteral("set global log_output='TABLE'")).ok
                        && root.execute(QStringLiteral("truncate mysql.general_log")).ok
                        && root.execute(QStringLiteral("set global general_log=1")).ok;
    if (listing && !logged)
        std::fprintf(stderr, "the general log could not be switched on: %s\n", qPrintable(root.lastErrorText()));
    std::printf("first start, empty folder, to the first question:    %6lld ms%s\n",
                static_cast<long long>(startToQuestion(program, folder, port, display)),
                logged ? " (general log on)" : "");
    std::vector<LoggedStatement> statements;
    if (logged) {
        root.execute(QStringLiteral("set global general_log=0"));
        statements = loggedStatements(root);
        listStatements(statements);
        writeStatements(statements, qEnvironmentVariable("ZIVARA_BENCH_STATEMENTS"));
    }
    for (int i = 0; i < 2; ++i)
        std::printf("floor: a start with every table there, to it:        %6lld ms\n",
                    static_cast<long long>(startToQuestion(program, folder, port, display)));
    if (!statements.empty()) {
        replayStatements(root, statements);
        replayCreatesAtOnce(root, statements, 4);
    }
    server.stop();
    // The first start a user sees, ten times: an empty folder whose server
    // the program makes and starts itself (copying the fresh data folder
    // beside it, or installing when there is none), to the same question;
    // beside each, the second start on that folder.
    const QString copy = QFileInfo(program).absolutePath() + QStringLiteral("/servidor-novo");
    std::printf("the fresh data folder beside the program: %s\n",
                QFileInfo::exists(copy + QStringLiteral("/servidor.txt")) ? "there" : "none (the program installs)");
    qint64 slowest = 0;
    for (int i = 1; i <= 10; ++i) {
        const QString fresh = parent.path() + QStringLiteral("/nova%1/loja").arg(i);
        QDir().mkpath(fresh);
        QFile::copy(folder + QStringLiteral("/Zivara.ini"), fresh + QStringLiteral("/Zivara.ini"));
        const qint64 first = startToQuestion(program, fresh, port, display);
        const qint64 second = startToQuestion(program, fresh, port, display);
        slowest = std::max(slowest, first);
        std::printf("first start %2d, empty folder, to the first question: %6lld ms   (second start %6lld ms)\n", i,
                    static_cast<long long>(first), static_cast<long long>(second));
        std::fflush(stdout);
        db::LocalServer(fresh, port).stop();
    }
    std::printf("slowest first start: %lld ms\n", static_cast<long long>(slowest));
    // The server's part of a first start alone: the data folder copied, and
    // made by the installer.
    for (const bool copied : {true, false}) {
        db::LocalServer part(parent.path() + (copied ? QStringLiteral("/copiada") : QStringLiteral("/instalada")), 0);
        part.freshCopy = copied ? copy : QString();
        QDir().mkpath(part.mysqlFolder());
        t.restart();
        const bool made = part.createDataFolder();
        std::printf("the server's data folder %s: %6lld ms%s\n", copied ? "copied   " : "installed",
                    static_cast<long long>(t.elapsed()), made ? "" : qPrintable(QStringLiteral(" (failed: ") + part.lastError() + u')'));
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished();
    }
    return 0;
}
