#include "platform/db/connection.h"
#include "platform/db/statementkind.h"
#include "platform/db/storedtext.h"
#include "platform/db/writecount.h"
#include <mysql.h>
#include <errmsg.h>
#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace db {

namespace {
struct LibraryInit {
    LibraryInit() { mysql_library_init(0, nullptr, nullptr); }
};
LibraryInit& library()
{
    static LibraryInit init;
    return init;
}

std::function<void(Connection&)>& lostServerHandler()
{
    static std::function<void(Connection&)> handler;
    return handler;
}

std::atomic<quint64>& writeCount()
{
    static std::atomic<quint64> count{0};
    return count;
}

std::function<void(const Connection&, const QString&)>& statementObserver()
{
    static std::function<void(const Connection&, const QString&)> observer;
    return observer;
}

// The character as it is in the statement's lower case when that is one
// ASCII character, else 0: the words and marks looked for are all ASCII.
char16_t lowerAscii(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    // The Kelvin sign is the one other character whose lower case is ASCII.
    return u == 0x212A ? u'k' : 0;
}

// Whether the text at i is the word (ASCII, lower case) in any case.
bool matchesAt(QStringView sql, qsizetype i, QLatin1StringView word)
{
    if (sql.size() - i < word.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k)
        if (lowerAscii(sql.at(i + k)) != char16_t(word.at(k).unicode()))
            return false;
    return true;
}

// The first words of a statement, past blanks, comments and opening
// parentheses, as views into its text.
int leadingWords(QStringView sql, QStringView* words, int count)
{
    int found = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n && found < count) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c.isSpace() || c == u'(') {
            ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if ((c == u'-' && next == u'-') || c == u'#') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_'))
                ++i;
            words[found++] = sql.mid(start, i - start);
        } else {
            break;
        }
    }
    return found;
}

bool isWord(QStringView word, QLatin1StringView keyword)
{
    return word.size() == keyword.size() && matchesAt(word, 0, keyword);
}

// The marks a read that locks, writes a file or leans on the session's own
// state holds, each found by one of its letters that few statement texts
// hold (its anchor, at its place in the mark): a text is passed over a
// character at a time with one look into a table, and a mark is compared
// only where its anchor stands.
struct SessionMark {
    QLatin1StringView text;
    char16_t anchor;
    qsizetype at;
};
constexpr SessionMark sessionMarks[] = {
    {QLatin1StringView("last_insert_id"), u'_', 4},     {QLatin1StringView("found_rows"), u'_', 5},
    {QLatin1StringView("row_count"), u'_', 3},          {QLatin1StringView("get_lock"), u'_', 3},
    {QLatin1StringView("release_lock"), u'_', 7},       {QLatin1StringView("for update"), u'f', 0},
    {QLatin1StringView("outfile"), u'f', 3},            {QLatin1StringView("dumpfile"), u'f', 4},
    {QLatin1StringView("lock in share mode"), u'k', 3}, {QLatin1StringView("nextval"), u'x', 2},
    {QLatin1StringView("setval"), u'v', 3}};

// What a character of a statement is to the scan below: an @, or the
// anchor of some mark (in any case), or nothing.
enum : unsigned char { Plain = 0, At = 1, Anchor = 2 };
constexpr std::array<unsigned char, 128> scanClasses = [] {
    std::array<unsigned char, 128> classes{};
    classes[u'@'] = At;
    for (const SessionMark& m : sessionMarks) {
        classes[m.anchor] = Anchor;
        if (m.anchor >= u'a' && m.anchor <= u'z')
            classes[m.anchor - 32] = Anchor;
    }
    return classes;
}();

// Whether a read names a user variable (one @, not the @@ of a system
// variable: a run of an odd number of @ holds one), locks, writes a file or
// leans on the session's own state.
bool namesSessionState(QStringView sql)
{
    const char16_t* text = sql.utf16();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i];
        unsigned char kind;
        if (c < 0x80) {
            kind = scanClasses[c];
            if (kind == Plain)
                continue;
        } else if (c == 0x212A) {  // the Kelvin sign, whose lower case is k
            kind = Anchor;
        } else {
            continue;
        }
        if (kind == At) {
            qsizetype run = 1;
            while (i + 1 < n && text[i + 1] == u'@')
                ++i, ++run;
            if (run % 2)
                return true;
            continue;
        }
        const char16_t anchor = lowerAscii(QChar(c));
        for (const SessionMark& m : sessionMarks)
            if (m.anchor == anchor && i >= m.at && matchesAt(sql, i - m.at, m.text))
                return true;
    }
    return false;
}

} // namespace

