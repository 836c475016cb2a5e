// This machine's own database server as the program starts it: it listens
// as the machine's role asks, and no account gets in without the password.
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/localserver.h"
#include "platform/os/process.h"
#include <QDir>
#include <QDirIterator>
#include <QHostAddress>
#include <QProcess>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A port no other program of the machine holds (a fixed one may be taken,
// even as the local end of another program's connection).
const unsigned kPort = testing_support::freePort();

bool logsIn(const QString& host, const QString& user, const QString& password)
{
    db::Connection c(QStringLiteral("probe"));
    c.host = host;
    c.port = kPort;
    c.user = user;
    c.password = password;
    return c.connect();
}

// The rows of a query run as root with `password`.
QStringList asRootOn(unsigned port, const QString& password, const QString& sql)
{
    db::Connection root(QStringLiteral("root"));
    root.host = QStringLiteral("127.0.0.1");
    root.port = port;
    root.password = password;
    if (!root.connect())
        return {QStringLiteral("ERROR ") + root.lastErrorText()};
    return testing_support::queryRows(root, sql);
}
QStringList asRoot(const QString& password, const QString& sql) { return asRootOn(kPort, password, sql); }

// The accounts that may log in (every one not locked), "user@host", with
// "(sem senha)" after those that need no password.
QStringList openAccounts(const QString& password)
{
    return asRoot(password, QStringLiteral(
        "select concat(user, '@', host, if(ifnull(json_value(priv, '$.authentication_string'), '') = '' "
        "and ifnull(json_value(priv, '$.plugin'), 'mysql_native_password') in ('mysql_native_password', ''), ' (sem senha)', '')) "
        "from mysql.global_priv where ifnull(json_extract(priv, '$.account_locked'), 'false') <> 'true' order by user, host"));
}

QString listening(const QString& password)
{
    return asRoot(password, QStringLiteral("select concat(@@bind_address, ' ', if(@@skip_name_resolve, 1, 0))")).value(0);
}

// An address of this machine that is not a loopback one, empty when none.
QString networkAddress()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return {};
}

int fileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool portAnswersOn(const QString& address)
{
    QTcpSocket s;
    s.connectToHost(address, quint16(kPort));
    return s.waitForConnected(3000);
}

} // namespace

