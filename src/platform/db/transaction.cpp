#include "platform/db/transaction.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include <QDebug>
#include <QJsonValue>
#include <mysql.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace db {

namespace {
// Whether the session has a transaction open, from the status the server
// sent with its last answer: no statement is sent for it.
bool transactionOpen(db::Connection& connection)
{
    // One lost with its session stays open until its caller ends it: a
    // nested write joins it (and fails with it).
    if (connection.transactionLost())
        return true;
    st_mysql* handle = connection.handle();
    unsigned int status = 0;
    if (!handle || mariadb_get_infov(handle, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0)
        return false;
    return (status & SERVER_STATUS_IN_TRANS) != 0 || (status & SERVER_STATUS_AUTOCOMMIT) == 0;
}

// "insert into t (a,b)" and "(1,2)" of an insert statement of one row.
bool splitInsert(const QString& sql, QStringView& head, QStringView& tuple)
{
    const qsizetype close = sql.indexOf(u')');
    if (close < 0)
        return false;
    QStringView rest = QStringView(sql).mid(close + 1).trimmed();
    if (!rest.startsWith(u"values"_s, Qt::CaseInsensitive))
        return false;
    head = QStringView(sql).left(close + 1);
    tuple = rest.mid(6).trimmed();
    return tuple.startsWith(u'(') && tuple.endsWith(u')');
}
} // namespace

// ============================================================ statements

QString sqlValue(const QJsonValue& v)
{
    if (v.isNull() || v.isUndefined())
        return u"null"_s;
    if (v.isDouble())
        return db::sqlNumber(v.toDouble());
    return db::quote(v.toString());
}

namespace {
// "insert into t (a,b)" and "(1,2)" of one row, each made once.
// The texts are written over in place: a run of rows keeps their buffers.
// Each value is read where the row holds it, never copied out first.
void insertParts(const QString& table, const RowValues& row, QString& head, QString& tuple)
{
    head.truncate(0);
    head.reserve(table.size() + row.size() * 16 + 16);
    head += u"insert into "_s;
    head += table;
    head += u" ("_s;
    tuple.truncate(0);
    tuple.reserve(row.size() * 12 + 2);
    tuple += u'(';
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it != row.constBegin()) {
            head += u',';
            tuple += u',';
        }
        head += it.key();
        const QJsonValueConstRef v = it.value();
        switch (v.type()) {
        case QJsonValue::String: appendQuoted(tuple, v.toString()); break;
        case QJsonValue::Double: tuple += db::sqlNumber(v.toDouble()); break;
        case QJsonValue::Null:
        case QJsonValue::Undefined: tuple += u"null"_s; break;
        default: tuple += sqlValue(QJsonValue(v)); break;
        }
    }
    head += u')';
    tuple += u')';
}
} // namespace

QString insertSql(const QString& table, const RowValues& row)
{
    QString head, tuple;
    insertParts(table, row, head, tuple);
    return head + u" values "_s + tuple;
}

bool WriteStatements::exec(const QString& sql)
{
    if (!ok())
        return false;
    const db::ExecResult r = connection_.execute(sql);
    if (!r.ok) {
        errorNumber_ = connection_.lastErrorNumber();
        error_ = sql + QStringLiteral("\r\n") + connection_.lastErrorText();
        if (error_.trimmed().isEmpty())
            error_ = sql;
        return false;
    }
    affected_ = r.affectedRows;
    insertId_ = r.insertId;
    return true;
}

namespace {
// The inserts of a run of rows joined: the rows of one head in one
// statement, sent when a row of another head comes or the run ends.
class InsertJoin {
public:
    explicit InsertJoin(WriteStatements& w) : w_(w) {}
    bool add(QStringView head, QStringView tuple)
    {
        if (!statement_.isEmpty() && head == head_) {
            statement_ += u',';
            statement_ += tuple;
            return true;
        }
        if (!send())
            return false;
        head_ = head.toString();
        statement_ = head_;
        statement_ += u" values "_s;
        statement_ += tuple;
        return true;
    }
    bool send()
    {
        const bool sent = statement_.isEmpty() || w_.exec(statement_);
        statement_.clear();
        return sent;
    }

private:
    WriteStatements& w_;
    QString statement_, head_;
};
} // namespace

bool WriteStatements::execInserts(const QStringList& inserts)
{
    InsertJoin join(*this);
    for (const QString& sql : inserts) {
        QStringView head, tuple;
        if (splitInsert(sql, head, tuple) ? !join.add(head, tuple) : !join.send() || !exec(sql))
            return false;
    }
    return join.send();
}

bool WriteStatements::insertRows(const QString& table, const std::vector<RowValues>& rows)
{
    InsertJoin join(*this);
    QString head, tuple;
    for (const RowValues& r : rows) {
        insertParts(table, r, head, tuple);
        if (!join.add(head, tuple))
            return false;
    }
    return join.send();
}

void WriteStatements::fail(const QString& reason)
{
    if (ok())
        error_ = reason.isEmpty() ? QStringLiteral("falha") : reason;
}

// ============================================================ transaction

WriteTransaction::WriteTransaction(db::Connection& connection) : connection_(connection), statements_(connection)
{
    if (transactionOpen(connection_)) {
        joined_ = true;
        return;
    }
    if (connection_.execute(u"start transaction"_s).ok) {
        begun_ = true;
        return;
    }
    errorNumber_ = connection_.lastErrorNumber();
    error_ = u"start transaction\r\n"_s + connection_.lastErrorText();
    statements_.fail(error_);
}

WriteTransaction::~WriteTransaction() { rollback(); }

bool WriteTransaction::open(db::Connection& connection) { return transactionOpen(connection); }

bool WriteTransaction::commit()
{
    if (joined_) {
        error_ = statements_.error();
        errorNumber_ = statements_.errorNumber();
        return statements_.ok();
    }
    if (!begun_)
        return false;
    if (statements_.ok()) {
        if (connection_.execute(u"commit"_s).ok) {
            begun_ = false;
            return true;
        }
        errorNumber_ = connection_.lastErrorNumber();
        error_ = u"commit\r\n"_s + connection_.lastErrorText();
    } else {
        errorNumber_ = statements_.errorNumber();
        error_ = statements_.error();
    }
    rollback();
    return false;
}

void WriteTransaction::rollback()
{
    if (!begun_)
        return;
    begun_ = false;
    if (!connection_.execute(u"rollback"_s).ok)
        qWarning().noquote() << "rollback:" << connection_.lastErrorText();
}

bool isPlainTableName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

} // namespace db
