#include "testserver.h"
#include "platform/db/localserver.h"
#include "platform/os/process.h"
#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <memory>
#include <vector>
#include <mysql.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

namespace {
unsigned port = 0;
// Set before the binary stops its own server: the watch then says nothing.
std::atomic<bool> stoppingServer{false};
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

namespace {

// The mark of a run's temporary folder: nothing else below the temporary
// folder is ever taken for one.
const QString kRunMark = QStringLiteral(".zivara-test-run");

} // namespace

QString makeRunFolder(const QString& parent)
{
    // Short (some tests keep temporary paths in narrow columns): "r" and the
    // process id in base 36. A folder of that name is a run's that ended
    // with this id, since no other process has it now.
    const QString path = parent + QStringLiteral("/r") + QString::number(::getpid(), 36);
    QDir(path).removeRecursively();
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return {};
    QFile mark(path + QLatin1Char('/') + kRunMark);
    if (!mark.open(QIODevice::WriteOnly)) {
        QDir(path).removeRecursively();
        return {};
    }
    return path;
}

void removeFoldersOfEndedRuns(const QString& parent)
{
    static const QRegularExpression named(QStringLiteral("^r([0-9a-z]{1,7})$"));
    for (const QFileInfo& folder : QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = named.match(folder.fileName());
        if (!m.hasMatch() || folder.ownerId() != ::getuid() || !QFileInfo::exists(folder.filePath() + QLatin1Char('/') + kRunMark))
            continue;
        // A run still there, or a process id the system gave to another
        // program since: the folder stays.
        if (::kill(pid_t(m.captured(1).toLongLong(nullptr, 36)), 0) == 0 || errno != ESRCH)
            continue;
        QDir(folder.filePath()).removeRecursively();
    }
}

bool seedDataFolder(const db::LocalServer& server)
{
    const QString from = qEnvironmentVariable("ZIVARA_TEST_DB_TEMPLATE") + QStringLiteral("/mysql/data");
    if (!qEnvironmentVariableIsSet("ZIVARA_TEST_DB_TEMPLATE") || !QFileInfo::exists(from + QStringLiteral("/mysql")))
        return false;
    if (server.holdsData())
        return true;
    // Copied where an install is made and named the data folder once whole,
    // as an install is: a copy cut short is never taken for data.
    const QString to = server.installFolder();
    QDir(to).removeRecursively();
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
    if (QDir().rename(to, server.dataFolder()))
        return true;
    QDir(to).removeRecursively();
    return false;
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

namespace {

// The first of the system's passing ports: a connection a client makes to
// any server takes its own port from there.
unsigned firstPassingPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    bool ok = false;
    const unsigned first = range.open(QIODevice::ReadOnly) ? QString::fromLatin1(range.readAll()).simplified().section(u' ', 0, 0).toUInt(&ok) : 0;
    return ok ? first : 32768;
}

// Claims `port` for the rest of this process among the test programs of the
// machine (a lock the system lets go when the process ends): false when
// another process holds it.
bool claimPort(unsigned port)
{
    static const QByteArray folder = "/tmp/zivara-test-ports";
    ::mkdir(folder.constData(), 01777);
    const QByteArray path = folder + '/' + QByteArray::number(port);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return true;  // nowhere to keep the claim: the port's own check stands alone
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true;  // kept open: held while the process lives
}

} // namespace

// A port for a server of the test's own that nothing else takes meanwhile:
// below the system's passing ports (a client's connection elsewhere could
// take a port from there while the test's server is stopped between two of
// its starts, and the server would not start again), outside 23300-23399
// where the test runs' shared servers listen, and claimed among the test
// programs running beside this one, which would otherwise find the same
// port free and start their servers on it.
unsigned freePort()
{
    const unsigned first = 24000, last = std::min(firstPassingPort(), 32768u);
    for (int attempt = 0; last > first && attempt < 256; ++attempt) {
        const unsigned p = first + QRandomGenerator::global()->bounded(last - first);
        if (!claimPort(p))
            continue;
        QTcpServer s;
        if (s.listen(QHostAddress::Any, quint16(p)))
            return p;
    }
    // A system whose passing ports leave none below them: one it has free.
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

StopAtEnd::~StopAtEnd() { server_.stop(); }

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
    // A binary that ends without its stop (a crash) leaves no server behind.
    watchServer(qint64(::getpid()), processStartTime(qint64(::getpid())), ownFolder->path(), port);
    return announce();
}

bool benchServerNoSync() { return qEnvironmentVariable("ZIVARA_BENCH_NOSYNC") == QLatin1String("1"); }

unsigned benchPort()
{
    const unsigned asked = qEnvironmentVariable("ZIVARA_BENCH_PORT").toUInt();
    return asked > 0 && asked < 65536 ? asked : freePort();
}

QString benchFolderTemplate(const QString& name)
{
    const QString base = qEnvironmentVariable("ZIVARA_BENCH_DIR");
    if (!base.isEmpty())
        QDir().mkpath(base);
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/zivara-bench-") + name + QStringLiteral("-XXXXXX");
}

bool startBenchServer()
{
    // The watcher of the server is this program again, with the watcher's
    // arguments, and a bench's main does not look for them: it ends here,
    // before it would start a server (and a watcher) of its own.
    {
        QFile cmdline(QStringLiteral("/proc/self/cmdline"));
        QList<QByteArray> args = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().split('\0') : QList<QByteArray>();
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        int exitCode = 0;
        if (runServerWatcher(int(argv.size()), argv.data(), exitCode))
            ::_exit(exitCode);
    }
    const bool noSync = benchServerNoSync();
    ownFolder = std::make_unique<QTemporaryDir>(benchFolderTemplate(QStringLiteral("db")));
    if (!ownFolder->isValid())
        return false;
    port = benchPort();
    ownServer = std::make_unique<db::LocalServer>(ownFolder->path(), port);
    if (noSync) {
        ownServer->extraServerArguments = fastServerArguments();
        seedDataFolder(*ownServer);
    }
    std::printf("server: %s\n", noSync ? "the tests' no-fsync settings (ZIVARA_BENCH_NOSYNC=1), not the program's"
                                       : "the program's own settings (flush at commit, doublewrite), data on disk");
    std::fflush(stdout);
    if (!ownServer->ensureRunning() || !openRootForTests(*ownServer)) {
        std::fprintf(stderr, "bench server: %s\n", qPrintable(ownServer->lastError()));
        return false;
    }
    watchServer(qint64(::getpid()), processStartTime(qint64(::getpid())), ownFolder->path(), port);
    return announce();
}

QByteArray processStartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

bool serverOfFolder(const db::LocalServer& server)
{
    const qint64 pid = server.pid();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (pid <= 0 || !cmdline.open(QIODevice::ReadOnly))
        return false;
    return cmdline.readAll().split('\0').contains(("--datadir=" + server.dataFolder()).toLocal8Bit());
}

void removeServerFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        QDir(info.symLinkTarget()).removeRecursively();
        QFile::remove(folder);
        return;
    }
    QDir(folder).removeRecursively();
}

