#pragma once
#include <QtCore/QStringView>

namespace db {

// What a statement does to its session, told from its first words (past
// blanks, comments and opening parentheses, in any case): a plain read may
// be sent again on a new session; anything else may not.
enum class StatementKind { Read, Write, Begin, Commit, Rollback };

StatementKind statementKind(QStringView sql);

} // namespace db
