#include "platform/db/localserver.h"
#include "platform/db/connection.h"
#include "platform/db/namedlock.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "platform/ui/pacing.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QDeadlineTimer>
#include <algorithm>
#include <map>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace db {

namespace {

QString findProgram(const QString& name)
{
    QString p = QStandardPaths::findExecutable(name);
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                                                  QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
    return p;
}

QStringList serverSettings()
{
    return {QStringLiteral("--lower-case-table-names=1"),
            QStringLiteral("--character-set-server=latin1"),
            QStringLiteral("--collation-server=latin1_swedish_ci"),
            QStringLiteral("--default-storage-engine=InnoDB"),
            QStringLiteral("--max-allowed-packet=%1M").arg(LocalServer::maxAllowedPacketMegabytes)};
}

bool runningAsRoot() { return ::geteuid() == 0; }

} // namespace

LocalServer::LocalServer(QString programFolder, unsigned port)
    : freshCopy(defaultFreshCopy()), folder_(QDir::cleanPath(std::move(programFolder))), port_(port)
{
}

QString LocalServer::defaultFreshCopy()
{
    if (!QCoreApplication::instance())
        return {};
    static const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/servidor-novo");
    return beside;
}

QString LocalServer::mysqlFolder() const { return folder_ + QStringLiteral("/mysql"); }
QString LocalServer::dataFolder() const { return mysqlFolder() + QStringLiteral("/data"); }
QString LocalServer::pidFile() const { return mysqlFolder() + QStringLiteral("/mariadbd.pid"); }
QString LocalServer::errorLog() const { return mysqlFolder() + QStringLiteral("/mariadbd.err"); }
QString LocalServer::filesFolder() const { return mysqlFolder() + QStringLiteral("/arquivos"); }
QString LocalServer::workFolder() const { return mysqlFolder() + QStringLiteral("/trabalho"); }

QString LocalServer::bindFile() const { return mysqlFolder() + QStringLiteral("/escuta.txt"); }
QString LocalServer::firstStartFile() const { return mysqlFolder() + QStringLiteral("/primeira-partida.sql"); }
QString LocalServer::rootPasswordFile() const { return mysqlFolder() + QStringLiteral("/senha-root.txt"); }

QString LocalServer::rootPassword() const
{
    QFile f(rootPasswordFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine()).trimmed();
}
QString LocalServer::bindAddress() const { return servesWorkstations ? QStringLiteral("*") : QStringLiteral("127.0.0.1"); }
bool LocalServer::holdsData() const { return QFileInfo::exists(dataFolder() + QStringLiteral("/mysql")); }

QString LocalServer::socketPath() const
{
    QString p = mysqlFolder() + QStringLiteral("/mariadbd.sock");
    if (p.toUtf8().size() > 100) {  // a socket path must stay short
        const QByteArray h = QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        p = QDir::tempPath() + QStringLiteral("/zivara-") + QString::fromLatin1(h) + QStringLiteral(".sock");
    }
    return p;
}

QString LocalServer::serverProgram() { return findProgram(QStringLiteral("mariadbd")); }
QString LocalServer::installProgram() { return findProgram(QStringLiteral("mariadb-install-db")); }

bool LocalServer::answers(int timeoutSeconds) const
{
    Connection c(QStringLiteral("probe"));
    c.host = QStringLiteral("127.0.0.1");
    c.port = port_;
    c.user = QStringLiteral("root");
    c.connectTimeoutSeconds = unsigned(timeoutSeconds);
    if (c.connect())
        return true;
    // Errors below 2000 come from a server that answered (a refused log-in).
    const int e = c.lastErrorNumber();
    return e > 0 && e < 2000;
}

qint64 LocalServer::pid() const
{
    QFile f(pidFile());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readLine().trimmed().toLongLong();
}

