#include "data/joinedtransaction.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shell/hub/dazivid.h"

namespace data::internal {

namespace {
constexpr int kDeadlock = 1213;
constexpr int kLockWaitTimeout = 1205;
} // namespace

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
    return true;
}

void WriteStatements::fail(const QString& reason)
{
    if (ok())
        error_ = reason.isEmpty() ? QStringLiteral("falha") : reason;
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

bool inTransaction(db::Connection& connection)
{
    db::Query q(&connection);
    return q.open(QStringLiteral("select @@in_transaction")) && !q.isEmpty() && q.field(0).asInteger() != 0;
}

bool runWrite(TGenericoDb& dm, const QString& auditOperation, const std::function<void(WriteStatements&)>& body)
{
    shell::TFormDazivid& hub = dm.hub();
    db::Connection& connection = hub.ZivaraRede;
    dm.lastWriteError.clear();

    if (inTransaction(connection)) {
        WriteStatements w(connection);
        body(w);
        dm.lastWriteError = w.error();
        return w.ok();
    }

    QString error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connection.execute(QStringLiteral("start transaction")).ok) {
            error = QStringLiteral("start transaction\r\n") + connection.lastErrorText();
            break;
        }
        WriteStatements w(connection);
        try {
            body(w);
        } catch (...) {
            connection.execute(QStringLiteral("rollback"));
            throw;
        }
        if (w.ok() && connection.execute(QStringLiteral("commit")).ok)
            return true;
        error = w.ok() ? QStringLiteral("commit\r\n") + connection.lastErrorText() : w.error();
        const int number = w.ok() ? connection.lastErrorNumber() : w.errorNumber();
        connection.execute(QStringLiteral("rollback"));
        if (number != kDeadlock && number != kLockWaitTimeout)
            break;
    }
    dm.lastWriteError = error;
    hub.WriteAuditLog(auditOperation, error);
    return false;
}

} // namespace data::internal
