#pragma once
// The counters' payment plan: the value and its one check are the
// receivables' (finance/api/paymentplan.h), shared with the payment-split
// dialog; the counter adds what the fiscal printer says of the forms.
#include "finance/api/paymentplan.h"

namespace shell {
class HubContext;
}

namespace pos {

using finance::ChangeRule;
using finance::PaymentPlan;
using finance::PlanDocument;
using finance::PlanFault;
using finance::PlanRefusal;
using finance::PlanRules;
using finance::PlanSlot;
using finance::checkPlan;
using finance::readPlanForms;

// Asks the fiscal printer, when one is configured, whether it holds each
// used slot's label.
void askPrinterHolds(shell::HubContext& hub, PaymentPlan& plan);

} // namespace pos