namespace {

// Brings one file's bytes, or one folder's entries, to the disk. False when
// the disk failed the write; a file system that offers no sync of a folder
// is taken as it is.
bool syncEntry(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

// The same for a whole folder: each folder's entries after its files and
// sub-folders.
bool syncTree(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (!info.isDir() && !info.isFile()))
        return true;
    bool ok = true;
    if (info.isDir())
        for (const QFileInfo& e :
             QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            ok = syncTree(e.filePath()) && ok;
    return syncEntry(path) && ok;
}

unsigned reservedPort = 0;

// The installs begun in the background, each with its folder, until the
// start that needs it takes its result. One still running when the program
// ends is waited for, so that no installer is left half-way by it.
struct BackgroundInstall {
    QString folder;
    std::thread thread;
    bool made = false;
    QString error;
};
struct BackgroundInstalls {
    std::mutex lock;
    std::vector<std::unique_ptr<BackgroundInstall>> begun;
    ~BackgroundInstalls()
    {
        for (const auto& install : begun)
            if (install->thread.joinable())
                install->thread.join();
    }
};
BackgroundInstalls& backgroundInstalls()
{
    static BackgroundInstalls installs;
    return installs;
}

// The install begun in the background for `folder`, once it has ended; null
// when none was begun.
std::unique_ptr<BackgroundInstall> takeBackgroundInstall(const QString& folder)
{
    BackgroundInstalls& all = backgroundInstalls();
    std::unique_ptr<BackgroundInstall> taken;
    {
        const std::lock_guard<std::mutex> held(all.lock);
        const auto at = std::find_if(all.begun.begin(), all.begun.end(),
                                     [&folder](const auto& install) { return install->folder == folder; });
        if (at == all.begun.end())
            return nullptr;
        taken = std::move(*at);
        all.begun.erase(at);
    }
    taken->thread.join();
    return taken;
}
} // namespace

QString LocalServer::installFolder() const { return mysqlFolder() + QStringLiteral("/data-instalando"); }

bool LocalServer::installInBackground()
{
    if (holdsData() || installProgram().isEmpty() || (port_ != 0 && port_ == reservedPort) || answers())
        return false;
    BackgroundInstalls& all = backgroundInstalls();
    const std::lock_guard<std::mutex> held(all.lock);
    for (const auto& install : all.begun)
        if (install->folder == folder_)
            return true;
    auto install = std::make_unique<BackgroundInstall>();
    install->folder = folder_;
    BackgroundInstall* own = install.get();
    try {
        // The thread works on a copy: this object may be gone before it ends.
        own->thread = std::thread([own, server = *this]() mutable {
            own->made = server.makeDataFolder();
            own->error = server.lastError();
        });
    } catch (const std::system_error&) {
        return false;
    }
    all.begun.push_back(std::move(install));
    return true;
}

bool LocalServer::createDataFolder()
{
    // An install already begun for this folder is waited for and taken as
    // this one.
    if (const std::unique_ptr<BackgroundInstall> begun = takeBackgroundInstall(folder_)) {
        lastError_ = begun->error;
        if (begun->made || QFileInfo::exists(dataFolder() + QStringLiteral("/mysql")))
            return true;
    }
    return makeDataFolder();
}

bool LocalServer::makeDataFolder()
{
    // A folder that holds data keeps it: an install over it would leave root
    // a password that is not the one in force.
    if (holdsData()) {
        lastError_ = QStringLiteral("a pasta de dados já existe: ") + dataFolder();
        return false;
    }
    // The install is made under a working name and takes the data folder's
    // name only once it is whole and on the disk: a first start stopped
    // half-way leaves no data folder, and the next one installs again.
    const QString staging = installFolder();
    QDir(staging).removeRecursively();
    // The first run's scratch files stay in the server's own folder, and the
    // installer runs there: it never depends on what others do in the shared
    // temporary folder, nor on the caller's folder still being there.
    const QString scratch = workFolder();
    QDir().mkpath(scratch);
    // The fresh folder made once for this server is copied in place of a
    // run of the installer, which makes the same folder with a new InnoDB
    // each time. Root's password below is this folder's alone.
    QString copyFailure;
    if (!copyFreshFolder(staging, copyFailure) && !runInstaller(staging, scratch, mysqlFolder())) {
        if (!copyFailure.isEmpty())
            lastError_ = copyFailure + QStringLiteral("; ") + lastError_;
        return false;
    }
    // Root's password is kept before the statements that give it, so that a
    // start that ran them always finds it. The install's root of the host
    // name and its anonymous accounts go with them.
    const QString password = WorkAccount::randomPassword();
    QStringList roots;
    for (const char* host : {"localhost", "127.0.0.1", "::1"})
        roots << QStringLiteral("'root'@'%1' IDENTIFIED BY '%2'").arg(QLatin1String(host), password);
    const QString statements = QStringLiteral("DELETE FROM mysql.global_priv WHERE user = '' OR (user = 'root' AND host NOT IN "
                                              "('localhost', '127.0.0.1', '::1'));\nFLUSH PRIVILEGES;\nALTER USER IF EXISTS ")
        + roots.join(QStringLiteral(", ")) + QStringLiteral(";\n");
    if (!os::writePrivateBytes(rootPasswordFile(), password.toUtf8() + '\n')
        || !os::writePrivateBytes(firstStartFile(), statements.toUtf8())) {
        lastError_ = QStringLiteral("não foi possível gravar a senha do root em ") + mysqlFolder();
        QDir(staging).removeRecursively();
        return false;
    }
    // A data folder without the system's tables (an install of an older
    // version stopped half-way) is put aside, never mixed with the new one.
    if (QFileInfo::exists(dataFolder()) && !QDir().rmdir(dataFolder())) {
        QString aside = dataFolder() + QStringLiteral("-incompleta");
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = dataFolder() + QStringLiteral("-incompleta-") + QString::number(n);
        QDir().rename(dataFolder(), aside);
    }
    // The folder's files, then the names beside it (the password's files),
    // are on the disk before the folder takes its name.
    if (!syncTree(staging) || !syncEntry(mysqlFolder()) || !QDir().rename(staging, dataFolder())
        || !syncEntry(mysqlFolder())) {
        lastError_ = QStringLiteral("não foi possível gravar no disco a pasta de dados ") + dataFolder();
        QDir(staging).removeRecursively();
        return false;
    }
    return true;
}

bool LocalServer::runInstaller(const QString& data, const QString& scratch, const QString& workingFolder)
{
    const QString installer = installProgram();
    if (installer.isEmpty()) {
        lastError_ = QStringLiteral("mariadb-install-db não encontrado");
        return false;
    }
    QStringList args{QStringLiteral("--no-defaults"),
                     QStringLiteral("--datadir=") + data,
                     QStringLiteral("--auth-root-authentication-method=normal"),
                     QStringLiteral("--skip-test-db")};
    if (runningAsRoot())
        args << QStringLiteral("--user=root");
    args << serverSettings()
         // The installer's server flushes nothing statement by statement:
         // the whole folder is flushed once after, before it is used. Its
         // MyISAM and Aria caches, which a start clears page by page, are
         // only as large as the system tables need.
         << QStringLiteral("--debug-no-sync") << QStringLiteral("--key-buffer-size=1M")
         << QStringLiteral("--aria-pagecache-buffer-size=16M")
         << extraServerArguments << QStringLiteral("--tmpdir=") + scratch;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(workingFolder);
    p.start(installer, args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        lastError_ = p.error() == QProcess::FailedToStart
                         ? QStringLiteral("mariadb-install-db não pôde ser executado na pasta ") + workingFolder
                               + QStringLiteral(" (") + p.errorString() + QLatin1Char(')')
                         : QStringLiteral("mariadb-install-db falhou: ") + QString::fromLocal8Bit(p.readAll()).right(2000);
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        QDir(data).removeRecursively();
        return false;
    }
    return true;
}

namespace {

const QString kFreshStamp = QStringLiteral("/servidor.txt");
const QString kFreshData = QStringLiteral("/data");

// Copies a file; the blocks of zeros (most of a fresh redo log) are left
// as holes, read back as zeros, so that the copy writes and flushes only
// what the file holds.
bool copyFileSparse(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (out < 0) {
        ::close(in);
        return false;
    }
    constexpr size_t kBlock = 64 * 1024;
    static const char zeros[kBlock] = {};
    std::vector<char> buffer(kBlock);
    off_t size = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), kBlock);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (std::memcmp(buffer.data(), zeros, size_t(n)) != 0) {
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::pwrite(out, buffer.data() + done, size_t(n - done), size + done);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    ok = false;
                    break;
                }
                done += w;
            }
        }
        size += n;
        if (!ok)
            break;
    }
    ok = ok && ::ftruncate(out, size) == 0;
    ::close(in);
    return ::close(out) == 0 && ok;
}

