#include "spawnself.h"
#include <QFile>
#include <QTemporaryDir>
#include "testserver.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QDataStream>
#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The environment of a child: the test's own, without GoogleTest's sharding
// and output variables, on the test server's port, with `env` added.
QProcessEnvironment childEnvironment(const QProcessEnvironment& env)
{
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT",
                             "GTEST_FILTER", "GTEST_REPEAT", "GTEST_SHUFFLE"})
        all.remove(QLatin1String(name));
    all.insert(QStringLiteral("ZIVARA_TEST_PORT"), QString::number(testServerPort()));
    for (const QString& key : env.keys())
        all.insert(key, env.value(key));
    return all;
}

// The test's end of the socket to the child maker (-1: none; children are
// new starts of the binary).
int makerSocket = -1;

// Moves all `size` bytes by `step` (a read or a write of the part left
// from an offset), past interruptions and short counts: false at an error
// or at the end of the stream.
template <typename Step>
bool whole(size_t size, Step step)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, size_t size)
{
    return whole(size, [&](size_t at, size_t left) { return ::write(fd, static_cast<const char*>(data) + at, left); });
}

bool readAll(int fd, void* data, size_t size)
{
    return whole(size, [&](size_t at, size_t left) { return ::read(fd, static_cast<char*>(data) + at, left); });
}

// What a child made by fork prints: its failures, as a new start's brief
// report would (GoogleTest's own printers are chosen at its start).
class ChildFailures : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.failed())
            std::printf("%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "unknown file", result.line_number(),
                        result.message());
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (test.result()->Failed())
            std::printf("[  FAILED  ] %s.%s\n", test.test_suite_name(), test.name());
    }
};

// In a child just made: the environment, folder and flags its request
// names, as its own start would have set them.
void becomeChild(const QByteArray& request)
{
    QDataStream in(request);
    QByteArray filter, folder;
    QList<QByteArray> environment;
    in >> filter >> folder >> environment;
    ::clearenv();
    for (const QByteArray& line : environment) {
        const qsizetype at = line.indexOf('=');
        if (at > 0)
            ::setenv(line.left(at).constData(), line.mid(at + 1).constData(), 1);
    }
    if (::chdir(folder.constData()) != 0)
        std::perror("chdir");
    GTEST_FLAG_SET(filter, filter.toStdString());
    GTEST_FLAG_SET(also_run_disabled_tests, true);
    GTEST_FLAG_SET(brief, true);
    GTEST_FLAG_SET(output, "");
    GTEST_FLAG_SET(repeat, 1);
    GTEST_FLAG_SET(shuffle, false);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    delete listeners.Release(listeners.default_xml_generator());
    listeners.Append(new ChildFailures);
    // The random numbers (the names of its program folder and databases
    // among them) are not its brothers': the global generator is seeded anew,
    // as a new start would. Qt lets nobody assign it; this process has a
    // single thread, none is drawing from it.
    const QRandomGenerator fresh = QRandomGenerator::securelySeeded();
    std::memcpy(static_cast<void*>(QRandomGenerator::global()), &fresh, sizeof fresh);
}

// The maker's loop until the test closes its end of `fd`: a request 'F'
// makes a child and answers its process id; 'W' waits for a child it made
// to end and answers its status. Returns only in a child.
void serveChildren(int fd)
{
    for (;;) {
        char kind = 0;
        quint32 size = 0;
        if (!readAll(fd, &kind, 1) || !readAll(fd, &size, sizeof size))
            ::_exit(0);
        QByteArray request(qsizetype(size), Qt::Uninitialized);
        if (!readAll(fd, request.data(), size))
            ::_exit(0);
        int answer = -1;
        if (kind == 'F') {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(fd);
                becomeChild(request);
                return;
            }
            answer = child;
        } else if (kind == 'W' && size == sizeof(pid_t)) {
            pid_t child;
            std::memcpy(&child, request.constData(), sizeof child);
            int status = 0;
            pid_t done;
            while ((done = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
            }
            answer = done == child ? status : -1;
        }
        if (!writeAll(fd, &answer, sizeof answer))
            ::_exit(0);
    }
}

// Asks the maker: its answer, or -1 when it cannot be asked (there is then
// no maker for the rest of the run).
int askMaker(char kind, const QByteArray& request)
{
    if (makerSocket < 0)
        return -1;
    const quint32 size = quint32(request.size());
    int answer = -1;
    if (!writeAll(makerSocket, &kind, 1) || !writeAll(makerSocket, &size, sizeof size)
        || !writeAll(makerSocket, request.constData(), size) || !readAll(makerSocket, &answer, sizeof answer)) {
        ::close(makerSocket);
        makerSocket = -1;
        return -1;
    }
    return answer;
}

