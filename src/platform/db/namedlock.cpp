/*
 * Speaks to the server's named locks and session ids through SQL, and drops the databases that
 * ended sessions left. A drop goes ahead only while takeNamedLock() holds that database's lock,
 * and lock names are lowered first, so that two spellings of a name are one lock.
 */
#include "platform/db/namedlock.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include <QRegularExpression>
#include <QStringList>

namespace db {

bool takeNamedLock(Connection& session, const QString& name)
{
    const QString lock = session.quote(name.toLower());
    Query q(&session);
    // A lock in use, by this session too, gives 0 before get_lock() is tried; its time-out of 0
    // makes it answer at once instead of waiting.
    return q.open(QStringLiteral("select if(is_used_lock(") + lock + QStringLiteral(") is null,get_lock(") + lock
                  + QStringLiteral(",0),0)"))
        && !q.isEmpty() && q.field(0).asInteger() == 1;
}

void releaseNamedLock(Connection& session, const QString& name)
{
    session.execute(QStringLiteral("do release_lock(") + session.quote(name.toLower()) + QStringLiteral(")"));
}

QString sessionId(Connection& session)
{
    Query q(&session);
    if (!q.open(QStringLiteral("select connection_id()")) || q.isEmpty())
        return {};
    return q.field(0).asString();
}

QString databaseLock(const QString& database) { return QStringLiteral("zivara.") + database.toLower(); }

void dropLeftDatabases(Connection& session, const QRegularExpression& name)
{
    Query left(&session);
    left.open(QStringLiteral("select schema_name from information_schema.schemata"));
    QStringList found;
    for (left.first(); !left.eof(); left.next())
        if (const QString database = left.field(0).asString(); name.match(database.toLower()).hasMatch())
            found << database;
    // The names are gathered first, so that the list is closed before the drops go out on the same
    // session.
    left.close();
    for (const QString& database : std::as_const(found)) {
        if (!takeNamedLock(session, databaseLock(database)))
            continue;
        QString quoted = database;
        quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
        session.execute(QStringLiteral("drop database if exists `") + quoted + QLatin1Char('`'));
        releaseNamedLock(session, databaseLock(database));
    }
}

} // namespace db
