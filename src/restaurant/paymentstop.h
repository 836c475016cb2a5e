#pragma once
// What the table payment and the fast food's payment do alike once their
// cards are charged: the card undone when the payment stops before its
// coupon closed, and the coupon opened with its items and the payment's
// record laid out, the coupon dropped when the record cannot be.
#include "restaurant/tablepayment.h"
#include "data/record.h"
#include <QJsonObject>
#include <QString>
#include <functional>
#include <vector>

namespace data {
class PendingMark;
}
namespace fiscal {
class FiscalDriver;
}
namespace shell {
class HubContext;
}

namespace restaurant::internal {

// How a stopped payment's cards are undone and the cashier told.
struct CardUndoRules {
    // The table's one card: settled from the TEF area's kept record and the
    // cashier told its form, amount and table, and whether it was undone or
    // stays pending for the next opening.
    // Otherwise (the fast food's cards of slots 2 to 4): each undone on the
    // manager's own screen, the last first, the cashier asked whether to keep
    // waiting while the manager does not answer (given up, the cards stay
    // kept for the next payment to undo).
    bool namedCard = false;
    QString forma, mesa;
    double valor = 0;
};

// The cards a payment charged: armed once they were approved, undone by the
// rules when the guard leaves its scope still armed (the payment stopped,
// by a refusal or otherwise); disarmed once the coupon closed (the cards
// paid it and are confirmed by their vouchers).
class ChargedCards {
public:
    ChargedCards(shell::HubContext& hub, CardUndoRules rules) : hub_(hub), rules_(std::move(rules)) {}
    ChargedCards(const ChargedCards&) = delete;
    ChargedCards& operator=(const ChargedCards&) = delete;
    ~ChargedCards();
    bool armed = false;
    // Undoes the armed cards now and disarms: what became of them, for the
    // refusal that stops the payment to say in its one box (the manager's
    // own notices in it); empty when none was armed.
    QString settle();

private:
    shell::HubContext& hub_;
    CardUndoRules rules_;
};

// Whether the payment a mark keeps (`kept`) was paid by a card too. The
// mark is the workstation's, whichever screen left it: the table keeps the
// card's slot, the fast food whether it took cards.
bool keptPaidByCard(const QJsonObject& kept);

// What the cashier is told of the table's card a stopped payment undid
// (`undone`) or left pending.
QString stoppedCardText(const CardUndoRules& rules, bool undone);

// The coupon of a payment opened with its mark on the disk and `items` sold
// (only with a `driver`; `coupon` gets its number), then the payment's
// record laid out. A refusal (`refuse` shows it and ends the event, it does
// not return) leaves no coupon open and no mark.
struct CouponAndRecord {
    shell::HubContext& hub;
    const data::PendingMark& mark;
    fiscal::FiscalDriver* driver = nullptr;
    QString numero;
    std::vector<CouponSale> items;
    std::function<data::DocumentRecord()> layOut;
    std::function<void(const QString&)> refuse;
};
data::DocumentRecord openCouponAndLayOut(const CouponAndRecord& run, QString& coupon);

// The pay key's end refused (pos::PayKeyEnd::refused): the coupon `driver`
// opened cancelled; a mark that could not be written told by `refuse`.
std::function<void(bool markFailed)> couponRefused(fiscal::FiscalDriver* driver, std::function<void(const QString&)> refuse,
                                                   const data::PendingMark& mark);

} // namespace restaurant::internal