StatementKind statementKind(QStringView sql)
{
    QStringView words[2];
    leadingWords(sql, words, 2);
    const QStringView first = words[0];
    const QStringView second = words[1];
    if (isWord(first, QLatin1StringView("begin"))
        || (isWord(first, QLatin1StringView("start")) && isWord(second, QLatin1StringView("transaction"))))
        return StatementKind::Begin;
    if (isWord(first, QLatin1StringView("commit")))
        return StatementKind::Commit;
    if (isWord(first, QLatin1StringView("rollback")) && !isWord(second, QLatin1StringView("to")))
        return StatementKind::Rollback;
    static const QLatin1StringView reads[] = {
        QLatin1StringView("select"), QLatin1StringView("show"),    QLatin1StringView("describe"),
        QLatin1StringView("desc"),   QLatin1StringView("explain"), QLatin1StringView("with"),
        QLatin1StringView("help")};
    if (isWord(first, QLatin1StringView("execute")) && second.startsWith(kPreparedReadPrefix, Qt::CaseInsensitive))
        return namesSessionState(sql) ? StatementKind::Write : StatementKind::Read;
    if (std::none_of(std::begin(reads), std::end(reads), [&](QLatin1StringView r) { return isWord(first, r); }))
        return StatementKind::Write;
    // A read that locks, writes a file or leans on the session's own state
    // (user variables, the last insert id) would mean something else on a
    // new session: it is no plain read.
    if (namesSessionState(sql))
        return StatementKind::Write;
    return StatementKind::Read;
}

bool answersOnce(QStringView sql)
{
    QStringView words[1];
    leadingWords(sql, words, 1);
    for (const char* kind : {"insert", "update", "delete", "replace"})
        if (isWord(words[0], QLatin1StringView(kind)))
            return true;
    return false;
}

