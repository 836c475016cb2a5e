#pragma once
#include "platform/db/writeanswer.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct st_mysql;

namespace db {

// The server's error of a deadlock's victim, whose transaction it undid.
inline constexpr int kDeadlockNumber = 1213;

// Outcome of one statement.
struct ExecResult {
    bool ok = false;
    std::uint64_t affectedRows = 0;
    std::uint64_t insertId = 0;
};

// One session with a MariaDB server. Every session talks utf8mb4 and runs
// with sql_mode NO_ENGINE_SUBSTITUTION. A statement that finds the
// connection lost reconnects once; it is sent again only when it is a read
// outside a transaction. A write may have reached the server before the
// connection broke, so it fails with the lost-connection error and the
// caller's own failure handling decides. A transaction dies with its
// session (the server rolls it back): every later statement of it fails
// until the caller ends it with "rollback" (which then succeeds) or
// "commit" (which fails), so no part of it is written on the new session;
// a begin fails too (it would have committed the lost one), so that a write
// nested in the caller's transaction starts no transaction of its own. A
// statement outside a transaction that the server chose as a deadlock's
// victim (and undid whole) is sent again, twice at most.
class Connection {
public:
    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }

    QString host;
    unsigned port = 3306;
    QString database;
    QString user = QStringLiteral("root");
    QString password;
    unsigned connectTimeoutSeconds = 5;
    // How long a read or a write of the session waits on the server before
    // it fails as a lost server; 0: as long as the link holds.
    unsigned readTimeoutSeconds = 0;

    bool connect();
    // Connects; when the database does not exist yet it is created first.
    bool connectCreatingDatabase();
    void disconnect();
    bool connected() const { return handle_ != nullptr; }
    // Tells the server sessions of this connection apart: a new number for
    // each session made (what a session holds, such as a prepared read, is
    // gone with it).
    std::uint64_t sessionNumber() const { return sessionNumber_; }

    // Runs one statement that returns no rows.
    ExecResult execute(const QString& sql);

    int lastErrorNumber() const { return lastErrorNumber_; }
    const QString& lastErrorText() const { return lastErrorText_; }
    // The session was lost inside a transaction that its caller has not
    // ended yet: the transaction is still open as far as the caller is
    // concerned (and every statement of it fails).
    bool transactionLost() const { return transactionLost_; }
    // The last error says the server could not be reached or the session
    // was lost (as opposed to a statement the server refused).
    bool lastErrorIsLostServer() const { return isLostServerError(lastErrorNumber_); }
    static bool isLostServerError(int number);
    // Whether a write that failed with `number` was refused alone, the
    // transaction going on without it: a table or column not there, a value
    // the table does not take. Any other failure may have undone more (a
    // wait that ran out, where the server may undo the transaction for it).
    static bool failsOnlyItself(int number);

    // Called whenever a statement or a connect of any connection fails
    // because the server is away; the program shows its notice from here.
    static void setLostServerHandler(std::function<void(Connection&)> handler);
    // Called with every statement any connection sends (for measuring and
    // for checking what a routine asks the server); none when empty. Set it
    // while no other thread sends statements.
    static void setStatementObserver(std::function<void(const Connection&, const QString&)> observer);
    // Whether this session's statements go to the observer as they are sent.
    // A session of a helper thread that works beside the others sends its
    // statements unobserved, and the thread that joins it hands them to the
    // observer afterwards (observe): the observer runs on one thread, and
    // may itself send statements.
    bool observed = true;
    static void observe(const Connection& connection, const QString& sql);
    // Reports a lost server found after the statement was sent (while its
    // rows were read) as the statement itself would.
    void noteLostServer() { reportLostServer(); }

    // The value between single quotes, escaped by the client library.
    QString quote(const QString& value) const;

    // Low level access for the query class.
    st_mysql* handle() const { return handle_; }
    bool runQuery(const QString& sql);       // mysql_real_query with one reconnect
    // Begins a transaction outside one: "start transaction" is sent and its
    // answer read by the session's next statement, before that is sent (the
    // caller lays out its first statement meanwhile). A begin the server
    // refuses fails that statement; one whose session was lost before it was
    // answered is begun again on a new session, as a begin that meets a lost
    // session is. False when it could not be sent (lastError says why).
    bool sendBegin();
    // A begin sent and not answered yet: the transaction is as good as open.
    bool beginPending() const { return beginPending_; }
    // Reads the answer of a begin sent and not answered yet (nothing when
    // there is none), as every statement does before it is sent: whoever
    // uses the handle itself calls it first. False when the begin failed:
    // the transaction is then lost (see transactionLost).
    bool settleBegin();

