#pragma once
// Logical dumps of single tables and their zip archives: the backup writes
// one archive per table holding "<table>.sql"; the restore loads such a dump
// back into a database without touching the table until it has loaded.
#include "admin/backup/dumpreader.h"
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

// How reading an archive ended.
enum class DumpRead { Read, Damaged, Refused, Failed };
// Reads the dump of `table` out of the archive `path` statement by
// statement, each read and checked before `load` (when given) runs it: the
// archive must hold the one entry `<table>.sql`, no larger than the limit
// (as it says and as it reads). Damaged: the file is no readable zip or
// dump; Refused: it holds something a dump does not; Failed: `load` failed
// (and set `error`). A refusal's `error` names the file and, for a
// statement, its line.
DumpRead readDump(const QString& path, const QString& table, const DumpReader::Take& load, QString& error);
// Whether the archive holds a dump of `table` and nothing else.
DumpRead checkArchive(const QString& path, const QString& table, QString& error);
// Loads the archive's dump into the database of `connection`, checking each
// statement before it runs. Stops at the first refusal or failure.
bool loadArchive(db::Connection& connection, const QString& path, const QString& table, QString& error);
// Whether a dump in memory holds a dump of `table` and nothing else (`name`
// stands for the file in `error`).
bool checkDump(const QByteArray& dump, const QString& table, QString& error, const QString& name = QStringLiteral("dump"));
// The whole entry `<table>.sql` of an archive, unchecked, within the
// limit (for a look at it; the restore never holds a dump whole).
bool readArchive(const QString& path, const QString& table, QByteArray& dump, QString& error);

// A session on the same server and account as `source`, on `database`.
void copyAccount(const db::Connection& source, db::Connection& target, const QString& database);

} // namespace admin::internal