StatementText statementText(QByteArrayView text, bool backslashEscapes, qsizetype* end)
{
    const qsizetype n = text.size();
    const char* c = text.data();
    if (end)
        *end = n;
    // Told One only where no reading of the server's could see a second
    // statement: what the server might read otherwise (its versioned
    // comments, a NUL anywhere, which may end a comment for it) is Several.
    if (n > 0 && std::memchr(c, '\0', size_t(n)))
        return StatementText::Several;
    const auto blank = [](char ch) { return quint8(ch) <= ' '; };
    // The bytes of plain code that may open or end something; the rest is
    // passed over in a run.
    static constexpr auto opens = [] {
        std::array<bool, 256> t{};
        for (const char ch : {'#', '-', '/', ';', '\'', '"', '`'})
            t[quint8(ch)] = true;
        return t;
    }();
    enum class In { Code, Single, Double, Name, Line, Block } in = In::Code;
    // A name or a comment runs to its closing byte (back to code there), or
    // to the end of the text.
    const auto closedAt = [&](char close, qsizetype& i) {
        if (const void* at = std::memchr(c + i, close, size_t(n - i))) {
            i = static_cast<const char*>(at) - c;
            in = In::Code;
        } else {
            i = n;
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        switch (in) {
        case In::Code: {
            while (i < n && !opens[quint8(c[i])])
                ++i;
            if (i == n)
                break;
            const char ch = c[i];
            const char next = i + 1 < n ? c[i + 1] : '\0';
            if (ch == '#') {
                in = In::Line;
            } else if (ch == '-' && next == '-' && (i + 2 >= n || blank(c[i + 2]) || c[i + 2] == '\x7f')) {
                // "-- " (or a control character after the minuses) opens a
                // comment; "--1" is two minuses.
                in = In::Line;
                ++i;
            } else if (ch == '/' && next == '*') {
                // "/*!" and "/*M!" hold text the server may run.
                if ((i + 2 < n && (c[i + 2] == '!' || c[i + 2] == 'M')))
                    return StatementText::Several;
                in = In::Block;
                ++i;
            } else if (ch == ';') {
                if (end)
                    *end = i;
                // Spaces alone may follow the separator, as the server skips them.
                for (++i; i < n; ++i)
                    if (!std::strchr(" \t\n\v\f\r", c[i]))
                        return StatementText::Several;
                return StatementText::One;
            } else if (ch == '\'') {
                in = In::Single;
            } else if (ch == '"') {
                in = In::Double;
            } else if (ch == '`') {
                in = In::Name;
            }
            break;
        }
        case In::Single:
        case In::Double: {
            const char quote = in == In::Single ? '\'' : '"';
            while (i < n && c[i] != quote && c[i] != '\\')
                ++i;
            if (i == n)
                break;
            if (c[i] == '\\') {
                if (backslashEscapes)
                    ++i;
            } else {
                in = In::Code;
            }
            break;
        }
        case In::Name:
            closedAt('`', i);
            break;
        case In::Line:
            // Only a line feed ends it, for the server.
            closedAt('\n', i);
            break;
        case In::Block:
            if (c[i] == '*' && i + 1 < n && c[i + 1] == '/') {
                in = In::Code;
                ++i;
            }
            break;
        }
    }
    return in == In::Code || in == In::Line ? StatementText::One : StatementText::Open;
}

namespace {

// What the server changed of the values a session's open transaction
// wrote: said when the transaction is committed, so that no row stays
// locked while the message waits, and forgotten when it is undone.
std::mutex changedValuesLock;
std::map<const MYSQL*, std::vector<ChangedValue>>& heldChangedValues()
{
    static std::map<const MYSQL*, std::vector<ChangedValue>> held;
    return held;
}

// What is held for the transaction of a session that just ended, taken out.
std::vector<ChangedValue> takeHeldChangedValues(const MYSQL* handle)
{
    const std::lock_guard<std::mutex> lock(changedValuesLock);
    auto held = heldChangedValues().find(handle);
    if (held == heldChangedValues().end())
        return {};
    std::vector<ChangedValue> values = std::move(held->second);
    heldChangedValues().erase(held);
    return values;
}

void addChangedValue(std::vector<ChangedValue>& values, ChangedValue v)
{
    // One word a column and kind, however many rows the statements wrote.
    if (std::none_of(values.begin(), values.end(),
                     [&](const ChangedValue& c) { return c.code == v.code && c.column == v.column; }))
        values.push_back(std::move(v));
}

// Values changed by the open transaction of a session, held for its end.
void holdForTransaction(const MYSQL* handle, std::vector<ChangedValue>& changed)
{
    if (changed.empty())
        return;
    const std::lock_guard<std::mutex> lock(changedValuesLock);
    auto& values = heldChangedValues()[handle];
    for (ChangedValue& v : changed)
        addChangedValue(values, std::move(v));
}

// A date column cut is the old way of writing no date ('' stored as the zero
// date): a column of that name that is a date, a time or a year in every
// table of the session's database that has one is not said to be cut. The
// tables of other databases (another company's, a scratch one) change
// nothing of it; a session without a database looks at all of them.
void dropEmptiedDates(MYSQL* handle, std::vector<ChangedValue>& changed)
{
    constexpr int dataTruncated = 1265;
    QStringList names;
    for (const ChangedValue& v : changed)
        if (v.code == dataTruncated && !v.column.isEmpty())
            names << QLatin1Char('\'') + QString(v.column).replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                         .replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    if (names.isEmpty())
        return;
    const QByteArray sql = (QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE COLUMN_NAME IN (")
                            + names.join(QLatin1Char(','))
                            + QStringLiteral(") AND (DATABASE() IS NULL OR TABLE_SCHEMA = DATABASE())"
                                             " GROUP BY COLUMN_NAME HAVING MIN(DATA_TYPE IN "
                                             "('date','datetime','timestamp','time','year')) = 1"))
                               .toUtf8();
    if (mysql_real_query(handle, sql.constData(), sql.size()) != 0)
        return;
    MYSQL_RES* res = mysql_store_result(handle);
    if (!res)
        return;
    QStringList dates;
    while (MYSQL_ROW row = mysql_fetch_row(res))
        if (row[0])
            dates << QString::fromUtf8(row[0]).toLower();
    mysql_free_result(res);
    changed.erase(std::remove_if(changed.begin(), changed.end(),
                                 [&](const ChangedValue& v) {
                                     return v.code == dataTruncated && dates.contains(v.column.toLower());
                                 }),
                  changed.end());
}

// The values the server changed on the way, from its warnings about the
// last statement. The server, not being strict, writes what it can of a
// value a column cannot hold and only warns. Notes (a decimal rounded to the
// column's places, a table dropped that was not there) are no loss.
// The changed values among the rows of a "show warnings" (`res`), added to
// `changed`.
void addWarnedValues(MYSQL_RES* res, std::vector<ChangedValue>& changed)
{
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        if (mysql_num_fields(res) < 3 || !row[0] || !row[1] || !row[2] || qstrcmp(row[0], "Warning") != 0)
            continue;
        ChangedValue v;
        v.code = QByteArray(row[1]).toInt();
        if (!isChangedValueWarning(v.code))
            continue;
        v.serverText = QString::fromUtf8(row[2]);
        v.column = warnedColumn(v.serverText);
        addChangedValue(changed, std::move(v));
    }
}

std::vector<ChangedValue> changedValues(MYSQL* handle)
{
    std::vector<ChangedValue> changed;
    static const QByteArray show("SHOW WARNINGS");
    if (mysql_real_query(handle, show.constData(), show.size()) != 0)
        return changed;
    MYSQL_RES* res = mysql_store_result(handle);
    if (!res)
        return changed;
    addWarnedValues(res, changed);
    mysql_free_result(res);
    dropEmptiedDates(handle, changed);
    return changed;
}

QString lostTransactionText()
{
    return QStringLiteral("A ligação com o servidor de banco de dados caiu durante a transação; o servidor a desfez.");
}

// What a write taken after a failed one is told: it was never run.
QString notRunText(const QString& failure)
{
    return QStringLiteral("Não executado: um comando anterior da transação falhou: ") + failure;
}

QString deadlockTransactionText()
{
    return QStringLiteral("O servidor de banco de dados desfez a transação num impasse com outra estação; faça a operação de novo.");
}

} // namespace

bool Connection::failsOnlyItself(int number)
{
    switch (number) {
    case 1048:  // a column that takes no null
    case 1054:  // unknown column
    case 1062:  // duplicate key
    case 1136:  // values not matching the columns
    case 1146:  // no such table
    case 1264:  // value out of range
    case 1292:  // a date or time it does not take
    case 1364:  // a column with no default left out
    case 1366:  // a value of the wrong kind
    case 1406:  // value too long
        return true;
    default:
        return false;
    }
}

bool Connection::isLostServerError(int number)
{
    switch (number) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_IPSOCK_ERROR:
    case CR_UNKNOWN_HOST:
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_HANDSHAKE_ERR:
    case CR_SERVER_LOST:
    case 1053:  // server shutdown in progress
    case 1927:  // connection was killed
        return true;
    default:
        return false;
    }
}

