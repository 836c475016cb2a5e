#pragma once
// A value typed over a cell of the sale grid, as every counter takes it:
// the quantity, price and total through the counter's release of the
// change, the unit, discounts and surcharges and the tax code through the
// line rules. Where the counters differ is a rule.
#include "pos/api/linerules.h"
#include <functional>

namespace pos {

class CounterLines;

struct LineEditRules {
    bool quantityTyped = true;       // QTDE may be typed over
    bool priceTyped = true;          // PRECOVENDA and TOTAL may be typed over, else the edit ends quietly
    bool valueDiscountTyped = false;  // VLDESCONTO too, beside DESCONTO
    SaleLineRules::UnitChange unit;
    SaleLineRules::DiscountSurcharge discount;
    // The counter's own taking of a discount or surcharge, used instead.
    std::function<void(const QString& field, const QString& text)> setDiscount;
    bool unknownTaxCodeAborts = true;
    // The counter's checks of a typed quantity, price or total, which set it.
    std::function<void(const QString& field, const QString& text)> release;
};

// `text` typed into `field` of the sale's row `row` (0 the first); a
// negative quantity is refused and the grid shown again. True when the row
// took a value: the counter posts it and sums the sale again.
bool editSaleLine(shell::HubContext& hub, db::Query& items, CounterLines& lines, int row, const QString& field,
                  const QString& text, const LineEditRules& rules);

} // namespace pos
