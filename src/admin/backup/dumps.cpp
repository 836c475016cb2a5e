/*
 * Makes the dumps of tables, keeps them in zip archives, and reads them back to check them or to
 * load their rows. A dump comes from the installed dump program or, without one, from a
 * db::Snapshot, and is handed on table by table. On the way back, readEntry streams one archive
 * entry in chunks to a DumpReader, whose statements pass checkedTake and then DumpRows, which
 * gives the rows to a callback; checking, verifying and loading differ in that callback. Loading
 * binds the values through RowInserter, so no statement of the archive is run.
 */
#include "admin/backup/dumps.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/snapshot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <mysql.h>
#include "platform/os/ziparchive.h"
#include <zip.h>

namespace admin::internal {

namespace {

// The first of the two names found on the path wins, so mariadb-dump goes before mysqldump. An
// empty result makes dumpTables read through a snapshot instead.
QString dumpProgram()
{
    for (const char* name : {"mariadb-dump", "mysqldump"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

// A value of an option file, between double quotes with its escapes.
QByteArray optionValue(const QString& value)
{
    QByteArray v = value.toUtf8();
    // Backslashes go first: done after the quotes, this would double the backslashes just put
    // before them. The value a"b becomes "a\"b".
    v.replace('\\', "\\\\");
    v.replace('"', "\\\"");
    return '"' + v + '"';
}

// A backquote inside the name is doubled, so it cannot end the quoting early: a`b becomes `a``b`.
QByteArray identifier(const QByteArray& name)
{
    QByteArray n = name;
    n.replace('`', "``");
    return '`' + n + '`';
}

// Runs the dump program over `tables` of `database` into `out`, a file only
// this user may read. The account goes in an options file of the same kind,
// never on the command line where any process list shows it.
bool runDumpProgram(const QString& program, const db::Connection& source, const QString& database,
                    const QStringList& tables, const QString& out, QString& error)
{
    // The file is removed when this object goes out of scope, so it has to live until the program
    // has finished.
    QTemporaryFile options(QDir::tempPath() + QStringLiteral("/zivara-dump-XXXXXX.cnf"));
    if (!options.open()) {
        error = options.errorString();
        return false;
    }
    // Set before the account is written, so the password is at no moment in a file with wider
    // permissions.
    options.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray text = "[client]\n";
    text += "user=" + optionValue(source.user) + '\n';
    text += "password=" + optionValue(source.password) + '\n';
    text += "host=" + optionValue(db::tcpHost(source.host)) + '\n';
    text += "port=" + QByteArray::number(db::hostPort(source.host, source.port)) + '\n';
    text += "protocol=tcp\n";
    options.write(text);
    // The program opens the file by itself: what still sat in this object's buffer would be
    // missing for it.
    options.flush();

    // The marks each table's part is found by (its comments, and its rows
    // between LOCK and UNLOCK TABLES) are asked for by name, though they are
    // the program's defaults.
    QStringList arguments{QStringLiteral("--defaults-extra-file=") + options.fileName(),
                          QStringLiteral("--single-transaction"), QStringLiteral("--quick"),
                          QStringLiteral("--hex-blob"), QStringLiteral("--skip-dump-date"),
                          QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--skip-triggers"),
                          QStringLiteral("--no-tablespaces"), QStringLiteral("--comments"),
                          QStringLiteral("--add-locks"), database};
    arguments += tables;
    QProcess process;
    // The output goes straight to the file, so a large table does not pass through this process's
    // memory.
    process.setStandardOutputFile(out);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        error = process.errorString();
        return false;
    }
    // Ends the program's standard input, so it cannot sit waiting for something to be typed.
    process.closeWriteChannel();
    // No time limit, as a large database may take long; the 10 seconds above apply to the start
    // alone.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (error.isEmpty())
            error = QStringLiteral("mariadb-dump terminou com erro");
        return false;
    }
    return true;
}

// Each table's part of a dump program's output over several tables: what
// precedes the first table (the session's settings), the parts, and what
// follows the last (the settings put back). A part starts at its comment
// "Table structure for table `name`" after an empty line and ends with the
// UNLOCK TABLES of its rows; a value never starts a line of its own (the
// program writes line breaks inside values escaped).
struct DumpParts {
    struct Part {
        QByteArray name;  // as the comment quotes it
        // A view into the output given to splitDump, like header and footer: that output must stay
        // in place as long as the parts are used.
        QByteArrayView text;
        bool whole = false;  // ends with the UNLOCK TABLES of its rows
    };
    QByteArrayView header, footer;
    std::vector<Part> parts;
};

DumpParts splitDump(QByteArrayView output)
{
    static const QByteArray mark = "\n--\n-- Table structure for table ";
    static const QByteArray unlock = "\nUNLOCK TABLES;\n";
    DumpParts split;
    std::vector<qsizetype> starts;
    // The mark opens with the line break of the empty line, so the byte before it must end the
    // line above. After "UNLOCK TABLES;" and its line break, the part begins at the second line
    // break, which leaves the previous part ending exactly with `unlock`.
    for (qsizetype at = output.indexOf(mark); at >= 0; at = output.indexOf(mark, at + 1))
        if (at > 0 && output.at(at - 1) == '\n')
            starts.push_back(at);
    if (starts.empty())
        return split;
    const qsizetype tail = output.lastIndexOf(unlock);
    // Without an UNLOCK TABLES after the last table's start there is no telling where its rows end
    // and the footer begins. Nothing is split then, and the caller reports the tables as not
    // contained.
    if (tail < starts.back())
        return split;
    const qsizetype footer = tail + unlock.size();
    split.header = output.first(starts.front());
    split.footer = output.sliced(footer);
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : footer;
        DumpParts::Part part;
        part.text = output.sliced(starts[i], end - starts[i]);
        const qsizetype nameAt = starts[i] + mark.size();
        const qsizetype lineEnd = output.indexOf('\n', nameAt);
        part.name = output.sliced(nameAt, (lineEnd < 0 ? output.size() : lineEnd) - nameAt).toByteArray();
        // False for a part that holds something after its UNLOCK TABLES, or none at all. Such a
        // part is refused by the caller, not joined to a header and footer.
        part.whole = part.text.endsWith(unlock);
        split.parts.push_back(std::move(part));
    }
    return split;
}

// The dumps of `tables` by the program in one run, each handed to `take`.
bool dumpTablesByProgram(const QString& program, const db::Connection& source, const QString& database,
                         const QStringList& tables, const TakeTableDump& take)
{
    // The program stops at the first table it cannot find: of several, only
    // those that are there are named to it. One alone is left to the
    // program to say so.
    QStringList asked = tables;
    QString error;
    if (tables.size() > 1) {
        asked.clear();
        db::Connection session(QStringLiteral("Copia"));
        copyAccount(source, session, database);
        if (session.connect()) {
            const QStringList present = db::tableNames(session, database);
            // Names are compared without regard to case, and one given twice is asked for once.
            // The loop further down still goes over `tables`, so a repeated name is answered each
            // time it appears.
            for (const QString& table : tables)
                if (present.contains(table.toLower()) && !asked.contains(table, Qt::CaseInsensitive))
                    asked << table;
        } else {
            error = session.lastErrorText();
        }
    }
    QTemporaryFile out(QDir::tempPath() + QStringLiteral("/zivara-dump-XXXXXX.sql"));
    bool ran = false;
    if (!asked.isEmpty()) {
        if (out.open()) {
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            ran = runDumpProgram(program, source, database, asked, out.fileName(), error);
        } else {
            error = out.errorString();
        }
    }
    // A run over several tables that fails is made again table by table, so
    // that a table the program cannot read costs that table alone.
    const bool oneByOne = !ran && asked.size() > 1;
    QByteArray held;
    QByteArrayView bytes;
    if (ran && out.size() > 0) {
        // Mapping spares a second copy of a large output; where it fails, the file is read into
        // `held`. Both outlive `bytes` and the parts cut from it.
        if (const uchar* mapped = out.map(0, out.size())) {
            bytes = QByteArrayView(mapped, out.size());
        } else {
            held = out.readAll();
            bytes = held;
        }
    }
    const DumpParts split = asked.size() > 1 ? splitDump(bytes) : DumpParts();
    for (const QString& table : tables) {
        QByteArray dump;
        QString why;
        if (!asked.contains(table, Qt::CaseInsensitive)) {
            why = error.isEmpty() ? QStringLiteral("tabela não encontrada: ") + table : error;
        } else if (oneByOne) {
            // Goes one level deep at the most: with a single table, `asked` holds one name and
            // oneByOne is false. The inner call answers through the callback, which keeps the dump
            // and the error for the outer `take`.
            dumpTablesByProgram(program, source, database, {table}, [&](const QString&, QByteArray& d, const QString& e) {
                dump = std::move(d);
                why = e;
                return true;
            });
        } else if (!ran) {
            why = error;
        } else if (asked.size() == 1) {
            // A run of its own is the table's dump as it stands.
            dump = bytes.toByteArray();
        } else {
            // The comment quotes the name as identifier() does, so the quoted forms are compared,
            // without regard to case.
            const QString wanted = QString::fromUtf8(identifier(table.toUtf8()));
            const auto part = std::find_if(split.parts.begin(), split.parts.end(), [&](const DumpParts::Part& p) {
                return QString::fromUtf8(p.name).compare(wanted, Qt::CaseInsensitive) == 0;
            });
            if (part == split.parts.end())
                why = QStringLiteral("a cópia do mariadb-dump não contém a tabela ") + table;
            else if (!part->whole)
                why = QStringLiteral("a cópia da tabela ") + table + QStringLiteral(" não pôde ser separada das outras");
            else
                dump = split.header.toByteArray() + part->text.toByteArray() + split.footer.toByteArray();
        }
        // A table that failed is handed on too, with an empty dump and the reason. The false
        // returned here means that `take` stopped the work, not that a dump failed.
        if (!take(table, dump, why))
            return false;
    }
    return true;
}

} // namespace

// Returns a reference to one shared switch, so assigning to the result changes it for later calls.
// Set to false, dumpTables uses the snapshot even where a dump program is installed.
bool& useDumpProgram()
{
    static bool use = true;
    return use;
}

QString quoteName(const QString& name)
{
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

bool dumpFromSnapshot(db::Snapshot& snapshot, const QString& database, const QString& table, QByteArray& dump,
                      QString& error, qint64* rowCount)
{
    MYSQL* m = snapshot.session().handle();
    if (!m) {
        error = snapshot.lastError();
        return false;
    }
    const QByteArray name = identifier(table.toUtf8());
    const QByteArray qualified = identifier(database.toUtf8()) + '.' + name;
    QByteArray create;
    {
        const QByteArray sql = "show create table " + qualified;
        if (mysql_real_query(m, sql.constData(), sql.size()) != 0) {
            error = QString::fromUtf8(mysql_error(m));
            return false;
        }
        MYSQL_RES* r = mysql_store_result(m);
        if (!r) {
            error = QString::fromUtf8(mysql_error(m));
            return false;
        }
        MYSQL_ROW row = mysql_fetch_row(r);
        unsigned long* len = mysql_fetch_lengths(r);
        // The second column of SHOW CREATE TABLE holds the statement. It is copied by its length
        // before the result is freed, as the row points into that result.
        if (row && mysql_num_fields(r) >= 2)
            create = QByteArray(row[1], int(len[1]));
        mysql_free_result(r);
        if (create.isEmpty()) {
            error = QStringLiteral("tabela sem definição: ") + table;
            return false;
        }
    }
    // SET NAMES comes first, because a reader has to know the character set before it meets the
    // names and texts that follow. The table's definition then precedes its rows, which name no
    // columns and depend on its order.
    dump = "-- Zivara dump of " + table.toUtf8() + "\nSET NAMES utf8mb4;\n";
    dump += "DROP TABLE IF EXISTS " + name + ";\n" + create + ";\n";
    // Each call brings the text of some rows, which becomes an INSERT of its own. When the reading
    // fails halfway, `dump` keeps what came before it; the false returned marks it as incomplete.
    const bool complete = snapshot.readRows(QStringLiteral("select * from ") + QString::fromUtf8(qualified), [&](const QByteArray& rows) {
        dump += "INSERT INTO " + name + " VALUES " + rows + ";\n";
        return true;
    });
    if (!complete)
        error = snapshot.lastError();
    if (rowCount)
        *rowCount = snapshot.rowsRead();
    return complete;
}

bool dumpTableBySelect(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
                       QString& error)
{
    // Opens a snapshot for this table alone. Tables that must agree with one another belong in one
    // dumpTables call, where they share a snapshot.
    db::Snapshot snapshot(source, QString());
    if (!snapshot.open()) {
        error = snapshot.lastError();
        return false;
    }
    return dumpFromSnapshot(snapshot, database, table, dump, error);
}

bool dumpTables(const db::Connection& source, const QString& database, const QStringList& tables, const TakeTableDump& take)
{
    const QString program = useDumpProgram() ? dumpProgram() : QString();
    if (!program.isEmpty())
        return dumpTablesByProgram(program, source, database, tables, take);
    db::Snapshot snapshot(source, QString());
    // A snapshot that does not open is no early return: the loop still reports the failure for
    // every table until `take` stops it.
    const bool open = snapshot.open();
    for (const QString& table : tables) {
        QByteArray dump;
        QString error;
        if (!open || !dumpFromSnapshot(snapshot, database, table, dump, error)) {
            // Drops a half-made dump, so `take` receives either a complete one or an empty one
            // with its error.
            dump.clear();
            if (!open || error.isEmpty())
                error = snapshot.lastError().isEmpty() ? QStringLiteral("falha na cópia de ") + table : snapshot.lastError();
        }
        if (!take(table, dump, error))
            return false;
    }
    return true;
}

bool dumpTable(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
               QString& error)
{
    bool made = false;
    // The callback runs during the call, so the references to `dump` and `error` hold. Success is
    // judged by the empty error, since dumpTables itself returns true even when the table failed.
    dumpTables(source, database, {table}, [&](const QString&, QByteArray& d, const QString& e) {
        made = e.isEmpty();
        dump = std::move(d);
        error = e;
        return true;
    });
    return made;
}

namespace {

// The archive's comment that names the backup's moment.
const QByteArray kMomentComment = QByteArrayLiteral("Backup ");

} // namespace

bool writeArchive(const QString& path, const QString& table, const QByteArray& dump, QString& error, const QDateTime& made)
{
    // The entry is named as readEntry looks for it: the table in lower case with .sql after it.
    return writeArchive(path, {{table.toLower() + QStringLiteral(".sql"), dump}}, error, made);
}

std::optional<QDateTime> archiveMoment(const QString& path)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return std::nullopt;
    int length = 0;
    const char* comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
    // The comment belongs to the archive, so it is copied before the archive is closed. An archive
    // without one gives an empty text, which fails the prefix test and yields no moment.
    const QByteArray text = comment ? QByteArray(comment, length) : QByteArray();
    zip_discard(archive);
    if (!text.startsWith(kMomentComment))
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(text.mid(kMomentComment.size())), Qt::ISODate);
    return moment.isValid() ? std::optional(moment) : std::nullopt;
}

