#pragma once
// Entering a kit at a counter, one routine for every counter: each
// component goes in through the entry line with the quantity it takes, is
// priced by the kit's rules and, with a fiscal printer, printed once all of
// them are in.
#include "pos/api/countercontext.h"
#include <QString>

namespace pos {

// The entry line as a routine that types into it sees it.
class CounterEntryLine {
public:
    virtual ~CounterEntryLine() = default;
    virtual QString entryText() const = 0;
    virtual void setEntryText(const QString& text) = 0;
    // The quantity of the next item as the screen shows it; and that
    // quantity set back to 1.
    virtual QString quantityText() const = 0;
    virtual void resetQuantity() = 0;
    // Types `code` and presses Enter; a refused code ends by the quiet abort.
    virtual void enterCode(const QString& code) = 0;
    // Raised while the counter's own routine enters lines: no price choice.
    virtual void setInternalEntry(bool internal) = 0;
};

struct KitEntryFaces {
    CounterSale& sale;
    CounterTotals& totals;
    CounterSetup& setup;
    CounterLines& lines;
    CounterEntryLine& entry;
};

// The kit whose code is in the entry line: its components, in their order,
// each entered with the quantity typed before the kit times its own (the
// entry line checks the stock for it), then priced: the kit row's value;
// none (0): the product's price of the row's price type; a negative value:
// the first price list with a fiscal printer, else a free line of the kit's
// quantity. A component the entry line refuses ends the kit; what is in
// stays. The next item's quantity is 1 again.
void enterKit(const KitEntryFaces& counter);

} // namespace pos
