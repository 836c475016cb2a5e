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
// statements in one text: one statement (a separator at its end, and blanks
// or comments after it, make no second one), more than one, or a text that
// ends inside a quote or a comment. `end` (where given) takes the length of
// its one statement, its closing separator and what follows it left off.
enum class StatementText { One, Several, Open };
StatementText statementText(QByteArrayView utf8, qsizetype* end = nullptr);

// What goes between two writes a session sends in one text: the first
// one's warnings are asked before the next write runs.
inline constexpr char kJoinedWrites[] = "\n;show warnings;\n";

// What the names of the session's prepared reads (PreparedRead) begin with:
// "execute" of one of them is a read, as the text it was prepared from is.
inline constexpr QLatin1StringView kPreparedReadPrefix("zivara_leitura_");

} // namespace db