bool writeArchive(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries, QString& error,
                  const QDateTime& made)
{
    const QFileInfo target(path);
    QDir().mkpath(target.absolutePath());
    // Written under a hidden name in the same folder and renamed at the end. Until then an earlier
    // archive at `path` stays as it was, and the rename does not cross file systems.
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    // A leftover of an interrupted run would make ZIP_EXCL refuse to create the file.
    QFile::remove(part);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    for (const auto& [name, bytes] : entries) {
        // The source keeps a pointer to the bytes until the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const QByteArray entry = name.toUtf8();
        zip_int64_t index = source ? zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // Once added, the source belongs to the archive; after a failed add it is still ours
            // to free.
            if (source)
                zip_source_free(source);
            error = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    if (made.isValid()) {
        const QByteArray comment = kMomentComment + made.toString(Qt::ISODate).toLatin1();
        if (zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size())) != 0) {
            error = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            return false;
        }
    }
    // The entries are compressed and written here, so most write errors, a full disk for one, show
    // up at this point. After a failure the archive is still open and has to be discarded.
    if (zip_close(archive) != 0) {
        error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(part);
        return false;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = QStringLiteral("não foi possível renomear ") + part;
        QFile::remove(part);
        return false;
    }
    return true;
}

namespace {

// An entry name that stays inside the folder it would be put in.
bool safeEntryName(const QByteArray& name)
{
    // Refuses an empty name, an absolute path, a backslash and a drive letter such as c:. Below,
    // two dots count just as a whole part: a/../b.sql is refused, a..b.sql passes.
    if (name.isEmpty() || name.startsWith('/') || name.startsWith('\\') || name.contains('\\')
        || (name.size() > 1 && name.at(1) == ':'))
        return false;
    for (const QByteArray& part : name.split('/'))
        if (part == "..")
            return false;
    return true;
}

QString statementText(const DumpStatement& s)
{
    // The first 120 bytes are enough to recognise the statement, and simplified() folds line
    // breaks into blanks so that the message stays on one line.
    return QString::fromUtf8(s.text.left(120)).simplified();
}

// The error of a refused dump: the file, the line and why.
QString refusedText(const QString& file, const DumpReader& reader)
{
    return file + QStringLiteral(", linha ") + QString::number(reader.errorLine()) + QStringLiteral(": ") + reader.error();
}

// The check every statement passes before its rows are handed on: the
// shapes a dump holds first, then the strict reading of its rows.
DumpReader::Take checkedTake(DumpReader& reader, const QString& table, DumpRows& rows, bool& takeFailed)
{
    // Reader, rows and flag are captured by reference, so they must outlive the returned callback.
    // The table's name is copied.
    return [&reader, table, &rows, &takeFailed](const DumpStatement& s) {
        const QString why = dumpRefusal(s, table);
        if (!why.isEmpty()) {
            reader.refuse(why + QStringLiteral(": ") + statementText(s), s.line);
            return false;
        }
        if (!s.text.isValidUtf8()) {
            reader.refuse(QStringLiteral("texto que não é UTF-8"), s.line);
            return false;
        }
        QString unread;
        // The reading is asked for at this statement, not once at the start, because a SET earlier
        // in the dump may have changed how quotes and backslashes are read.
        if (!rows.read(s, reader.reading(), unread)) {
            // An empty reason means that the rows were readable but their receiver refused them.
            // The flag lets readDumpEntry tell that from a bad dump; refuse() is still called so
            // that the reader holds an error.
            if (unread.isEmpty()) {
                takeFailed = true;
                reader.refuse(QStringLiteral("linhas não carregadas"), s.line);
            } else {
                reader.refuse(unread + QStringLiteral(": ") + statementText(s), s.line);
            }
            return false;
        }
        return true;
    };
}

} // namespace

