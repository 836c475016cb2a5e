#pragma once
// Deleting a stored operation (a sale or a service order) from a counter's
// delete panel, one routine for every counter: the operation with its
// lines, ledger and cash-book rows and its cancellation trail in one write,
// its stock back. Where the counters differ is a rule.
#include "platform/ui/color.h"
#include <QString>
#include <functional>

namespace db {
class Query;
}

namespace pos {

class CounterSetup;

// How a counter's deletion and reversal speak (the shop's, the defaults).
struct OperationMessages {
    // The colour of the question and of the success; of the refusals.
    ui::TColor questionColour = ui::clYellow;
    ui::TColor refusalColour = ui::clRed;
    // A write that failed: the message begins with the user's nickname (the
    // shop), its box is of this kind (the rental's "ERRO").
    bool failureNamesUser = true;
    QString failureKind = QStringLiteral("OK");
};

// Where a counter's deletion differs from the shop's (the defaults).
struct OperationDeletionRules {
    OperationMessages messages;
    // The movement the not-found message names ("Estoque+Venda"; the
    // rental's "Estoque + Locação").
    QString movement = QStringLiteral("Estoque+Venda");
    // A line of a product of kind "Serviço" gives no stock back (the rental).
    bool servicesKeepStock = false;
    // A rented title whose return was posted gives no stock back (the rental).
    bool returnedTitlesKeepStock = false;
};

// What the panel holds: the number as typed and the reason.
struct OperationDeletionRequest {
    QString number, reason;
    // Hides the delete panel once the reason is there.
    std::function<void()> hidePanel;
};

enum class OperationDeletionOutcome {
    NoReason,  // no reason typed: the panel stays for it
    NotFound,  // no operation of the number
    Refused,   // a dispatch of it exists, its lines could not be read, or the write failed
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

// The reversal ("Estornar"): a stored sale taken back onto the counter as
// the sale in progress. Where the counters differ is a rule.
struct OperationReversalRules {
    // The header table ("venda"; the rental's "os"), its lines in the table
    // with "det" after the name, its numbers with its kind's prefix.
    QString table = QStringLiteral("venda");
    // A number typed without "/" is completed with this till's suffix (the
    // shop); the rental's is taken as typed.
    bool completesNumber = true;
    // The not-found message's movement and its word for the reversal.
    QString movement = QStringLiteral("Estoque + Venda");
    QString reversalWord = QStringLiteral("estorno");
    OperationMessages messages;
    // The sale goes as a deletion does, its cancellation trail left (the
    // shop); without, its rows go with no trail and a line of a service or
    // of an unknown product gives no stock back (the rental).
    bool leavesTrail = true;
    // A rented title whose return was posted gives no stock back (the rental).
    bool returnedTitlesKeepStock = false;
};

// The number of the reversal: as the panel shows it and in full (with the
// prefix, a typed prefix dropped).
struct OperationReversalNumber {
    QString shown, full;
};
OperationReversalNumber operationReversalNumber(const QString& typed, const OperationReversalRules& rules, const QString& till,
                                                int year);

struct OperationReversal {
    OperationDeletionOutcome outcome = OperationDeletionOutcome::Refused;
    QString number, customer, seller;
};
// Every message shown; on Deleted the audit row "ESTORNO" is written and
// `lines` holds the sale's lines as they were, each with its product's kind
// (TipoProdutoEstoque), for the counter to take back. `showNumber` is given
// the completed number before the search.
OperationReversal reverseOperation(CounterSetup& counter, const QString& typed, db::Query& lines,
                                   const OperationReversalRules& rules = {},
                                   const std::function<void(const QString&)>& showNumber = {});

} // namespace pos
