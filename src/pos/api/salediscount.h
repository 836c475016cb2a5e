#pragma once
// The discount on the whole sale as the payment panel takes it, one routine
// for every counter: an amount or a percentage, refused above the sale or
// over the lines' own discounts on a fiscal printer that takes none, one
// above the maximum released by a supervisor, the cash slot given what
// remains. Where the counters differ is a rule.
#include "platform/ui/color.h"
#include "pos/api/countercontext.h"
#include <QString>
#include <functional>

class QLineEdit;

namespace pos {

// The panel's discount fields and the cash amount a released discount
// goes on to.
struct SaleDiscountFields {
    QLineEdit* amount;
    QLineEdit* percent;
    QWidget* cash;
};

// A release of a discount above the maximum: given or refused at once (a
// dialog), or asked on a panel whose answer comes later.
enum class SaleDiscountRelease { Granted, Refused, Asked };

// Where the counters differ, read as the sale stands when the field is left.
struct SaleDiscountRules {
    // The total a discount may not pass, whose rest the cash slot takes:
    // the sale's (the shop), its goods' only (the rental's rentals are paid
    // apart).
    double total = 0;
    // What the percentage is of.
    double percentBase = 0;
    // Given back in exchange: off the cash slot; such a sale is never
    // weighed against the maximum.
    double exchange = 0;
    // The maximum in per cent; 0 or less: none. With `unlimited` (the
    // cashier's own right) none either. `granted` per cent were given at
    // the counter already.
    double maximum = 0;
    bool unlimited = false;
    double granted = 0;
    // Whether the sale's lines carry discounts of their own (asked only
    // when a printer's model may refuse).
    std::function<bool()> itemsDiscounted;
    // The decimals of the amount field's text; the colour of the refusals.
    int amountDecimals = 2;
    ui::TColor refusalColour = ui::clRed;
    // The cash slot takes what remains after a percentage, too.
    bool cashAfterPercent = false;
    // The release of a percentage above the maximum.
    std::function<SaleDiscountRelease(double percent)> release;
    // A column of the payment block written ("Desconto", "Pagamento1");
    // null: edited, set and posted.
    std::function<void(const QString& column, double value)> store;
    // The panel's amounts shown again from the block.
    std::function<void()> show;
};

// Leaving the amount: the percentage follows it; refusals abort quietly
// (the focus on the field to mend), a printer's refusal gives it back to 0.
void takeSaleDiscountAmount(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& fields,
                            const SaleDiscountRules& rules);
// Leaving the percentage: the amount follows it where none was typed. False
// when it is refused (or, above the maximum, waits for the release).
bool takeSaleDiscountPercent(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& fields,
                             const SaleDiscountRules& rules);
// The released percentage taken, as a granted release goes on.
void takeReleasedSaleDiscount(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& fields,
                              const SaleDiscountRules& rules);
// A refused release: no discount, the cash slot the whole rest, the focus
// back on the percentage.
void refuseSaleDiscountRelease(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& fields,
                               const SaleDiscountRules& rules);

// Whether a percentage (with `discount` in the block) asks the release.
bool saleDiscountNeedsRelease(const SaleDiscountRules& rules, double percent, double discount);

} // namespace pos