namespace {

// Hands the bytes of the entry `<table>.sql` of the archive `path` to
// `chunk` as they are read, an empty view at its end: the archive must hold
// that entry alone, no larger than the limit (as it says and as it reads).
DumpRead readEntry(const QString& path, const QString& table, const std::function<bool(QByteArrayView)>& chunk, QString& error,
                   bool* amongOthers = nullptr)
{
    // An archive that cannot be read whole may hold the entry: only one
    // read whole says it does not.
    if (amongOthers)
        *amongOthers = true;
    int code = 0;
    // ZIP_CHECKCONS has libzip compare the archive's records with one another on opening and fail
    // if they disagree.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        error = path + QStringLiteral(": ") + os::zipErrorText(code);
        return DumpRead::Damaged;
    }
    // Closes the archive on each of the returns below. The entry's own handle is closed by hand
    // before that, at the end of the reading.
    struct Close {
        zip_t* archive;
        ~Close() { zip_discard(archive); }
    } close{archive};
    const QString wanted = table.toLower() + QStringLiteral(".sql");
    zip_int64_t index = -1;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const QByteArray name = raw ? QByteArray(raw) : QByteArray();
        // Names are checked before they are compared, so a refused name among the others of a
        // package stops the reading as well.
        if (!safeEntryName(name)) {
            error = path + QStringLiteral(": nome de entrada não permitido: ") + QString::fromUtf8(name.left(200));
            return DumpRead::Refused;
        }
        if (QString::fromUtf8(name).compare(wanted, Qt::CaseInsensitive) != 0) {
            if (amongOthers)
                continue;
            error = path + QStringLiteral(": entrada que não é a cópia da tabela: ") + QString::fromUtf8(name.left(200));
            return DumpRead::Refused;
        }
        index = i;
    }
    // Set once the whole list has been gone through. On the earlier returns it stays true, so the
    // caller does not take an unreadable archive for one that lacks the table.
    if (amongOthers)
        *amongOthers = index >= 0;
    if (index < 0) {
        error = path + QStringLiteral(": o arquivo não contém uma cópia de tabela");
        return DumpRead::Damaged;
    }
    const qint64 limit = dumpLimits().entryBytes;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is needed twice below, against the limit and against what is really read, so an
    // entry that does not state it is not read.
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = path + QStringLiteral(": ") + os::zipErrorText(zip_error_code_zip(zip_get_error(archive)));
        return DumpRead::Damaged;
    }
    const auto tooLarge = [&] {
        error = path + QStringLiteral(": cópia maior que o limite de ") + QString::number(limit) + QStringLiteral(" bytes");
        return DumpRead::Refused;
    };
    // Judged by the stated size before a byte is unpacked; the loop below judges again by what
    // comes out.
    if (st.size > zip_uint64_t(limit))
        return tooLarge();
    zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file) {
        error = path + QStringLiteral(": ") + os::zipErrorText(zip_error_code_zip(zip_get_error(archive)));
        return DumpRead::Damaged;
    }
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    zip_uint64_t total = 0;
    DumpRead result = DumpRead::Read;
    while (true) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            error = path + QStringLiteral(": ") + os::zipErrorText(zip_error_code_zip(zip_file_get_error(file)));
            result = DumpRead::Damaged;
            break;
        }
        total += zip_uint64_t(n);
        // The entry may hold more than it says: what is read counts.
        if (total > st.size || total > zip_uint64_t(limit)) {
            result = tooLarge();
            break;
        }
        // The entry ended before its stated size. This stands before the chunk call, so a cut-off
        // entry never reaches the empty view that would end the dump as if it were complete.
        if (n == 0 && total != st.size) {
            error = path + QStringLiteral(": a cópia está incompleta");
            result = DumpRead::Damaged;
            break;
        }
        // At the end n is 0 and the view is empty, which tells the receiver to finish. An empty
        // entry goes straight there on the first pass.
        if (!chunk(QByteArrayView(buffer.constData(), n))) {
            result = DumpRead::Refused;
            break;
        }
        if (n == 0)
            break;
    }
    zip_fclose(file);
    return result;
}

} // namespace

