#pragma once
// What a payment panel holds when the pay key is pressed, as one
// value: the slots (form, amount, start date, what the table
// of forms and the fiscal printer say of the form), the card or cheque
// typed, what the sale comes to and what else pays it. Every counter, and
// the payment-split dialog, reads its own panel into a PaymentPlan; one
// check refuses it or lets it go on, with each one's differences given as
// PlanRules (its own texts and
// the names of its fields). Nothing here shows a message or writes a row.
#include "shell/components/refusal.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace finance {

// One slot of the panel, numbered from 1 as the panel shows it.
struct PlanSlot {
    int slot = 0;
    QString form;  // the form's name as chosen (trimmed)
    double amount = 0;
    QDate start;   // the start date typed for a term form (invalid: none)
    // What the workstation's table of forms (`formapag`) says of the form.
    bool formFound = false;
    QString printerCode;  // CodigoFormaPagamento
    QString tefNetwork;   // TefRedeCartao: a card charged through the TEF manager
    QString account;      // ClienteConta
    int days = 0;
    double fee = 0;       // Administracao, per cent
    // What the fiscal printer is paid under: the form's code, or its name
    // when it has none.
    QString printerLabel;
    // Whether the fiscal printer holds the form under that label:
    // unknown when there is no printer or it does not tell.
    std::optional<bool> printerHolds;

    bool used() const;
    bool cash() const;
};

// The first cheque, its bank and agency, and the card's number.
struct PlanDocument {
    QString cheque, bank, agency, card;
};

struct PaymentPlan {
    std::vector<PlanSlot> payments;  // the slots, in their order
    double total = 0;     // what the sale's lines come to
    double discount = 0;  // the discount given on the panel
    double otherwise = 0; // paid outside the slots (a tip taken from them, a ticket credit)
    PlanDocument document;
    QDate today;

    // What the slots pay.
    double paid() const;
    // What is handed back: what is paid (in the slots and otherwise) above
    // the total less the discount, cut, never below 0.
    double change() const;
    // The slot numbered `n`; null when the plan has none.
    const PlanSlot* slot(int n) const;
};

// What the check found and on which slot (0: the whole panel), so that a
// counter whose fields are widgets finds its own.
enum class PlanFault {
    ChangeNotInCash,
    DiscountOverSale,
    PastStartDate,
    NotCovered,
    AmountWithoutForm,
    FormWithoutAmount,
    FormNotRegistered,
    FormWithoutCode,
    FormNotHeld,
};
// How change may arise on a counter.
enum class ChangeRule {
    None,              // not checked here
    FirstSlotInCash,   // slot 1 may exceed the total only when it is cash
    OnlyWhenAllCash,   // the slots may exceed the total only when cash alone pays
    FromCashOnly,      // the slots other than cash may not exceed the total: the cash gives the change
};

// A counter's differences, as values. A text left empty is the check's own;
// every text follows the cashier's nickname and a ", ".
struct PlanRules {
    ChangeRule change = ChangeRule::FirstSlotInCash;
    QString changeText;      // the refusal of change that is not in cash
    // FromCashOnly's refusal of the slot that takes the other forms above the
    // total: "%1" its form, "%2" the most it may take ("1.234,56").
    QString overDueText;
    bool discountAgainstSale = false;  // a discount of the whole sale refused
    // A start date before today refused: of the used slots, of every slot
    // that has one, or not here.
    enum class Dates { None, UsedSlots, EverySlot } startDates = Dates::None;
    bool covered = true;      // what is paid must cover the total
    // What the slots may fall short of the total by (an instalment split
    // leaves each slot at most half of the last decimal below its share).
    double coverSlack = 0.000001;
    // The refusal of a payment short of the total (the check's own when null).
    std::function<QString(const PaymentPlan& plan)> shortText;
    QString namedText;        // the refusal of an amount without a form ("%1": the slot)
    int firstNamedSlot = 1;   // the slots from which an amount needs its form
    bool tef = false;         // the TEF manager is on: a form named needs an amount
    int firstTefSlot = 1;
    bool registered = true;   // a form paid must be in the table of forms
    bool printerCodes = false;  // the printer needs each form's code
    // Which slots need the code; empty: every slot when printerCodes.
    std::vector<int> codedSlots;
    // The refusal of a form without its printer code, by slot, saying where
    // the code is set; empty: the check's own.
    std::function<QString(int slot)> withoutCodeText;
    bool printerHolds = false;  // a form the printer does not hold is refused
    QString notHeldText;      // "%1": the form
    // The names of the fields a refusal points at: the form's and the
    // amount's, followed by the slot's number.
    QString formField = QStringLiteral("Forma"), amountField = QStringLiteral("Valor");
    QString discountField, dateField = QStringLiteral("Contagem");
    // The colour of a refusal (the counter's own when null).
    std::function<ui::TColor(PlanFault fault, int slot)> colourOf;
};

struct PlanRefusal {
    PlanFault fault;
    int slot = 0;
    shell::Refusal refusal;
};

// The one check of a payment plan, in this order: change, the discount, the
// start dates, what is paid against the total, the amounts' forms, the
// forms' amounts (TEF), then each slot's form against the table of forms
// and the printer. Nothing: the plan may go on.
std::optional<PlanRefusal> checkPlan(const PaymentPlan& plan, const PlanRules& rules);

// Fills the slots' form facts from the table of forms of `forms`.
void readPlanForms(db::Connection& forms, PaymentPlan& plan);

} // namespace finance