// Copies the folder `from` into `to` (made now), file by file, each with
// the permissions of its original (the server's folders are its own alone).
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, QFileInfo(from).permissions()))
        return false;
    const QDir source(from);
    for (const QFileInfo& e : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir() ? !copyTree(e.filePath(), target)
                      : !copyFileSparse(e.filePath(), target) || !QFile::setPermissions(target, e.permissions()))
            return false;
    }
    return true;
}

} // namespace

QByteArray LocalServer::freshCopyStamp() const
{
    const QFileInfo server(serverProgram());
    QByteArray stamp = QFile::encodeName(server.canonicalFilePath()) + '\n' + QByteArray::number(server.size()) + '\n'
        + QByteArray::number(server.lastModified().toMSecsSinceEpoch()) + '\n';
    for (const QString& option : serverSettings() + extraServerArguments)
        stamp += option.toUtf8() + '\n';
    return stamp;
}

bool LocalServer::copyFreshFolder(const QString& staging, QString& failure) const
{
    failure.clear();
    if (freshCopy.isEmpty() || serverProgram().isEmpty())
        return false;
    QFile stamp(freshCopy + kFreshStamp);
    if (!stamp.open(QIODevice::ReadOnly) || stamp.readAll() != freshCopyStamp())
        return false;
    if (copyTree(freshCopy + kFreshData, staging))
        return true;
    failure = QStringLiteral("a cópia de ") + freshCopy + kFreshData + QStringLiteral(" para ") + staging
              + QStringLiteral(" falhou");
    QDir(staging).removeRecursively();
    return false;
}