namespace {

DumpRead readDumpEntry(const QString& path, const QString& table, const DumpRows::Take& take, QString& error,
                       qint64* rowCount, bool* amongOthers)
{
    DumpReader reader;
    bool takeFailed = false;
    DumpRows rows(take);
    const DumpReader::Take checked = checkedTake(reader, table, rows, takeFailed);
    // Feeds the chunks as they come, so a statement may be split across two of them; the reader
    // keeps the open piece until the rest arrives.
    const DumpRead result = readEntry(path, table, [&](QByteArrayView bytes) {
        return bytes.isEmpty() ? reader.finish(checked) : reader.feed(bytes, checked);
    }, error, amongOthers);
    if (rowCount)
        *rowCount = rows.rowCount();
    // A refusal without a reader's error came from readEntry itself, over a name or the size, and
    // `error` already says why.
    if (result != DumpRead::Refused || reader.error().isEmpty())
        return result;
    // `error` is left as it is here: whoever gave the callback knows the reason and reports it.
    if (takeFailed)
        return DumpRead::Failed;
    error = refusedText(path, reader);
    return DumpRead::Refused;
}

} // namespace

DumpRead readDump(const QString& path, const QString& table, const DumpRows::Take& take, QString& error, qint64* rowCount)
{
    // With no place to report other entries, readEntry refuses an archive that holds one.
    return readDumpEntry(path, table, take, error, rowCount, nullptr);
}

