#pragma once
// Kits: a sale code that stands for several products sold together, each
// entered through the entry line and then priced by the kit's rules.
#include "pos/api/countercontext.h"
#include <memory>

namespace pos::internal {

// Wires the counter's "Kit" button; installed as kKitFeature.
std::unique_ptr<CounterFeature> installKit(CounterContext& counter);

// LancarKit: the kit code is in the entry line; its components are entered,
// priced and, with a fiscal printer, printed once all of them are in.
void LancarKit(CounterContext& counter);
// The Kit button: the kit chosen in the kit chooser is entered.
void KitClick(CounterContext& counter);

} // namespace pos::internal
