#pragma once
// The line a counter writes for the product its entry line found: the
// product's columns, the price, quantity and total (a scale label's total
// read from the label), the tax, the commission, the seller and the mode.
// One routine for every counter; where the counters differ is a rule.
#include "pos/api/productentry.h"
#include <QString>
#include <functional>

namespace db {
class Query;
}

namespace pos {

struct ProductLine {
    QString entry;               // the entry as found
    bool label = false;          // a scale label: its total is read from it
    bool filizolaLabel = false;  // the label is Filizola's (5-character code)
    bool serialBarcode = false;  // one serial's barcode: the line's supplier code
    QString company;             // the company whose stock the line lowers
    QString mode;                // the mode's title: its first letter is the line's kind
    QString seller, paymentForm;
    double price = 0, icms = 0, reduction = 0;
    // The pending quantity; the line's quantity when written (a label's or
    // the scale's).
    double quantity = 1;
    // The quantity as the screen shows it ("1": none was typed).
    QString shownQuantity;
    LineCommission commission;
};

struct ProductLineRules {
    // The fiscal columns (the company, the NCM, the rounding and production
    // marks, the detailed description, the base reduction) are the
    // product's (the shop), not left as they are.
    bool fiscalColumns = true;
    // A label's quantity is rounded up to the thousandth its total needs
    // (the shop), else to the nearest thousandth.
    bool labelQuantityRoundsUp = true;
    // The places a total is cut to; below 0: two, as the shop cuts.
    int totalPlaces = -1;
    // A weighable product's weighing: the quantity it read.
    std::function<double()> weigh;
    // A label's quantity checked against the stock; false drops the line.
    std::function<bool(double quantity)> labelStock;
    // The same of a weighing's quantity, which the product's entry checked
    // before the scale was read.
    std::function<bool(double quantity)> weighedStock;
};

enum class LineWrite {
    Written,   // the line is in `items`, in insert, not posted
    BadLabel,  // the label's total is no number: no line is left
    Refused,   // the label's or the weighing's stock check refused: no line is left
};
LineWrite writeProductLine(db::Query& items, const db::Query& product, ProductLine& line, const ProductLineRules& rules);

// The line's commission values once its price is chosen: the percentage
// of its total, or the fixed value per unit as a share of the total.
void takeLineCommission(db::Query& items, const LineCommission& commission);

} // namespace pos