namespace {
const char watchArgument[] = "--zivara-watch-server";

// Waits for the process to end: on its pid descriptor where the system has
// them, otherwise by looking once a second.
void waitForOwnerEnd(qint64 pid, const QByteArray& start)
{
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    // The descriptor names the owner only when the pid was not reused before it was opened.
    if (fd >= 0 && processStartTime(pid) == start) {
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        ::close(fd);
        return;
    }
    if (fd >= 0)
        ::close(fd);
    while (processStartTime(pid) == start)
        ::sleep(1);
}
} // namespace

qint64 watchServer(qint64 ownerPid, const QByteArray& ownerStart, const QString& folder, unsigned port,
                 const QString& ownerFile)
{
    const QByteArray self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).toLocal8Bit();
    const QByteArray pid = QByteArray::number(ownerPid);
    const QByteArray start = ownerStart.isEmpty() ? QByteArray("-") : ownerStart;
    const QByteArray dir = folder.toLocal8Bit();
    const QByteArray portText = QByteArray::number(port);
    const QByteArray file = ownerFile.isEmpty() ? QByteArray("-") : ownerFile.toLocal8Bit();
    char* args[] = {const_cast<char*>(self.constData()), const_cast<char*>(watchArgument), const_cast<char*>(pid.constData()),
                    const_cast<char*>(start.constData()), const_cast<char*>(dir.constData()),
                    const_cast<char*>(portText.constData()), const_cast<char*>(file.constData()), nullptr};
    // The watcher holds none of the run's pipes (CTest waits for their end)
    // and leaves the run's session, so that interrupting the run reaches
    // the run alone.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t watcher = 0;
    if (posix_spawn(&watcher, self.constData(), &files, &attributes, args, environ) != 0) {
        std::fprintf(stderr, "the test server's watcher could not be started\n");
        watcher = 0;
    }
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return qint64(watcher);
}

