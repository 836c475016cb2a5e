#pragma once
// The point of sale: what other areas may call. The counter screen opens
// through the screen table ("TBalcao.FormaAtende" with the mode code, the
// title and the window caption), which the main menu's counter, cashier,
// dispatch and fuel buttons call.

namespace pos {

// Registers the counter's published operations in the screen table.
void registerScreens();

} // namespace pos
