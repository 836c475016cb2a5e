// Whether the fiscal printer holds the forms of a payment plan.
#include "pos/api/printerholds.h"
#include "fiscal/fiscal_api.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"

namespace pos {

void askPrinterHolds(shell::HubContext& hub, PaymentPlan& plan)
{
    if (shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty())
        return;
    for (PlanSlot& s : plan.payments)
        if (s.used() && !s.printerLabel.isEmpty())
            s.printerHolds = fiscal::FormaPagamentoProgramada(hub, s.printerLabel);
}

} // namespace pos
