#pragma once
// The counter's TEF controls and the recovery of a card transaction left
// half done when the counter is shown.
namespace pos {
class CounterContext;
}

namespace pos::internal {

// The administrative panels and Ctrl+F1 to Ctrl+F3 (once per counter).
void installTefControls(CounterContext& counter);
// The start's recovery; a non-dial manager that does not run closes the
// counter after the remaining steps of its showing. A card it undoes after
// its sale's coupon was closed cancels that sale whole: the coupon on the
// printer and the sale's rows (a sale still pending is never written).
// False when a card of the sale is neither confirmed nor undone (its manager
// does not run): the counter closes, and nothing of that sale may be posted
// or cancelled before the next start.
bool recoverTefTransaction(CounterContext& counter);

} // namespace pos::internal
