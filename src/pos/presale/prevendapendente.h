#pragma once
// Before the Z reduction of the fiscal edition: the pre-sales left two days
// or more are sold on the printer, the coupon cancelled and the sale
// removed again; and the automatic coupon of the oldest budget.

namespace pos::internal {

class TBalcao;

// The run over the pending pre-sales; nothing it refuses reaches the caller.
void VerificaPreVendaPendentes(TBalcao& counter);
// One tick of the automatic coupon (`TimerCupom`).
void TimerCupomTimer(TBalcao& counter);
// The counter's two entries published (the fiscal panel's Z calls the run)
// and the timer wired to its tick.
void registerPendingPreSales();
void wireTimerCupom(TBalcao& counter);

} // namespace pos::internal
