#include "platform/db/preparedread.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/statementkind.h"
#include <atomic>

namespace db {

namespace {
// The server's error for a prepared statement the session does not hold.
constexpr int kUnknownPrepared = 1243;

// Whether the failure just met was the session's refusal of the read, not
// a session lost, a transaction undone or a wait that ran out.
bool refuses(const Connection& c)
{
    constexpr int kLockWaitTimeout = 1205, kInterrupted = 1317;
    const int n = c.lastErrorNumber();
    return !c.transactionLost() && !c.lastErrorIsLostServer() && n != kLockWaitTimeout && n != kDeadlockNumber && n != kInterrupted;
}
} // namespace

PreparedRead::PreparedRead(QString text) : text_(std::move(text))
{
    static std::atomic<int> made{0};
    name_ = kPreparedReadPrefix + QString::number(++made);
    values_ = int(text_.count(u'?'));
    // Only a read is prepared: what a session's "execute" of it does is
    // told from the name alone (sent again on a new session, as a read is).
    if (statementKind(text_) != StatementKind::Read)
        values_ = -1;
}

QString PreparedRead::plain(const QStringList& values) const { return withValues(text_, values); }

bool PreparedRead::prepareOn(Connection& c)
{
    // A transaction lost with its session is ended by its caller first: a
    // session made here would write the rest of it alone.
    if (c.transactionLost() || (!c.connected() && !c.connect()))
        return false;
    if (preparedOn_ == c.sessionNumber() && preparedIn_ == c.database)
        return true;
    if (refusedOn_ == c.sessionNumber())
        return false;
    if (!c.execute(QStringLiteral("prepare ") + name_ + QStringLiteral(" from ") + quote(text_)).ok) {
        if (refuses(c))
            refusedOn_ = c.sessionNumber();
        return false;
    }
    preparedOn_ = c.sessionNumber();
    preparedIn_ = c.database;
    return true;
}

bool PreparedRead::tryOpen(Query& q, Connection& c, const QStringList& values)
{
    q.close();
    if (values.size() != values_ || !prepareOn(c))
        return false;
    q.setConnection(&c);
    QString sql = QStringLiteral("execute ") + name_;
    for (qsizetype i = 0; i < values.size(); ++i) {
        sql.append(i == 0 ? QStringLiteral(" using ") : QStringLiteral(","));
        appendQuoted(sql, values[i]);
    }
    q.sql = std::move(sql);
    if (q.open())
        return true;
    // The session was lost or forgot it: given again at the next read. One
    // that refuses to run it with these values is not asked again.
    preparedOn_ = 0;
    if (refuses(c) && c.lastErrorNumber() != kUnknownPrepared)
        refusedOn_ = c.sessionNumber();
    q.close();
    return false;
}

} // namespace db
