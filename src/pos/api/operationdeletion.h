#pragma once
// Deleting a stored operation (a sale or a service order) from a counter's
// delete panel, one routine for every counter: the operation with its
// lines, ledger and cash-book rows and its cancellation trail in one write,
// its stock back. Where the counters differ is a rule.
#include "platform/ui/color.h"
#include <QString>
#include <functional>

namespace pos {

class CounterSetup;

// Where a counter's deletion differs from the shop's (the defaults).
struct OperationDeletionRules {
    // The movement the not-found message names ("Estoque+Venda"; the
    // rental's "Estoque + Locação").
    QString movement = QStringLiteral("Estoque+Venda");
    // The colour of the question and of the success; of the refusals.
    ui::TColor questionColour = ui::clYellow;
    ui::TColor refusalColour = ui::clRed;
    // A write that failed: the message begins with the user's nickname (the
    // shop), its box is of this kind (the rental's "ERRO").
    bool failureNamesUser = true;
    QString failureKind = QStringLiteral("OK");
    // A line of a product of kind "Serviço" gives no stock back (the rental).
    bool servicesKeepStock = false;
};

// What the panel holds: the number as typed and the reason.
struct OperationDeletionRequest {
    QString number, reason;
    // Hides the delete panel once the reason is there.
    std::function<void()> hidePanel;
};

enum class OperationDeletionOutcome {
    NoReason,  // no reason typed: the panel stays for it
    Refused,   // not found, a dispatch of it exists, or the write failed
    Declined,  // the question answered no
    Deleted,
};

// What the deletion works on, from the typed number and the header's Placa.
struct OperationDeletionPlan {
    QString number;             // upper-cased
    QString table;              // "os" for a service order, else "venda"
    bool withReturn = false;    // a "DV" Placa: the customer return goes too
    bool dispatchCheck = false; // an "EX" Placa: refused while that dispatch exists
};
OperationDeletionPlan operationDeletionPlan(const QString& typed, const QString& placa = {});
// The not-found message of the operation, by the counter's rules.
QString operationNotFoundText(const QString& number, const OperationDeletionRules& rules);

// Every message shown, the audit row "EXCLUSÃO" written on success.
OperationDeletionOutcome deleteOperation(CounterSetup& counter, const OperationDeletionRequest& request,
                                         const OperationDeletionRules& rules = {});

} // namespace pos
