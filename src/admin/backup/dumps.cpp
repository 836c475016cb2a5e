#include "admin/backup/dumps.h"
#include "platform/db/connection.h"
#include "platform/db/snapshot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cctype>
#include <cstdio>
#include <vector>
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

bool dumpFromSnapshot(db::Snapshot& snapshot, const QString& database, const QString& table, QByteArray& dump,
                      QString& error)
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
    const bool complete = snapshot.readRows(QStringLiteral("select * from ") + QString::fromUtf8(qualified), [&](const QByteArray& rows) {
        dump += "INSERT INTO " + name + " VALUES " + rows + ";\n";
        return true;
    });
    if (!complete)
        error = snapshot.lastError();
    return complete;
}

bool dumpTableBySelect(const db::Connection& source, const QString& database, const QString& table, QByteArray& dump,
                       QString& error)
{
    db::Snapshot snapshot(source, QString());
    if (!snapshot.open()) {
        error = snapshot.lastError();
        return false;
    }
    return dumpFromSnapshot(snapshot, database, table, dump, error);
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

namespace {

// One token of a dump's statement, as the server reads it.
struct Token {
    enum Kind { Word, Name, Text, Number, Variable, Symbol } kind;
    QByteArray text;  // a word upper-cased, a name without its quotes
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80); }

// The tokens of a statement; executable comments ("/*!40101 ... */") give
// their body, other comments nothing. False when the text cannot be read
// (an unclosed quote or comment).
bool tokenize(const QByteArray& s, std::vector<Token>& out)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const char c = s.at(i);
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (s.mid(i, 2) == "/*") {
            const qsizetype end = s.indexOf("*/", i + 2);
            if (end < 0)
                return false;
            QByteArray body = s.mid(i + 2, end - i - 2);
            i = end + 2;
            if (!body.startsWith('!') && !body.startsWith("M!"))
                continue;
            body = body.mid(body.indexOf('!') + 1);
            qsizetype digits = 0;
            while (digits < body.size() && std::isdigit(static_cast<unsigned char>(body.at(digits))))
                ++digits;
            // A version no server reaches marks a note for the client.
            if (body.left(digits).toLongLong() >= 999999)
                continue;
            std::vector<Token> inner;
            if (body.contains("/*") || !tokenize(body.mid(digits), inner))
                return false;
            out.insert(out.end(), inner.begin(), inner.end());
        } else if (c == '#' || s.mid(i, 3) == "-- " || s.mid(i, 3) == "--\n" || s.mid(i, 3) == "--\t") {
            const qsizetype end = s.indexOf('\n', i);
            i = end < 0 ? n : end + 1;
        } else if (c == '\'' || c == '"' || c == '`') {
            QByteArray text;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                const char d = s.at(j);
                if (d == '\\' && c != '`' && j + 1 < n) {
                    text += s.mid(j, 2);
                    j += 2;
                } else if (d == c && j + 1 < n && s.at(j + 1) == c) {
                    text += d;
                    j += 2;
                } else if (d == c) {
                    closed = true;
                    ++j;
                    break;
                } else {
                    text += d;
                    ++j;
                }
            }
            if (!closed)
                return false;
            out.push_back({c == '`' ? Token::Name : Token::Text, text});
            i = j;
        } else if (c == '@') {
            qsizetype j = i + 1;
            while (j < n && (s.at(j) == '@' || s.at(j) == '.' || isWordChar(s.at(j))))
                ++j;
            out.push_back({Token::Variable, s.mid(i, j - i).toUpper()});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c))
                   || ((c == '.' || c == '-' || c == '+') && i + 1 < n && std::isdigit(static_cast<unsigned char>(s.at(i + 1)))
                       && (out.empty() || out.back().kind == Token::Symbol))) {
            qsizetype j = i + 1;
            while (j < n && (isWordChar(s.at(j)) || s.at(j) == '.'
                             || ((s.at(j) == '-' || s.at(j) == '+') && (s.at(j - 1) == 'e' || s.at(j - 1) == 'E'))))
                ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(s.at(j)))
                ++j;
            out.push_back({Token::Word, s.mid(i, j - i).toUpper()});
            i = j;
        } else {
            out.push_back({Token::Symbol, QByteArray(1, c)});
            ++i;
        }
    }
    return true;
}

bool isWord(const std::vector<Token>& t, size_t i, const char* word)
{
    return i < t.size() && t[i].kind == Token::Word && t[i].text == word;
}

bool isSymbol(const std::vector<Token>& t, size_t i, char symbol)
{
    return i < t.size() && t[i].kind == Token::Symbol && t[i].text.size() == 1 && t[i].text.at(0) == symbol;
}

// Whether the token at `i` names `table` alone (no database before it).
bool namesTable(const std::vector<Token>& t, size_t i, const QString& table)
{
    return i < t.size() && (t[i].kind == Token::Name || t[i].kind == Token::Word)
        && QString::fromUtf8(t[i].text).compare(table, Qt::CaseInsensitive) == 0 && !isSymbol(t, i + 1, '.');
}

