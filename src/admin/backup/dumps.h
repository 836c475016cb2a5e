#pragma once
// Logical dumps of single tables and their zip archives: the backup writes
// one archive per table holding "<table>.sql"; the restore reads the rows of
// such a dump back into a table made from the program's own definition,
// without touching the live table until they have loaded.
#include "admin/backup/dumpreader.h"
#include "admin/backup/dumprows.h"
#include "platform/db/connection.h"
#include "platform/db/snapshot.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace admin::internal {

// The dump of one table of `database` on the server of `source` (its host,
// port and account): DROP/CREATE and INSERT statements. Made by mariadb-dump
// when it is installed (the account passed in a private options file), else
// by the program's own select. Both read one consistent snapshot. False with
// `error` set when the table cannot be dumped.
bool dumpTable(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
               QString& error);
// Takes one table's dump of a run over several: `error` is empty when `dump`
// holds it, else says why there is none. False stops the run.
using TakeTableDump = std::function<bool(const QString& table, QByteArray& dump, const QString& error)>;
// The dumps of `tables` of `database`, each the bytes dumpTable gives for
// it, all read in one consistent snapshot: one mariadb-dump run whose output
// is cut at its marks between tables (else the program's own select through
// one snapshot). Each table goes to `take` once, in the order given, with
// its dump or its error (a table that is not there, or missing from the
// run's output, or whose part cannot be told apart). False when `take`
// stopped the run.
bool dumpTables(const db::Connection& source, const QString& database, const QStringList& tables,
                const TakeTableDump& take);
// The program's own dump (used when mariadb-dump is missing, and by tests).
bool dumpTableBySelect(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
                       QString& error);
// The dump of `database`.`table` as `snapshot` holds it (the dump names the
// table alone): a backup reads all its tables of a server through one
// snapshot, so a sale posted meanwhile is in it whole or not at all.
// `rowCount`, when given, gets the number of rows it holds.
bool dumpFromSnapshot(db::Snapshot& snapshot, const QString& database, const QString& table, QByteArray& dump,
                      QString& error, qint64* rowCount = nullptr);
// Whether mariadb-dump serves (may be switched off by tests).
bool& useDumpProgram();

// Writes `dump` as the only entry `<table>.sql` of the zip `path`: the archive
// is written under a temporary name in the same folder and renamed over
// `path` when complete, so a failed or killed run leaves no partial archive.
// `made`, when valid, is the moment of the backup, written into the archive
// itself (its comment), which a copy of the file keeps whatever file dates
// the copy gives it.
bool writeArchive(const QString& path, const QString& table, const QByteArray& dump, QString& error,
                  const QDateTime& made = {});
// The same for several entries (name, bytes), in order (an exchange package).
bool writeArchive(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries, QString& error,
                  const QDateTime& made = {});
// The moment of the backup the archive `path` holds, as writeArchive wrote
// it; none for an archive that holds none (an older version's, a package).
std::optional<QDateTime> archiveMoment(const QString& path);

// How reading an archive ended.
enum class DumpRead { Read, Damaged, Refused, Failed };
// Reads the dump of `table` out of the archive `path` statement by
// statement: each is weighed by dumpRefusal, then read by DumpRows, whose
// rows go to `rows` (when given) as they come. The archive must hold the
// one entry `<table>.sql`, no larger than the limit (as it says and as it
// reads). Damaged: the file is no readable zip or dump; Refused: it holds
// something a dump does not; Failed: `rows` failed (and set `error`). A
// refusal's `error` names the file and, for a statement, its line.
// `rowCount`, when given, gets the number of rows read.
DumpRead readDump(const QString& path, const QString& table, const DumpRows::Take& rows, QString& error,
                  qint64* rowCount = nullptr);
// The same for the entry `<table>.sql` of an archive that holds several (an
// exchange package), passing over its other entries of safe names;
// `present` as loadEntryRows says.
DumpRead readPackageEntry(const QString& path, const QString& table, const DumpRows::Take& rows, QString& error, bool* present);
// Whether the archive holds a dump of `table`, rows of literal values, and
// nothing else.
DumpRead checkArchive(const QString& path, const QString& table, QString& error, qint64* rowCount = nullptr);
// Whether an archive a backup wrote reads back whole: it passes the checks,
// it holds `rows` rows, and no row is larger than a server whose packets
// take `packetBytes` can take in.
bool verifyArchive(const QString& path, const QString& table, qint64 rows, qint64 packetBytes, QString& error);
// Loads the rows of the archive's dump into `table`, a table the session
// `target` reaches and made from the program's own definition with
// `columns` (lower case): each row's values bound as parameters, the
// archive's columns the table lacks left out. Stops at the first refusal
// or failure.
bool loadRows(db::Connection& target, const QString& table, const QStringList& columns, const QString& path,
              QString& error);
// The same for the entry `<table>.sql` of an archive that holds several
// (an exchange package): the other entries, each of a safe name, are passed
// over. `present` tells whether the archive holds that entry at all: false
// only for a zip read whole, of entries of safe names, none of them that
// one (a file that is no readable zip, or holds an unsafe name, counts as
// holding it, refused).
bool loadEntryRows(db::Connection& target, const QString& table, const QStringList& columns, const QString& path,
                   QString& error, bool* present);
// Whether a dump in memory holds a dump of `table` and nothing else (`name`
// stands for the file in `error`).
bool checkDump(const QByteArray& dump, const QString& table, QString& error, const QString& name = QStringLiteral("dump"),
               qint64* rowCount = nullptr);
// The whole entry `<table>.sql` of an archive, unchecked, within the
// limit (for a look at it; the restore never holds a dump whole).
bool readArchive(const QString& path, const QString& table, QByteArray& dump, QString& error);

// A table or database name between backquotes, for a statement.
QString quoteName(const QString& name);
// A session on the same server and account as `source`, on `database`.
using db::copyAccount;

} // namespace admin::internal
