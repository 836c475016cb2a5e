#pragma once
// The counter's TEF controls and the recovery of a card transaction left
// half done when the counter is shown.
namespace pos::internal {

class TBalcao;

// The administrative panels and Ctrl+F1 to Ctrl+F3 (once per counter).
void installTefControls(TBalcao& counter);
// The start's recovery; a non-dial manager that does not run closes the
// counter after the remaining steps of its showing.
void recoverTefTransaction(TBalcao& counter);

} // namespace pos::internal