DumpRead readPackageEntry(const QString& path, const QString& table, const DumpRows::Take& take, QString& error, bool* present)
{
    // Tells a package without the table from a damaged one. Both come back as Damaged, but
    // `present` is false in the first case alone.
    bool amongOthers = true;
    const DumpRead read = readDumpEntry(path, table, take, error, nullptr, &amongOthers);
    if (present)
        *present = amongOthers;
    return read;
}

DumpRead checkArchive(const QString& path, const QString& table, QString& error, qint64* rowCount)
{
    // An empty callback means that the rows go through the same checks and are counted, but handed
    // to nobody.
    return readDump(path, table, {}, error, rowCount);
}

bool verifyArchive(const QString& path, const QString& table, qint64 rows, qint64 packetBytes, QString& error)
{
    // What a bound row takes beside its values.
    constexpr qint64 overhead = 64 * 1024;
    qint64 read = 0;
    const DumpRead result = readDump(path, table, [&](const QStringList&, std::vector<DumpRow>& batch) {
        for (const DumpRow& row : batch) {
            const RowSize size = rowSize(row);
            // With a packet of 1048576 bytes the overhead of 65536 leaves 983040 for the values
            // sent together: a row of 983040 passes and one of 983041 is refused. A value sent on
            // its own may fill the whole packet.
            if (size.inline_ + overhead > packetBytes || size.largest > packetBytes) {
                error = path + QStringLiteral(": a linha ") + QString::number(read + 1)
                    + QStringLiteral(" é maior que o servidor aceita (max_allowed_packet = ") + QString::number(packetBytes)
                    + QStringLiteral(" bytes)");
                return false;
            }
            ++read;
        }
        return true;
    }, error);
    if (result != DumpRead::Read)
        return false;
    // Catches a dump that reads well but lacks rows, or has some too many, against the count the
    // caller took from the table.
    if (read != rows) {
        error = path + QStringLiteral(": a cópia tem ") + QString::number(read) + QStringLiteral(" linhas, a tabela ")
            + QString::number(rows);
        return false;
    }
    return true;
}