TEST(LocalServerAccounts, TheServerListensAsTheRoleAsksAndNoAccountLogsInWithoutThePassword)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString address = networkAddress();

    // A single machine: the server listens on this machine alone.
    db::LocalServer single(folder.path(), kPort);
    single.extraServerArguments = testing_support::fastServerArguments();
    ASSERT_FALSE(single.answers()) << "port " << kPort << " is taken";
    // A work table of another server of the machine, in the temporary
    // folder the servers would share: a start clears the work files of its
    // own folder, and that other server's statement would lose its table.
    const QString othersWork = QDir::tempPath() + QStringLiteral("/#sql-temptable-1-2-3.MAI");
    {
        QFile f(othersWork);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(single.ensureRunning()) << qPrintable(single.lastError());
    const testing_support::StopAtEnd stop(single);
    EXPECT_TRUE(QFile::exists(othersWork)) << "the start took another server's work table";
    QFile::remove(othersWork);
    // The first start gave root a password of its own, in a file only this
    // user reads, and left no account of the install open: no other user of
    // the machine gets in.
    const QString root = single.rootPassword();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_EQ(fileMode(single.rootPasswordFile()), 0600);
    EXPECT_FALSE(logsIn(QStringLiteral("127.0.0.1"), QStringLiteral("root"), QString()));
    EXPECT_FALSE(logsIn(QStringLiteral("127.0.0.1"), QString(), QString()));
    EXPECT_EQ(openAccounts(root), (QStringList{"root@127.0.0.1", "root@::1", "root@localhost"}));
    EXPECT_EQ(QDir(single.mysqlFolder()).entryList({QStringLiteral("*.sql")}), QStringList{}) << "statements left behind";
    EXPECT_EQ(listening(root), QStringLiteral("127.0.0.1 0"));
    // Files only in a folder of its own.
    EXPECT_EQ(asRoot(root, QStringLiteral("select @@secure_file_priv")),
              QStringList{QDir::cleanPath(single.filesFolder()) + QLatin1Char('/')});
    EXPECT_EQ(asRoot(root, QStringLiteral("select @@tmpdir")), QStringList{single.workFolder()});
    EXPECT_EQ(fileMode(single.workFolder()), 0700);
    if (!address.isEmpty()) {
        EXPECT_FALSE(portAnswersOn(address)) << qPrintable(address);
    }

    // The start closes the accounts: the work accounts a program that ended
    // left go (an older version's too), a console still open keeps its own.
    {
        db::Connection admin(QStringLiteral("root"));
        admin.host = QStringLiteral("127.0.0.1");
        admin.port = kPort;
        admin.password = root;
        ASSERT_TRUE(admin.connect());
        for (const QString& user : {db::LocalServer::consoleUserStem(), db::LocalServer::restoreUserStem() + QStringLiteral("_4242")})
            ASSERT_TRUE(admin.execute(QStringLiteral("create user '%1'@'localhost' identified by 'x'").arg(user)).ok);
        db::WorkAccount open(admin, db::LocalServer::consoleUserStem());
        ASSERT_TRUE(open.create({QStringLiteral("loja")}, db::WorkAccount::consoleRights())) << qPrintable(open.lastError());
        ASSERT_TRUE(single.secureAccounts(root)) << qPrintable(single.lastError());
        EXPECT_EQ(openAccounts(root), (QStringList{"root@127.0.0.1", "root@::1", "root@localhost", open.user() + "@127.0.0.1",
                                                   open.user() + "@::1", open.user() + "@localhost"}));
    }
    EXPECT_EQ(openAccounts(root), (QStringList{"root@127.0.0.1", "root@::1", "root@localhost"}));
    // Root's three accounts change their password together.
    ASSERT_TRUE(single.setRootPassword(root, QStringLiteral("s3nha"))) << qPrintable(single.lastError());
    EXPECT_EQ(openAccounts(QStringLiteral("s3nha")), (QStringList{"root@127.0.0.1", "root@::1", "root@localhost"}));
    EXPECT_FALSE(logsIn(QStringLiteral("127.0.0.1"), QStringLiteral("root"), QString()));

    // The same folder started on the shop's server: the server started for
    // the other role is started again listening everywhere, without host
    // names.
    db::LocalServer shop(folder.path(), kPort);
    shop.servesWorkstations = true;
    shop.extraServerArguments = testing_support::fastServerArguments();
    ASSERT_TRUE(shop.ensureRunning()) << qPrintable(shop.lastError());
    EXPECT_EQ(listening(QStringLiteral("s3nha")), QStringLiteral("* 1"));
    ASSERT_TRUE(shop.secureAccounts(QStringLiteral("s3nha"))) << qPrintable(shop.lastError());
    ASSERT_TRUE(shop.openToWorkstations(QStringLiteral("s3nha"), QStringLiteral("s3nha"), {QStringLiteral("loja")}))
        << qPrintable(shop.lastError());
    EXPECT_EQ(openAccounts(QStringLiteral("s3nha")), (QStringList{"root@127.0.0.1", "root@::1", "root@localhost", "zivara@%"}));
    if (!address.isEmpty()) {
        EXPECT_TRUE(logsIn(address, QStringLiteral("zivara"), QStringLiteral("s3nha")));
        EXPECT_FALSE(logsIn(address, QStringLiteral("root"), QStringLiteral("s3nha")));
        EXPECT_FALSE(logsIn(address, QStringLiteral("zivara"), QString()));
    }
    // A second start changes nothing.
    ASSERT_TRUE(shop.ensureRunning());
    ASSERT_TRUE(shop.secureAccounts(QStringLiteral("s3nha")));
    EXPECT_EQ(openAccounts(QStringLiteral("s3nha")), (QStringList{"root@127.0.0.1", "root@::1", "root@localhost", "zivara@%"}));

    // A folder of an older version, whose root had the database password:
    // root takes a password of its own, and the workstations keep theirs.
    ASSERT_TRUE(QFile::remove(shop.rootPasswordFile()));
    ASSERT_TRUE(shop.ensureRootPassword(QStringLiteral("s3nha"))) << qPrintable(shop.lastError());
    const QString own = shop.rootPassword();
    EXPECT_FALSE(own.isEmpty());
    EXPECT_NE(own, QStringLiteral("s3nha"));
    EXPECT_EQ(fileMode(shop.rootPasswordFile()), 0600);
    EXPECT_FALSE(logsIn(QStringLiteral("127.0.0.1"), QStringLiteral("root"), QStringLiteral("s3nha")));
    EXPECT_TRUE(logsIn(QStringLiteral("127.0.0.1"), QStringLiteral("root"), own));
    EXPECT_TRUE(logsIn(QStringLiteral("127.0.0.1"), QStringLiteral("zivara"), QStringLiteral("s3nha")));
    // Root with a wrong password keeps the one it has, and no file says otherwise.
    ASSERT_TRUE(QFile::remove(shop.rootPasswordFile()));
    EXPECT_FALSE(shop.ensureRootPassword(QStringLiteral("errada")));
    EXPECT_FALSE(QFileInfo::exists(shop.rootPasswordFile()));
    EXPECT_TRUE(logsIn(QStringLiteral("127.0.0.1"), QStringLiteral("root"), own));
}

