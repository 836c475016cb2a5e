#pragma once
// What the tables can hold of a text. The tables store single-byte text
// (latin1, which the server takes as Windows-1252) and the server, not being
// strict, writes "?" for a character they lack and cuts a text longer than
// its column without a word: the program checks first and says so.
#include <QString>
#include <functional>

namespace db {

// Whether a character (a code point) has a place in Windows-1252.
bool storableChar(char32_t c);
// The characters of a text that the tables cannot hold, each once, in order.
QString unstorableChars(const QString& text);

// Called when a text written into a row's text column was longer than the
// column and was cut to its width (the column's name and width); the
// program shows its message from here.
using TextCutHandler = std::function<void(const QString& column, int width)>;
void setTextCutHandler(TextCutHandler handler);
void reportTextCut(const QString& column, int width);

// A value a statement wrote that the server changed on the way without
// failing the statement, as its warning says: a text or number cut to the
// column (1265), characters the column cannot hold turned into "?" or a
// text that is no number (1366), a number out of the column's range (1264).
struct ChangedValue {
    int code = 0;
    QString column;
    QString serverText;
};
bool isChangedValueWarning(int code);
// The column a server's warning names ('nome' or `base`.`tabela`.`nome`).
QString warnedColumn(const QString& serverText);
// Called for each such warning (once a column and kind a statement); the
// program shows its message from here. Gives back the handler it replaces.
using ChangedValueHandler = std::function<void(const ChangedValue&)>;
ChangedValueHandler setChangedValueHandler(ChangedValueHandler handler);
void reportChangedValue(const ChangedValue& value);

} // namespace db
