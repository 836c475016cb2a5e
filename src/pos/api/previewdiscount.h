#pragma once
// The discount on the preview of the payment, in reais or per cent, one
// routine for every counter: an amount refused above the sale's total before
// anything is released, the percentage following it where none was typed,
// either above the maximum only released by a supervisor, the net shown; and
// the key between the sale prices and the promotion prices. Where the counters differ is a
// rule.
#include "platform/ui/color.h"
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QLineEdit;
class QWidget;

namespace pos {

struct PreviewDiscountFields {
    QLineEdit* amount;
    QLineEdit* percent;
    QLabel* total;
    QLabel* net;
};

// Given (the counter moves on), refused at once by a dialog, or asked on a
// panel whose answer comes later.
enum class PreviewDiscountRelease { Granted, Refused, Asked };

struct PreviewDiscountRules {
    double maximum = 0;  // in per cent of the total; none at 0 or less
    double granted = 0;  // per cent given at the counter already, weighed with a percentage
    std::function<double()> discount;           // the amount as held (after the field is taken)
    std::function<void(double)> store;          // the amount held, shown in the amount field
    std::function<PreviewDiscountRelease(double percent)> release;
    std::function<QString(double percent)> percentText;
    std::function<QString(const QString&)> nick;  // a message addressed to the operator
    std::function<void()> refusedRelease = [] {};  // what a refused release empties beside the discount
    QWidget* afterRelease = nullptr;             // the focus once released
    ui::TColor refusalColour = ui::clBlack;
    int decimals = 2;
};

// Leaving the amount. A refusal aborts quietly with the focus on the field
// to mend; a release asked aborts quietly until its answer.
void takePreviewDiscountAmount(const PreviewDiscountFields& fields, const PreviewDiscountRules& rules);
// Leaving the percentage: the amount follows it.
void takePreviewDiscountPercent(const PreviewDiscountFields& fields, const PreviewDiscountRules& rules);

struct PromotionSwitchRules {
    // Lines repriced, totals recounted; answers the notice of the lines that
    // kept their price (empty: none).
    std::function<QString(bool toPromotion)> reprice;
    std::function<QString()> displayedTotal;
    std::function<double()> discount;               // the discount held (read only with a net)
    std::function<void()> cashTakesTheTotal;        // the cash slot given the new total, shown
    int decimals = 2;
};

// "&Desconto" goes to the promotion prices, "&Acrescimo" back; the total
// and the net follow (either may be null: a panel without it), and the
// cashier is told of the lines that kept their price.
void switchPromotionPrices(QPushButton* key, QLabel* total, QLabel* net, const PromotionSwitchRules& rules);

} // namespace pos