// A pid file left by a server that died may name an id the system has given
// to another program since: stopping leaves that program alone.
TEST(LocalServerStop, AStalePidFileNeverStopsAnotherProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    db::LocalServer server(folder.path(), testing_support::freePort());
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(server.pidFile()).path()));
    QFile pidFile(server.pidFile());
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(other.processId()) + '\n');
    pidFile.close();
    EXPECT_TRUE(server.stop(1));
    // Still alive: not signalled to its end (a zombie's state is "Z").
    QFile stat(QStringLiteral("/proc/") + QString::number(other.processId()) + QStringLiteral("/stat"));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const QByteArray fields = stat.readAll();
    EXPECT_NE(fields.mid(fields.lastIndexOf(')') + 2, 1), QByteArray("Z"));
    EXPECT_FALSE(QFileInfo::exists(server.pidFile()));
    other.kill();
    other.waitForFinished();
}

// A server the program started detached belongs to the system's first
// process once it ends, and that one may collect it late: a process that
// has ended is gone for the stop at once, collected or not.
TEST(LocalServerStop, AnEndedProcessIsGoneBeforeItIsCollected)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // Not collected yet: the child stays in the process table until waitpid.
    EXPECT_TRUE(os::waitForProcessEnd(child, 30000));
    EXPECT_FALSE(os::processRunning(child));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(child))) << "still in the table";
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(os::waitForProcessEnd(child, 0)) << "collected";

    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(running.waitForStarted());
    EXPECT_TRUE(os::processRunning(running.processId()));
    EXPECT_FALSE(os::waitForProcessEnd(running.processId(), 20));
    running.kill();
    EXPECT_TRUE(os::waitForProcessEnd(running.processId(), 30000));
    running.waitForFinished();
}

