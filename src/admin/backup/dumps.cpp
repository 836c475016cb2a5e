#include "admin/backup/dumps.h"
#include "platform/db/connection.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>
#include <mysql.h>
#include <zip.h>

namespace admin::internal {

namespace {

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
    v.replace('\\', "\\\\");
    v.replace('"', "\\\"");
    return '"' + v + '"';
}

QByteArray identifier(const QByteArray& name)
{
    QByteArray n = name;
    n.replace('`', "``");
    return '`' + n + '`';
}

bool isNumeric(enum_field_types t)
{
    switch (t) {
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

bool isTemporal(enum_field_types t)
{
    switch (t) {
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIME:
        return true;
    default:
        return false;
    }
}

bool dumpByProgram(const QString& program, const db::Connection& source, const QString& database,
                   const QString& table, QByteArray& dump, QString& error)
{
    // The account goes in a file only this user may read, never on the
    // command line where any process list shows it.
    QTemporaryFile options(QDir::tempPath() + QStringLiteral("/zivara-dump-XXXXXX.cnf"));
    if (!options.open()) {
        error = options.errorString();
        return false;
    }
    options.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray text = "[client]\n";
    text += "user=" + optionValue(source.user) + '\n';
    text += "password=" + optionValue(source.password) + '\n';
    text += "host=" + optionValue(db::tcpHost(source.host)) + '\n';
    text += "port=" + QByteArray::number(db::hostPort(source.host, source.port)) + '\n';
    text += "protocol=tcp\n";
    options.write(text);
    options.flush();

    QProcess process;
    process.start(program, {QStringLiteral("--defaults-extra-file=") + options.fileName(),
                            QStringLiteral("--single-transaction"), QStringLiteral("--quick"),
                            QStringLiteral("--hex-blob"), QStringLiteral("--skip-dump-date"),
                            QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--skip-triggers"),
                            QStringLiteral("--no-tablespaces"), database, table});
    if (!process.waitForStarted(10000)) {
        error = process.errorString();
        return false;
    }
    process.closeWriteChannel();
    dump.clear();
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(1000);
        dump += process.readAllStandardOutput();
    }
    process.waitForFinished(-1);
    dump += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (error.isEmpty())
            error = QStringLiteral("mariadb-dump terminou com erro");
        return false;
    }
    return true;
}

} // namespace

bool& useDumpProgram()
{
    static bool use = true;
    return use;
}

void copyAccount(const db::Connection& source, db::Connection& target, const QString& database)
{
    target.host = source.host;
    target.port = source.port;
    target.user = source.user;
    target.password = source.password;
    target.database = database;
}

bool dumpTableBySelect(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
                       QString& error)
{
    db::Connection c(QStringLiteral("Dump"));
    copyAccount(source, c, database);
    if (!c.connect()) {
        error = c.lastErrorText();
        return false;
    }
    MYSQL* m = c.handle();
    auto fail = [&] {
        error = QString::fromUtf8(mysql_error(m));
        return false;
    };
    const QByteArray name = identifier(table.toUtf8());
    // One snapshot while others go on writing.
    if (!c.execute(QStringLiteral("set session transaction isolation level repeatable read")).ok
        || !c.execute(QStringLiteral("start transaction with consistent snapshot")).ok) {
        error = c.lastErrorText();
        return false;
    }
    QByteArray create;
    {
        const QByteArray sql = "show create table " + name;
        if (mysql_real_query(m, sql.constData(), sql.size()) != 0)
            return fail();
        MYSQL_RES* r = mysql_store_result(m);
        if (!r)
            return fail();
        MYSQL_ROW row = mysql_fetch_row(r);
        unsigned long* len = mysql_fetch_lengths(r);
        if (row && mysql_num_fields(r) >= 2)
            create = QByteArray(row[1], int(len[1]));
        mysql_free_result(r);
        if (create.isEmpty()) {
            error = QStringLiteral("tabela sem definição: ") + table;
            return false;
        }
    }
    dump = "-- Zivara dump of " + table.toUtf8() + "\nSET NAMES utf8mb4;\n";
    dump += "DROP TABLE IF EXISTS " + name + ";\n" + create + ";\n";

    const QByteArray sql = "select * from " + name;
    if (mysql_real_query(m, sql.constData(), sql.size()) != 0)
        return fail();
    MYSQL_RES* r = mysql_use_result(m);
    if (!r)
        return fail();
    const unsigned n = mysql_num_fields(r);
    MYSQL_FIELD* fields = mysql_fetch_fields(r);
    QByteArray statement;
    int rowsInStatement = 0;
    auto flush = [&] {
        if (rowsInStatement) {
            dump += statement + ";\n";
            statement.clear();
            rowsInStatement = 0;
        }
    };
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        unsigned long* len = mysql_fetch_lengths(r);
        QByteArray values = "(";
        for (unsigned i = 0; i < n; ++i) {
            if (i)
                values += ',';
            if (!row[i]) {
                values += "NULL";
                continue;
            }
            const QByteArray raw(row[i], int(len[i]));
            if (isNumeric(fields[i].type)) {
                values += raw;
            } else if (fields[i].charsetnr == 63 && !isTemporal(fields[i].type)) {
                values += raw.isEmpty() ? QByteArray("''") : "0x" + raw.toHex();
            } else {
                QByteArray escaped(raw.size() * 2 + 1, Qt::Uninitialized);
                escaped.truncate(int(mysql_real_escape_string(m, escaped.data(), raw.constData(), raw.size())));
                values += '\'' + escaped + '\'';
            }
        }
        values += ')';
        if (!rowsInStatement)
            statement = "INSERT INTO " + name + " VALUES " + values;
        else
            statement += ',' + values;
        if (++rowsInStatement >= 500 || statement.size() > 512 * 1024)
            flush();
    }
    const bool complete = mysql_errno(m) == 0;
    if (!complete)
        error = QString::fromUtf8(mysql_error(m));
    mysql_free_result(r);
    flush();
    c.execute(QStringLiteral("commit"));
    return complete;
}

