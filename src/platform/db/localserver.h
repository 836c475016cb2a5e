#pragma once
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// The private MariaDB server of a program folder: its data lives in
// <folder>/mysql/data; it is started detached and stays up when the program
// ends, as a shared server would. A server already answering on the port is
// used as it is.
class LocalServer {
public:
    LocalServer(QString programFolder, unsigned port);

    QString mysqlFolder() const;     // <folder>/mysql
    QString dataFolder() const;      // <folder>/mysql/data
    // Where an install makes the data folder before it takes its name.
    QString installFolder() const;
    QString pidFile() const;
    QString socketPath() const;
    QString errorLog() const;
    // The one folder the server may read files from and write files to
    // (SELECT ... INTO OUTFILE, LOAD DATA, LOAD_FILE): the program itself
    // uses none, so no other file of the machine is open to the server's
    // account.
    QString filesFolder() const;
    // The server's own folder for the work tables of its statements (a
    // sort, a catalogue query). A server clears the work files it finds
    // in its folder when it starts: in a folder shared with the other
    // servers of the machine (the system's temporary folder) each start
    // would take the work tables of the others from under their
    // statements.
    QString workFolder() const;
    unsigned port() const { return port_; }

    // A server machine's server listens on every interface (and resolves no
    // host names); any other machine's server listens on 127.0.0.1 alone.
    bool servesWorkstations = false;
    QString bindAddress() const;
    // Whether this program folder holds the data of its own server (and not
    // only reaches a server of another folder).
    bool holdsData() const;
    // Whether another program holds this folder's port (a shop's own MySQL
    // or MariaDB, any program listening there): this folder's server is not
    // running, and a listener cannot take the port.
    bool portHeldByAnother() const;

    // Extra server options, for the installer's run and the server's: the
    // test programs ask for a smaller footprint. The program itself takes
    // none from outside: its server runs on the settings below alone.
    QStringList extraServerArguments;
    // The largest packet the server takes: it covers the largest row a
    // backup writes (a dump statement of the restore's limit), so that every
    // row a backup kept goes back.
    static constexpr int maxAllowedPacketMegabytes = 128;
    // Seconds to wait for a started server to answer.
    int startTimeoutSeconds = 60;
    // The fresh data folder made once for this machine's server
    // (makeFreshCopy), which a first start copies instead of running the
    // installer: by default the one beside the program
    // (<program's folder>/servidor-novo). It is taken only while the server
    // program and the install's options are those it was made with; else,
    // or when there is none, the installer runs as before.
    QString freshCopy;
    static QString defaultFreshCopy();
    // Makes the fresh data folder in `folder` (the build's step): the
    // installer's run, with no password of anyone's, under another name
    // until it is whole and on the disk. False, with lastError, when it
    // could not be made.
    bool makeFreshCopy(const QString& folder);

    // The server program (mariadbd) and the data-folder creator; empty when
    // not installed.
    static QString serverProgram();
    static QString installProgram();

    // Whether a server answers on the port of 127.0.0.1 (a refused log-in
    // counts as answering).
    bool answers(int timeoutSeconds = 1) const;

    // Starts the server when none answers: creates the data folder when
    // missing, starts the server detached and waits until it answers. A
    // server this folder started listening otherwise than its role asks is
    // stopped and started again.
    bool ensureRunning();
    // Makes the data folder as a first start would (the installer's run),
    // with a random password for root that the server's next start puts in
    // force before it takes a connection: no other user of the machine ever
    // finds root open. The password is kept in rootPasswordFile(). The
    // folder is made under another name, flushed to the disk whole and only
    // then named as the data folder: an install stopped half-way is never
    // taken for one. A folder that already holds data is left as it is.
    bool createDataFolder();
    // Begins the install of a folder that holds no data on a thread of its
    // own, when no server answers on the port and the port is not kept by
    // another process: the program's first start goes on building its
    // windows meanwhile, and its start of the server (createDataFolder,
    // ensureRunning) waits for this install instead of making another.
    // False when none was begun.
    bool installInBackground();
    // The file that keeps root's password on this machine, readable by the
    // user that runs the program alone (mode 0600), and the password in it:
    // empty for a data folder made before root got one of its own.
    QString rootPasswordFile() const;
    QString rootPassword() const;
    // Gives root a password of its own when the folder has none yet (a data
    // folder of an older version): root logs in with `currentPassword` (its
    // password until now, empty when it had none), the new one is kept in
    // the file first and then put in force. True when root has its own.
    bool ensureRootPassword(const QString& currentPassword);
    // A port whose server another process keeps (a shared server of the
    // run, such as the tests' own): ensureRunning never starts a second one
    // there, it only reports that the server does not answer.
    static void reservePort(unsigned port);
    // Orderly shutdown of a server this folder started (by its pid file).
    bool stop(int waitSeconds = 30);
    // The process id in the pid file, 0 when none.
    qint64 pid() const;

