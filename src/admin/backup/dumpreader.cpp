/*
 * Cuts an SQL dump that arrives in pieces into single statements, and judges whether a statement
 * is one that a dump of a given table may hold. DumpReader keeps the unread bytes; each feed()
 * runs drain(), which has lexStatement() read one statement at a time, hands it to the caller's
 * callback, and then lets follow() update the session state, because a SET can change where the
 * next quote ends. finish() has to come after the last feed(), or what remains is not handed over.
 * dumpRefusal() works on the tokens alone: it lists what is allowed, refuses the rest, and answers
 * with an empty string for a statement it accepts.
 */
#include "admin/backup/dumpreader.h"
#include <QByteArrayList>
#include <initializer_list>

namespace admin::internal {

// One shared object, built on the first call. The reference is not const, so a change made through
// it is seen by later callers.
DumpLimits& dumpLimits()
{
    static DumpLimits limits;
    return limits;
}

namespace {

// How the character set of a session may hide a quote or a backslash.
enum class CharsetKind { Unknown, SingleByte, Utf8, MultiByte };

// Names are compared whole and without regard to case. A name on none of the lists, the empty one
// included, gives Unknown, and lexStatement() then refuses the first token it meets.
CharsetKind charsetKind(const QByteArray& name)
{
    const QByteArray n = name.toLower();
    for (const char* utf8 : {"utf8", "utf8mb3", "utf8mb4"})
        if (n == utf8)
            return CharsetKind::Utf8;
    // Character sets whose characters take more than one byte, some with a
    // second byte that reads as a quote, a backslash or a letter alone:
    // the reader takes no byte above 127 in them.
    for (const char* multi : {"gbk", "big5", "sjis", "cp932", "gb18030", "gb2312", "euckr", "ujis", "eucjpms"})
        if (n == multi)
            return CharsetKind::MultiByte;
    for (const char* single : {"latin1", "latin2", "latin5", "latin7", "ascii", "binary", "cp1250", "cp1251", "cp1256",
                               "cp1257", "cp850", "cp852", "cp866", "dec8", "greek", "hebrew", "hp8", "keybcs2", "koi8r",
                               "koi8u", "macce", "macroman", "swe7", "tis620", "armscii8", "geostd8"})
        if (n == single)
            return CharsetKind::SingleByte;
    return CharsetKind::Unknown;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Bytes from 0x80 up count as part of a name, so a UTF-8 letter of several bytes stays inside one
// word.
bool isNameByte(unsigned char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c >= 0x80; }

// A number as the server reads one: 12, 1.5, 1.5e-3, 0x1F, 0b101.
bool isNumberText(QByteArrayView t)
{
    const qsizetype n = t.size();
    // A bare "0x" is too short for this branch and fails below, where reading stops at the x. The
    // prefix letter must be in lower case.
    if (n > 2 && t.at(0) == '0' && (t.at(1) == 'x' || t.at(1) == 'b')) {
        for (qsizetype i = 2; i < n; ++i) {
            const char c = t.at(i);
            const bool ok = t.at(1) == 'x' ? (isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) : (c == '0' || c == '1');
            if (!ok)
                return false;
        }
        return true;
    }
    qsizetype i = 0;
    while (i < n && isDigit(t.at(i)))
        ++i;
    // At least one digit must come before a point: ".5" is refused here, while "1." passes.
    if (i == 0)
        return false;
    if (i < n && t.at(i) == '.')
        for (++i; i < n && isDigit(t.at(i));)
            ++i;
    if (i < n && (t.at(i) == 'e' || t.at(i) == 'E')) {
        ++i;
        if (i < n && (t.at(i) == '+' || t.at(i) == '-'))
            ++i;
        // The exponent needs a digit of its own, so "1e" and "1e+" are refused. In "1.5e-3" digits
        // is 5 and i ends at 6, the whole length.
        const qsizetype digits = i;
        while (i < n && isDigit(t.at(i)))
            ++i;
        if (i == digits)
            return false;
    }
    // Anything left over spoils the number: "12abc" stops at 2 of 5 bytes.
    return i == n;
}

// One statement read from the start of a text.
struct Lexed {
    // Only with Done may a caller move on by `end` and `lines`; with Refused, `why` and `whyLine`
    // tell the reason and its place.
    enum Status { Done, NeedMore, Refused } status = Done;
    qsizetype end = 0;  // bytes taken, the semicolon included
    int lines = 0;      // line ends within them
    DumpStatement statement;  // its line counted from the text's first
    QString why;
    int whyLine = 0;
};

// Reads the statement at the start of `b` as a session reading `r` does.
// NeedMore: the text ends before the statement does (or where a byte more
// could change it) and `atEnd` is false.
Lexed lexStatement(QByteArrayView b, const SqlReading& r, bool atEnd)
{
    Lexed out;
    const qsizetype n = b.size();
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(b.at(k)); };
    const CharsetKind kind = r.unknown ? CharsetKind::Unknown : charsetKind(r.charset);
    // Line ends passed so far, counted from the start of `b`; drain() adds the lines of the
    // earlier statements.
    int nl = 0;
    const auto refuse = [&](const QString& why) {
        out.status = Lexed::Refused;
        out.why = why;
        out.whyLine = nl;
        return out;
    };
    // At the end of the input a missing end is an error with this reason; before that it is a
    // request for more bytes. Callers that pass an empty reason have checked that atEnd is false.
    const auto more = [&](const QString& why) {
        if (atEnd)
            return refuse(why);
        out.status = Lexed::NeedMore;
        return out;
    };
    // For spans the main loop jumps over, such as block comments and quoted texts, whose line ends
    // it would not see.
    const auto countLines = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            nl += b.at(k) == '\n';
    };
    std::vector<SqlToken>& tokens = out.statement.tokens;
    bool inRegion = false;       // inside a version comment that the server may run
    bool regionClosed = false;
    qsizetype regionStart = -1, regionEnd = -1, textStart = -1, textEnd = -1;
    qsizetype i = 0;
    while (true) {
        if (i >= n) {
            // Without a semicolon the statement may still go on in the next piece. At the end of
            // the input the last statement may do without one.
            if (!atEnd)
                return more({});
            if (inRegion)
                return refuse(QStringLiteral("comentário de versão sem fim"));
            out.end = n;
            break;
        }
        const unsigned char c = at(i);
        const unsigned char next = i + 1 < n ? at(i + 1) : 0;
        if (isBlank(c)) {
            nl += c == '\n';
            ++i;
            continue;
        }
        if (c == ';') {
            if (inRegion)
                return refuse(QStringLiteral("ponto e vírgula dentro de um comentário de versão"));
            out.end = i + 1;
            break;
        }
        // Two dashes open a comment only before a blank, a control byte or the end of the text;
        // otherwise they are two minus signs, as in "1--1". When a piece ends right after them,
        // the next byte must be awaited to tell.
        const bool lineComment = c == '#' || (c == '-' && next == '-' && (i + 2 >= n || at(i + 2) <= ' '));
        if (c == '-' && next == '-' && i + 2 >= n && !atEnd)
            return more({});
        if (lineComment) {
            if (inRegion)
                return refuse(QStringLiteral("comentário dentro de um comentário de versão"));
            const qsizetype end = b.indexOf('\n', i);
            if (end < 0) {
                if (!atEnd)
                    return more({});
                i = n;
            } else {
                // Stops at the line end and not after it, so that the blank branch above counts
                // the line.
                i = end;
            }
            continue;
        }
        // A slash or dash that ends the piece may be the first half of a comment mark.
        if ((c == '/' || c == '-') && i + 1 >= n && !atEnd)
            return more({});
        if (c == '/' && next == '*') {
            if (i + 3 >= n && !atEnd)
                return more({});
            const bool mariadb = i + 3 < n && at(i + 2) == 'M' && at(i + 3) == '!';
            if (mariadb || (i + 2 < n && at(i + 2) == '!')) {
                if (inRegion)
                    return refuse(QStringLiteral("comentário dentro de um comentário de versão"));
                qsizetype j = i + (mariadb ? 4 : 3);
                const qsizetype digitsStart = j;
                while (j < n && isDigit(at(j)) && j - digitsStart < 7)
                    ++j;
                if (j >= n && !atEnd)
                    return more({});
                const QByteArray version = b.sliced(digitsStart, j - digitsStart).toByteArray();
                if (mariadb && version == "999999") {
                    // A note for the client that no server runs.
                    const qsizetype end = b.indexOf("*/", j);
                    if (end < 0)
                        return more(QStringLiteral("comentário sem fim"));
                    // The server lets a comment nest inside this one and
                    // reads on to the second end: a reader stopping at the
                    // first would read text the server never runs as a
                    // statement, and the statement it does run as a note.
                    if (b.sliced(j, end - j).indexOf("/*") >= 0)
                        return refuse(QStringLiteral("comentário dentro de comentário"));
                    countLines(i, end);
                    i = end + 2;
                    continue;
                }
                // The blank after the number makes it plain where the version ends and the
                // statement begins.
                if (version.size() != (mariadb ? 6 : 5) || j >= n || !isBlank(at(j)))
                    return refuse(QStringLiteral("comentário de versão ilegível"));
                // A version comment must hold the whole statement. With tokens before it or a
                // second one after it, what runs would depend on the server's version.
                if (!tokens.empty() || regionClosed)
                    return refuse(QStringLiteral("comentário de versão dentro de um comando"));
                inRegion = true;
                regionStart = j;
                i = j;
                continue;
            }
            if (inRegion)
                return refuse(QStringLiteral("comentário dentro de um comentário de versão"));
            const qsizetype end = b.indexOf("*/", i + 2);
            if (end < 0)
                return more(QStringLiteral("comentário sem fim"));
            if (b.sliced(i + 2, end - i - 2).indexOf("/*") >= 0)
                return refuse(QStringLiteral("comentário dentro de comentário"));
            countLines(i, end);
            i = end + 2;
            continue;
        }
        // A star that ends the piece may be the first half of the closing mark, so the next byte
        // is awaited.
        if (c == '*' && inRegion) {
            if (i + 1 >= n && !atEnd)
                return more({});
            if (next == '/') {
                // After this, blanks, plain comments and the semicolon may still follow; a further
                // token is refused below.
                inRegion = false;
                regionClosed = true;
                regionEnd = i;
                i += 2;
                continue;
            }
        }
        // A token.
        if (regionClosed)
            return refuse(QStringLiteral("texto depois de um comentário de versão"));
        // Checked at a token and not at the start, so that blanks and comments after a SET that
        // could not be followed still pass.
        if (r.unknown)
            return refuse(QStringLiteral("a sessão passou a ler de um modo desconhecido"));
        if (kind == CharsetKind::Unknown)
            return refuse(QStringLiteral("conjunto de caracteres desconhecido: ") + QString::fromLatin1(r.charset));
        // The first token fixes the statement's line and the start of its text, so leading blanks
        // and comments belong to neither.
        if (tokens.empty()) {
            out.statement.line = nl;
            textStart = i;
        }
        const qsizetype start = i;
        SqlToken token{SqlToken::Symbol, {}};
        // Under ANSI_QUOTES a double quote encloses a name, otherwise a text.
        const bool textQuote = c == '\'' || (c == '"' && !r.ansiQuotes);
        const bool nameQuote = c == '`' || (c == '"' && r.ansiQuotes);
        if (textQuote || nameQuote) {
            // The backslash has a meaning in texts alone; in a quoted name it is a plain byte, and
            // treating it as an escape there would miss the closing quote.
            const bool escapes = textQuote && !r.noBackslashEscapes;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                const unsigned char d = at(j);
                // Has to be checked before the byte is compared with the quote or the backslash:
                // the next byte could be the second half of a character and look like either.
                if (d >= 0x80 && kind == CharsetKind::MultiByte)
                    return refuse(QStringLiteral("caractere de várias partes em ") + QString::fromLatin1(r.charset));
                if (d == '\\' && escapes) {
                    // The escaped byte has not come yet. Leaving the loop unclosed asks for more,
                    // or refuses at the end of the input.
                    if (j + 1 >= n)
                        break;
                    if (at(j + 1) >= 0x80 && kind == CharsetKind::MultiByte)
                        return refuse(QStringLiteral("caractere de várias partes em ") + QString::fromLatin1(r.charset));
                    j += 2;
                    continue;
                }
                if (d == c) {
                    // A quote that ends the piece may close the text or be the first of a doubled
                    // pair, so it is left undecided until another byte comes.
                    if (j + 1 >= n && !atEnd)
                        break;
                    // A doubled quote is one quote inside the text: 'it''s' goes on past the
                    // middle pair and closes at the last quote.
                    if (j + 1 < n && at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                ++j;
            }
            if (!closed)
                return more(QStringLiteral("aspas sem fim"));
            // j stands after the closing quote, so 'ab' with i = 0 has j = 4 and a content of 2
            // bytes. The content is kept raw: escapes and doubled quotes are not decoded.
            token = {textQuote ? SqlToken::Text : SqlToken::Name, b.sliced(i + 1, j - i - 2).toByteArray()};
            // A search for the comment's end that ignores quotes would stop here, so the text is
            // refused as ambiguous. The test must come before the token's text is cleared below.
            if (inRegion && token.text.contains("*/"))
                return refuse(QStringLiteral("fim de comentário dentro de aspas"));
            // The server joins neighbouring texts into one value; refusing them keeps one token
            // per text.
            if (token.kind == SqlToken::Text && !tokens.empty() && tokens.back().kind == SqlToken::Text)
                return refuse(QStringLiteral("textos seguidos"));
            // Only a SET's texts are looked at again: a row's are left out
            // of the tokens, so that a large dump is read without a second
            // copy of its values.
            if (token.kind == SqlToken::Text && !(tokens.size() && tokens.front().kind == SqlToken::Word && tokens.front().text == "SET"))
                token.text.clear();
            countLines(i, j);
            i = j;
        } else if (c == '@') {
            qsizetype j = i + 1;
            if (j < n && at(j) == '@')
                ++j;
            // The name may hold dots, as in "@@session.sql_mode", and is kept with its at signs,
            // which is how follow() tells a user variable from a setting.
            const qsizetype nameStart = j;
            while (j < n && (isNameByte(at(j)) || at(j) == '.'))
                ++j;
            if (j >= n && !atEnd)
                return more({});
            // Refuses a lone at sign and the quoted form, such as @'x', whose name this branch
            // does not read.
            if (j == nameStart || (j < n && (at(j) == '\'' || at(j) == '"' || at(j) == '`')))
                return refuse(QStringLiteral("variável ilegível"));
            token = {SqlToken::Variable, b.sliced(i, j - i).toByteArray().toUpper()};
            i = j;
        } else if (isDigit(c)) {
            qsizetype j = i + 1;
            // Every byte that could belong to the number is taken first and the whole is judged
            // afterwards, so "12abc" is refused instead of split in two. A sign is taken just
            // after an e, as in 1.5e-3, but not in hex, where the e of 0x1e is a digit.
            const bool prefixed = c == '0' && (next == 'x' || next == 'b');
            while (j < n) {
                const unsigned char d = at(j);
                const unsigned char before = at(j - 1);
                if (isNameByte(d) || d == '.' || ((d == '+' || d == '-') && !prefixed && (before == 'e' || before == 'E')))
                    ++j;
                else
                    break;
            }
            if (j >= n && !atEnd)
                return more({});
            const QByteArrayView number = b.sliced(i, j - i);
            if (!isNumberText(number))
                return refuse(QStringLiteral("número ilegível"));
            // A row's numbers are not looked at again either.
            const bool row = tokens.size() && tokens.front().kind == SqlToken::Word && tokens.front().text == "INSERT";
            token = {SqlToken::Number, row ? QByteArray() : number.toByteArray()};
            i = j;
        } else if (isNameByte(c)) {
            qsizetype j = i + 1;
            while (j < n && isNameByte(at(j)))
                ++j;
            if (j >= n && !atEnd)
                return more({});
            // Words are stored in upper case, so the checks further down compare with upper-case
            // literals. Quoted names keep their case.
            token = {SqlToken::Word, b.sliced(i, j - i).toByteArray().toUpper()};
            i = j;
        } else if (c < 0x20 || c == 0x7f || c == '\\') {
            return refuse(QStringLiteral("caractere não permitido"));
        } else {
            // Each remaining byte is a symbol of its own, so ":=" comes out as two tokens.
            token = {SqlToken::Symbol, QByteArray(1, char(c))};
            ++i;
        }
        // Quoted tokens were tested byte by byte above; this covers the unquoted ones.
        if (kind == CharsetKind::MultiByte)
            for (qsizetype k = start; k < i; ++k)
                if (at(k) >= 0x80)
                    return refuse(QStringLiteral("caractere de várias partes em ") + QString::fromLatin1(r.charset));
        tokens.push_back(std::move(token));
        textEnd = i;
    }
    out.lines = 0;
    for (qsizetype k = 0; k < out.end; ++k)
        out.lines += b.at(k) == '\n';
    // Looks at the whole span taken, comments and values included. The cut at the semicolon cannot
    // split a character, since UTF-8 uses no byte below 0x80 inside a longer one.
    if (kind == CharsetKind::Utf8 && !QtPrivate::isValidUtf8(b.first(out.end)))
        return refuse(QStringLiteral("texto que não é UTF-8"));
    if (!tokens.empty())
        out.statement.text = regionStart >= 0 ? b.sliced(regionStart, regionEnd - regionStart).trimmed().toByteArray()
                                              : b.sliced(textStart, textEnd - textStart).toByteArray();
    return out;
}

// Spacing and the case of words drop out in the lexer, but quoted texts must match byte for byte.
bool sameTokens(const std::vector<SqlToken>& a, const std::vector<SqlToken>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text)
            return false;
    return true;
}

// The SET lines of a dump, exactly as the dump programs write them.
const std::vector<std::vector<SqlToken>>& dumpSetLines()
{
    // Built once, through the same lexer that reads the dump, so both sides of the comparison are
    // normalised alike. A new line needs no more than its plain text here.
    static const std::vector<std::vector<SqlToken>> lines = [] {
        std::vector<std::vector<SqlToken>> out;
        for (const char* line : {
                 "SET NAMES utf8mb4",
                 "SET NAMES utf8",
                 "SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT",
                 "SET @OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS",
                 "SET @OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION",
                 "SET @OLD_TIME_ZONE=@@TIME_ZONE",
                 "SET TIME_ZONE='+00:00'",
                 "SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0",
                 "SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0",
                 "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO'",
                 "SET @OLD_SQL_NOTES=@@SQL_NOTES, SQL_NOTES=0",
                 "SET @OLD_NOTE_VERBOSITY=@@NOTE_VERBOSITY, NOTE_VERBOSITY=0",
                 "SET @saved_cs_client = @@character_set_client",
                 "SET character_set_client = utf8mb4",
                 "SET character_set_client = utf8",
                 "SET character_set_client = @saved_cs_client",
                 "SET TIME_ZONE=@OLD_TIME_ZONE",
                 "SET SQL_MODE=@OLD_SQL_MODE",
                 "SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS",
                 "SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS",
                 "SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT",
                 "SET CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS",
                 "SET COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION",
                 "SET SQL_NOTES=@OLD_SQL_NOTES",
                 "SET NOTE_VERBOSITY=@OLD_NOTE_VERBOSITY",
             })
            out.push_back(lexStatement(QByteArrayView(line), SqlReading{}, true).statement.tokens);
        return out;
    }();
    return lines;
}

// An index past the end gives false, which lets callers look ahead without testing the size.
// `word` must be in upper case, as the lexer stores words.
bool isWord(const std::vector<SqlToken>& t, size_t i, const char* word)
{
    return i < t.size() && t[i].kind == SqlToken::Word && t[i].text == word;
}

bool isSymbol(const std::vector<SqlToken>& t, size_t i, char symbol)
{
    return i < t.size() && t[i].kind == SqlToken::Symbol && t[i].text.size() == 1 && t[i].text.at(0) == symbol;
}

// Whether the token at `i` names `table` alone (no database before it).
bool namesTable(const std::vector<SqlToken>& t, size_t i, const QString& table)
{
    // The comparison must ignore case because an unquoted name was put in upper case by the lexer.
    // The test for a point turns down "t.x", where t would be a database.
    return i < t.size() && (t[i].kind == SqlToken::Name || t[i].kind == SqlToken::Word)
        && QString::fromUtf8(t[i].text).compare(table, Qt::CaseInsensitive) == 0 && !isSymbol(t, i + 1, '.');
}

// Looks at unquoted words alone, so a column written in backquotes as `check` does not count as
// the keyword.
bool anyWordOf(const std::vector<SqlToken>& t, std::initializer_list<const char*> words)
{
    for (const SqlToken& k : t)
        if (k.kind == SqlToken::Word)
            for (const char* w : words)
                if (k.text == w)
                    return true;
    return false;
}

// Expects the caller to have matched CREATE TABLE, and returns the reason for a refusal or an
// empty string. IF NOT EXISTS moves the table's name from token 2 to token 5.
QString createTableRefusal(const std::vector<SqlToken>& t, const QString& table)
{
    size_t i = 2;
    if (isWord(t, 2, "IF") && isWord(t, 3, "NOT") && isWord(t, 4, "EXISTS"))
        i = 5;
    if (!namesTable(t, i, table) || !isSymbol(t, i + 1, '('))
        return QStringLiteral("CREATE TABLE de outra tabela");
    // What reaches beyond the table's own rows: other tables, files,
    // servers, and expressions the server would compute.
    if (anyWordOf(t, {"SELECT", "LIKE", "DIRECTORY", "CONNECTION", "UNION", "REFERENCES", "FOREIGN", "AS", "CHECK",
                      "PARTITION", "PARTITIONS", "VIRTUAL", "PERSISTENT", "STORED", "GENERATED", "DEFINER"}))
        return QStringLiteral("CREATE TABLE não permitido");
    for (size_t k = i + 1; k < t.size(); ++k) {
        const SqlToken& token = t[k];
        if (token.kind == SqlToken::Variable)
            return QStringLiteral("CREATE TABLE não permitido");
        // Symbol tokens hold a single byte, so contains() works as a test for membership in this
        // set.
        if (token.kind == SqlToken::Symbol && !QByteArray("(),=-").contains(token.text))
            return QStringLiteral("CREATE TABLE não permitido");
        // Met at the name before the point, so a qualified name gets this reason and not the
        // general one its point would give.
        if ((token.kind == SqlToken::Word || token.kind == SqlToken::Name) && isSymbol(t, k + 1, '.'))
            return QStringLiteral("CREATE TABLE com nome de outra base");
        // An unquoted word before a parenthesis is a type, a key or a function call, and the list
        // below tells them apart. An index name in backquotes is a Name token and is not tested
        // here.
        if (token.kind == SqlToken::Word && isSymbol(t, k + 1, '(')) {
            // Only a type's size, a key's columns and the clock's default.
            static const QByteArrayList sized{"CHAR", "VARCHAR", "BINARY", "VARBINARY", "TINYINT", "SMALLINT", "MEDIUMINT",
                                              "INT", "INTEGER", "BIGINT", "DECIMAL", "DEC", "NUMERIC", "FIXED", "FLOAT",
                                              "DOUBLE", "REAL", "BIT", "ENUM", "SET", "DATETIME", "TIMESTAMP", "TIME",
                                              "YEAR", "TEXT", "BLOB", "KEY", "INDEX", "UNIQUE", "FULLTEXT", "SPATIAL"};
            if (token.text == "CURRENT_TIMESTAMP") {
                // Accepts CURRENT_TIMESTAMP() and CURRENT_TIMESTAMP(6), with nothing but one
                // number inside.
                if (!(isSymbol(t, k + 2, ')') || (k + 3 < t.size() && t[k + 2].kind == SqlToken::Number && isSymbol(t, k + 3, ')'))))
                    return QStringLiteral("CREATE TABLE não permitido");
            } else if (!sized.contains(token.text)) {
                return QStringLiteral("CREATE TABLE com função não permitida");
            }
        }
        if (token.kind == SqlToken::Word && token.text == "ENGINE") {
            // The equals sign is optional: for "ENGINE=InnoDB" the value is two tokens on, for
            // "ENGINE InnoDB" one.
            const size_t e = isSymbol(t, k + 1, '=') ? k + 2 : k + 1;
            if (!(isWord(t, e, "INNODB") || isWord(t, e, "MYISAM") || isWord(t, e, "ARIA") || isWord(t, e, "MEMORY")))
                return QStringLiteral("ENGINE não permitido");
        }
    }
    return {};
}

// Judges by the kind and order of tokens, since the lexer leaves the values of a row empty. The
// caller has matched INSERT INTO and the table, so reading starts at token 3.
QString insertRefusal(const std::vector<SqlToken>& t)
{
    size_t i = 3;
    if (isSymbol(t, i, '(')) {
        // An optional list of columns. If its closing parenthesis is missing, i runs past the end
        // and the test for VALUES refuses the statement.
        for (++i; i < t.size() && !isSymbol(t, i, ')'); ++i)
            if (!(t[i].kind == SqlToken::Name || t[i].kind == SqlToken::Word || isSymbol(t, i, ',')))
                return QStringLiteral("INSERT não permitido");
        ++i;
    }
    if (!isWord(t, i, "VALUES") || i + 1 >= t.size())
        return QStringLiteral("INSERT não permitido");
    // Rows of plain values: no function, no query, no other clause.
    bool inRow = false;
    bool valueDue = false;  // after "(" or a "," inside a row
    // For "(1,'a'),(2,NULL)" the parenthesis opens a row and makes a value due, 1 settles it, the
    // comma makes one due again, 'a' settles that, and the closing parenthesis ends the row. An
    // empty row or a doubled comma fails because a value is still due.
    for (++i; i < t.size(); ++i) {
        const SqlToken& k = t[i];
        // Between rows nothing passes but a comma with a closing parenthesis before it and an
        // opening one after it, so a trailing comma or a clause such as ON DUPLICATE KEY is
        // refused.
        if (!inRow) {
            if (isSymbol(t, i, '(')) {
                inRow = true;
                valueDue = true;
            } else if (!(isSymbol(t, i, ',') && isSymbol(t, i - 1, ')') && isSymbol(t, i + 1, '('))) {
                return QStringLiteral("INSERT com valor não permitido");
            }
            continue;
        }
        if (!valueDue) {
            if (isSymbol(t, i, ','))
                valueDue = true;
            else if (isSymbol(t, i, ')'))
                inRow = false;
            else
                return QStringLiteral("INSERT com valor não permitido");
            continue;
        }
        // One value: a text (maybe with its character set or as hex or
        // bits), a number (maybe negative), NULL, TRUE or FALSE.
        if (k.kind == SqlToken::Text || k.kind == SqlToken::Number) {
        } else if (isSymbol(t, i, '-') && i + 1 < t.size() && t[i + 1].kind == SqlToken::Number) {
            // The sign and its number are one value, so the number is skipped too.
            ++i;
        } else if (k.kind == SqlToken::Word && (k.text == "NULL" || k.text == "TRUE" || k.text == "FALSE")) {
        } else if (k.kind == SqlToken::Word && (k.text.startsWith('_') || k.text == "X" || k.text == "B") && i + 1 < t.size()
                   && t[i + 1].kind == SqlToken::Text) {
            // The prefix and its text count as one value, as in _binary 'a' or X'1F'.
            ++i;
        } else {
            return QStringLiteral("INSERT com valor não permitido");
        }
        valueDue = false;
    }
    if (inRow)
        return QStringLiteral("INSERT incompleto");
    return {};
}

// The statements' own way of naming a session setting: "@@SESSION.X",
// "SESSION X" and "X" are one; a global one is none of the session's.
QByteArray sessionSetting(const std::vector<SqlToken>& a, size_t& i)
{
    // Moves i past the name it returns; an empty result means that this is no setting of the
    // session. "@@SESSION.SQL_MODE" becomes "SQL_MODE", while "@@GLOBAL.SQL_MODE" still holds a
    // point and gives nothing.
    if (isWord(a, i, "SESSION") || isWord(a, i, "LOCAL"))
        ++i;
    if (i >= a.size())
        return {};
    QByteArray name = a[i].text;
    if (a[i].kind == SqlToken::Variable && name.startsWith("@@")) {
        name = name.mid(2);
        if (name.startsWith("SESSION.") || name.startsWith("LOCAL."))
            name = name.mid(name.indexOf('.') + 1);
        else if (name.contains('.'))
            return {};
    } else if (a[i].kind != SqlToken::Word) {
        return {};
    }
    ++i;
    return name;
}

} // namespace