namespace {

// Inserts the rows of a dump into a table made from the program's
// definition, several rows a statement, every value bound.
class RowInserter {
public:
    RowInserter(db::Connection& target, const QString& table, const QStringList& declared)
        : table_(table), declared_(declared), statement_(target)
    {
    }

    bool add(const QStringList& columns, std::vector<DumpRow>& rows, QString& error)
    {
        // A change of columns needs another statement, so start() runs first. DumpRows has already
        // matched the length of the rows to `columns`, which keeps the indexes in picks_ within
        // the row.
        if (columns != columns_ && !start(columns, error))
            return false;
        for (DumpRow& row : rows) {
            DumpRow kept;
            kept.reserve(picks_.size());
            // The values are moved, not copied, so the caller's rows are emptied and cannot be
            // used again.
            for (int p : picks_)
                kept.push_back(std::move(row[size_t(p)]));
            const RowSize size = rowSize(kept);
            // A row with a value sent in pieces goes alone.
            if (size.largest > 0 && !flush(error))
                return false;
            pendingBytes_ += size.inline_;
            pending_.push_back(std::move(kept));
            // A row with a long value is sent at once, so nothing joins it. Otherwise rows gather
            // until their count or their bytes reach the limit, which the last row may overshoot.
            if ((size.largest > 0 || int(pending_.size()) >= batchRows_ || pendingBytes_ >= kBatchBytes) && !flush(error))
                return false;
        }
        return true;
    }

