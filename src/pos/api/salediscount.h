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

// The discount's amount and percentage.
struct SaleDiscountFields {
    QLineEdit* amount;
    QLineEdit* percent;
};

// A release given (the counter moves on) or refused at once, as by a
// dialog, or asked on a panel whose answer comes later.
enum class SaleDiscountRelease { Granted, Refused, Asked };

// Where the counters differ, read as the sale stands.
struct SaleDiscountRules {
    // What a discount may not pass and the cash slot takes the rest of: the
    // sale (the shop), its goods alone (the rental pays its rentals apart).
    double total = 0;
    double percentBase = 0;  // what the percentage is of
    // Given back in exchange: off the cash slot, and no maximum weighed.
    double exchange = 0;
    // The maximum in per cent (none at 0, or for a cashier `unlimited`),
    // of which `granted` was given at the counter already.
    double maximum = 0;
    bool unlimited = false;
    double granted = 0;
    std::function<bool()> itemsDiscounted;  // the lines carry discounts
    ui::TColor refusalColour = ui::clRed;
    bool cashAfterPercent = false;  // the cash slot follows a percentage too
    std::function<SaleDiscountRelease(double percent)> release;
    // A column of the payment block written; null: edited, set, posted.
    std::function<void(const QString& column, double value)> store;
    std::function<void()> show = [] {};  // the panel's amounts shown from the block
    // The block's column the discount is held in (the restaurant's sale
    // header holds it as DESCONTOTOTAL).
    QString discountColumn = QStringLiteral("Desconto");
    // A percentage below 0 or above 100, or a negative amount typed, told in
    // an alert with these texts (the restaurant's); empty: the counters' own.
    QString negativeAlert, aboveHundredAlert;
    // The amount as typed, for a counter whose block does not hold it yet:
    // the routine weighs it against the maximum too and stores it.
    std::function<double()> typedAmount;
};

// Leaving the amount: the percentage follows it; above the maximum it is
// released as a percentage is. A refusal aborts quietly with the focus on
// the field to mend (a refused release leaves no discount); a printer's
// gives it back to 0; a release asked aborts quietly until its answer.
void takeSaleDiscountAmount(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& fields,
                            const SaleDiscountRules& rules);
// Leaving the percentage: the amount follows it where none was typed. False
// when refused or, above the maximum, while the release is asked.
bool takeSaleDiscountPercent(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& fields,
                             const SaleDiscountRules& rules);
// The release's answer: granted, the percentage taken; refused, no discount
// at all, the cash slot the whole rest, the focus on the percentage.
void answerSaleDiscountRelease(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& fields,
                               const SaleDiscountRules& rules, bool granted);

} // namespace pos
