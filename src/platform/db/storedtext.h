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

} // namespace db