// Why a statement is not one a table dump holds; empty when it is.
QString refusal(const QString& statement, const QString& table)
{
    std::vector<Token> t;
    if (!tokenize(statement.toUtf8(), t))
        return QStringLiteral("comando ilegível");
    if (t.empty())
        return {};
    const auto anyWord = [&](std::initializer_list<const char*> words) {
        for (const Token& k : t)
            if (k.kind == Token::Word)
                for (const char* w : words)
                    if (k.text == w)
                        return true;
        return false;
    };
    const auto anyQualifiedName = [&] {
        for (size_t i = 0; i + 2 < t.size(); ++i)
            if ((t[i].kind == Token::Name || t[i].kind == Token::Word) && isSymbol(t, i + 1, '.')
                && (t[i + 2].kind == Token::Name || t[i + 2].kind == Token::Word))
                return true;
        return false;
    };
    if (isWord(t, 0, "SET")) {
        for (const Token& k : t) {
            const bool forbiddenText = k.kind == Token::Text
                && (k.text.toUpper().contains("NO_BACKSLASH_ESCAPES") || k.text.toUpper().contains("ANSI_QUOTES"));
            if (forbiddenText || (k.kind == Token::Variable && k.text.startsWith("@@GLOBAL."))
                || (k.kind == Token::Symbol && k.text != "=" && k.text != ","))
                return QStringLiteral("SET não permitido");
        }
        if (anyWord({"GLOBAL", "PERSIST", "PERSIST_ONLY", "PASSWORD", "ROLE", "STATEMENT"}))
            return QStringLiteral("SET não permitido");
        return {};
    }
    if (isWord(t, 0, "DROP")) {
        if (isWord(t, 1, "TABLE") && isWord(t, 2, "IF") && isWord(t, 3, "EXISTS") && namesTable(t, 4, table) && t.size() == 5)
            return {};
        return QStringLiteral("DROP não permitido");
    }
    if (isWord(t, 0, "CREATE") && isWord(t, 1, "TABLE")) {
        size_t i = 2;
        if (isWord(t, 2, "IF") && isWord(t, 3, "NOT") && isWord(t, 4, "EXISTS"))
            i = 5;
        if (!namesTable(t, i, table) || !isSymbol(t, i + 1, '('))
            return QStringLiteral("CREATE TABLE de outra tabela");
        if (anyQualifiedName() || anyWord({"SELECT", "LIKE", "DIRECTORY", "CONNECTION", "UNION", "REFERENCES"}))
            return QStringLiteral("CREATE TABLE não permitido");
        for (size_t k = 0; k + 2 < t.size(); ++k)
            if (isWord(t, k, "ENGINE")) {
                const size_t e = isSymbol(t, k + 1, '=') ? k + 2 : k + 1;
                if (!(isWord(t, e, "INNODB") || isWord(t, e, "MYISAM") || isWord(t, e, "ARIA") || isWord(t, e, "MEMORY")))
                    return QStringLiteral("ENGINE não permitido");
            }
        return {};
    }
    if (isWord(t, 0, "LOCK") && isWord(t, 1, "TABLES") && namesTable(t, 2, table)
        && ((t.size() == 4 && (isWord(t, 3, "WRITE") || isWord(t, 3, "READ")))
            || (t.size() == 5 && isWord(t, 3, "READ") && isWord(t, 4, "LOCAL"))))
        return {};
    if (isWord(t, 0, "UNLOCK") && isWord(t, 1, "TABLES") && t.size() == 2)
        return {};
    if (isWord(t, 0, "ALTER") && isWord(t, 1, "TABLE") && namesTable(t, 2, table) && t.size() == 5
        && (isWord(t, 3, "DISABLE") || isWord(t, 3, "ENABLE")) && isWord(t, 4, "KEYS"))
        return {};
    if (isWord(t, 0, "INSERT") && isWord(t, 1, "INTO") && namesTable(t, 2, table)) {
        size_t i = 3;
        if (isSymbol(t, i, '(')) {
            for (++i; i < t.size() && !isSymbol(t, i, ')'); ++i)
                if (!(t[i].kind == Token::Name || t[i].kind == Token::Word || isSymbol(t, i, ',')))
                    return QStringLiteral("INSERT não permitido");
            ++i;
        }
        if (!isWord(t, i, "VALUES"))
            return QStringLiteral("INSERT não permitido");
        // Only literal values: no function, no query, no other clause.
        int depth = 0;
        for (++i; i < t.size(); ++i) {
            const Token& k = t[i];
            const bool followedByText = i + 1 < t.size() && t[i + 1].kind == Token::Text;
            if (isSymbol(t, i, '('))
                ++depth;
            else if (isSymbol(t, i, ')'))
                --depth;
            const bool literal = k.kind == Token::Symbol ? (k.text == "(" || k.text == ")" || k.text == ",")
                : k.kind == Token::Text || k.kind == Token::Number
                    || (k.kind == Token::Word
                        && (k.text == "NULL" || k.text == "TRUE" || k.text == "FALSE"
                            || ((k.text.startsWith('_') || k.text == "X" || k.text == "B") && followedByText)));
            if (!literal)
                return QStringLiteral("INSERT com valor não permitido");
            if (depth < 0 || depth > 1)
                return QStringLiteral("INSERT com valor não permitido");
        }
        return {};
    }
    return QStringLiteral("comando não permitido");
}

} // namespace

bool checkDump(const QByteArray& dump, const QString& table, QString& error)
{
    for (const QString& statement : splitStatements(dump)) {
        const QString why = refusal(statement, table);
        if (!why.isEmpty()) {
            error = why + QStringLiteral(": ") + statement.left(120);
            return false;
        }
    }
    return true;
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