bool LocalServer::makeFreshCopy(const QString& folder)
{
    const QString made = QDir::cleanPath(folder);
    const QString staging = made + QStringLiteral("-fazendo");
    QDir(staging).removeRecursively();
    const QString scratch = staging + QStringLiteral("/trabalho");
    if (!QDir().mkpath(scratch)) {
        lastError_ = QStringLiteral("não foi possível criar a pasta ") + staging;
        return false;
    }
    if (!runInstaller(staging + kFreshData, scratch, staging)) {
        QDir(staging).removeRecursively();
        return false;
    }
    QDir(scratch).removeRecursively();
    // The stamp goes last: a folder without it is never copied.
    QFile stamp(staging + kFreshStamp);
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(freshCopyStamp()) < 0 || !stamp.flush()) {
        lastError_ = QStringLiteral("não foi possível gravar ") + stamp.fileName();
        QDir(staging).removeRecursively();
        return false;
    }
    stamp.close();
    QDir(made).removeRecursively();
    if (!syncTree(staging) || !QDir().rename(staging, made) || !syncEntry(QFileInfo(made).absolutePath())) {
        lastError_ = QStringLiteral("não foi possível gravar no disco a pasta ") + made;
        QDir(staging).removeRecursively();
        return false;
    }
    return true;
}

bool LocalServer::startDetached(const QString& readyNotice, qint64* started)
{
    const QString server = serverProgram();
    if (server.isEmpty()) {
        lastError_ = QStringLiteral("mariadbd não encontrado");
        return false;
    }
    QStringList args{QStringLiteral("--no-defaults"),
                     QStringLiteral("--datadir=") + dataFolder(),
                     QStringLiteral("--port=") + QString::number(port_),
                     QStringLiteral("--socket=") + socketPath(),
                     QStringLiteral("--pid-file=") + pidFile(),
                     QStringLiteral("--log-error=") + errorLog(),
                     QStringLiteral("--sql-mode=NO_ENGINE_SUBSTITUTION"),
                     QStringLiteral("--max-connections=500"),
                     QStringLiteral("--bind-address=") + bindAddress(),
                     QStringLiteral("--secure-file-priv=") + filesFolder(),
                     QStringLiteral("--tmpdir=") + workFolder()};
    if (QFileInfo::exists(firstStartFile()))
        args << QStringLiteral("--init-file=") + firstStartFile();
    QDir().mkpath(filesFolder());
    QDir().mkpath(workFolder());
    for (const QString& own : {filesFolder(), workFolder()})
        QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (servesWorkstations)
        args << QStringLiteral("--skip-name-resolve");
    args << serverSettings();
    if (runningAsRoot())
        args << QStringLiteral("--user=root");
    args << extraServerArguments;
    QProcess p;
    p.setProgram(server);
    p.setArguments(args);
    p.setWorkingDirectory(mysqlFolder());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    if (!readyNotice.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NOTIFY_SOCKET"), readyNotice);
        p.setProcessEnvironment(env);
    }
    if (!p.startDetached(started)) {
        lastError_ = QStringLiteral("não foi possível iniciar ") + server;
        return false;
    }
    QFile bound(bindFile());
    if (bound.open(QIODevice::WriteOnly | QIODevice::Truncate))
        bound.write(bindAddress().toUtf8());
    return true;
}

