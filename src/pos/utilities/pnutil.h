#pragma once
// The counter's utilities panel (PnUtil, "Ferramentas Uteis"): seven tabs
// of buttons that each open another panel, screen or routine, and the
// installation of the till tools that hold it.

#include <memory>

class QWidget;

namespace pos {
class CounterContext;
class CounterFeature;
}

namespace pos::internal {

class TillPanels;

// The till tools of a counter: their panels made, the utilities panel laid
// out and wired to the counter's "F11 Util".
std::unique_ptr<CounterFeature> installTillTools(CounterContext& counter);

// Lays the panel out in its tabs and wires its buttons (once, at creation,
// after the card buttons are on the panel).
void buildUtilPanel(TillPanels& counter);

// Enables the buttons that hang on the mode and the user's rights (when the
// counter opens a mode).
void applyUtilRights(CounterContext& counter);

// F11 and "F11 Util": the panel, centred on the counter.
void UtilClick(CounterContext& counter);

// "Enviar / Receber dados via Internet": the exchange program in the branch
// role; after a reception with "ZerarEstoque" every stock balance is 0, and
// the counter closes.
void BtRivunaClick(CounterContext& counter);

} // namespace pos::internal