void Connection::setLostServerHandler(std::function<void(Connection&)> handler)
{
    lostServerHandler() = std::move(handler);
}

void Connection::setStatementObserver(std::function<void(const Connection&, const QString&)> observer)
{
    statementObserver() = std::move(observer);
}

void Connection::observe(const Connection& connection, const QString& sql)
{
    if (statementObserver())
        statementObserver()(connection, sql);
}

void Connection::reportLostServer()
{
    if (lastErrorIsLostServer() && lostServerHandler())
        lostServerHandler()(*this);
}

bool Connection::inTransaction() const
{
    if (!handle_)
        return false;
    unsigned int status = 0;
    if (mariadb_get_infov(handle_, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0)
        return false;
    return (status & SERVER_STATUS_IN_TRANS) != 0 || (status & SERVER_STATUS_AUTOCOMMIT) == 0;
}

QString tcpHost(const QString& host)
{
    QString h = host.trimmed();
    const int colon = int(h.indexOf(QLatin1Char(':')));
    if (colon >= 0 && h.indexOf(QLatin1Char(':'), colon + 1) < 0)
        h = h.left(colon).trimmed();
    if (h.isEmpty() || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("127.0.0.1");
    return h;
}

unsigned hostPort(const QString& host, unsigned defaultPort)
{
    const QString h = host.trimmed();
    const int colon = int(h.indexOf(QLatin1Char(':')));
    if (colon < 0 || h.indexOf(QLatin1Char(':'), colon + 1) >= 0)
        return defaultPort;
    bool ok = false;
    const unsigned p = h.mid(colon + 1).toUInt(&ok);
    return ok && p > 0 && p < 65536 ? p : defaultPort;
}

Connection::Connection(QString name) : name_(std::move(name)) { library(); }

Connection::~Connection() { disconnect(); }

bool Connection::connect()
{
    disconnect();
    MYSQL* m = mysql_init(nullptr);
    if (!m) {
        setError(CR_OUT_OF_MEMORY, QStringLiteral("mysql_init failed"));
        return false;
    }
    unsigned timeout = connectTimeoutSeconds;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    if (readTimeoutSeconds > 0) {
        unsigned waiting = readTimeoutSeconds;
        mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &waiting);
        mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &waiting);
    }
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(m, MYSQL_INIT_COMMAND, "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'");
    // No session hands the server a file of this machine (LOAD DATA LOCAL):
    // a statement typed at the console or a server that asks gets none.
    unsigned noLocalFiles = 0;
    mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    const QByteArray h = tcpHost(host).toUtf8();
    const QByteArray u = user.toUtf8();
    const QByteArray p = password.toUtf8();
    const QByteArray d = database.toUtf8();
    if (!mysql_real_connect(m, h.constData(), u.constData(), p.constData(),
                            d.isEmpty() ? nullptr : d.constData(), hostPort(host, port), nullptr,
                            CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS)) {
        setError(int(mysql_errno(m)), QString::fromUtf8(mysql_error(m)));
        mysql_close(m);
        return false;
    }
    handle_ = m;
    takesSeveral_ = false;
    static std::atomic<std::uint64_t> sessions{0};
    sessionNumber_ = ++sessions;
    setError(0, {});
    return true;
}

bool Connection::connectCreatingDatabase()
{
    if (database.isEmpty())
        return connect();
    // One login, then the database is entered; one that is not there yet is
    // made on the same session first.
    const QString wanted = database;
    database.clear();
    const bool in = connect();
    database = wanted;
    if (!in)
        return false;
    const QByteArray name = wanted.toUtf8();
    if (mysql_select_db(handle_, name.constData()) == 0)
        return true;
    recordError();
    constexpr int unknownDatabase = 1049;
    const bool made = lastErrorNumber_ == unknownDatabase
        && execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS `") + QString(wanted).remove(QLatin1Char('`'))
                   + QStringLiteral("`")).ok
        && (mysql_select_db(handle_, name.constData()) == 0 || (recordError(), false));
    if (made)
        return true;
    const int err = lastErrorNumber_;
    const QString text = lastErrorText_;
    disconnect();
    setError(err, text);
    return false;
}

void copyAccount(const Connection& source, Connection& target, const QString& database)
{
    target.host = source.host;
    target.port = source.port;
    target.user = source.user;
    target.password = source.password;
    target.database = database;
}

void Connection::disconnect()
{
    transactionLost_ = false;
    beginPending_ = false;
    for (const QueuedWrite& q : std::exchange(queued_, {})) {
        q.answer->errorNumber = CR_SERVER_LOST;
        q.answer->errorText = QStringLiteral("a sessão foi encerrada antes de o comando ir ao servidor");
        q.answer->notRun = true;
    }
    if (handle_) {
        {
            // A transaction left open dies with its session: nothing of it was written.
            const std::lock_guard<std::mutex> lock(changedValuesLock);
            heldChangedValues().erase(handle_);
        }
        mysql_close(handle_);
        handle_ = nullptr;
    }
}