bool runServerWatcher(int argc, char** argv, int& exitCode)
{
    if (argc != 7 || std::strcmp(argv[1], watchArgument) != 0)
        return false;
    exitCode = 0;
    // Descriptors the run left open without close-on-exec are not kept.
    ::close_range(3, ~0U, 0);
    const qint64 owner = QByteArray(argv[2]).toLongLong();
    const QByteArray start = QByteArray(argv[3]) == "-" ? QByteArray() : QByteArray(argv[3]);
    const QString folder = QString::fromLocal8Bit(argv[4]);
    const unsigned port = QByteArray(argv[5]).toUInt();
    const QString ownerFile = QByteArray(argv[6]) == "-" ? QString() : QString::fromLocal8Bit(argv[6]);
    waitForOwnerEnd(owner, start);
    if (!ownerFile.isEmpty()) {
        QFile f(ownerFile);
        if (!f.open(QIODevice::ReadOnly) || f.readAll().trimmed() != QByteArray::number(owner) + ' ' + start)
            return true;  // stopped by its run, or taken over by a later one
    }
    if (!QFileInfo::exists(folder))
        return true;
    db::LocalServer server(folder, port);
    if (serverOfFolder(server)) {
        ::kill(pid_t(server.pid()), SIGKILL);
        os::waitForProcessEnd(server.pid(), 30000);
    }
    removeServerFolder(folder);
    return true;
}

bool failWhenServerEnds(std::function<std::string()> runningTest)
{
    // The server names its process in its pid file.
    QByteArray pidFile;
    MYSQL* c = rawConnection(QString());
    if (mysql_query(c, "select @@pid_file") == 0)
        if (MYSQL_RES* r = mysql_store_result(c)) {
            if (MYSQL_ROW row = mysql_fetch_row(r); row && row[0])
                pidFile = row[0];
            mysql_free_result(r);
        }
    mysql_close(c);
    QFile f(QString::fromLocal8Bit(pidFile));
    const qint64 pid = f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
    if (pid <= 0)
        return false;
    // A descriptor of the process itself, readable once it has ended: the
    // watch waits on that, not on a clock, and a pid taken over by another
    // process later is not mistaken for the server.
    const int process = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (process < 0)
        return false;
    std::thread([process, pid, runningTest = std::move(runningTest)] {
        pollfd ended{process, POLLIN, 0};
        while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
        }
        if (stoppingServer)
            return;
        const std::string doing = runningTest();
        std::fprintf(stderr, "\nthe test database server (process %lld, port %u) ended while %s: this test binary fails\n",
                     static_cast<long long>(pid), port, doing.empty() ? "the tests had not begun" : doing.c_str());
        std::fflush(nullptr);
        ::_exit(3);
    }).detach();
    return true;
}

void stopTestServer()
{
    stoppingServer = true;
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
