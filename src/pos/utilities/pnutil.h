#pragma once
// The counter's utilities panel (PnUtil, "Ferramentas Uteis"): seven tabs
// of buttons that each open another panel, screen or routine, and the
// common Esc of the counter's pop-up panels.

class QWidget;

namespace pos::internal {

class TBalcao;

// Lays the panel out in its tabs and wires its buttons (once, at creation,
// after the card buttons are on the panel).
void buildUtilPanel(TBalcao& counter);

// Enables the buttons that hang on the mode and the user's rights (when the
// counter opens a mode).
void applyUtilRights(TBalcao& counter);

// F11 and "F11 Util": the panel, centred on the counter.
void UtilClick(TBalcao& counter);

// The Esc of the pop-up panels: every one of them hides and the entry
// field (the nozzle field on the forecourt) takes the focus.
void SaidaClick(TBalcao& counter);

// "Enviar / Receber dados via Internet": the exchange program in the branch
// role; after a reception with "ZerarEstoque" every stock balance is 0, and
// the counter closes.
void BtRivunaClick(TBalcao& counter);

// Esc on `widget` runs SaidaClick instead of reaching the counter.
void closeOnEsc(TBalcao& counter, QWidget* widget);

} // namespace pos::internal