    bool flush(QString& error)
    {
        if (pending_.empty())
            return true;
        const int n = int(pending_.size());
        // Prepared again just when the number of rows differs. With 200 rows a batch, 450 rows go
        // as 200, 200 and 50 and need two prepares.
        if (n != preparedRows_) {
            const QString row = QLatin1Char('(') + QStringList(qsizetype(picks_.size()), QStringLiteral("?")).join(QLatin1Char(','))
                + QLatin1Char(')');
            if (!statement_.prepare(QStringLiteral("insert into ") + quoteName(table_) + QStringLiteral(" (") + names_
                                    + QStringLiteral(") values ") + QStringList(n, row).join(QLatin1Char(',')))) {
                error = statement_.error();
                return false;
            }
            preparedRows_ = n;
        }
        // Laid out row after row, in the order of the placeholders in the statement.
        std::vector<db::BoundValue> values;
        values.reserve(size_t(n) * picks_.size());
        for (DumpRow& row : pending_)
            for (db::BoundValue& v : row)
                values.push_back(std::move(v));
        pending_.clear();
        pendingBytes_ = 0;
        if (!statement_.execute(values)) {
            error = statement_.error();
            return false;
        }
        return true;
    }

private:
    bool start(const QStringList& columns, QString& error)
    {
        // The waiting rows were picked for the old columns, so they have to go out before picks_
        // and names_ change.
        if (!flush(error))
            return false;
        columns_ = columns;
        picks_.clear();
        QStringList names;
        // Columns the table does not declare are left out, and a name given twice is taken once.
        // The names of a dump are in lower case and compared exactly, so declared_ must be in
        // lower case too.
        for (int i = 0; i < columns.size(); ++i)
            if (declared_.contains(columns[i]) && !names.contains(quoteName(columns[i]))) {
                picks_.push_back(i);
                names << quoteName(columns[i]);
            }
        if (picks_.empty()) {
            error = QStringLiteral("nenhuma coluna da cópia existe na tabela ") + table_;
            return false;
        }
        names_ = names.join(QLatin1Char(','));
        // Keeps a statement within 60000 placeholders, below the 65535 a prepared statement can
        // have. With 10 columns the division gives 6000, cut to 200 rows; with 400 columns it
        // gives 150. The lower bound of 1 keeps very wide tables going.
        batchRows_ = std::clamp(60000 / int(picks_.size()), 1, 200);
        // Forces a new prepare: a batch of the old size would otherwise reuse the statement with
        // the old column names.
        preparedRows_ = -1;
        return true;
    }

