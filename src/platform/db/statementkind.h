#pragma once
#include <QtCore/QStringView>

namespace db {

// What a statement does to its session, told from its first words (past
// blanks, comments and opening parentheses, in any case): a plain read may
// be sent again on a new session; anything else may not.
enum class StatementKind { Read, Write, Begin, Commit, Rollback };

StatementKind statementKind(QStringView sql);

// What the names of the session's prepared reads (PreparedRead) begin with:
// "execute" of one of them is a read, as the text it was prepared from is.
inline constexpr QLatin1StringView kPreparedReadPrefix("zivara_leitura_");

} // namespace db
