#pragma once
// The counter's card road, for every counter that takes cards through the TEF
// manager: the cards of a payment are charged before its coupon closes, so
// that a refused card leaves nothing to post (the cards approved before it
// are undone, never confirmed); each approved card keeps its answer until
// its voucher prints after the commit, which confirms it.
#include <QString>
#include <array>
#include <functional>

class QComboBox;
class QWidget;

namespace finance {
struct PaymentPlan;
}
namespace shell {
class HubContext;
}

namespace pos {

// A slot of a payment: the form chosen, the amount and the combo that
// takes the focus when its card is refused.
struct CardSlot {
    QString form;
    double amount = 0;
    QComboBox* combo = nullptr;
    // The card network, when the counter read it with the form; otherwise
    // the workstation's form names it.
    QString network;
};

struct CardCharge {
    // Slot 1: a card only where the counter's payment takes one there (the
    // restaurant table's one card is in slot 1 or 2).
    CardSlot first;
    std::array<CardSlot, 3> bySlot;  // slots 2, 3, 4
    // The counter's entry is switched off while a manager runs (keys typed
    // meanwhile do not reach it) and given back after.
    std::function<bool()> entryEnabled;
    std::function<void(bool)> setEntryEnabled;
    // A refusal, before the files are cleaned and the earlier cards undone:
    // the manager's operator text (may be empty). The focus goes to the
    // slot's combo after it.
    std::function<void(int slot, const QString& reason)> refused;
    // The payment panel: no input reaches it while the cards are charged.
    QWidget* panel = nullptr;
};

// How a counter charges the cards of its payment plan.
struct PlanCards {
    // The slots charged, in order; with `oneCard` only the first of them
    // that a card pays (the restaurant table's one card, in slot 1 or 2).
    int firstSlot = 2, lastSlot = 4;
    bool oneCard = false;
    // The combo of each slot 1 to 4, which takes the focus when its card is
    // refused.
    std::array<QComboBox*, 4> combos{};
    // What the cashier is told of a refused card: the manager's text, else
    // the counter's own; the counter's own naming the slot when it is not
    // slot 2, then the manager's text on its own line (the rental); or
    // nothing besides what the manager showed (the restaurant table).
    enum class Refusal { ManagerElseOwn, OwnNamingSlot, Silent } refusal = Refusal::ManagerElseOwn;
    std::function<bool()> entryEnabled;
    std::function<void(bool)> setEntryEnabled;
};

// The card charge of a plan: each slot's form, its amount cut to cents
// (nothing below a cent) and its combo; the network the table of forms
// gave the plan (a form found there without one is no card), else the
// workstation's form names it.
CardCharge cardChargeOf(const finance::PaymentPlan& plan, const PlanCards& rules);

// The card network of a payment form; empty for a form not paid by card or
// when the workstation has no TEF.
QString cardNetworkOf(shell::HubContext& hub, const QString& form);

// Charges the card slots in order (slot 3 and 4 after a short pause); none
// while the workstation has no TEF. True
// when every card was approved; `approved` tells which slots hold a card
// awaiting its voucher. Cards an earlier payment left kept are settled first
// (false, nothing charged, when their manager does not run).
bool chargeCards(shell::HubContext& hub, const CardCharge& charge, std::array<bool, 3>* approved = nullptr);

// The cards of the payment not yet confirmed are undone, the last first;
// each shown as cancelled when `show`. While the manager does not answer,
// `keepWaiting` (when given) is asked after each look: false leaves the
// cards not undone yet kept for the next payment or start to settle.
void undoCards(shell::HubContext& hub, bool show, const std::function<bool()>& keepWaiting = {});

// After the commit: the voucher of each approved card printed under the
// printer's label of its slot (`labels` slot 1 to 4), which confirms it.
// False when the voucher of slot 2 did not print.
bool printCardVouchers(shell::HubContext& hub, const std::array<QString, 4>& labels);

// Whether a card of the payment awaits its voucher.
bool cardsAwaitingVoucher();

// The payment's cards forgotten here, once the TEF area settled them from
// its kept record (the restaurant table's undo).
void forgetCards();

} // namespace pos