// `start` must describe how the session reads before the dump's first statement, since the first
// quote is already judged by it. The limit is in bytes.
DumpReader::DumpReader(SqlReading start, qint64 statementLimit) : reading_(std::move(start)), limit_(statementLimit) {}

// A reason that is not empty ends the reading for good: feed() and finish() give up as soon as
// error_ is set.
void DumpReader::refuse(const QString& why, int line)
{
    error_ = why;
    errorLine_ = line;
}

// Follows what a statement changes of how the session reads the next ones.
void DumpReader::follow(const std::vector<SqlToken>& t)
{
    if (!isWord(t, 0, "SET"))
        return;
    // The assignments, split at the commas between them.
    std::vector<std::vector<SqlToken>> parts(1);
    // A comma inside parentheses belongs to an expression and does not split. The parts are then
    // followed in order, which matters for "@OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='...'": the old
    // mode must be kept before the new one replaces it.
    int depth = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        depth += isSymbol(t, i, '(') - isSymbol(t, i, ')');
        if (depth == 0 && isSymbol(t, i, ','))
            parts.emplace_back();
        else
            parts.back().push_back(t[i]);
    }
    // A new mode replaces the old one whole, so both flags start from false. The text is still
    // raw, so a flag with a backslash or a quote in it cannot be read by name and makes the
    // reading unknown. Nothing in follow() clears `unknown` again.
    const auto modeOf = [](const QByteArray& text, SqlReading& r) {
        r.noBackslashEscapes = r.ansiQuotes = false;
        for (const QByteArray& flag : text.toUpper().split(',')) {
            const QByteArray f = flag.trimmed();
            if (f == "NO_BACKSLASH_ESCAPES")
                r.noBackslashEscapes = true;
            else if (f == "ANSI_QUOTES" || f == "ANSI" || f == "DB2" || f == "MAXDB" || f == "MSSQL" || f == "POSTGRESQL")
                r.ansiQuotes = true;
            else if (f == "ORACLE" || f.contains('\\') || f.contains('\''))
                r.unknown = true;
        }
    };
    for (const std::vector<SqlToken>& a : parts) {
        if (isWord(a, 0, "GLOBAL"))
            continue;
        if (isWord(a, 0, "NAMES") || isWord(a, 0, "CHARSET") || (isWord(a, 0, "CHARACTER") && isWord(a, 1, "SET"))) {
            // The value is token 2 after CHARACTER SET and token 1 after NAMES or CHARSET. DEFAULT
            // stands for a set that cannot be told from the dump.
            const size_t v = isWord(a, 0, "CHARACTER") ? 2 : 1;
            if (v < a.size() && (a[v].kind == SqlToken::Word || a[v].kind == SqlToken::Text) && a[v].text.toUpper() != "DEFAULT")
                reading_.charset = a[v].text.toLower();
            else
                reading_.unknown = true;
            continue;
        }
        if (!a.empty() && a[0].kind == SqlToken::Variable && !a[0].text.startsWith("@@")) {
            // A user variable keeps a setting to give it back later.
            size_t v = 1;
            while (v < a.size() && a[v].kind == SqlToken::Symbol)
                ++v;
            // Just a plain copy of one variable is followed. Any other value leaves `from` empty,
            // and the variable is then forgotten, so that an outdated setting is not given back.
            const QByteArray from = v + 1 == a.size() && a[v].kind == SqlToken::Variable ? a[v].text : QByteArray();
            // The first byte tags what is kept: "Cutf8" is a character set, and "M10" a mode with
            // NO_BACKSLASH_ESCAPES on and ANSI_QUOTES off.
            if (from == "@@CHARACTER_SET_CLIENT" || from == "@@SESSION.CHARACTER_SET_CLIENT")
                variables_[a[0].text] = "C" + reading_.charset;
            else if (from == "@@SQL_MODE" || from == "@@SESSION.SQL_MODE")
                variables_[a[0].text] = QByteArray("M") + (reading_.noBackslashEscapes ? "1" : "0") + (reading_.ansiQuotes ? "1" : "0");
            else
                variables_.erase(a[0].text);
            continue;
        }
        size_t i = 0;
        const QByteArray name = sessionSetting(a, i);
        // Other settings, such as TIME_ZONE, do not change where a statement or a quote ends.
        if (name != "CHARACTER_SET_CLIENT" && name != "SQL_MODE")
            continue;
        while (i < a.size() && a[i].kind == SqlToken::Symbol)
            ++i;
        // The value must be a single token; a call such as CONCAT(...) cannot be worked out here.
        const bool single = i + 1 == a.size();
        const SqlToken* value = i < a.size() ? &a[i] : nullptr;
        if (!single || !value) {
            reading_.unknown = true;
        } else if (value->kind == SqlToken::Variable && !value->text.startsWith("@@")) {
            const auto kept = variables_.find(value->text);
            const char tag = name == "SQL_MODE" ? 'M' : 'C';
            // A variable not kept before, or one that holds the other kind of setting, has a value
            // unknown to the reader.
            if (kept == variables_.end() || kept->second.at(0) != tag) {
                reading_.unknown = true;
            } else if (tag == 'C') {
                reading_.charset = kept->second.mid(1);
            } else {
                reading_.noBackslashEscapes = kept->second.at(1) == '1';
                reading_.ansiQuotes = kept->second.at(2) == '1';
            }
        } else if (name == "SQL_MODE" && value->kind == SqlToken::Text) {
            modeOf(value->text, reading_);
        } else if (name == "CHARACTER_SET_CLIENT" && (value->kind == SqlToken::Word || value->kind == SqlToken::Text)
                   && value->text.toUpper() != "DEFAULT") {
            reading_.charset = value->text.toLower();
        } else {
            // Ends here for DEFAULT, for a number as the mode and for a value taken from another
            // @@ setting.
            reading_.unknown = true;
        }
    }
}

