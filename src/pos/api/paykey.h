#pragma once
// The end of the pay key, as every counter runs it once its sale is laid
// out, its cards charged and its coupon's lines on the printer: the record
// kept in the workstation's pending mark (phase "closing") before the
// printer is asked to close the coupon, the mark moved to "posting" once it
// closed, then the trade's one post of its sale's layout and what follows
// its commit (receipts, vouchers, the screen). A stop at any point is
// settled by the next press or opening from the mark: a "closing" mark by
// asking whether the coupon closed (pos/api/coupon.h), a "posting" mark by
// posting its record again (the post's guard writes it once). The kill
// tests end the process at "paykey.closing" (the mark kept, the close not
// asked) and "paykey.closed" (the coupon closed, its posting not marked).
#include "fiscal/api/session.h"
#include "pos/api/cardpayment.h"
#include "pos/api/coupon.h"
#include <QDate>
#include <array>
#include <vector>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace data {
class PendingMark;
}
namespace finance {
struct PaymentPlan;
}
namespace shell {
class HubContext;
}

namespace pos {

// The record a mark keeps: the trade's object, or the record already made
// its compact JSON text (data/recordtext.h). Either is read each time the
// mark is written.
class KeptRecord {
public:
    KeptRecord(QJsonObject& object) : record_(&object) {}
    KeptRecord(QByteArray& text) : record_(&text) {}
    bool writeTo(const data::PendingMark& mark, const QString& phase, bool durable) const;

private:
    std::variant<QJsonObject*, QByteArray*> record_;
};

struct PayKeyEnd {
    const data::PendingMark& mark;
    // What the mark keeps: the record and what follows its commit. The
    // close may add to it (the coupon's number it gave).
    KeptRecord kept;
    // The trade's coupon close: closed (true) when it closed or there was
    // nothing to close; open (false) when refused, having cleaned up after
    // itself (its coupon cancelled or kept open for another try); unknown
    // when the close failed and the printer cannot tell whether the coupon
    // closed: the mark stays "closing", the cards as they are, for the next
    // press or opening to ask (settleCouponMark), the trade having told the
    // cashier so.
    struct CloseAnswer {
        CloseAnswer(bool closed) : end(closed ? CouponEnd::Closed : CouponEnd::Open) {}
        CloseAnswer(CouponEnd end) : end(end) {}
        CouponEnd end;
    };
    std::function<CloseAnswer()> close;
    // The mark could not be written (`markFailed`) or the close was
    // refused: the trade undoes its cards and cancels its coupon where it
    // does, and shows its refusal; the mark is removed after.
    std::function<void(bool markFailed)> refused;
    // The one post of the sale; false when it did not commit (its message
    // shown; the mark stays for the next press).
    std::function<bool()> post;
    // After the commit.
    std::function<void()> afterCommit;
};

// Runs the end; a refusal ends the event quietly.
void finishPayKey(const PayKeyEnd& end);


// The posted sale `numero` written as the workstation's last sale in its
// local database (`table`'s UltimaVenda: the workstation's configuration,
// or the rental's own), which the counter reads again when it opens and F3
// then cancels the coupon of. A refused write does not undo the sale,
// posted and paid: the cashier is told what it means and where to look,
// naming the document by `document` (feminine: "Venda", "Devolução"), and
// the audit log keeps it, and the fiscal functions, where F3 cancels the
// last coupon, named as the screen reaches them (`fiscalKeys`). False then.
bool recordLastSale(shell::HubContext& hub, const QString& numero, const QString& table = QStringLiteral("configgrl"),
                    const QString& document = QStringLiteral("Venda"), const QString& fiscalKeys = QStringLiteral("F12"));

// A counter's coupon close: the close itself (the printer's label of each
// slot in its forms, the discount, customer, seller, the sale's grid and
// number), with what the trade adds to this close alone.
struct PlanCoupon {
    fiscal::CouponClose close;
    CouponCloseRules printer;
    // A fifth payment (the rental's ticket credit) under its label: its
    // amount is written to the payment block's fifth slot while the coupon
    // closes, for the driver reads the amounts there, and the slot is given
    // back empty after.
    struct Fifth {
        QString label;
        double amount = 0;
        std::function<void(double amount)> write;
    };
    std::optional<Fifth> fifth;
    // The closing lines of this coupon alone: the note or budget number
    // they name (the rental) and the fourth message line (the fast food's
    // order number); both are cleared after the close.
    std::optional<QString> saleOfCoupon, messageLine4;
};

// The printer's labels of a plan's slots paid, slot by slot from slot 1
// for `count` slots (a slot not paid: empty).
QStringList printerLabels(const finance::PaymentPlan& plan, int count);

// Closes the open coupon (pos::closeCoupon); false when the printer refused.
bool closePlanCoupon(shell::HubContext& hub, const PlanCoupon& coupon);

// The refusal of a mark that could not be written, naming its file (after
// the cashier's nickname and a comma).
QString markRefusal(const data::PendingMark& mark);

// A pay key's mark a stop left while its coupon was open ("open") or being
// closed ("closing"), settled at the next press or opening: whether the
// coupon closed is asked of the printer, and of the cashier for a close that
// was asked and the printer cannot tell. A coupon that did not close is
// cancelled by `cancel` (given the printer's status: 1 open, 0 closed, -1
// no answer), the cancellation audited and the mark removed: false. A
// coupon that closed: `closed` runs and the mark moves to "posting": true,
// the record is to be posted.
struct CouponMark {
    const data::PendingMark& mark;
    const QJsonObject& kept;
    QString phase;
    QString coupon;
    QString saleNumber;
    std::function<void(int status)> cancel;
    std::function<void()> closed;
};
bool settleCouponMark(shell::HubContext& hub, const CouponMark& left);

// The sale a pay key is paying, read once a press by the counter from its
// own table (the shop, the rental and the fast food from itbalcao, the
// table from vendadet) and handed to every step after: its stored lines,
// the running total, who buys and sells, the till and the working date.
// The number is drawn by the `number` step.
struct SaleInProgress {
    std::vector<QJsonObject> lines;
    double total = 0;
    QString customer, seller, till;
    QDate workingDate;
    QString number;
};

// A payment's cards as the pay key charges them before its coupon closes.
struct PayCards {
    CardCharge charge;
    // Which of slots 2 to 4 hold a card awaiting its voucher (the shop's
    // run keeps them).
    std::array<bool, 3>* approved = nullptr;
    // A refused card, after the manager's refusal was shown and the cards
    // approved before it undone; the press ends.
    std::function<void()> refused;
    // Every card approved.
    std::function<void()> charged;
};

// The coupon's close: the plan's coupon the pay key closes (none: the
// trade's device closes its own, or there is nothing to close), then what
// the trade does once it closed or was refused (`closed`), whose answer is
// the close's.
struct PayClose {
    std::function<std::optional<PlanCoupon>()> coupon;
    std::function<PayKeyEnd::CloseAnswer(bool closed)> then;
};

// Where two trades order their steps apart.
struct PayKeyRules {
    // The coupon's lines printed before the cards are charged (the
    // forecourt prints its stored sale's coupon first); else after them
    // (the rental's return charges).
    bool linesBeforeCards = false;
};

// One pay key, whatever the trade: the steps in their order, each the
// trade's slot (an empty slot is a step the trade has none of). A step
// that refuses tells the cashier itself (its message, the field to mend)
// and answers false, or ends the event by the quiet abort; the press ends
// there. Between two steps stands a kill point named
// "paykey.<the step just run>"; the end's own come after the layout.
struct PayKeyFlow {
    shell::HubContext& hub;
    const data::PendingMark& mark;
    PayKeyRules rules;
    // A mark a stop left, settled first: true when it ended the press.
    std::function<bool()> pending;
    // The sale, read once.
    std::function<bool(SaleInProgress&)> read;
    // The plan's checks and the trade's refusals.
    std::function<bool(SaleInProgress&)> checks;
    // The cards to charge; none when the payment takes no card.
    std::function<std::optional<PayCards>(SaleInProgress&)> cards;
    // What the coupon prints beside the sale's items (the forecourt's
    // stored coupon, the rental's return charges).
    std::function<bool(SaleInProgress&)> couponLines;
    // The sale's number.
    std::function<bool(SaleInProgress&)> number;
    // The record laid out and kept for the mark (the coupon's items
    // printed where the trade opens it here); none: the press ends, refused
    // (told), or paid by a post of its own that spans no coupon (the
    // workshop's order without a fiscal printer).
    std::function<std::optional<KeptRecord>(SaleInProgress&)> layOut;
    PayClose close;
    std::function<void(bool markFailed)> refused;
    std::function<bool()> post;
    std::function<void()> afterCommit;
};

// Runs the flow's steps in their order and ends in finishPayKey. False
// when a step before the end refused (the press ended).
bool runPayKey(const PayKeyFlow& flow);

// The kill points between the steps, in their order.
inline constexpr const char* kPayKeySteps[] = {"paykey.pending", "paykey.read",   "paykey.checks",
                                               "paykey.cards",   "paykey.couponLines", "paykey.number",
                                               "paykey.layOut"};

} // namespace pos
