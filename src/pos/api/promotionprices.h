#pragma once
#include <QString>
#include <functional>
// The preview's promotion switch, as every counter runs it on the
// workstation's lines (`itbalcao`): each line priced again at its product's
// promotion price, or back at its sale price.
namespace shell {
class HubContext;
}

namespace pos {

struct RepricingRules {
    // The rental: a title keeps its period's price, and a returned or a
    // cancelled line is no sale to reprice.
    bool salesOnly = false;
    // A product without a promotion price keeps the price its line has.
    bool keepWithoutPromotion = false;
    // A line's total as the counter's entry takes it, of its quantity, its
    // unit price and the discount and surcharge of each unit; none: in
    // cents, rounded.
    std::function<double(double quantity, double price, double discount, double surcharge)> lineTotal;
};

// The lines repriced on the table, their totals and commission values
// with them; the caller reads its lines again. Answers the cashier's notice
// naming each line whose discount the new price no longer holds, which kept
// the price it had (empty: every line took its new price).
QString repriceLines(shell::HubContext& hub, bool toPromotion, const RepricingRules& rules);

} // namespace pos