bool dumpTable(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
               QString& error)
{
    const QString program = useDumpProgram() ? dumpProgram() : QString();
    if (!program.isEmpty())
        return dumpByProgram(program, source, database, table, dump, error);
    return dumpTableBySelect(source, database, table, dump, error);
}

bool writeArchive(const QString& path, const QString& table, const QByteArray& dump, QString& error)
{
    const QFileInfo target(path);
    QDir().mkpath(target.absolutePath());
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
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
    // The source keeps a pointer to the bytes until the archive is closed.
    zip_source_t* source = zip_source_buffer(archive, dump.constData(), zip_uint64_t(dump.size()), 0);
    const QByteArray entry = table.toLower().toUtf8() + ".sql";
    zip_int64_t index = source ? zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (source)
            zip_source_free(source);
        error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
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

bool readArchive(const QString& path, QByteArray& dump, QString& error)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    bool found = false;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && !found; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!name || !QByteArray(name).toLower().endsWith(".sql"))
            continue;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file)
            break;
        dump.clear();
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
            dump.append(buffer, int(n));
        zip_fclose(file);
        found = n == 0;
    }
    if (!found)
        error = QStringLiteral("o arquivo não contém uma cópia de tabela");
    zip_discard(archive);
    return found;
}

QStringList splitStatements(const QByteArray& dump)
{
    QStringList out;
    QByteArray current;
    char quote = 0;
    bool lineStart = true;
    for (qsizetype i = 0; i < dump.size(); ++i) {
        const char ch = dump.at(i);
        if (quote) {
            current += ch;
            if (ch == '\\' && quote != '`' && i + 1 < dump.size()) {
                current += dump.at(++i);
            } else if (ch == quote) {
                if (i + 1 < dump.size() && dump.at(i + 1) == quote)
                    current += dump.at(++i);
                else
                    quote = 0;
            }
            lineStart = false;
            continue;
        }
        if (lineStart && (dump.mid(i, 3) == "-- " || dump.mid(i, 3) == "--\n" || ch == '#')) {
            const qsizetype end = dump.indexOf('\n', i);
            i = end < 0 ? dump.size() : end;
            lineStart = true;
            continue;
        }
        if (ch == '\'' || ch == '"' || ch == '`') {
            quote = ch;
            current += ch;
        } else if (ch == ';') {
            const QByteArray s = current.trimmed();
            if (!s.isEmpty())
                out << QString::fromUtf8(s);
            current.clear();
        } else {
            current += ch;
        }
        lineStart = ch == '\n';
    }
    const QByteArray s = current.trimmed();
    if (!s.isEmpty())
        out << QString::fromUtf8(s);
    return out;
}

bool loadDump(db::Connection& connection, const QByteArray& dump, QString& error)
{
    for (const QString& statement : splitStatements(dump)) {
        if (!connection.execute(statement).ok) {
            error = connection.lastErrorText();
            return false;
        }
    }
    return true;
}

} // namespace admin::internal
