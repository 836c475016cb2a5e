#pragma once
// Before the Z reduction of the fiscal edition: the pre-sales left two days
// or more are sold on the printer, the coupon cancelled and the sale
// removed again; and the automatic coupon of the oldest budget.

#include "pos/api/countercontext.h"
#include <memory>

class QTimer;

namespace pos {
class CounterContext;
}

namespace pos::internal {

// Makes the automatic coupon's timer `TimerCupom` (stopped) and wires it to
// its tick.
std::unique_ptr<CounterFeature> installCouponTimer(CounterContext& counter);
// The counter's automatic coupon timer; null when none is installed.
QTimer* couponTimer(const CounterContext& counter);

// The rows of the workstation's sale in progress (`itbalcao`); 0 when none
// can be read.
int itemRows(CounterContext& counter);

// The run over the pending pre-sales; nothing it refuses reaches the caller.
void VerificaPreVendaPendentes(CounterContext& counter);
// At the counter's start: the pre-sales a stopped run of this till left
// marked go back to the list once nothing of their sale is pending (no
// pending mark, no coupon left open); a sale posted took its pre-sale with
// it. The number given back.
int givePreSalesBack(CounterContext& counter);
// One tick of the automatic coupon (`TimerCupom`).
void TimerCupomTimer(CounterContext& counter);
// The counter's two entries published (the fiscal panel's Z calls the run),
// and the automatic coupon's timer `TimerCupom` registered as a feature of
// every counter made afterwards.
void registerPendingPreSales();

} // namespace pos::internal
