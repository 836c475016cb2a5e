#pragma once
// The delete panel ("Excluir Operação") as every counter lays it out and
// runs it: the operation's number, the reason on several lines, Enter on the
// number going to the reason and on the reason deleting, Esc leaving. What
// the counter does after each outcome is the counter's. And a reversed
// sale's lines taken back into the sale in progress.
#include "pos/api/operationdeletion.h"
#include <functional>
#include <utility>
#include <vector>

class QFrame;
class QLineEdit;
class QPlainTextEdit;

namespace shell {
class HubContext;
}

namespace pos {

class CounterSale;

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

// The stored header row of a document into `q`; false when there is none.
bool operationHeader(shell::HubContext& hub, db::Query& q, const QString& table, const QString& company, const QString& numero);

struct ReversedLineRules {
    // The kind the lines come back as (the mode's first letter).
    QString kind;
    // Their print mark ("N": not on the coupon yet); empty: none written.
    QString printMark = QStringLiteral("N");
    // The customer and seller shown after a space and kept in the sale's
    // header row (the shop); else shown as they are.
    bool namesInHeader = true;
    // A rented title whose return was posted stays out of the sale: it is
    // back on the shelf and was given no stock by the reversal (the rental).
    bool returnedTitlesStayOut = false;
    // A line's further columns from its stored row, each with its SQL value.
    std::function<void(db::Query& line, std::vector<std::pair<QString, QString>>& values)> more;
};

// The lines of `lines` (as reverseOperation leaves them) written as lines of
// the sale in progress, the sale shown again; where the counters differ is a
// rule.
void takeBackReversedLines(CounterSale& sale, CounterSetup& setup, db::Query& lines, const OperationReversal& reversal,
                           const ReversedLineRules& rules);

} // namespace pos
