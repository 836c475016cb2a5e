#pragma once
// A statement prepared once on a session and run with its values bound to
// its placeholders: no value is ever spliced into the text, so whatever a
// value holds, the server takes it as a value.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

struct st_mysql_stmt;

namespace db {

class Connection;

// One value for a placeholder: NULL, a text in the session's character set
// (utf8mb4), or bytes the server takes as they are.
struct BoundValue {
    enum Kind { Null, Text, Bytes } kind = Null;
    QByteArray bytes;
};

class BoundStatement {
public:
    explicit BoundStatement(Connection& connection);
    ~BoundStatement();
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    // Prepares `sql` (its values written as "?"); the statement before is
    // dropped. False with error() set when the server refuses it.
    bool prepare(const QString& sql);
    int parameterCount() const;
    // Runs the prepared statement with `values`, one per placeholder in
    // order. A value of `longValueBytes` or more goes to the server in
    // pieces before the run, so that only the value itself, not the whole
    // row, has to fit in one of the server's packets.
    bool execute(const std::vector<BoundValue>& values);
    std::uint64_t affectedRows() const { return affected_; }
    const QString& error() const { return error_; }
    int errorNumber() const { return errorNumber_; }

    static constexpr qsizetype longValueBytes = qsizetype(1) << 20;

private:
    void close();
    bool fail();

    Connection& connection_;
    st_mysql_stmt* stmt_ = nullptr;
    std::uint64_t affected_ = 0;
    QString error_;
    int errorNumber_ = 0;
};

} // namespace db
