#pragma once
// The server's named locks, for things a session makes for a while on a
// server the shop's machines share (a scratch database, a work account): the
// session holds the lock of what it made while it is in use, and the server
// frees the lock with the session, so that what a session left when its
// machine died is known by its free lock and goes at another session's next
// use, while what a running session uses stays.
#include <QString>

class QRegularExpression;

namespace db {

class Connection;

// Takes the lock `name` when no session holds it. A lock this session holds
// already is not taken again: the server would count it twice and hand over
// what it keeps at the first release.
bool takeNamedLock(Connection& session, const QString& name);
void releaseNamedLock(Connection& session, const QString& name);
// The server's id of the session (unique among the sessions it runs), empty
// when it was not reached: it names what the session makes for itself.
QString sessionId(Connection& session);
// The lock that keeps a database of that kind: "zivara." and its name.
QString databaseLock(const QString& database);
// Drops every database whose name (in lower case) matches `name` and whose
// lock no session holds, each under its lock for the moment of its drop;
// the session's own are kept.
void dropLeftDatabases(Connection& session, const QRegularExpression& name);

} // namespace db
