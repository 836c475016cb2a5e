#include "platform/db/transaction.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include <QDebug>
#include <algorithm>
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
    if (connection.transactionLost() || connection.beginPending())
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
// A row's values as its insert lists them, "(1,'a',null)", into `tuple`
// (written over in place, so that a run of rows keeps its buffer), and its
// columns into `columns`; whether `columns` held them already. Each value is
// read where the row holds it, never copied out first.
bool rowParts(const RowValues& row, std::vector<QString>& columns, QString& tuple)
{
    bool same = columns.size() == size_t(row.size());
    columns.resize(size_t(row.size()));
    tuple.truncate(0);
    tuple.reserve(row.size() * 16 + 2);
    tuple += u'(';
    size_t i = 0;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it, ++i) {
        if (i > 0)
            tuple += u',';
        QString column = it.key();
        same = same && column == columns[i];
        columns[i] = std::move(column);
        const QJsonValueConstRef v = it.value();
        switch (v.type()) {
        case QJsonValue::String: appendQuoted(tuple, v.toString()); break;
        case QJsonValue::Double: tuple += db::sqlNumber(v.toDouble()); break;
        case QJsonValue::Null:
        case QJsonValue::Undefined: tuple += u"null"_s; break;
        default: tuple += sqlValue(QJsonValue(v)); break;
        }
    }
    tuple += u')';
    return same;
}

// "insert into t (a,b) values " of those columns.
QString insertHead(const QString& table, const std::vector<QString>& columns)
{
    QString head;
    head.reserve(table.size() + qsizetype(columns.size()) * 16 + 24);
    head += u"insert into "_s;
    head += table;
    head += u" ("_s;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            head += u',';
        head += columns[i];
    }
    head += u") values "_s;
    return head;
}
} // namespace

QString insertSql(const QString& table, const RowValues& row)
{
    std::vector<QString> columns;
    QString tuple;
    rowParts(row, columns, tuple);
    return insertHead(table, columns) + tuple;
}

WriteStatements::~WriteStatements() { settle(); }

void WriteStatements::settle() const
{
    if (sent_.empty())
        return;
    // Ours, with those sent after them by anyone (each answer where its
    // sender keeps it).
    connection_.settleWrite();
    for (const auto& [sql, answer] : sent_) {
        if (!error_.isEmpty())
            break;
        if (!answer.ok) {
            errorNumber_ = answer.errorNumber;
            error_ = sql + QStringLiteral("\r\n") + answer.errorText;
            if (error_.trimmed().isEmpty())
                error_ = sql;
            break;
        }
        affected_ = answer.affectedRows;
        insertId_ = answer.insertId;
    }
    sent_.clear();
}

bool WriteStatements::failedSoFar() const
{
    if (!connection_.writesQueued())
        return !ok();
    return !error_.isEmpty()
        || std::any_of(sent_.begin(), sent_.end(), [](const auto& s) { return s.second.failed(); });
}

bool WriteStatements::send(const QString& sql, std::uint64_t* insertId)
{
    // Answers the session already read (a statement between, a session
    // made again) are taken in first: nothing goes after a failed write.
    if (!sent_.empty() && !connection_.writesQueued())
        settle();
    if (!error_.isEmpty())
        return false;
    auto& [text, answer] = sent_.emplace_back(sql, WriteAnswer{.insertIdTo = insertId});
    // Taken to go with the others, or run at once (its answer is then
    // there already).
    const bool sent = connection_.sendWrite(text, &answer);
    if (!sent)
        settle();
    return sent;
}

bool WriteStatements::exec(const QString& sql) { return send(sql) && ok(); }

namespace {
// The inserts of a run of rows joined: the rows of one head in one
// statement, sent when a row of another head comes or the run ends.
class InsertJoin {
public:
    explicit InsertJoin(WriteStatements& w) : w_(w) {}
    // The row `tuple` joined to the statement begun where `sameHead` says
    // its head is that statement's; else that one is sent and the row begins
    // its own, after `head()` ("insert into t (a,b) values ").
    template <class Head>
    bool add(bool sameHead, const Head& head, QStringView tuple)
    {
        if (sameHead && !statement_.isEmpty()) {
            statement_ += u',';
            statement_ += tuple;
            return true;
        }
        if (!send())
            return false;
        statement_ = head();
        statement_ += tuple;
        return true;
    }
    bool send()
    {
        const bool sent = statement_.isEmpty() || w_.send(statement_);
        statement_.clear();
        return sent;
    }

private:
    WriteStatements& w_;
    QString statement_;
};
} // namespace

bool WriteStatements::execInserts(const QStringList& inserts)
{
    InsertJoin join(*this);
    QString joined;  // the head of the statement begun
    for (const QString& sql : inserts) {
        QStringView head, tuple;
        if (!splitInsert(sql, head, tuple)) {
            if (!join.send() || !send(sql))
                return false;
            continue;
        }
        const bool same = head == joined;
        if (!same)
            joined = head.toString();
        if (!join.add(same, [&] { return joined + u" values "_s; }, tuple))
            return false;
    }
    return join.send() && ok();
}

bool WriteStatements::sendRows(const QString& table, const std::vector<RowValues>& rows)
{
    // A row of the run's columns joins its statement, whose head is made
    // only when the columns change.
    InsertJoin join(*this);
    QString tuple;
    std::vector<QString> columns;
    for (const RowValues& r : rows) {
        const bool same = rowParts(r, columns, tuple);
        if (!join.add(same, [&] { return insertHead(table, columns); }, tuple))
            return false;
    }
    return join.send();
}

bool WriteStatements::insertRows(const QString& table, const std::vector<RowValues>& rows) { return sendRows(table, rows) && ok(); }

void WriteStatements::fail(const QString& reason, int number)
{
    if (!ok())
        return;
    error_ = reason.isEmpty() ? QStringLiteral("falha") : reason;
    errorNumber_ = number;
}

// ============================================================ transaction

WriteTransaction::WriteTransaction(db::Connection& connection) : connection_(connection), statements_(connection)
{
    if (transactionOpen(connection_)) {
        joined_ = true;
        return;
    }
    // Its answer is read with the first statement, which the body lays out
    // meanwhile.
    if (connection_.sendBegin()) {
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
    // The writes sent ahead go with the commit, in one text: the server
    // stops at the first that fails, before the commit.
    if (!statements_.failedSoFar()) {
        const bool committed = connection_.commit();
        const int number = connection_.lastErrorNumber();
        const QString text = connection_.lastErrorText();
        if (committed)
            begun_ = false;
        if (statements_.ok()) {
            if (committed)
                return true;
            errorNumber_ = number;
            error_ = u"commit\r\n"_s + text;
            rollback();
            return false;
        }
    }
    errorNumber_ = statements_.errorNumber();
    error_ = statements_.error();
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
