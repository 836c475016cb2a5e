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
#include "pos/api/coupon.h"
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

} // namespace pos