    // Takes a write of the open transaction and returns before it is sent:
    // the writes taken one after another go to the server together, in one
    // text (the session then takes several statements in one text; any
    // other text not surely one statement goes while it takes one a text,
    // and the server refuses a second statement in it as before), when the
    // session's next statement is sent, or settleWrite() is
    // called, or the session ends; the caller lays out what follows
    // meanwhile. The server runs them in their order and stops at the first
    // that fails: each answer lands in its `*into` (which must outlive it),
    // those after a failed one failed with it, as if never sent. A session
    // lost with them loses its transaction (see transactionLost). Outside a
    // transaction, and for what is not a write, the statement runs at once
    // as execute() runs it. False when it could not be taken or, run at
    // once, failed: `*into` then says why.
    bool sendWrite(const QString& sql, WriteAnswer* into);
    // Sends the writes taken and reads their answers, if there are any;
    // false when one failed.
    bool settleWrite();
    // Whether writes are taken and not sent yet.
    bool writesQueued() const { return !queued_.empty(); }
    // Commits the open transaction: the writes taken go with the commit, in
    // one text, and the server runs the commit only where each of them went
    // through (a write that stands alone aside). False when a write or the
    // commit failed (lastError says which); what the server changed of the
    // values written is told once it is committed.
    bool commit();
    // Both: what was sent ahead is answered (whoever uses the handle itself
    // calls it first). False when a begin failed.
    bool settle();
    void recordError();
    void setError(int number, const QString& text);

private:
    bool inTransaction() const;
    void reportLostServer();
    bool send(const QString& sql, bool deferred);
    // Sends the writes taken, in one text, and reads their answers.
    enum class QueuedSent { All, Failed, AloneFailed };
    QueuedSent sendQueued();
    // The writes taken are not sent: their answers say `why`.
    void dropQueuedWrites(const QString& why);
    // Whether the session reads a backslash in quotes as an escape.
    bool backslashEscapes() const;
    // Makes the server take several statements in one text (the session's
    // own joined writes) or one a text (any other); false (lastError says
    // why) when it could not be told.
    bool takesSeveral(bool several);
    // What follows a write that failed (lastError): a deadlock's victim, or
    // a transaction lost with its session, stands lost until its caller
    // ends it.
    void writeFailed();
    void holdChangedValues();
    // Reads the rest of a statement's answer (its affected rows and insert
    // value, rows it returned drained); false with the error recorded.
    bool readAnswer(std::uint64_t& affectedRows, std::uint64_t& insertId);
    // Reads one result of a statement (its rows drained): false when it
    // holds rows that could not be read.
    bool readResult(std::uint64_t& affectedRows, std::uint64_t& insertId);
    // The transaction stands lost until its caller ends it, its later
    // statements told `number` and `text`.
    void loseTransaction(int number, const QString& text);

    QString name_;
    st_mysql* handle_ = nullptr;
    std::uint64_t sessionNumber_ = 0;
    bool transactionLost_ = false;
    // What undid the lost transaction, told to its statements after it.
    int lostNumber_ = 0;
    QString lostText_;
    bool beginPending_ = false;
    // Whether the server takes several statements in one text from the
    // session now (a new session takes one).
    bool takesSeveral_ = false;
    // The writes taken and not sent yet, in their order.
    struct QueuedWrite {
        QByteArray text;
        WriteAnswer* answer;
    };
    std::vector<QueuedWrite> queued_;
    int lastErrorNumber_ = 0;
    QString lastErrorText_;
};

// Points `target` at the server and account of `source` (host, port, user
// and password), on `database`: a session of its own beside it.
void copyAccount(const Connection& source, Connection& target, const QString& database);

// The address as the client library needs it: "localhost" and an empty host
// go over TCP to this machine, so that the configured port is used. A host
// may carry its own port ("10.0.0.5:3307").
QString tcpHost(const QString& host);
unsigned hostPort(const QString& host, unsigned defaultPort);

} // namespace db