bool DumpReader::drain(bool atEnd, const Take& take)
{
    // Statements are cut off by moving this offset, and the bytes are removed once after the loop.
    // pending_ must not change meanwhile, or the offset would point to the wrong place.
    qsizetype consumed = 0;
    bool ok = true;
    while (ok) {
        const QByteArrayView rest = QByteArrayView(pending_).sliced(consumed);
        if (rest.isEmpty() && !atEnd)
            break;
        // A statement longer than what came so far is looked for again
        // once twice as much came, so a long one is read a few times only.
        if (!atEnd && tried_ > 0 && rest.size() < 2 * tried_ && rest.size() <= limit_)
            break;
        const Lexed l = lexStatement(rest, reading_, atEnd);
        if (l.status == Lexed::NeedMore) {
            // Keeps pending_ from growing without end on a quote or comment that does not close.
            if (rest.size() > limit_) {
                refuse(QStringLiteral("comando maior que o limite de ") + QString::number(limit_) + QStringLiteral(" bytes"),
                       line_ + l.statement.line);
                ok = false;
            }
            // Measured from the start of the unfinished statement, as the bytes before it are
            // removed below. After a try at 1000 bytes the next waits for 2000, or for the limit
            // to be passed.
            tried_ = rest.size();
            break;
        }
        tried_ = 0;
        if (l.status == Lexed::Refused) {
            refuse(l.why, line_ + l.whyLine);
            ok = false;
            break;
        }
        // The same limit for a statement that came complete in one piece. It counts all bytes
        // taken, leading comments and the semicolon included.
        if (l.end > limit_) {
            refuse(QStringLiteral("comando maior que o limite de ") + QString::number(limit_) + QStringLiteral(" bytes"),
                   line_ + l.statement.line);
            ok = false;
            break;
        }
        if (!l.statement.tokens.empty()) {
            // A copy, so that its line can be made to count from the start of the dump.
            DumpStatement s = l.statement;
            s.line += line_;
            // A reason already set is kept; otherwise a general one is given, so that error_ is
            // not left empty after a refusal.
            if (!take(s)) {
                if (error_.isEmpty())
                    refuse(QStringLiteral("comando recusado"), s.line);
                ok = false;
                break;
            }
            // Must come after the callback accepted the statement and before the next one is read:
            // a SET is itself read in the old way, and what follows it in the new one.
            follow(s.tokens);
        }
        line_ += l.lines;
        consumed += l.end;
        // On an empty rest the lexer returns Done with nothing taken, so without this test the
        // loop would not end.
        if (atEnd && consumed >= pending_.size())
            break;
    }
    pending_.remove(0, consumed);
    return ok;
}