void LocalServer::reservePort(unsigned port) { reservedPort = port; }

namespace {
// How often a start looks whether the server answers, for a server that
// sends no start notices: a look is one connection attempt.
constexpr int kPollMs = 20;

// The server's own word that it takes connections. The server sends its
// start notices ("STATUS=...", then "READY=1" once it listens) as datagrams
// to the socket NOTIFY_SOCKET names; the start waits on them and on the
// server's process ending, instead of looking again and again.
class StartNotices {
public:
    StartNotices()
    {
        socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket_ < 0)
            return;
        // A name of the abstract namespace: no file is left behind.
        const QByteArray name = QStringLiteral("zivara-start-%1-%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QRandomGenerator::global()->generate64(), 0, 16)
                                    .toLatin1();
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::memcpy(at.sun_path + 1, name.constData(), size_t(name.size()));
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&at), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) != 0) {
            ::close(socket_);
            socket_ = -1;
            return;
        }
        address_ = QLatin1Char('@') + QString::fromLatin1(name);
    }
    ~StartNotices()
    {
        if (socket_ >= 0)
            ::close(socket_);
        if (process_ >= 0)
            ::close(process_);
    }
    StartNotices(const StartNotices&) = delete;
    StartNotices& operator=(const StartNotices&) = delete;

    // The address for NOTIFY_SOCKET; empty when no socket could be made.
    const QString& address() const { return address_; }
    // The server's process, whose end is waited on too.
    void watch(qint64 pid)
    {
#ifdef SYS_pidfd_open
        if (pid > 0)
            process_ = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
        Q_UNUSED(pid);
#endif
    }
    bool heard() const { return heard_; }
    bool ready() const { return ready_; }
    bool ended() const { return ended_; }
    // Waits up to `ms` for a notice or the process's end; false when
    // neither came.
    bool wait(int ms)
    {
        pollfd on[2] = {{socket_, POLLIN, 0}, {process_, POLLIN, 0}};
        const int n = ::poll(on, process_ >= 0 ? 2 : 1, ms);
        if (n <= 0)
            return false;
        if (on[0].revents & POLLIN) {
            char text[4096];
            ssize_t got = 0;
            while ((got = ::recv(socket_, text, sizeof text, 0)) > 0) {
                heard_ = true;
                for (const QByteArray& line : QByteArray(text, int(got)).split('\n'))
                    if (line.trimmed() == "READY=1")
                        ready_ = true;
            }
        }
        if (process_ >= 0 && (on[1].revents & POLLIN))
            ended_ = true;
        return true;
    }

private:
    int socket_ = -1;
    int process_ = -1;
    QString address_;
    bool heard_ = false;
    bool ready_ = false;
    bool ended_ = false;
};
} // namespace

