#pragma once
// The delete panel ("Excluir Operação") as every counter lays it out and
// runs it: the operation's number, the reason on several lines, Enter on the
// number going to the reason and on the reason deleting, Esc leaving. What
// the counter does after each outcome is the counter's.
#include "pos/api/operationdeletion.h"
#include <functional>

class QFrame;
class QLineEdit;
class QPlainTextEdit;

namespace shell {
class HubContext;
}

namespace pos {

struct DeletionPanel {
    QFrame* panel = nullptr;
    QLineEdit* NumVenda = nullptr;
    QPlainTextEdit* MemoExcluir = nullptr;
};

// The fields and the Enter and Esc buttons added to `panel` (it has a
// vertical layout): `go` runs on Enter in the reason and on its button,
// `leave` on Esc in either field and on its button.
DeletionPanel addDeletionFields(QFrame& panel, std::function<void()> go, std::function<void()> leave);
// The fields already added to `panel` (null where there are none).
DeletionPanel deletionFields(QFrame& panel);
// What this till's numbers end with: the till, without one the two-digit
// year of the working date.
QString tillNumberSuffix(shell::HubContext& hub, const QString& till);
// `number` proposed and the reason cleared, for the panel to be shown.
void proposeDeletion(const DeletionPanel& p, const QString& number);

// The panel's operation deleted by the counter's rules, the panel hidden once
// the reason is there: the reason focused again while it is missing, cleared
// once the operation is gone.
OperationDeletionOutcome deletePanelOperation(CounterSetup& counter, const DeletionPanel& p,
                                              const OperationDeletionRules& rules = {});

} // namespace pos
