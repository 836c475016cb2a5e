/*
 * Reads tables inside one repeatable-read transaction and turns the rows into SQL value lists.
 * open() must succeed before the first read, since it starts the transaction that the destructor
 * rolls back. readRows streams a select, formats each value by its column type and passes the text
 * on in batches; copyInto is readRows with a batch that inserts through another connection.
 * Failures return false and leave their text in error_.
 */
#include "platform/db/snapshot.h"
#include <mysql.h>

namespace db {

namespace {

bool isNumeric(enum_field_types t)
{
    switch (t) {
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

bool isTemporal(enum_field_types t)
{
    switch (t) {
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIME:
        return true;
    default:
        return false;
    }
}

} // namespace

Snapshot::Snapshot(const Connection& like, const QString& database) : session_(QStringLiteral("Snapshot"))
{
    copyAccount(like, session_, database);
}

Snapshot::~Snapshot()
{
    if (session_.connected())
        session_.execute(QStringLiteral("rollback"));
}

bool Snapshot::open()
{
    // The isolation level comes first: it applies to transactions started later, and the server
    // honours "with consistent snapshot" only under repeatable read.
    if (session_.connect() && session_.execute(QStringLiteral("set session transaction isolation level repeatable read")).ok
        && session_.execute(QStringLiteral("start transaction with consistent snapshot")).ok)
        return true;
    error_ = session_.lastErrorText();
    return false;
}

bool Snapshot::readRows(const QString& select, const std::function<bool(const QByteArray& rows)>& batch)
{
    rowsRead_ = 0;
    MYSQL* m = session_.handle();
    if (!m) {
        error_ = QStringLiteral("sem conexão");
        return false;
    }
    const QByteArray sql = select.toUtf8();
    if (mysql_real_query(m, sql.constData(), sql.size()) != 0) {
        error_ = QString::fromUtf8(mysql_error(m));
        return false;
    }
    // Rows are streamed from the server, not held in memory. Until the last one is fetched this
    // session can run no other statement, so a batch must not use session().
    MYSQL_RES* result = mysql_use_result(m);
    if (!result) {
        error_ = QString::fromUtf8(mysql_error(m));
        return false;
    }
    const unsigned n = mysql_num_fields(result);
    MYSQL_FIELD* fields = mysql_fetch_fields(result);
    QByteArray rows;
    int count = 0;
    bool handed = true;
    // Once a batch returns false no other is handed on, but the loop still fetches the remaining
    // rows, which leaves the session usable.
    auto flush = [&] {
        if (count && handed)
            handed = batch(rows);
        rows.clear();
        count = 0;
    };
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* length = mysql_fetch_lengths(result);
        if (count)
            rows += ',';
        rows += '(';
        for (unsigned i = 0; i < n; ++i) {
            if (i)
                rows += ',';
            if (!row[i]) {
                rows += "NULL";
                continue;
            }
            const QByteArray raw(row[i], qsizetype(length[i]));
            if (isNumeric(fields[i].type)) {
                rows += raw;
            } else if (fields[i].charsetnr == 63 && !isTemporal(fields[i].type)) {
                // Character set 63 is binary, which dates and times report too, hence their
                // exclusion above. Bytes 01 AF become 0x01af; an empty value needs '' because a
                // bare 0x is no literal.
                rows += raw.isEmpty() ? QByteArray("''") : "0x" + raw.toHex();
            } else {
                QByteArray escaped(raw.size() * 2 + 1, Qt::Uninitialized);
                escaped.truncate(qsizetype(mysql_real_escape_string(m, escaped.data(), raw.constData(), raw.size())));
                rows += '\'' + escaped + '\'';
            }
        }
        rows += ')';
        ++rowsRead_;
        if (++count >= 500 || rows.size() > 512 * 1024)
            flush();
    }
    // A null row means either the end or a failure; only the error number tells them apart.
    const bool complete = mysql_errno(m) == 0;
    if (!complete)
        error_ = QString::fromUtf8(mysql_error(m));
    mysql_free_result(result);
    // The last partial batch goes out even after a failed read, so a false return can follow rows
    // already delivered.
    flush();
    // The text copyInto's batch took from the writer is kept; this one only fills an empty error.
    if (!handed && error_.isEmpty())
        error_ = QStringLiteral("cópia interrompida");
    return complete && handed;
}

bool Snapshot::copyInto(const QString& select, Connection& writer, const QString& target)
{
    const QString head = QStringLiteral("insert into ") + target + QStringLiteral(" values ");
    return readRows(select, [&](const QByteArray& rows) {
        if (writer.execute(head + QString::fromUtf8(rows)).ok)
            return true;
        error_ = writer.lastErrorText();
        return false;
    });
}

} // namespace db
