#pragma once
// The reader of a table dump's statements, as the server reads them, and
// the shapes of statement a dump holds: what a restore runs and nothing
// else.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace admin::internal {

// What a restore reads of one archive at the most: a larger statement or
// dump is refused before it is read whole.
struct DumpLimits {
    qint64 statementBytes = qint64(64) << 20;
    qint64 entryBytes = qint64(8) << 30;
};
// The limits the restore applies (tests make them small).
DumpLimits& dumpLimits();

// How a session reads statement text: the client's character set and the
// sql_mode flags that change quoting. A session of db::Connection starts
// in utf8mb4 with neither flag.
struct SqlReading {
    QByteArray charset = "utf8mb4";
    bool noBackslashEscapes = false;
    bool ansiQuotes = false;
    bool unknown = false;  // set to a value the reader cannot follow: nothing more is read
};

// One token of a statement as the server reads it.
struct SqlToken {
    enum Kind { Word, Name, Text, Number, Variable, Symbol } kind;
    QByteArray text;  // a word or variable upper-cased, a name as written between its quotes, a
                      // text likewise in a SET (empty elsewhere)
};

// One statement of a dump.
struct DumpStatement {
    QByteArray text;  // as it is sent: without the version comment around it
    int line = 0;     // where it starts, from 1
    std::vector<SqlToken> tokens;
};

// Reads the statements of a dump as the server reads them on a session
// that starts as `start`, following the session's own changes of character
// set and sql_mode (SET NAMES, character_set_client, sql_mode and the user
// variables that keep them). Bytes are fed as they come; a statement is
// never held beyond the limit. A text the reader cannot read exactly as
// the server would (a character set it does not know, a multi-byte
// character whose trailing byte could be taken for a quote or backslash,
// invalid UTF-8, a version comment inside a statement, adjacent string
// literals ...) is an error.
class DumpReader {
public:
    using Take = std::function<bool(const DumpStatement&)>;
    explicit DumpReader(SqlReading start = {}, qint64 statementLimit = dumpLimits().statementBytes);
    // Hands every complete statement to `take`, in order; false when the
    // text cannot be read or `take` refuses (it sets error() itself then).
    bool feed(QByteArrayView bytes, const Take& take);
    // The end of the text: the last statement may lack its semicolon.
    bool finish(const Take& take);
    const SqlReading& reading() const { return reading_; }
    const QString& error() const { return error_; }
    int errorLine() const { return errorLine_; }
    void refuse(const QString& why, int line);

private:
    bool drain(bool atEnd, const Take& take);
    void follow(const std::vector<SqlToken>& tokens);

    SqlReading reading_;
    qint64 limit_;
    QByteArray pending_;
    qsizetype tried_ = 0;  // bytes of pending_ a statement was looked for in
    int line_ = 1;
    QString error_;
    int errorLine_ = 0;
    std::map<QByteArray, QByteArray> variables_;  // user variables that keep a character set or sql_mode
};

// Why `statement` is not one a dump of `table` holds; empty when it is. A
// dump holds its SET lines (each exactly as a dump writes it), DROP TABLE IF
// EXISTS, CREATE TABLE, LOCK and UNLOCK TABLES, ALTER TABLE ... KEYS and
// INSERT INTO with plain values, each on `table` named alone.
QString dumpRefusal(const DumpStatement& statement, const QString& table);

} // namespace admin::internal