// An install is taken for the data folder only once it is whole: while the
// installer runs (as when the program is stopped then) no data folder is
// there, and the next start makes it again over what was left.
TEST(LocalServerInstall, AnInstallStoppedHalfWayIsNeverTakenForTheDataFolder)
{
    QTemporaryDir folder, tools;
    ASSERT_TRUE(folder.isValid() && tools.isValid());
    db::LocalServer server(folder.path(), testing_support::freePort());
    server.extraServerArguments = testing_support::fastServerArguments();
    ASSERT_TRUE(QDir().mkpath(server.mysqlFolder()));
    // An installer that has made the system tables' folder and then waits,
    // saying its process id through a pipe.
    const QString said = tools.path() + QStringLiteral("/pid");
    ASSERT_EQ(::mkfifo(QFile::encodeName(said).constData(), 0600), 0);
    QFile script(tools.path() + QStringLiteral("/mariadb-install-db"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --datadir=*) d=\"${a#--datadir=}\";; esac; done\n"
                 "mkdir -p \"$d/mysql\" && : > \"$d/ibdata1\"\necho $$ > '" + QFile::encodeName(said) + "'\nexec sleep 600\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
    bool installed = true;
    std::thread install([&] { installed = server.createDataFolder(); });
    QFile pipe(said);
    const bool heard = pipe.open(QIODevice::ReadOnly);
    const qint64 installer = heard ? pipe.readLine().trimmed().toLongLong() : 0;
    const db::LocalServer seen(folder.path(), server.port());
    EXPECT_FALSE(seen.holdsData()) << "a half-made install taken for data";
    EXPECT_FALSE(QFileInfo::exists(seen.dataFolder()));
    if (installer > 0)
        ::kill(pid_t(installer), SIGKILL);
    install.join();
    qputenv("PATH", path);
    ASSERT_TRUE(heard);
    EXPECT_FALSE(installed);

    // What a program stopped then leaves behind is made again.
    ASSERT_TRUE(QDir().mkpath(server.installFolder() + QStringLiteral("/mysql")));
    ASSERT_TRUE(QFile(server.installFolder() + QStringLiteral("/ibdata1")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
    EXPECT_TRUE(server.holdsData());
    EXPECT_FALSE(QFileInfo::exists(server.installFolder()));
    EXPECT_EQ(asRootOn(server.port(), server.rootPassword(), QStringLiteral("select count(*) > 0 from mysql.global_priv")),
              QStringList{"1"});
    EXPECT_TRUE(server.stop());
}

// A first start copies the fresh data folder made once for this server in
// place of the installer's run: each folder copied gives root a password of
// its own, found nowhere in the copy. A copy made for another server, or
// with other options, is not taken: the installer makes the folder as before.
TEST(LocalServerInstall, AFirstStartCopiesTheFreshFolderAndRootGetsAPasswordOfItsOwn)
{
    QTemporaryDir made, one, two, other;
    ASSERT_TRUE(made.isValid() && one.isValid() && two.isValid() && other.isValid());
    db::LocalServer maker(made.path(), 0);
    maker.extraServerArguments = testing_support::fastServerArguments();
    const QString fresh = made.filePath(QStringLiteral("servidor-novo"));
    ASSERT_TRUE(maker.makeFreshCopy(fresh)) << qPrintable(maker.lastError());
    // A mark of the copy: a folder that holds it came from the copy.
    ASSERT_TRUE(QFile(fresh + QStringLiteral("/data/da-copia")).open(QIODevice::WriteOnly));
    const auto fromTheCopy = [](const db::LocalServer& s) { return QFileInfo::exists(s.dataFolder() + QStringLiteral("/da-copia")); };

    QStringList passwords;
    for (QTemporaryDir* folder : {&one, &two}) {
        db::LocalServer server(folder->path(), testing_support::freePort());
        server.extraServerArguments = maker.extraServerArguments;
        server.freshCopy = fresh;
        ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
        const testing_support::StopAtEnd stopAtEnd(server);
        EXPECT_TRUE(fromTheCopy(server));
        const QString password = server.rootPassword();
        ASSERT_GE(password.size(), 16);
        EXPECT_EQ(asRootOn(server.port(), password, QStringLiteral("select 1")), QStringList{"1"});
        EXPECT_TRUE(asRootOn(server.port(), QString(), QStringLiteral("select 1")).value(0).startsWith(u"ERROR"))
            << "root open without its password";
        passwords << password;
        EXPECT_TRUE(server.stop());
    }
    ASSERT_EQ(passwords.size(), 2);
    EXPECT_NE(passwords[0], passwords[1]);
    QDirIterator files(fresh, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QByteArray bytes = testing_support::readFileBytes(files.next());
        for (const QString& password : passwords)
            EXPECT_FALSE(bytes.contains(password.toUtf8())) << qPrintable(files.filePath());
    }

    // Made for another server: the installer's run, as without a copy.
    QFile stamp(fresh + QStringLiteral("/servidor.txt"));
    ASSERT_TRUE(stamp.open(QIODevice::Append));
    stamp.write("--outra-opcao\n");
    stamp.close();
    db::LocalServer installed(other.path(), testing_support::freePort());
    installed.extraServerArguments = maker.extraServerArguments;
    installed.freshCopy = fresh;
    ASSERT_TRUE(QDir().mkpath(installed.mysqlFolder()));
    ASSERT_TRUE(installed.createDataFolder()) << qPrintable(installed.lastError());
    EXPECT_TRUE(installed.holdsData());
    EXPECT_FALSE(fromTheCopy(installed));
}

// The program's first start begins the install before it builds its
// windows; its start of the server then waits for that install and uses it,
// never making a second one over it.
TEST(LocalServerInstall, AStartUsesTheInstallBegunInTheBackground)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    db::LocalServer early(folder.path(), testing_support::freePort());
    early.extraServerArguments = testing_support::fastServerArguments();
    ASSERT_TRUE(early.installInBackground());
    EXPECT_TRUE(early.installInBackground()) << "one install per folder";
    db::LocalServer server(folder.path(), early.port());
    server.extraServerArguments = early.extraServerArguments;
    ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
    const testing_support::StopAtEnd stopAtEnd(server);
    EXPECT_EQ(asRootOn(server.port(), server.rootPassword(), QStringLiteral("select 1")), QStringList{"1"});
    EXPECT_FALSE(server.installInBackground()) << "a folder that holds data is not installed again";
    // Nor over: root's password stays the one in force.
    const QString password = server.rootPassword();
    EXPECT_FALSE(server.createDataFolder());
    EXPECT_EQ(server.rootPassword(), password);
    EXPECT_TRUE(server.stop());
}

// The start waits on the server's own notices and on its process: a server
// that ends during its start is given up when it ends (a wait to the end of
// the start's time would hold this test for an hour), and one that starts is
// asked once it says it is ready.
TEST(LocalServerStart, AServerIsWaitedOnUntilItIsReadyOrEnds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    db::LocalServer server(folder.path(), testing_support::freePort());
    server.extraServerArguments = testing_support::fastServerArguments();
    if (!testing_support::seedDataFolder(server)) {
        ASSERT_TRUE(server.createDataFolder()) << qPrintable(server.lastError());
    }
    server.startTimeoutSeconds = 3600;
    const QStringList sound = server.extraServerArguments;
    server.extraServerArguments << QStringLiteral("--opcao-que-o-servidor-nao-conhece");
    EXPECT_FALSE(server.ensureRunning());
    EXPECT_FALSE(server.answers());

    server.extraServerArguments = sound;
    ASSERT_TRUE(server.ensureRunning()) << qPrintable(server.lastError());
    const testing_support::StopAtEnd stopAtEnd(server);
    EXPECT_TRUE(server.answers());
    EXPECT_TRUE(server.stop());
}