void Connection::recordError()
{
    if (handle_)
        setError(int(mysql_errno(handle_)), QString::fromUtf8(mysql_error(handle_)));
}

void Connection::setError(int number, const QString& text)
{
    lastErrorNumber_ = number;
    lastErrorText_ = text;
}

namespace {
constexpr char kBegin[] = "start transaction";

// A statement, its kind and its UTF-8 text. The read a thread sent last is
// kept: a screen sends one read again and again (its product's, line after
// line, with the line's writes between), whose kind (a scan of the whole
// text) and text are then taken again rather than worked out anew; a
// write's kind is seen in its first word.
struct Sent {
    QString sql;
    StatementKind kind = StatementKind::Write;
    QByteArray text;
    // Its one statement's length (its closing separator left off), and
    // whether it holds a second one.
    qsizetype end = 0;
    StatementText shape = StatementText::One;
    bool backslashEscapes = true;
};
Sent sentNow(const QString& sql, bool backslashEscapes)
{
    constexpr qsizetype kept = 8192;
    static thread_local Sent lastRead;
    if (!lastRead.sql.isNull() && lastRead.backslashEscapes == backslashEscapes && lastRead.sql.size() == sql.size()
        && lastRead.sql == sql)
        return lastRead;
    Sent made{sql, statementKind(sql), sql.toUtf8()};
    made.backslashEscapes = backslashEscapes;
    made.shape = statementText(made.text, backslashEscapes, &made.end);
    if (made.kind == StatementKind::Read && sql.size() <= kept)
        lastRead = made;
    return made;
}
} // namespace

bool Connection::runQuery(const QString& sql) { return send(sql, false); }

bool Connection::sendBegin() { return send(QString::fromLatin1(kBegin), true); }

bool Connection::settleBegin()
{
    if (!beginPending_)
        return true;
    beginPending_ = false;
    // The writes taken behind the begin go where it is begun (a new
    // session made for it keeps them), and fail unsent where it is not.
    std::vector<QueuedWrite> behind = std::exchange(queued_, {});
    const auto begun = [&] {
        queued_ = std::move(behind);
        return true;
    };
    if (mysql_read_query_result(handle_) == 0)
        return begun();
    recordError();
    bool lost = lastErrorIsLostServer();
    if (lost) {
        // The session was lost before the begin was answered: nothing was
        // written in it, and the transaction is begun on a new session.
        const int lostNumber = lastErrorNumber_;
        const QString lostText = lastErrorText_;
        if (connect()) {
            if (mysql_real_query(handle_, kBegin, sizeof kBegin - 1) == 0) {
                setError(0, {});
                return begun();
            }
            recordError();
        } else {
            setError(lostNumber, lostText);
        }
    }
    // The caller's transaction was not begun: it stands lost until the
    // caller ends it, so that none of its statements is written alone.
    loseTransaction(lost ? CR_SERVER_LOST : lastErrorNumber_, lost ? lostTransactionText() : lastErrorText_);
    setError(lastErrorNumber_, QStringLiteral("start transaction: ") + lastErrorText_);
    for (const QueuedWrite& q : behind) {
        q.answer->ok = false;
        q.answer->errorNumber = lastErrorNumber_;
        q.answer->errorText = notRunText(lastErrorText_);
        q.answer->notRun = true;
    }
    if (lost)
        reportLostServer();
    return false;
}

bool Connection::sendWrite(const QString& sql, WriteAnswer* into)
{
    *into = {.insertIdTo = into->insertIdTo, .standsAlone = into->standsAlone};
    // Writes join only while the session reads quotes as the program's
    // sessions do (backslash escapes, no quoted names): the scanner reads
    // them so.
    const bool escapes = backslashEscapes();
    const Sent sent = sentNow(sql, escapes);
    const bool joins = sent.kind == StatementKind::Write && sent.shape == StatementText::One && answersOnce(sql) && escapes;
    // A begin sent before and not answered yet is answered before the
    // writes taken behind it go (sendQueued); a write that does not join
    // waits for it here, since whether the session is inside its
    // transaction is known only then.
    if (!(joins && beginPending_) && !settleBegin()) {
        into->errorNumber = lastErrorNumber_;
        into->errorText = lastErrorText_;
        return false;
    }
    if (!handle_ || transactionLost_ || !(beginPending_ || inTransaction()) || !joins) {
        // Run at once (what was taken before goes first, and where one of
        // those failed this one is not run), or refused as any statement is.
        if (!settleWrite()) {
            into->errorNumber = lastErrorNumber_;
            into->errorText = notRunText(lastErrorText_);
            into->notRun = true;
            return false;
        }
        const ExecResult r = execute(sql);
        into->ok = r.ok;
        into->affectedRows = r.affectedRows;
        into->insertId = r.insertId;
        if (r.ok && into->insertIdTo)
            *into->insertIdTo = r.insertId;
        if (!r.ok) {
            into->errorNumber = lastErrorNumber_;
            into->errorText = lastErrorText_;
        }
        return r.ok;
    }
    // A text of the joined writes stays well under what a server takes in
    // one packet: past it, those taken go first.
    constexpr qsizetype kJoinedBytes = 1 << 20;
    qsizetype joined = sent.end;
    for (const QueuedWrite& q : queued_)
        joined += q.text.size() + qsizetype(sizeof kJoinedWrites);
    if (!queued_.empty() && joined > kJoinedBytes && !settleWrite()) {
        into->errorNumber = lastErrorNumber_;
        into->errorText = notRunText(lastErrorText_);
        into->notRun = true;
        return false;
    }
    if (observed && statementObserver())
        statementObserver()(*this, sql);
    countWriteSent();
    queued_.push_back({sent.text.left(sent.end), into});
    setError(0, {});
    return true;
}