    static constexpr qint64 kBatchBytes = qint64(2) << 20;
    QString table_;
    QStringList declared_;
    db::BoundStatement statement_;
    QStringList columns_;
    // Positions, in a row of the dump, of the values that are inserted, in the order of names_.
    std::vector<int> picks_;
    QString names_;
    int batchRows_ = 1;
    int preparedRows_ = -1;
    std::vector<DumpRow> pending_;
    qint64 pendingBytes_ = 0;
};

} // namespace

bool loadRows(db::Connection& target, const QString& table, const QStringList& columns, const QString& path, QString& error)
{
    return loadEntryRows(target, table, columns, path, error, nullptr);
}

bool loadEntryRows(db::Connection& target, const QString& table, const QStringList& columns, const QString& path,
                   QString& error, bool* present)
{
    RowInserter inserter(target, table, columns);
    // Kept apart from `error`, because a failure of the insertion comes back from readDumpEntry
    // with `error` untouched; the path is put before it at the end.
    QString failure;
    const DumpRead result = readDumpEntry(path, table, [&](const QStringList& names, std::vector<DumpRow>& rows) {
        return inserter.add(names, rows, failure);
    }, error, nullptr, present);
    // The last rows are still waiting when the reading ends, so this flush is part of the load.
    // Earlier batches are already in the table by then: after a false, the caller must not treat
    // the table as loaded.
    if (result == DumpRead::Read && inserter.flush(failure))
        return true;
    if (!failure.isEmpty())
        error = path + QStringLiteral(": ") + failure;
    return false;
}

bool checkDump(const QByteArray& dump, const QString& table, QString& error, const QString& name, qint64* rowCount)
{
    DumpReader reader;
    bool takeFailed = false;
    DumpRows rows;
    const DumpReader::Take take = checkedTake(reader, table, rows, takeFailed);
    // The dump is fed in one piece and then finished, which also weighs a last statement without
    // its semicolon. With no receiver for the rows, a failure here is one of the dump itself.
    const bool ok = reader.feed(dump, take) && reader.finish(take);
    if (rowCount)
        *rowCount = rows.rowCount();
    if (ok)
        return true;
    error = refusedText(name, reader);
    return false;
}

bool readArchive(const QString& path, const QString& table, QByteArray& dump, QString& error)
{
    dump.clear();
    // Collects the bytes without reading them as statements. After a false, `dump` may hold the
    // part that came before the failure.
    return readEntry(path, table, [&dump](QByteArrayView bytes) {
        dump += bytes;
        return true;
    }, error) == DumpRead::Read;
}

} // namespace admin::internal
