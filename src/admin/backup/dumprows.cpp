/*
 * Turns the statements of a table dump into rows of values ready to be bound. DumpRows::read takes
 * one statement at a time: a CREATE TABLE, read from its tokens, leaves its column names in
 * created_, and an INSERT, read from its text through a Cursor, gives its rows to the callback.
 * The CREATE TABLE has to come before an INSERT that names no columns, since the names are then
 * taken from created_. A value that is not a literal, or a row of another length, ends the reading
 * with the reason in `why`.
 */
#include "admin/backup/dumprows.h"

namespace admin::internal {

namespace {

bool isRowBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isRowDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isRowDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Bytes from 0x80 up count, so a UTF-8 letter stays inside a bare name instead of ending it. The
// cast is needed because a plain char may be signed and would then compare as negative.
bool isRowWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isRowDigit(c) || c == '_' || c == '$' || u >= 0x80;
}

// Texts are copied byte for byte into the values and taken as UTF-8 from there on, so
// readInsertRows refuses rows written under another character set.
bool isUtf8(const QByteArray& charset)
{
    const QByteArray c = charset.toLower();
    return c == "utf8mb4" || c == "utf8" || c == "utf8mb3";
}

// A cursor over one INSERT's text that reads only what a dump writes.
class Cursor {
public:
    // Keeps a view and a reference, not copies: the statement's text and the reading must outlive
    // the cursor.
    Cursor(QByteArrayView text, const SqlReading& reading) : t_(text), r_(reading) {}

