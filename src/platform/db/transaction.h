#pragma once
// One write on one connection: its statements, which stop at the first that
// fails, and the transaction around them. Every transaction the program opens
// is one of these (the data module's run() adds the retry and the audit).
#include "platform/db/writeanswer.h"
#include <QJsonObject>
#include <deque>
#include <utility>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace db {

class Connection;

// One row to insert: column -> value (text, number, or null).
using RowValues = QJsonObject;

// The statements of one write. A statement that fails is kept as the write's
// error and every later statement is skipped, so the body may run its
// statements one after the other without checking each.
class WriteStatements {
public:
    explicit WriteStatements(db::Connection& connection) : connection_(connection) {}
    ~WriteStatements();
    WriteStatements(const WriteStatements&) = delete;
    WriteStatements& operator=(const WriteStatements&) = delete;
    // Runs a write: false when it failed, or a write before it did (then
    // nothing is sent).
    bool exec(const QString& sql);
    // Sends a write whose answer the caller does not wait for: inside a
    // transaction it goes with the writes sent so, in one text to the
    // server, when the next statement is sent or something below asks for
    // an answer (ok(), error(), the commit), so that the caller lays out
    // what follows meanwhile. The server runs them in their order and stops
    // at the first that fails. `insertId` (where given) takes the
    // auto-increment value it inserted as soon as the answer is read. False
    // when a write before it is known to have failed (nothing is sent) or it
    // could not be sent; that it failed on the server is told by ok() and
    // what follows. Nothing that depends on its success may be done before
    // ok() is asked.
    bool send(const QString& sql, std::uint64_t* insertId = nullptr);
    // The rows in one insert (in their order, so their recnos follow it);
    // rows with other columns than the first go in statements of their own.
    bool insertRows(const QString& table, const std::vector<RowValues>& rows);
    // The same sent ahead of their answers, as send() sends.
    bool sendRows(const QString& table, const std::vector<RowValues>& rows);
    // Insert statements of one table and column list ("insert into t (..)
    // values (..)") sent as one statement; nothing when the list is empty.
    bool execInserts(const QStringList& inserts);
    std::uint64_t affectedRows() const
    {
        settle();
        return affected_;
    }
    // The auto-increment value the last statement inserted (0: none).
    std::uint64_t insertId() const
    {
        settle();
        return insertId_;
    }
    bool ok() const
    {
        settle();
        return error_.isEmpty();
    }
    const QString& error() const
    {
        settle();
        return error_;
    }
    // Whether a write is known to have failed, without sending those taken
    // to go together for their answers.
    bool failedSoFar() const;
    // Marks the write as failed for a reason found by the body itself (with
    // the server's error number where a statement of it failed, so that a
    // deadlock or a wait that ran out is run again).
    void fail(const QString& reason, int number = 0);
    int errorNumber() const
    {
        settle();
        return errorNumber_;
    }
    db::Connection& connection() const { return connection_; }

private:
    // The answers of the writes sent ahead, taken in.
    void settle() const;

    db::Connection& connection_;
    mutable QString error_;
    mutable int errorNumber_ = 0;
    mutable std::uint64_t affected_ = 0;
    mutable std::uint64_t insertId_ = 0;
    // The writes sent ahead, each with its answer (where the session puts
    // it: they stay where they are until they are taken in).
    mutable std::deque<std::pair<QString, WriteAnswer>> sent_;
};

// Whether a table name handed in by a caller is a plain name (letters,
// digits, underscores), fit to be written into a statement.
bool isPlainTableName(const QString& name);

// A value as a statement writes it: null, a number, or quoted text.
QString sqlValue(const QJsonValue& value);
// "insert into table (columns) values (values)" of one row.
QString insertSql(const QString& table, const RowValues& row);

// One transaction on one connection: begun by the constructor (or joined,
// when the connection already has one open: nothing is then committed or
// rolled back here), committed by commit(), rolled back when it leaves
// scope uncommitted. Whether a transaction is open is the client's own
// knowledge of the session, asked of no server.
class WriteTransaction {
public:
    explicit WriteTransaction(db::Connection& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Whether the transaction was begun here or joined; false when the begin
    // failed (error() says why).
    bool active() const { return begun_ || joined_; }
    bool joined() const { return joined_; }
    WriteStatements& statements() { return statements_; }
    // Commits a transaction begun here when its statements all succeeded;
    // otherwise (or when the commit fails) rolls it back. Joined: only
    // reports whether the statements succeeded.
    bool commit();
    // Rolls back now (nothing when joined or already ended).
    void rollback();
    // Whether the connection's session has a transaction open, as the client
    // knows it from the server's last answer (no statement is sent).
    static bool open(db::Connection& connection);
    const QString& error() const { return error_; }
    int errorNumber() const { return errorNumber_; }


private:
    db::Connection& connection_;
    WriteStatements statements_;
    bool begun_ = false;
    bool joined_ = false;
    QString error_;
    int errorNumber_ = 0;
};

} // namespace db
