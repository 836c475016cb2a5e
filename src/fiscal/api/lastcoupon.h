#pragma once
// The questions before the last coupon is cancelled, the same at the fiscal
// panel and at the counters that cancel it from their own keys.
#include <QString>

namespace shell {
class HubContext;
}

namespace fiscal {

// Whether the last coupon, numbered `number`, may still be cancelled: not
// when the last one is gone already (`number` empty), nor while the sale in
// progress holds items (only the open coupon then). A refusal is told to
// the cashier: false.
bool lastCouponCancellable(shell::HubContext& hub, const QString& number, bool itemsPending);
// The cashier asked whether the last sale is to go: true on "SIM".
bool lastSaleToGo(shell::HubContext& hub);

} // namespace fiscal
