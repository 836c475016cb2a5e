#pragma once
// Lines entered in a batch through a counter's entry line: a range of
// serial numbers, each typed and entered as the cashier would type it. A
// counter offers the few things the batch needs.
#include <QString>

namespace shell {
class HubContext;
}

namespace pos {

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
};

// The serials from `first` to `last` (at most 20 characters), each written
// with zeros on the left to the width of `first` and entered; one refused
// does not stop the ones after it. A range of more than 999 codes is
// refused with a message (a mistyped end would enter lines without end).
void enterSerialRange(BatchEntryHost& host, const QString& first, const QString& last);

} // namespace pos
