#pragma once
// A rename cascade: the statements that carry a register's new name into
// every table that holds the old one, each with the status text shown
// while it runs.
#include "parties/rules.h"
#include "shell/hub/sqlhelpers.h"
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace db {
class WriteStatements;
}
namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace parties::internal {

// One statement: update table set column=new where column=old, with an
// extra condition; `whenRowsIn`, when given, names a table that must have
// a row for the statement to run.
struct CascadeUpdate {
    const char* status;
    const char* table;
    const char* column;
    const char* extra = "";
    const char* whenRowsIn = nullptr;
};

struct RenameStep {
    QString status;
    QString sql;
};

// The statements of the updates whose tables this installation has; none
// when the trimmed names are equal or either is empty.
std::vector<RenameStep> cascadeSteps(shell::HubContext& hub, std::span<const CascadeUpdate> updates, const QString& oldName,
                                     const QString& newName);
// Runs them inside a write, each after its status text.
void runRenameSteps(shell::HubContext& hub, db::WriteStatements& w, const std::vector<RenameStep>& steps);
// Posts a register's row and runs its cascade in one transaction on the
// network connection: both are written or neither. The failure, empty when
// all was written.
QString postWithCascade(shell::HubContext& hub, db::Query& row, const std::function<void(db::WriteStatements&)>& cascade);
// The save of a register's row (the register frame's rules): the row and its
// cascade written by postWithCascade under the wait cursor. A failure is
// audited under "Alteração " + `noun` and answered as the frame's failed
// refusal: ", não foi possível gravar o <noun>, nada foi alterado: ..."
// (`name`: the row's, for the audit).
// The deletion from an empty list: ", Impossível Excluir, Arquivo Vazio !!!".
std::optional<Refusal> emptyListRefusal(const db::Query& list);
std::optional<Refusal> saveRegisterRow(shell::HubContext& hub, db::Query& row, const QString& noun, const QString& name,
                                       const std::function<void(db::WriteStatements&)>& cascade);

} // namespace parties::internal
