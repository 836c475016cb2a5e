#pragma once
// A session that reads every table as it stood at one moment (a consistent
// snapshot) while the tills go on writing: a backup or a recount reads all
// its tables through one, so a document posted meanwhile is in it whole or
// not at all.
#include "platform/db/connection.h"
#include <QByteArray>
#include <QString>
#include <functional>

namespace db {

class Snapshot {
public:
    // A session on the server and account of `like`, on `database`.
    Snapshot(const Connection& like, const QString& database);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    // Starts the snapshot; everything read after it reads that moment.
    bool open();
    const QString& lastError() const { return error_; }
    // The session itself, for statements of the caller's own (they read
    // the snapshot too).
    Connection& session() { return session_; }

    // Runs `select` and hands its rows on as SQL value lists "(v1,v2),(..)",
    // a batch at a time (at most 500 rows or about 512 KB): numbers as they
    // are, binary values in hexadecimal, texts quoted by the client library,
    // NULL as NULL. False when the select or a batch fails.
    bool readRows(const QString& select, const std::function<bool(const QByteArray& rows)>& batch);
    // The rows the last readRows handed on.
    qint64 rowsRead() const { return rowsRead_; }
    // Copies the rows of `select` into `target`, a table whose columns match
    // the select's, by inserts on `writer`.
    bool copyInto(const QString& select, Connection& writer, const QString& target);

private:
    Connection session_;
    QString error_;
    qint64 rowsRead_ = 0;
};

} // namespace db