    void blanks()
    {
        while (i_ < t_.size() && isRowBlank(t_.at(i_)))
            ++i_;
    }
    bool atEnd()
    {
        blanks();
        return i_ >= t_.size();
    }
    bool symbol(char c)
    {
        blanks();
        if (i_ < t_.size() && t_.at(i_) == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool peek(char c)
    {
        blanks();
        return i_ < t_.size() && t_.at(i_) == c;
    }
    // A bare word, upper case (empty when none).
    QByteArray word()
    {
        blanks();
        const qsizetype start = i_;
        while (i_ < t_.size() && isRowWordByte(t_.at(i_)))
            ++i_;
        return t_.sliced(start, i_ - start).toByteArray().toUpper();
    }
    bool keyword(const char* expected)
    {
        // Steps back when the word is another one, so the caller may try something else from the
        // same place. `expected` must be in upper case, as word() returns upper case.
        const qsizetype at = i_;
        if (word() == expected)
            return true;
        i_ = at;
        return false;
    }
    // A name: between backquotes (or double quotes in ANSI_QUOTES), or bare.
    bool name(QByteArray& out)
    {
        blanks();
        if (i_ >= t_.size())
            return false;
        const char q = t_.at(i_);
        // A quote doubled inside the name stands for one: `a``b` reads as a`b. The cursor moves
        // past the name once its closing quote is found; an empty name or one left open is
        // refused.
        if (q == '`' || (q == '"' && r_.ansiQuotes)) {
            out.clear();
            for (qsizetype j = i_ + 1; j < t_.size(); ++j) {
                if (t_.at(j) != q) {
                    out += t_.at(j);
                    continue;
                }
                if (j + 1 < t_.size() && t_.at(j + 1) == q) {
                    out += q;
                    ++j;
                    continue;
                }
                i_ = j + 1;
                return !out.isEmpty();
            }
            return false;
        }
        const qsizetype start = i_;
        while (i_ < t_.size() && isRowWordByte(t_.at(i_)))
            ++i_;
        out = t_.sliced(start, i_ - start).toByteArray();
        return !out.isEmpty();
    }
    // A quoted text at the cursor, its escapes undone.
    bool text(QByteArray& out)
    {
        blanks();
        if (i_ >= t_.size())
            return false;
        const char q = t_.at(i_);
        if (q != '\'' && !(q == '"' && !r_.ansiQuotes))
            return false;
        out.clear();
        // Under NO_BACKSLASH_ESCAPES a backslash is an ordinary character and is copied as it
        // stands. The session's setting has to be followed, or the value and even the place where
        // the text ends would come out wrong.
        const bool escapes = !r_.noBackslashEscapes;
        for (qsizetype j = i_ + 1; j < t_.size(); ++j) {
            const char c = t_.at(j);
            if (c == '\\' && escapes) {
                if (j + 1 >= t_.size())
                    return false;
                // The backslash and the byte after it are taken together, so an escaped quote is
                // not mistaken for the closing one: 'it\'s' reads as it's. A byte with no escape
                // of its own just loses its backslash.
                const char e = t_.at(++j);
                switch (e) {
                case '0': out += '\0'; break;
                case 'b': out += '\b'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'Z': out += '\x1a'; break;
                // In a text (not a pattern) the server keeps these two
                // with their backslash.
                case '%': out += "\\%"; break;
                case '_': out += "\\_"; break;
                default: out += e; break;
                }
                continue;
            }
            if (c == q) {
                // A quote written twice is one quote of the value: 'a''b' reads as a'b. Followed
                // by something else, it closes the text.
                if (j + 1 < t_.size() && t_.at(j + 1) == q) {
                    out += q;
                    ++j;
                    continue;
                }
                i_ = j + 1;
                // Two texts side by side would be read as one by the server.
                blanks();
                return i_ >= t_.size() || (t_.at(i_) != '\'' && t_.at(i_) != '"');
            }
            out += c;
        }
        return false;
    }
    // Digits of a hexadecimal or bit literal between quotes (X'..', B'..').
    bool quotedDigits(QByteArray& out)
    {
        // Blanks are not skipped: the quote must follow the X or B at once. The digits are handed
        // out unchecked, for hexBytes or bitNumber to weigh.
        if (i_ >= t_.size() || t_.at(i_) != '\'')
            return false;
        const qsizetype end = t_.indexOf('\'', i_ + 1);
        if (end < 0)
            return false;
        out = t_.sliced(i_ + 1, end - i_ - 1).toByteArray();
        i_ = end + 1;
        return true;
    }
    // A number as a dump writes one: 12, -1.5, 1.5e-3 (0x and 0b apart).
    bool number(QByteArray& out)
    {
        blanks();
        const qsizetype start = i_;
        qsizetype j = i_;
        if (j < t_.size() && t_.at(j) == '-') {
            // Blanks between the sign and the digits are accepted and dropped: - 5 gives -5.
            ++j;
            while (j < t_.size() && isRowBlank(t_.at(j)))
                ++j;
        }
        const qsizetype digits = j;
        while (j < t_.size() && isRowDigit(t_.at(j)))
            ++j;
        if (j == digits)
            return false;
        if (j < t_.size() && t_.at(j) == '.')
            for (++j; j < t_.size() && isRowDigit(t_.at(j));)
                ++j;
        if (j < t_.size() && (t_.at(j) == 'e' || t_.at(j) == 'E')) {
            ++j;
            if (j < t_.size() && (t_.at(j) == '+' || t_.at(j) == '-'))
                ++j;
            const qsizetype exponent = j;
            while (j < t_.size() && isRowDigit(t_.at(j)))
                ++j;
            if (j == exponent)
                return false;
        }
        // A number that runs into a word is none. For 0x1F the digits end after the 0 and the x
        // stops it here, with the cursor unmoved, so that readValue goes on to read the whole as a
        // word.
        if (j < t_.size() && isRowWordByte(t_.at(j)))
            return false;
        out = (t_.at(start) == '-' ? QByteArray("-") : QByteArray()) + t_.sliced(digits, j - digits).toByteArray();
        i_ = j;
        return true;
    }
    qsizetype at() const { return i_; }
    void setAt(qsizetype at) { i_ = at; }
    QByteArrayView rest() const { return t_.sliced(i_); }

private:
    QByteArrayView t_;
    const SqlReading& r_;
    qsizetype i_ = 0;
};

QByteArray hexBytes(const QByteArray& digits, bool& ok)
{
    // fromHex passes over characters that are not hexadecimal digits, so they are looked for
    // first, and an odd count is refused. 4142 gives the two bytes AB; no digits at all give an
    // empty value.
    ok = digits.size() % 2 == 0;
    for (char c : digits)
        ok = ok && isHexDigit(c);
    return ok ? QByteArray::fromHex(digits) : QByteArray();
}

// A bit literal as the number it stands for.
QByteArray bitNumber(const QByteArray& digits, bool& ok)
{
    // 64 digits fill a quint64; one more would push the first bit out. The digits 101 take the
    // value through 1 and 2 to 5, returned as the text 5.
    ok = !digits.isEmpty() && digits.size() <= 64;
    quint64 value = 0;
    for (char c : digits) {
        ok = ok && (c == '0' || c == '1');
        value = (value << 1) | quint64(c == '1');
    }
    return ok ? QByteArray::number(value) : QByteArray();
}

// One value of a row.
bool readValue(Cursor& c, db::BoundValue& v, QString& why)
{
    v = db::BoundValue{};
    if (c.peek('\'') || c.peek('"')) {
        v.kind = db::BoundValue::Text;
        if (c.text(v.bytes))
            return true;
        why = QStringLiteral("texto ilegível");
        return false;
    }
    QByteArray digits;
    const qsizetype start = c.at();
    if (c.number(digits)) {
        // Bound as text with the digits as written, so a long decimal loses nothing on the way
        // through a floating-point type.
        v.kind = db::BoundValue::Text;
        v.bytes = digits;
        return true;
    }
    c.setAt(start);
    const QByteArray w = c.word();
    bool ok = false;
    // A NULL is the value just as it was reset above, with neither kind nor bytes set.
    if (w == "NULL")
        return true;
    if (w == "TRUE" || w == "FALSE") {
        v.kind = db::BoundValue::Text;
        v.bytes = w == "TRUE" ? "1" : "0";
        return true;
    }
    if (w.startsWith("0X") && w.size() > 2) {
        v.kind = db::BoundValue::Bytes;
        v.bytes = hexBytes(w.mid(2), ok);
    } else if (w.startsWith("0B") && w.size() > 2) {
        v.kind = db::BoundValue::Text;
        v.bytes = bitNumber(w.mid(2), ok);
    } else if ((w == "X" || w == "B") && c.quotedDigits(digits)) {
        v.kind = w == "X" ? db::BoundValue::Bytes : db::BoundValue::Text;
        v.bytes = w == "X" ? hexBytes(digits, ok) : bitNumber(digits, ok);
    } else if (w == "_BINARY" || w == "_UTF8MB4" || w == "_UTF8" || w == "_UTF8MB3") {
        v.kind = w == "_BINARY" ? db::BoundValue::Bytes : db::BoundValue::Text;
        if (c.peek('\'') || c.peek('"')) {
            ok = c.text(v.bytes);
        } else {
            const QByteArray hex = c.word();
            ok = hex.startsWith("0X") && hex.size() > 2;
            if (ok)
                v.bytes = hexBytes(hex.mid(2), ok);
            // Hexadecimal digits can spell bytes that are not UTF-8. Under a UTF-8 introducer they
            // would be bound as text, so they are checked; after _binary they stay bytes and may
            // be anything.
            if (ok && w != "_BINARY")
                ok = v.bytes.isValidUtf8();
        }
    }
    // Still false for a word no branch took, such as a function's name or DEFAULT. An empty word
    // means that a symbol stands where the value should be.
    if (!ok)
        why = w.isEmpty() ? QStringLiteral("valor que não é um literal") : QStringLiteral("valor não permitido: ") + QString::fromUtf8(w.left(40));
    return ok;
}

} // namespace

bool readCreateColumns(const DumpStatement& statement, QStringList& columns, QString& why)
{
    columns.clear();
    const std::vector<SqlToken>& t = statement.tokens;
    size_t i = 0;
    while (i < t.size() && !(t[i].kind == SqlToken::Symbol && t[i].text == "("))
        ++i;
    // These words open a key or a constraint, not a column. A column called `key` is still found,
    // because its backquotes make it a Name token instead of a Word.
    static const QByteArrayList notColumns{"PRIMARY", "KEY",   "INDEX",   "UNIQUE", "FULLTEXT", "SPATIAL",
                                           "CONSTRAINT", "CHECK", "FOREIGN", "PERIOD", "SYSTEM"};
    int depth = 0;
    bool elementStart = true;
    for (; i < t.size(); ++i) {
        const SqlToken& k = t[i];
        if (k.kind == SqlToken::Symbol && k.text == "(") {
            ++depth;
            elementStart = depth == 1;
            continue;
        }
        if (k.kind == SqlToken::Symbol && k.text == ")") {
            if (--depth == 0)
                break;
            continue;
        }
        // A comma counts at the first level alone. In (`price` decimal(10,2), `id` int) the one
        // between 10 and 2 lies at depth 2, so the 2 is not taken for a column, while the next one
        // makes `id` the start of an element.
        if (depth == 1 && k.kind == SqlToken::Symbol && k.text == ",") {
            elementStart = true;
            continue;
        }
        if (depth == 1 && elementStart) {
            elementStart = false;
            // The token keeps the name as written between its quotes, so doubled backquotes are
            // undone here. Lower case lets the names be compared with those of an INSERT.
            if (k.kind == SqlToken::Name)
                columns << QString::fromUtf8(QByteArray(k.text).replace("``", "`")).toLower();
            else if (k.kind == SqlToken::Word && !notColumns.contains(k.text))
                columns << QString::fromUtf8(k.text).toLower();
        }
    }
    if (columns.isEmpty())
        why = QStringLiteral("CREATE TABLE sem colunas");
    return !columns.isEmpty();
}

bool readInsertRows(QByteArrayView statement, const SqlReading& reading, QStringList& columns, std::vector<DumpRow>& rows,
                    QString& why)
{
    columns.clear();
    rows.clear();
    if (reading.unknown || !isUtf8(reading.charset)) {
        why = QStringLiteral("linhas em um conjunto de caracteres não permitido: ") + QString::fromLatin1(reading.charset);
        return false;
    }
    Cursor c(statement, reading);
    QByteArray table;
    if (!c.keyword("INSERT") || !c.keyword("INTO") || !c.name(table)) {
        why = QStringLiteral("INSERT ilegível");
        return false;
    }
    // The column list is optional; without it `columns` stays empty and DumpRows::read fills in
    // the names of the CREATE TABLE.
    if (c.symbol('(')) {
        do {
            QByteArray column;
            if (!c.name(column)) {
                why = QStringLiteral("lista de colunas ilegível");
                return false;
            }
            columns << QString::fromUtf8(column).toLower();
        } while (c.symbol(','));
        if (!c.symbol(')')) {
            why = QStringLiteral("lista de colunas ilegível");
            return false;
        }
    }
    if (!c.keyword("VALUES")) {
        why = QStringLiteral("INSERT sem VALUES");
        return false;
    }
    do {
        if (!c.symbol('(')) {
            why = QStringLiteral("linha ilegível");
            return false;
        }
        DumpRow row;
        do {
            db::BoundValue v;
            if (!readValue(c, v, why))
                return false;
            row.push_back(std::move(v));
        } while (c.symbol(','));
        if (!c.symbol(')')) {
            why = QStringLiteral("linha ilegível");
            return false;
        }
        // Measured against the first row, so the later checks need to look at that one alone. No
        // row is empty, since readValue fails on a closing parenthesis.
        if (!rows.empty() && row.size() != rows.front().size()) {
            why = QStringLiteral("linhas com números de valores diferentes");
            return false;
        }
        rows.push_back(std::move(row));
    } while (c.symbol(','));
    // Whatever follows the last row is refused, for example an ON DUPLICATE KEY UPDATE clause.
    if (!c.atEnd()) {
        why = QStringLiteral("texto depois das linhas");
        return false;
    }
    if (!columns.isEmpty() && int(rows.front().size()) != columns.size()) {
        why = QStringLiteral("número de valores diferente do de colunas");
        return false;
    }
    return true;
}

RowSize rowSize(const DumpRow& row)
{
    RowSize s;
    for (const db::BoundValue& v : row) {
        // A long value travels on its own and counts towards `largest`, not the row's sum. Two
        // short values of 3 and 5 bytes add 12 and 14, so inline_ is 26.
        if (v.bytes.size() >= db::BoundStatement::longValueBytes)
            s.largest = std::max<qint64>(s.largest, v.bytes.size());
        else
            s.inline_ += v.bytes.size() + 9;  // the value and its length
    }
    return s;
}

bool DumpRows::read(const DumpStatement& statement, const SqlReading& reading, QString& why)
{
    const std::vector<SqlToken>& t = statement.tokens;
    const auto word = [&](size_t i, const char* w) { return i < t.size() && t[i].kind == SqlToken::Word && t[i].text == w; };
    if (word(0, "CREATE") && word(1, "TABLE"))
        return readCreateColumns(statement, created_, why);
    if (!word(0, "INSERT"))
        return true;
    QStringList columns;
    std::vector<DumpRow> rows;
    if (!readInsertRows(statement.text, reading, columns, rows, why))
        return false;
    // An INSERT that names its columns is taken at its word; otherwise its values follow the order
    // of the last CREATE TABLE read.
    if (columns.isEmpty())
        columns = created_;
    if (columns.isEmpty()) {
        why = QStringLiteral("INSERT sem a definição da tabela");
        return false;
    }
    if (int(rows.front().size()) != columns.size()) {
        why = QStringLiteral("número de valores diferente do de colunas");
        return false;
    }
    // Counted before the callback runs, so the rows it refuses are in the count too. With no
    // callback the rows are just checked and counted.
    rows_ += qint64(rows.size());
    return !take_ || take_(columns, rows);
}

} // namespace admin::internal