// A child made by the maker, running `filter` in `env`; -1 when there is no
// maker (the child is then started anew).
pid_t forkSelf(const QString& filter, const QProcessEnvironment& env)
{
    if (makerSocket < 0)
        return -1;
    QList<QByteArray> environment;
    for (const QString& line : childEnvironment(env).toStringList())
        environment << line.toLocal8Bit();
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out << filter.toUtf8() << QCoreApplication::applicationDirPath().toLocal8Bit() << environment;
    }
    return askMaker('F', request);
}

// The status of a child made by the maker once it ended, waiting up to
// `timeoutMs` (-1: for ever); false when it runs still. The maker is its
// parent and collects it.
bool reap(pid_t child, int timeoutMs, int& status)
{
    const int handle = int(::syscall(SYS_pidfd_open, child, 0));
    if (handle >= 0) {
        pollfd ended{handle, POLLIN, 0};
        int n;
        while ((n = ::poll(&ended, 1, timeoutMs)) < 0 && errno == EINTR) {
        }
        ::close(handle);
        if (n == 0)
            return false;
    }
    status = askMaker('W', QByteArray(reinterpret_cast<const char*>(&child), sizeof child));
    return status != -1;
}

// The threads of this process.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

bool startChildMaker()
{
    if (qgetenv("ZIVARA_TEST_CHILD_FORKS") != "1")
        return false;
    // A copy made by fork has only the thread that made it: a program that
    // runs more by now starts its children anew.
    if (threadCount() != 1)
        return false;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t test = ::getpid();
    const pid_t maker = ::fork();
    if (maker == 0) {
        ::close(ends[0]);
        // It ends with the test, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != test)
            ::_exit(0);
        serveChildren(ends[1]);
        return true;
    }
    ::close(ends[1]);
    if (maker < 0) {
        ::close(ends[0]);
        return false;
    }
    makerSocket = ends[0];
    return false;
}

SelfChild::SelfChild(const QString& filter, const QProcessEnvironment& env) : forked_(forkSelf(filter, env))
{
    if (forked_ < 0)
        process_ = spawnSelf(filter, env);
}

SelfChild::~SelfChild()
{
    if (forked_ > 0 && !finished_) {
        ::kill(forked_, SIGKILL);
        int status = 0;
        reap(forked_, -1, status);
    }
}

bool SelfChild::waitForFinished(int timeoutMs)
{
    if (finished_)
        return true;
    if (process_) {
        finished_ = process_->waitForFinished(timeoutMs);
        crashed_ = process_->exitStatus() == QProcess::CrashExit;
        exitCode_ = process_->exitCode();
        return finished_;
    }
    int status = 0;
    if (forked_ < 0 || !reap(forked_, timeoutMs, status))
        return false;
    finished_ = true;
    crashed_ = WIFSIGNALED(status);
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return true;
}

void endWithTest(QProcess& process)
{
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have ended before the signal was asked for.
        if (::getppid() != test)
            ::_exit(1);
    });
}

std::unique_ptr<QProcess> spawnSelf(const QString& filter, const QProcessEnvironment& env)
{
    auto p = std::make_unique<QProcess>();
    endWithTest(*p);
    p->setProcessEnvironment(childEnvironment(env));
    // The child's failures show in the test's output; brief, so that a
    // child that passes prints no more than its summary.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    // Not the test's own folder: a hub of the test moved it into its program
    // folder, which may be gone by now.
    p->setWorkingDirectory(QCoreApplication::applicationDirPath());
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_brief=1"),
              QStringLiteral("--gtest_filter=") + filter});
    return p;
}

bool waitForFile(const QString& path, const QProcess* child, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired() || (child && child->state() == QProcess::NotRunning))
            return QFileInfo::exists(path);
        // The child's own events (its finishing) are taken meanwhile.
        QTest::qWait(5);
    }
    return true;
}

QStringList killedChild(const QString& child, const QString& prefix, const char* step)
{
    return killedChildren(child, prefix, {step}).front();
}

std::vector<QStringList> killedChildren(const QString& child, const QString& prefix, const std::vector<const char*>& steps)
{
    struct Run {
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<SelfChild> process;
    };
    std::vector<Run> runs;
    for (const char* step : steps) {
        Run r;
        r.dir = std::make_unique<QTemporaryDir>();
        QProcessEnvironment env;
        env.insert(prefix + QStringLiteral("_CHILD"), r.dir->path());
        env.insert(prefix + QStringLiteral("_KILL_AT"), QLatin1String(step));
        r.process = std::make_unique<SelfChild>(child, env);
        runs.push_back(std::move(r));
    }
    std::vector<QStringList> written;
    for (Run& r : runs) {
        QFile f(r.dir->path() + QStringLiteral("/base"));
        if (!r.process->waitForFinished(120000) || !r.process->crashed() || !f.open(QIODevice::ReadOnly))
            written.emplace_back();
        else
            written.push_back(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')));
    }
    return written;
}

} // namespace testing_support
