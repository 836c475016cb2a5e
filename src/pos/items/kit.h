#pragma once
// Kits: a sale code that stands for several products sold together, each
// entered through the entry line and then priced by the kit's rules.
namespace pos::internal {

class TBalcao;

// LancarKit: the kit code is in DEntrada; its components are entered, priced
// and, with a fiscal printer, printed once all of them are in.
void LancarKit(TBalcao& counter);
// The Kit button: the kit chosen in the kit chooser is entered.
void KitClick(TBalcao& counter);

} // namespace pos::internal
