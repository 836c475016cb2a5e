#pragma once
// The video-rental counter: what other areas may call. Its screen opens
// through the screen table ("TCnBalcao.FormaAtende" with the mode, "CAIXA"
// or "BALCAO", and the title), which the main menu's rental-counter button
// calls.

namespace videorental {

// Registers the rental counter's published operations in the screen table.
void registerScreens();

} // namespace videorental