bool Connection::settleWrite()
{
    // A write that stands alone and failed by itself leaves those after it,
    // which the server did not run, to go again.
    while (!queued_.empty()) {
        switch (sendQueued()) {
        case QueuedSent::All: return true;
        case QueuedSent::Failed: return false;
        case QueuedSent::AloneFailed:
            if (queued_.empty())
                setError(0, {});
            break;
        }
    }
    return true;
}

Connection::QueuedSent Connection::sendQueued()
{
    // The begin the writes were taken behind is answered first (on a
    // session lost meanwhile, the transaction is begun on a new one, which
    // the writes then go to); where it failed, none of them is sent.
    if (!settleBegin())
        return QueuedSent::Failed;
    const std::vector<QueuedWrite> batch = std::exchange(queued_, {});
    // Nothing of a transaction that stands lost is written alone.
    if (!batch.empty() && !transactionLost_ && !handle_)
        loseTransaction(CR_SERVER_LOST, lostTransactionText());
    if (transactionLost_) {
        for (const QueuedWrite& q : batch) {
            q.answer->ok = false;
            q.answer->errorNumber = lostNumber_;
            q.answer->errorText = notRunText(lostText_);
            q.answer->notRun = true;
        }
        setError(lostNumber_, lostText_);
        return QueuedSent::Failed;
    }
    // The writes in one text, each followed by its warnings (what the
    // server changed of its values is read with it, as a write sent alone
    // has it read); the last one's are asked after it, as for any write. A
    // line break ends a comment a write may close with.
    QByteArray text;
    if (batch.size() == 1) {
        text = batch.front().text;
    } else {
        qsizetype size = 0;
        for (const QueuedWrite& q : batch)
            size += q.text.size() + qsizetype(sizeof kJoinedWrites);
        text.reserve(size);
        for (size_t k = 0; k < batch.size(); ++k) {
            if (k > 0)
                text += kJoinedWrites;
            text += batch[k].text;
        }
    }
    std::vector<ChangedValue> warned;
    bool lastWarned = false;
    size_t k = 0;
    int status = batch.size() > 1 && !takesSeveral(true) ? 1 : 0;
    if (status == 0)
        status = mysql_real_query(handle_, text.constData(), (unsigned long)text.size());
    for (;; ++k) {
        WriteAnswer& a = *batch[k].answer;
        if (status != 0)
            break;
        if (!readResult(a.affectedRows, a.insertId)) {
            status = 1;
            break;
        }
        a.ok = true;
        if (a.insertIdTo)
            *a.insertIdTo = a.insertId;
        const bool warnings = mysql_warning_count(handle_) != 0;
        if (k + 1 == batch.size()) {
            lastWarned = warnings;
            break;
        }
        // Its warnings, then the next write's answer (or its error).
        if ((status = mysql_next_result(handle_)) != 0) {
            ++k;
            break;
        }
        if (MYSQL_RES* res = mysql_store_result(handle_)) {
            if (warnings)
                addWarnedValues(res, warned);
            mysql_free_result(res);
        }
        status = mysql_next_result(handle_);
    }
    // What the server changed of the values of the writes that ran is held
    // for the commit (and forgotten with the transaction where it is undone).
    const auto holdWarned = [&] {
        if (warned.empty())
            return;
        dropEmptiedDates(handle_, warned);
        holdForTransaction(handle_, warned);
    };
    if (status != 0) {
        if (status > 0 || mysql_errno(handle_) != 0)
            recordError();
        else
            setError(CR_COMMANDS_OUT_OF_SYNC, QStringLiteral("o servidor não respondeu a todos os comandos enviados juntos"));
        while (handle_ && mysql_more_results(handle_) && mysql_next_result(handle_) == 0)
            if (MYSQL_RES* res = mysql_store_result(handle_))
                mysql_free_result(res);
        const int number = lastErrorNumber_;
        const QString failure = lastErrorText_;
        if (!lastErrorIsLostServer() && lastErrorNumber_ != kDeadlockNumber)
            holdWarned();
        setError(number, failure);
        if (batch[k].answer->standsAlone && failsOnlyItself(number)) {
            // It failed by itself, the transaction goes on: those after it,
            // which the server did not run, are sent again.
            WriteAnswer& alone = *batch[k].answer;
            alone.ok = false;
            alone.errorNumber = number;
            alone.errorText = failure;
            queued_.assign(batch.begin() + std::ptrdiff_t(k) + 1, batch.end());
            return QueuedSent::AloneFailed;
        }
        writeFailed();
        // Nothing after the failed write was run: the server stops there.
        for (size_t j = k; j < batch.size(); ++j) {
            batch[j].answer->ok = false;
            batch[j].answer->errorNumber = lastErrorNumber_;
            batch[j].answer->errorText = j == k ? lastErrorText_
                                                : notRunText(lastErrorText_);
            batch[j].answer->notRun = j > k;
        }
        return QueuedSent::Failed;
    }
    setError(0, {});
    if (lastWarned)
        holdChangedValues();
    holdWarned();
    return QueuedSent::All;
}

