#pragma once
#include <QtCore/QByteArrayView>
#include <QtCore/QStringView>

namespace db {

// What a statement does to its session, told from its first words (past
// blanks, comments and opening parentheses, in any case): a plain read may
// be sent again on a new session; anything else may not.
enum class StatementKind { Read, Write, Begin, Commit, Rollback };

StatementKind statementKind(QStringView sql);

// How a statement's text reads to the server, which takes several
// statements in one text from a session that joins writes: one statement
// (blanks after a separator at its end make no second one), maybe more
// than one (a second statement, or anything after the separator, or text
// the server may read as a statement where this reading sees a comment),
// or a text that ends inside a quote or a comment. `backslashEscapes` as
// the session reads quotes; `end` (where given) takes the length of its one
// statement, its closing separator and the blanks after it left off.
enum class StatementText { One, Several, Open };
StatementText statementText(QByteArrayView utf8, bool backslashEscapes = true, qsizetype* end = nullptr);

// Whether a write is one that the server answers once (an insert, an
// update, a delete or a replace), as a write sent with others must be.
bool answersOnce(QStringView sql);

// What goes between two writes a session sends in one text: the first
// one's warnings are asked before the next write runs.
inline constexpr char kJoinedWrites[] = "\n;show warnings;\n";

// What the names of the session's prepared reads (PreparedRead) begin with:
// "execute" of one of them is a read, as the text it was prepared from is.
inline constexpr QLatin1StringView kPreparedReadPrefix("zivara_leitura_");

} // namespace db
