#pragma once
// Kits: a sale code that stands for several products sold together, each
// entered through the entry line and then priced by the kit's rules.
#include "pos/api/batchentry.h"
#include "pos/api/countercontext.h"
#include <memory>

namespace pos::internal {

// The shop counter as the host of a batch of lines (a kit, a range of serials).
class CounterBatch : public BatchEntryHost {
public:
    explicit CounterBatch(CounterContext& counter) : c_(counter) {}
    shell::HubContext& hub() const override { return c_.hub(); }
    void setInternalEntry(bool internal) override { c_.setInternalEntry(internal); }
    void enterCode(const QString& code) override { c_.enterCode(code); }
    void recountTotals() override { c_.recountTotals(); }
    QString entryText() const override { return c_.entryText(); }
    void setEntryText(const QString& text) override { c_.setEntryText(text); }
    QString quantityText() const override { return c_.quantityText(); }
    void resetQuantity() override
    {
        c_.setNextItemQuantity(1);
        c_.setQuantityText(QStringLiteral("1"));
    }

private:
    CounterContext& c_;
};

// Wires the counter's "Kit" button; installed as kKitFeature.
std::unique_ptr<CounterFeature> installKit(CounterContext& counter);

// LancarKit: the kit code is in the entry line; its components are entered,
// priced and, with a fiscal printer, printed once all of them are in.
void LancarKit(CounterContext& counter);
// The Kit button: the kit chosen in the kit chooser is entered.
void KitClick(CounterContext& counter);

} // namespace pos::internal