    // The account through which the shop's other machines reach this server
    // (the server role): `zivara`@`%` with the database password and every
    // right on the named databases, none elsewhere. Root is never opened to
    // the network: root and anonymous accounts of any other host that need
    // no password are dropped. Without a password no network account is
    // left, and workstations are refused. `rootPassword` logs in here.
    bool openToWorkstations(const QString& rootPassword, const QString& password, const QStringList& databases);
    static QString workstationUser() { return QStringLiteral("zivara"); }
    // The stems of the names of the program's work accounts: the SQL
    // console's and the one a restore loads an archive on. Each use makes an
    // account of its own, named by the stem and the server's id of the
    // session that made it, for as long as it lasts (WorkAccount).
    static QString consoleUserStem() { return QStringLiteral("zivara_sql"); }
    static QString restoreUserStem() { return QStringLiteral("zivara_restaura"); }
    // Closes the accounts at every start: every root account of another
    // host than localhost, 127.0.0.1 and ::1 (the host name the install
    // added among them), every anonymous account and the work accounts that
    // no running session keeps (console, restore) are dropped, and those
    // three take `password` when it is not empty. Root logs in with the
    // password, or without one when it has none yet.
    bool secureAccounts(const QString& password);
    // Gives root's accounts of this machine the password.
    bool setRootPassword(const QString& rootPassword, const QString& password);

    const QString& lastError() const { return lastError_; }

private:
    // Starts the server; `readyNotice` (when not empty) is the address its
    // start notices go to, `started` gets its process id.
    bool startDetached(const QString& readyNotice, qint64* started);
    QString bindFile() const;
    // The install itself (createDataFolder without waiting for one begun in
    // the background).
    bool makeDataFolder();
    // The installer's run into `data`, its scratch files in `scratch`.
    bool runInstaller(const QString& data, const QString& scratch, const QString& workingFolder);
    // The fresh copy put in `staging`, when there is one made for this
    // server and these options; false (and nothing left) otherwise.
    // False when there is no copy for this server or it failed (then
    // `failure` says what failed, in which folder).
    bool copyFreshFolder(const QString& staging, QString& failure) const;
    // What a fresh copy was made for: the server program and the options.
    QByteArray freshCopyStamp() const;
    // The statements the first start runs before it takes a connection.
    QString firstStartFile() const;

    QString folder_;
    unsigned port_;
    QString lastError_;
};

// An account of the program's own for one piece of work (the SQL console,
// a restore's load): a random password, `rights` on the named databases
// alone and nothing on the server (no global right, no other database).
// Made through `admin`, an account that may grant, for the hosts this
// machine reaches that server from (any host for a server of another
// machine), and dropped by drop() or the destructor. Its name is the stem
// and the server's id of `admin`'s session, whose named lock `admin` holds
// while the account lasts: uses of the same kind on other sessions (another
// workstation's console, a restore of its own) each have theirs, and the
// accounts of sessions that ended without dropping theirs go at the next
// one's creation.
class WorkAccount {
public:
    WorkAccount(Connection& admin, QString stem);
    ~WorkAccount();
    WorkAccount(const WorkAccount&) = delete;
    WorkAccount& operator=(const WorkAccount&) = delete;

    // The rights of the SQL console: the tables' rows and definitions, but
    // no trigger, routine, event or view, which would run as an account
    // that is gone once the console closes.
    static QString consoleRights()
    {
        return QStringLiteral("SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, CREATE TEMPORARY TABLES, "
                              "LOCK TABLES, SHOW VIEW");
    }
    // The rights of a restore's load: the rows of a table the restore made
    // beforehand, and nothing more.
    static QString loadRights() { return QStringLiteral("SELECT, INSERT"); }

    // Makes the account (again when it exists) with `password`, a random
    // one when empty. False with lastError() set when `admin` may not.
    bool create(const QStringList& databases, const QString& rights, const QString& password = {});
    static QString randomPassword();
    // Drops the account and frees its name.
    void drop();
    // Drops the accounts of `stem` (the older versions' one of the bare
    // stem too) whose session's lock no running session holds.
    static void dropLeft(Connection& admin, const QString& stem);
    // Points `session` at the account, on `database`.
    void applyTo(Connection& session, const QString& database) const;
    const QString& user() const { return user_; }
    const QString& lastError() const { return lastError_; }

private:
    Connection& admin_;
    QString stem_;
    QString user_;  // stem_ and the session's id, while the name is held
    QString password_;
    QStringList accounts_;  // 'user'@'host' of each host, once made
    QString lastError_;
};

} // namespace db