bool LocalServer::ensureRunning()
{
    lastError_.clear();
    if (answers()) {
        // A server that answers has run the first start's statements.
        QFile::remove(firstStartFile());
        if (port_ == reservedPort || !holdsData() || !os::processRunning(pid()))
            return true;
        // Started by this folder for the other role (a server started
        // before the address was kept listened everywhere).
        QFile bound(bindFile());
        const QString current = bound.open(QIODevice::ReadOnly) ? QString::fromUtf8(bound.readAll()).trimmed() : QStringLiteral("*");
        if (current == bindAddress())
            return true;
        stop();
    }
    if (port_ != 0 && port_ == reservedPort) {
        lastError_ = QStringLiteral("o servidor da porta ") + QString::number(port_) + QStringLiteral(" não respondeu");
        return false;
    }
    if (!QFileInfo::exists(dataFolder() + QStringLiteral("/mysql")) && !createDataFolder())
        return false;
    StartNotices notices;
    qint64 started = 0;
    if (!startDetached(notices.address(), &started))
        return false;
    notices.watch(started);
    const QDeadlineTimer deadline(qint64(startTimeoutSeconds) * 1000);
    bool look = true;
    while (!deadline.hasExpired()) {
        // A server that speaks of its start is asked once it says it is
        // ready (or has said nothing for a while); one that does not is
        // looked at every kPollMs.
        if (look && answers()) {
            QFile::remove(firstStartFile());
            return true;
        }
        if (notices.ended())
            break;
        if (notices.address().isEmpty()) {
            ui::waitBetweenLooks(kPollMs);
            continue;
        }
        const bool spoke = notices.wait(notices.heard() ? int(std::min<qint64>(250, deadline.remainingTime())) : kPollMs);
        look = notices.ready() || !notices.heard() || !spoke;
        ui::waitBetweenLooks(0);
    }
    QFile log(errorLog());
    QString tail;
    if (log.open(QIODevice::ReadOnly))
        tail = QString::fromLocal8Bit(log.readAll()).right(1500);
    lastError_ = QStringLiteral("o servidor não respondeu na porta ") + QString::number(port_) + QLatin1Char('\n') + tail;
    return false;
}

namespace {

// Whether process `id` is the server this folder started: its command line
// names this folder's pid file. A pid file left behind by a server that died
// may name an id the system has since given to another program, which must
// never be signalled. Where processes cannot be looked at, the id is trusted.
bool startedWithPidFile(qint64 id, const QString& pidFile)
{
    QFile cmdline(QStringLiteral("/proc/") + QString::number(id) + QStringLiteral("/cmdline"));
    if (!QFileInfo::exists(QStringLiteral("/proc/self/cmdline")))
        return true;
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> args = cmdline.readAll().split('\0');
    return args.contains((QStringLiteral("--pid-file=") + pidFile).toLocal8Bit());
}

} // namespace

bool LocalServer::portHeldByAnother() const
{
    const qint64 id = pid();
    if (id > 0 && os::processRunning(id) && startedWithPidFile(id, pidFile()))
        return false;
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const int yes = 1;
    ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port_));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool held = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
    ::close(probe);
    return held;
}

bool LocalServer::stop(int waitSeconds)
{
    const qint64 id = pid();
    if (id > 0 && !startedWithPidFile(id, pidFile())) {
        QFile::remove(pidFile());
        return !answers();
    }
    if (id <= 0)
        return !answers();
    ::kill(pid_t(id), SIGTERM);
    if (os::waitForProcessEnd(id, waitSeconds * 1000))
        return true;
    ::kill(pid_t(id), SIGKILL);
    return false;
}

