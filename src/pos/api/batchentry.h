#pragma once
// Lines entered in a batch through a counter's entry line: a range of
// serial numbers or a kit, each typed and entered as the cashier would type
// it. A counter offers the few things the batch needs.
#include <QString>

namespace shell {
class HubContext;
}

namespace pos {

class CounterSale;
class CounterLines;

class BatchEntryHost {
public:
    virtual ~BatchEntryHost() = default;
    virtual shell::HubContext& hub() const = 0;
    // Raised while the batch goes in: the lines skip the price choice.
    virtual void setInternalEntry(bool internal) = 0;
    // Types `code` into the entry line and presses Enter; a refused code
    // ends by the quiet abort.
    virtual void enterCode(const QString& code) = 0;
    virtual void recountTotals() = 0;
    // The entry line's text, and the next item's quantity as shown; that
    // quantity set back to 1.
    virtual QString entryText() const { return {}; }
    virtual void setEntryText(const QString&) {}
    virtual QString quantityText() const { return QStringLiteral("1"); }
    virtual void resetQuantity() {}
};

// The serials from `first` to `last` (at most 20 characters), each written
// with zeros on the left to the width of `first` and entered; one refused
// does not stop the ones after it. A range of more than 999 codes is
// refused with a message (a mistyped end would enter lines without end).
void enterSerialRange(BatchEntryHost& host, const QString& first, const QString& last);

// The kit whose code is in the entry line, into the sale:
// its components, in their order, each entered with the quantity typed
// before the kit times its own (the entry line checks the stock for it),
// then priced: the kit row's value; none (0): the product's price of the
// row's price type; a negative value: the first price list with a fiscal
// printer, else a free line of what the kit takes; each total and
// commission as the entry takes them. A component the entry line refuses, or
// whose price cannot be written, ends the kit; what is in stays. The next
// item's quantity is 1 again.
void enterKit(BatchEntryHost& host, CounterSale& sale, CounterLines& lines);

} // namespace pos
