#pragma once
// The preview's key between the sale prices and the promotion prices, one
// routine for every counter: the lines repriced, the key naming the way
// back, the total, the net after the discount held and the cash slot
// following the new total. How a counter reprices and holds its amounts is
// a rule.
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace pos {

struct PromotionSwitchRules {
    std::function<void(bool toPromotion)> reprice;  // lines repriced, totals recounted
    std::function<QString()> displayedTotal;
    std::function<double()> discount;               // the discount held
    std::function<void()> cashTakesTheTotal;        // the cash slot given the new total, shown
    int decimals = 2;
};

// "&Desconto" goes to the promotion prices, "&Acrescimo" back.
void switchPromotionPrices(QPushButton* key, QLabel* total, QLabel* net, const PromotionSwitchRules& rules);

} // namespace pos