namespace {

// A database name in a grant, where "_" and "%" would be wildcards.
QString grantDatabase(const QString& name)
{
    QString n = name.toLower();
    n.remove(QLatin1Char('`'));
    n.replace(QLatin1Char('_'), QStringLiteral("\\_")).replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

bool connectAsRoot(Connection& c, unsigned port, const QString& password)
{
    c.host = QStringLiteral("127.0.0.1");
    c.port = port;
    c.user = QStringLiteral("root");
    c.password = password;
    return c.connect();
}

} // namespace

bool LocalServer::openToWorkstations(const QString& rootPassword, const QString& password, const QStringList& databases)
{
    lastError_.clear();
    Connection c(QStringLiteral("grant"));
    if (!connectAsRoot(c, port_, rootPassword)) {
        lastError_ = c.lastErrorText();
        return false;
    }
    auto run = [&](const QString& sql) {
        if (c.execute(sql).ok)
            return true;
        if (lastError_.isEmpty())
            lastError_ = c.lastErrorText();
        return false;
    };
    bool ok = true;
    // Accounts that let anybody in from the network without a password.
    Query open(&c);
    if (open.open(QStringLiteral("select user, host from mysql.user where user = 'root' and host like '%\\%%' "
                                 "and authentication_string = '' and plugin in ('', 'mysql_native_password')"))) {
        for (open.first(); !open.eof(); open.next())
            ok = run(QStringLiteral("DROP USER IF EXISTS ") + c.quote(open.field(0).asString()) + QLatin1Char('@')
                     + c.quote(open.field(1).asString()))
                && ok;
    } else {
        lastError_ = open.lastErrorText();
        ok = false;
    }
    // Anonymous accounts of named hosts would shadow the workstation account.
    if (open.open(QStringLiteral("select host from mysql.user where user = ''")))
        for (open.first(); !open.eof(); open.next())
            ok = run(QStringLiteral("DROP USER IF EXISTS ''@") + c.quote(open.field(0).asString())) && ok;
    open.close();

    const QString account = c.quote(workstationUser()) + QStringLiteral("@'%'");
    if (password.isEmpty())
        return run(QStringLiteral("DROP USER IF EXISTS ") + account) && ok;
    ok = run(QStringLiteral("CREATE USER IF NOT EXISTS ") + account + QStringLiteral(" IDENTIFIED BY ") + c.quote(password)) && ok;
    ok = run(QStringLiteral("ALTER USER ") + account + QStringLiteral(" IDENTIFIED BY ") + c.quote(password)) && ok;
    // Rights given by older versions on every database go.
    ok = run(QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + account) && ok;
    for (const QString& database : databases)
        ok = run(QStringLiteral("GRANT ALL PRIVILEGES ON ") + grantDatabase(database) + QStringLiteral(".* TO ") + account) && ok;
    return ok;
}

bool LocalServer::secureAccounts(const QString& password)
{
    lastError_.clear();
    Connection c(QStringLiteral("grant"));
    if (!connectAsRoot(c, port_, password) && (password.isEmpty() || !connectAsRoot(c, port_, QString()))) {
        lastError_ = c.lastErrorText();
        return false;
    }
    bool ok = true;
    auto run = [&](const QString& sql) {
        if (c.execute(sql).ok)
            return true;
        if (lastError_.isEmpty())
            lastError_ = c.lastErrorText();
        return ok = false;
    };
    Query accounts(&c);
    if (!accounts.open(QStringLiteral("select user, host from mysql.global_priv where (user = 'root' and host not in "
                                      "('localhost', '127.0.0.1', '::1')) or user = ''"))) {
        lastError_ = accounts.lastErrorText();
        return false;
    }
    QStringList drop;
    for (accounts.first(); !accounts.eof(); accounts.next())
        drop << c.quote(accounts.field(0).asString()) + QLatin1Char('@') + c.quote(accounts.field(1).asString());
    accounts.close();
    if (!drop.isEmpty())
        run(QStringLiteral("DROP USER IF EXISTS ") + drop.join(QStringLiteral(", ")));
    // A console open on another workstation keeps its account.
    WorkAccount::dropLeft(c, consoleUserStem());
    WorkAccount::dropLeft(c, restoreUserStem());
    if (!password.isEmpty()) {
        QStringList local;
        for (const char* host : {"localhost", "127.0.0.1", "::1"})
            local << QStringLiteral("'root'@") + c.quote(QLatin1String(host)) + QStringLiteral(" IDENTIFIED BY ") + c.quote(password);
        run(QStringLiteral("ALTER USER IF EXISTS ") + local.join(QStringLiteral(", ")));
    }
    return ok;
}

bool LocalServer::ensureRootPassword(const QString& currentPassword)
{
    lastError_.clear();
    if (!rootPassword().isEmpty())
        return true;
    const QString password = WorkAccount::randomPassword();
    if (!os::writePrivateBytes(rootPasswordFile(), password.toUtf8() + '\n')) {
        lastError_ = QStringLiteral("não foi possível gravar ") + rootPasswordFile();
        return false;
    }
    if (setRootPassword(currentPassword, password))
        return true;
    // Root keeps the password it had; the next start tries again.
    QFile::remove(rootPasswordFile());
    return false;
}

bool LocalServer::setRootPassword(const QString& rootPassword, const QString& password)
{
    lastError_.clear();
    Connection c(QStringLiteral("grant"));
    if (!connectAsRoot(c, port_, rootPassword)) {
        lastError_ = c.lastErrorText();
        return false;
    }
    QStringList accounts;
    for (const char* host : {"localhost", "127.0.0.1", "::1"})
        accounts << QStringLiteral("'root'@") + c.quote(QLatin1String(host)) + QStringLiteral(" IDENTIFIED BY ") + c.quote(password);
    if (!c.execute(QStringLiteral("ALTER USER IF EXISTS ") + accounts.join(QStringLiteral(", "))).ok) {
        lastError_ = c.lastErrorText();
        return false;
    }
    return true;
}

namespace {

bool isThisMachine(const QString& host)
{
    const QString h = host.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    return h.isEmpty() || h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1");
}

// The lock that keeps a work account's name.
QString accountLock(const QString& user) { return QStringLiteral("zivara.conta.") + user; }

} // namespace

WorkAccount::WorkAccount(Connection& admin, QString stem) : admin_(admin), stem_(std::move(stem)) {}

WorkAccount::~WorkAccount() { drop(); }

QString WorkAccount::randomPassword()
{
    const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 24; ++i)
        password += letters.at(int(QRandomGenerator::system()->bounded(letters.size())));
    return password;
}

