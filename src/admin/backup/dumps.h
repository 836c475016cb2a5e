#pragma once
// Logical dumps of single tables and their zip archives: the backup writes
// one archive per table holding "<table>.sql"; the restore loads such a dump
// back into a database without touching the table until it has loaded.
#include "platform/db/connection.h"
#include "platform/db/snapshot.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace admin::internal {

// The dump of one table of `database` on the server of `source` (its host,
// port and account): DROP/CREATE and INSERT statements. Made by mariadb-dump
// when it is installed (the account passed in a private options file), else
// by the program's own select. Both read one consistent snapshot. False with
// `error` set when the table cannot be dumped.
bool dumpTable(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
               QString& error);
// The program's own dump (used when mariadb-dump is missing, and by tests).
bool dumpTableBySelect(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
                       QString& error);
// The dump of `database`.`table` as `snapshot` holds it (the dump names the
// table alone): a backup reads all its tables of a server through one
// snapshot, so a sale posted meanwhile is in it whole or not at all.
bool dumpFromSnapshot(db::Snapshot& snapshot, const QString& database, const QString& table, QByteArray& dump,
                      QString& error);
// Whether mariadb-dump serves (may be switched off by tests).
bool& useDumpProgram();

// Writes `dump` as the only entry `<table>.sql` of the zip `path`: the archive
// is written under a temporary name in the same folder and renamed over
// `path` when complete, so a failed or killed run leaves no partial archive.
bool writeArchive(const QString& path, const QString& table, const QByteArray& dump, QString& error);
// The dump held by an archive (its first ".sql" entry); false when the file
// cannot be read as a zip or holds no dump.
bool readArchive(const QString& path, QByteArray& dump, QString& error);

// The statements of a dump, split at the semicolons outside quotes and
// comments; comment lines are left out.
QStringList splitStatements(const QByteArray& dump);
// Whether `dump` holds only what a dump of `table` holds: comments, SET of
// session variables, DROP TABLE IF EXISTS, CREATE TABLE, LOCK and UNLOCK
// TABLES, ALTER TABLE ... KEYS and INSERT INTO with plain values, each on
// `table` named alone. Anything else (USE, DROP DATABASE, GRANT, a table of
// another database, a function in a value ...) refuses the dump, `error`
// saying which statement.
bool checkDump(const QByteArray& dump, const QString& table, QString& error);
// Runs every statement of `dump` on `connection` (its default database is
// where unqualified tables go). Stops at the first failure.
bool loadDump(db::Connection& connection, const QByteArray& dump, QString& error);

// A session on the same server and account as `source`, on `database`.
void copyAccount(const db::Connection& source, db::Connection& target, const QString& database);

} // namespace admin::internal
