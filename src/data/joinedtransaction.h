#pragma once
// A write of several rows on the network database that is committed together
// or not at all, joining the caller's transaction when it has one open.
#include <QString>
#include <cstdint>
#include <functional>

namespace db {
class Connection;
}

namespace data {

class TGenericoDb;

namespace internal {

// The statements of one write. A statement that fails is kept as the write's
// error and every later statement is skipped, so the body may run its
// statements one after the other without checking each.
class WriteStatements {
public:
    explicit WriteStatements(db::Connection& connection) : connection_(connection) {}
    bool exec(const QString& sql);
    std::uint64_t affectedRows() const { return affected_; }
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    // Marks the write as failed for a reason found by the body itself.
    void fail(const QString& reason);
    int errorNumber() const { return errorNumber_; }
    db::Connection& connection() const { return connection_; }

private:
    db::Connection& connection_;
    QString error_;
    int errorNumber_ = 0;
    std::uint64_t affected_ = 0;
};

// Whether a table name handed in by a caller is a plain name (letters,
// digits, underscores), fit to be written into a statement.
bool isPlainTableName(const QString& name);

// Whether the connection's session has a transaction open.
bool inTransaction(db::Connection& connection);

// Runs `body` in one transaction on the network connection. Inside the
// caller's transaction it joins it: nothing is committed or rolled back here
// and a failure is only returned (and left in lastWriteError). Otherwise it
// begins its own, commits when the body succeeded and rolls back when not,
// tries once more after a deadlock, and writes the failure to the audit log
// (operation `auditOperation`) after the rollback.
bool runWrite(TGenericoDb& dm, const QString& auditOperation,
              const std::function<void(WriteStatements&)>& body);

} // namespace internal
} // namespace data