bool Connection::backslashEscapes() const
{
    unsigned int status = 0;
    return !handle_ || mariadb_get_infov(handle_, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0
        || (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) == 0;
}

bool Connection::takesSeveral(bool several)
{
    if (takesSeveral_ == several)
        return true;
    if (mysql_set_server_option(handle_, several ? MYSQL_OPTION_MULTI_STATEMENTS_ON : MYSQL_OPTION_MULTI_STATEMENTS_OFF) != 0) {
        recordError();
        return false;
    }
    takesSeveral_ = several;
    return true;
}

void Connection::writeFailed()
{
    // A deadlock's victim had its whole transaction undone.
    if (lastErrorNumber_ == kDeadlockNumber)
        loseTransaction(kDeadlockNumber, deadlockTransactionText());
    if (lastErrorIsLostServer()) {
        // The transaction died with its session: it stands lost until its
        // caller ends it, on a new session where one can be made.
        const int lostNumber = lastErrorNumber_;
        const QString lostText = lastErrorText_;
        connect();
        loseTransaction(CR_SERVER_LOST, lostTransactionText());
        setError(lostNumber, lostText + QStringLiteral("\n") + lostTransactionText());
        reportLostServer();
    }
}

bool Connection::settle()
{
    if (!settleBegin())
        return false;
    settleWrite();
    return true;
}

void Connection::dropQueuedWrites(const QString& why)
{
    for (const QueuedWrite& q : std::exchange(queued_, {})) {
        q.answer->ok = false;
        q.answer->errorNumber = 0;
        q.answer->errorText = why;
        q.answer->notRun = true;
    }
}

bool Connection::commit()
{
    static const QString commitText = QStringLiteral("commit");
    if (queued_.empty() || transactionLost_ || !handle_)
        return execute(commitText).ok;
    if (observed && statementObserver())
        statementObserver()(*this, commitText);
    WriteAnswer answer;
    queued_.push_back({commitText.toLatin1(), &answer});
    if (!settleWrite())
        return false;
    // Committed: what the server changed of the values written is told now.
    for (const ChangedValue& v : takeHeldChangedValues(handle_))
        reportChangedValue(v);
    return true;
}

bool Connection::send(const QString& sql, bool deferred)
{
    // A begin sent before is answered first; where it failed, nothing of
    // the transaction is sent, and a rollback ends what it left lost. The
    // writes taken before go first, but for a rollback, which would undo
    // them.
    if (!settleBegin()) {
        if (statementKind(sql) == StatementKind::Rollback)
            transactionLost_ = false;
        return false;
    }
    if (!queued_.empty() && statementKind(sql) == StatementKind::Rollback)
        dropQueuedWrites(QStringLiteral("Não executado: a transação foi desfeita antes."));
    settleWrite();
    if (observed && statementObserver())
        statementObserver()(*this, sql);
    const Sent sent = sentNow(sql, backslashEscapes());
    const StatementKind kind = sent.kind;
    const QByteArray& text = sent.text;
    if (kind != StatementKind::Read)
        countWriteSent();
    if (transactionLost_) {
        // What is left of a transaction that died with its session. Only its
        // end clears it: a begin would commit it on a live session, so here
        // it fails as that commit would, and a write nested in the caller's
        // transaction never begins one of its own on the new session.
        if (kind == StatementKind::Rollback) {
            transactionLost_ = false;
        } else {
            if (kind == StatementKind::Commit)
                transactionLost_ = false;
            // Told as what undid it (a deadlock's victim is run again by its
            // caller; a session lost is no refusal of the server's).
            setError(lostNumber_, lostText_);
            return false;
        }
    }
    if (!handle_ && !connect()) {
        reportLostServer();
        return false;
    }
    const bool wasInTransaction = inTransaction();
    // The session takes several statements in one text only from its own
    // joined writes (settleWrite): a text not surely one statement goes
    // while the server takes one a text, which reads it whole and refuses a
    // second statement as it always did.
    // Where the server could not be told, the statement fails as one that
    // met the same (a session lost is made again below).
    const bool told = sent.shape == StatementText::One || takesSeveral(false);
    // A statement of its own (outside a transaction) chosen as a deadlock's
    // victim was undone whole by the server: it is sent again, twice at
    // most. Inside a transaction the server undid the whole transaction,
    // which only its caller can run again.
    constexpr int deadlock = kDeadlockNumber;
    if (!told) {
    } else if (deferred && !wasInTransaction) {
        if (mysql_send_query(handle_, text.constData(), (unsigned long)text.size()) == 0) {
            beginPending_ = true;
            setError(0, {});
            return true;
        }
        recordError();
    } else {
        for (int attempt = 0;; ++attempt) {
            if (mysql_real_query(handle_, text.constData(), text.size()) == 0) {
                setError(0, {});
                return true;
            }
            recordError();
            if (lastErrorNumber_ != deadlock || wasInTransaction || attempt == 2)
                break;
        }
        // The caller's transaction was undone whole: it stands lost until the
        // caller ends it, so that no statement sent after it is written alone.
        if (wasInTransaction && lastErrorNumber_ == kDeadlockNumber)
            loseTransaction(kDeadlockNumber, deadlockTransactionText());
    }
    if (!lastErrorIsLostServer())
        return false;

    // The session is gone: a new one serves the statements that follow.
    const int lostNumber = lastErrorNumber_;
    const QString lostText = lastErrorText_;
    const bool reconnected = connect();
    bool sendAgain = false;
    if (wasInTransaction) {
        // The server rolled the transaction back with the session; it stands
        // lost until its caller ends it, also when no new session could be
        // made (the next statement would make one and write alone).
        sendAgain = kind == StatementKind::Rollback;
        if (kind != StatementKind::Commit && kind != StatementKind::Rollback)
            loseTransaction(CR_SERVER_LOST, lostTransactionText());
        else
            transactionLost_ = false;
    } else {
        // A write may have been done before the connection broke.
        sendAgain = kind != StatementKind::Write;
    }
    if (reconnected && sendAgain) {
        if (mysql_real_query(handle_, text.constData(), text.size()) == 0) {
            setError(0, {});
            return true;
        }
        recordError();
        reportLostServer();
        return false;
    }
    setError(lostNumber, wasInTransaction && kind != StatementKind::Rollback
                             ? lostText + QStringLiteral("\n") + lostTransactionText()
                             : lostText);
    reportLostServer();
    return false;
}

bool Connection::readResult(std::uint64_t& affectedRows, std::uint64_t& insertId)
{
    // Rows a statement returns anyway (a stray select) are drained.
    if (MYSQL_RES* res = mysql_store_result(handle_))
        mysql_free_result(res);
    else if (mysql_field_count(handle_) != 0)
        return false;
    const my_ulonglong affected = mysql_affected_rows(handle_);
    if (affected != my_ulonglong(-1))
        affectedRows = affected;
    insertId = mysql_insert_id(handle_);
    return true;
}

bool Connection::readAnswer(std::uint64_t& affectedRows, std::uint64_t& insertId)
{
    do {
        if (!readResult(affectedRows, insertId)) {
            recordError();
            return false;
        }
    } while (mysql_next_result(handle_) == 0);
    if (mysql_errno(handle_) != 0) {
        recordError();
        return false;
    }
    return true;
}

void Connection::loseTransaction(int number, const QString& text)
{
    transactionLost_ = true;
    lostNumber_ = number;
    lostText_ = text;
}

void Connection::holdChangedValues()
{
    if (mysql_warning_count(handle_) == 0)
        return;
    std::vector<ChangedValue> changed = changedValues(handle_);
    holdForTransaction(handle_, changed);
}

ExecResult Connection::execute(const QString& sql)
{
    ExecResult r;
    if (!runQuery(sql))
        return r;
    if (!readAnswer(r.affectedRows, r.insertId)) {
        reportLostServer();
        return r;
    }
    r.ok = true;
    std::vector<ChangedValue> changed;
    if (mysql_warning_count(handle_) != 0)
        changed = changedValues(handle_);
    const bool open = inTransaction();
    if (open) {
        holdForTransaction(handle_, changed);
        return r;
    }
    // The transaction ended: committed (also by a statement that commits by
    // itself), or undone and nothing of it written.
    if (std::vector<ChangedValue> values = takeHeldChangedValues(handle_);
        !values.empty() && statementKind(sql) != StatementKind::Rollback) {
        for (ChangedValue& v : changed)
            addChangedValue(values, std::move(v));
        changed = std::move(values);
    }
    for (const ChangedValue& v : changed)
        reportChangedValue(v);
    return r;
}

QString Connection::quote(const QString& value) const
{
    const QByteArray from = value.toUtf8();
    QByteArray to(from.size() * 2 + 1, Qt::Uninitialized);
    unsigned long n = handle_
        ? mysql_real_escape_string(handle_, to.data(), from.constData(), from.size())
        : mysql_escape_string(to.data(), from.constData(), from.size());
    to.truncate(int(n));
    return QLatin1Char('\'') + QString::fromUtf8(to) + QLatin1Char('\'');
}

quint64 writesSent() { return writeCount().load(std::memory_order_relaxed); }
void countWriteSent() { writeCount().fetch_add(1, std::memory_order_relaxed); }

} // namespace db
