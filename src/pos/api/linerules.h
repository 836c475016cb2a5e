#pragma once
// The rules of a line of the sale in progress that every counter shares:
// whole-unit quantities, the line total, the discount limit, and what a
// cashier types into the unit, discount, surcharge and tax-code cells.
// Each counter calls them on its own item dataset; where the counters
// differ, the difference is a parameter.
#include "fiscal/api/traits.h"
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

class CounterSale;
enum class LinePrint : char16_t;

class SaleLineRules {
public:
    SaleLineRules(shell::HubContext& hub, db::Query& items) : hub_(hub), items_(items) {}

    // A fractional quantity in a unit listed in `wholeUnits` (the setting
    // "UnidadeInteira", units as substrings; an empty unit never matches).
    static bool fractionalRefused(const QString& wholeUnits, const QString& unit, double quantity);
    // (price - discount + surcharge) x quantity, cut (not rounded) to
    // `decimals` places.
    static double cutLineTotal(double price, double discount, double surcharge, double quantity, int decimals);
    // A typed price gives more discount on the registered price than
    // `maximumPercent` allows (0: no limit).
    static bool discountAboveLimit(double registered, double typed, double maximumPercent);

    // The quantity of a multiplier entry ("*2,5": the characters after the
    // first, at most 10) and, for a zero or negative one, the refusal's text:
    // an entry with the quantity before the asterisk ("3*") is told the form
    // the counter reads ("*3", before the code).
    static double multiplierOf(const QString& entry);
    static QString multiplierRefusal(const QString& entry, double quantity);
    // The total a scale label carries: a Filizola label's characters 8 to 10
    // as units and 11 and 12 as cents (none when they are not digits); a
    // Toledo label's characters 8 to 12 as cents (0 when not a number).
    static std::optional<double> labelTotal(const QString& entry, bool filizola);

    // The refusals below show their message, cancel the line's edit and end
    // the event quietly.
    // Quantity, price or total typed on a line the fiscal printer holds.
    void refuseWhenPrinted() const;
    void refuseNegative(double typed) const;
    // Whole units at the post (the line's edit is cancelled).
    void refuseFractional(const QString& wholeUnits) const;

    struct UnitChange {
        QString company;             // of the product look-up
        bool fromRegisteredPrice;    // the unit's ratio applies to the product's price, not to the line's
        bool refuseWhenPrinted;
    };
    // The unit typed into the line: registered, related to the product's
    // own unit, and the price follows the unit's ratio.
    void setUnit(const QString& typed, const UnitChange& how) const;

    struct DiscountSurcharge {
        bool promotionBlocksDiscount;  // a resale or promotion price takes no discount
        bool refuseWhenPrinted;
        bool surchargePercentFromValue;  // VLACRESCIMO also sets ACRESCIMO
    };
    // DESCONTO, VLDESCONTO, ACRESCIMO or VLACRESCIMO typed into the line.
    void setDiscountOrSurcharge(const QString& field, const QString& typed, const DiscountSurcharge& how) const;

    // The line's tax code is held by the workstation's `tributo`; an unknown
    // one is emptied, and ends the event when `abortWhenUnknown`.
    void validateTaxCode(bool abortWhenUnknown) const;

private:
    QString nick(const QString& text) const;
    [[noreturn]] void refuse(const QString& text, const QString& caption) const;

    shell::HubContext& hub_;
    db::Query& items_;
};

// The fiscal coupon of the sale in progress: the line at the current row of
// `items` sold on the session's printer, the coupon opened first when
// `couponOpen` is false (the customer's document for the models that take
// it), by the configured model's traits. The marker "txt/cupom.txt" is
// written when a coupon opens and stays while it is open. Without a fiscal
// printer nothing prints and the answer is true; a model that prints no
// coupon at the line's counter is refused, naming the model; no driver or
// item dataset answers false. A refusal shows its
// message, calls `dropLine` (its argument: keep the row), deletes the marker
// when no coupon was open yet and ends by the quiet abort.
struct CouponLine {
    db::Query* items = nullptr;
    const db::Query* product = nullptr;  // the product the entry read, when at hand
    QString customerName;
    // The counter that sells the line.
    fiscal::Counter counter = fiscal::Counter::Shop;
    bool blankUnitOnYanco = false;
    // The line was totalled at its price cut to two decimals: the printer
    // sells it at that price, so that its item is the line's.
    bool pricedInCents = false;
    bool keepGrandTotal = false;  // the grand total kept for the PAF version
    std::function<void(bool keepRow)> dropLine;
};
// `lastItemNumber`: the printer's item number, for the models that report it.
bool printCouponLine(shell::HubContext& hub, const CouponLine& line, bool& couponOpen, QString* lastItemNumber = nullptr);

// What the printer has just done to line `recno` of the sale in progress (a
// charge printed, an item cancelled, a rental taken off the coupon) written
// to its print state. A write the workstation's database refuses leaves a
// sale that no longer tells what its coupon holds: the cashier is told what
// the printer did (`done`, "o item [003] foi cancelado") and the database's
// words, and the counter cancels the open coupon whole with its sale
// (CounterSale::cancelOpenCoupon), so that no sale is paid against a coupon
// its lines disagree with. The cashier is then told the cancellation's
// answer; a refused one leaves the coupon open and the line held with its
// state (holdLinePrint) until the pay key or F4 writes it. The event ends
// quietly.
void markLineAfterPrinter(shell::HubContext& hub, CounterSale& sale, qint64 recno, LinePrint state, const QString& done);

} // namespace pos