bool WorkAccount::create(const QStringList& databases, const QString& rights, const QString& password)
{
    lastError_.clear();
    if (user_.isEmpty()) {
        const QString id = sessionId(admin_);
        const QString user = stem_ + QLatin1Char('_') + id;
        if (id.isEmpty() || !takeNamedLock(admin_, accountLock(user))) {
            lastError_ = admin_.lastErrorText().isEmpty() ? QStringLiteral("a conta ") + user + QStringLiteral(" já está em uso nesta sessão")
                                                          : admin_.lastErrorText();
            return false;
        }
        user_ = user;
        dropLeft(admin_, stem_);
    }
    password_ = password.isEmpty() ? randomPassword() : password;
    const QStringList hosts = isThisMachine(admin_.host)
        ? QStringList{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("::1")}
        : QStringList{QStringLiteral("%")};
    QStringList statements;
    for (const QString& host : hosts) {
        const QString account = admin_.quote(user_) + QLatin1Char('@') + admin_.quote(host);
        if (!accounts_.contains(account))
            accounts_ << account;
        statements << QStringLiteral("CREATE USER IF NOT EXISTS ") + account + QStringLiteral(" IDENTIFIED BY ") + admin_.quote(password_)
                   << QStringLiteral("ALTER USER ") + account + QStringLiteral(" IDENTIFIED BY ") + admin_.quote(password_)
                   << QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + account;
        for (const QString& database : databases)
            if (!database.isEmpty())
                statements << QStringLiteral("GRANT ") + rights + QStringLiteral(" ON ") + grantDatabase(database) + QStringLiteral(".* TO ")
                                  + account;
    }
    for (const QString& sql : statements)
        if (!admin_.execute(sql).ok) {
            lastError_ = admin_.lastErrorText();
            return false;
        }
    return true;
}

void WorkAccount::drop()
{
    if (!accounts_.isEmpty())
        admin_.execute(QStringLiteral("DROP USER IF EXISTS ") + accounts_.join(QStringLiteral(", ")));
    accounts_.clear();
    if (!user_.isEmpty())
        releaseNamedLock(admin_, accountLock(user_));
    user_.clear();
}

void WorkAccount::dropLeft(Connection& admin, const QString& stem)
{
    Query left(&admin);
    if (!left.open(QStringLiteral("select user, host from mysql.global_priv where user = ") + admin.quote(stem)
                   + QStringLiteral(" or user like ") + admin.quote(likeText(stem + QLatin1Char('_')) + QLatin1Char('%'))))
        return;
    const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(stem) + QStringLiteral("(_[0-9]+)?$"));
    std::map<QString, QStringList> hosts;
    for (left.first(); !left.eof(); left.next())
        if (const QString user = left.field(0).asString(); name.match(user).hasMatch())
            hosts[user] << admin.quote(user) + QLatin1Char('@') + admin.quote(left.field(1).asString());
    left.close();
    for (const auto& [user, accounts] : hosts) {
        if (!takeNamedLock(admin, accountLock(user)))
            continue;
        admin.execute(QStringLiteral("DROP USER IF EXISTS ") + accounts.join(QStringLiteral(", ")));
        releaseNamedLock(admin, accountLock(user));
    }
}

void WorkAccount::applyTo(Connection& session, const QString& database) const
{
    session.host = admin_.host;
    session.port = admin_.port;
    session.user = user_;
    session.password = password_;
    session.database = database;
}

} // namespace db