bool DumpReader::feed(QByteArrayView bytes, const Take& take)
{
    if (!error_.isEmpty())
        return false;
    pending_.append(bytes);
    return drain(false, take);
}

// Here a last statement without a semicolon is accepted, while an open quote or comment becomes an
// error.
bool DumpReader::finish(const Take& take)
{
    if (!error_.isEmpty())
        return false;
    return drain(true, take);
}

// Relies on the tokens as lexStatement() makes them, with words in upper case. A statement that
// matches none of the forms below falls through to the refusal at the end.
QString dumpRefusal(const DumpStatement& statement, const QString& table)
{
    const std::vector<SqlToken>& t = statement.tokens;
    if (t.empty())
        return {};
    if (isWord(t, 0, "SET")) {
        // All tokens must match one listed line, so an allowed assignment joined with another one
        // is refused unless that pair is listed.
        for (const std::vector<SqlToken>& line : dumpSetLines())
            if (sameTokens(t, line))
                return {};
        return QStringLiteral("SET não permitido");
    }
    if (isWord(t, 0, "DROP")) {
        // The exact size shuts out further tables: "DROP TABLE IF EXISTS a, b" has 7 tokens, not
        // 5.
        if (isWord(t, 1, "TABLE") && isWord(t, 2, "IF") && isWord(t, 3, "EXISTS") && namesTable(t, 4, table) && t.size() == 5)
            return {};
        return QStringLiteral("DROP não permitido");
    }
    if (isWord(t, 0, "CREATE") && isWord(t, 1, "TABLE"))
        return createTableRefusal(t, table);
    // One table with one lock: "LOCK TABLES t WRITE" has 4 tokens and "LOCK TABLES t READ LOCAL"
    // has 5.
    if (isWord(t, 0, "LOCK") && isWord(t, 1, "TABLES") && namesTable(t, 2, table)
        && ((t.size() == 4 && (isWord(t, 3, "WRITE") || isWord(t, 3, "READ")))
            || (t.size() == 5 && isWord(t, 3, "READ") && isWord(t, 4, "LOCAL"))))
        return {};
    if (isWord(t, 0, "UNLOCK") && isWord(t, 1, "TABLES") && t.size() == 2)
        return {};
    // Of all the forms of ALTER TABLE, just DISABLE KEYS and ENABLE KEYS pass.
    if (isWord(t, 0, "ALTER") && isWord(t, 1, "TABLE") && namesTable(t, 2, table) && t.size() == 5
        && (isWord(t, 3, "DISABLE") || isWord(t, 3, "ENABLE")) && isWord(t, 4, "KEYS"))
        return {};
    // INTO must follow at once, so INSERT IGNORE and the like are refused below.
    if (isWord(t, 0, "INSERT") && isWord(t, 1, "INTO") && namesTable(t, 2, table))
        return insertRefusal(t);
    return QStringLiteral("comando não permitido");
}

} // namespace admin::internal
