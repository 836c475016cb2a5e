// A counter's payment panel read as a payment plan, and whether the fiscal
// printer holds its forms.
#include "pos/api/printerholds.h"
#include "fiscal/fiscal_api.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pos {

// A model of nothing but spaces counts as no printer and gives FromCashOnly.
ChangeRule counterChangeRule(const QString& model)
{
    return model.trimmed().isEmpty() ? ChangeRule::FromCashOnly : ChangeRule::OnlyWhenAllCash;
}

// Fills in printerHolds on the plan itself. With no printer set up nothing is asked, and every
// slot keeps the value it came with; so does a slot that is unused or has no label.
void askPrinterHolds(shell::HubContext& hub, PaymentPlan& plan)
{
    if (shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty())
        return;
    for (PlanSlot& s : plan.payments)
        if (s.used() && !s.printerLabel.isEmpty())
            s.printerHolds = fiscal::FormaPagamentoProgramada(hub, s.printerLabel);
}

// Amounts are indexed from slot 1, but forms and starts from slot 2, as the cash slot has neither:
// slot 4 reads amounts[3], forms[2] and starts[2]. The further slots go behind these four.
PaymentPlan panelPlan(const PanelSlots& in)
{
    PaymentPlan plan{.total = in.total, .discount = in.discount, .today = in.today};
    for (int slot = 1; slot <= 4; ++slot) {
        // The reference holds only until the next emplace_back, which may move the slots.
        PlanSlot& s = plan.payments.emplace_back(
            PlanSlot{.slot = slot, .form = u"DINHEIRO"_s, .amount = in.amounts[size_t(slot - 1)]});
        if (slot == 1)
            continue;
        s.form = in.forms[size_t(slot - 2)]->currentText().trimmed();
        const QString start = in.starts[size_t(slot - 2)]->text();
        // An untouched date field may hold only its slashes and blanks; that, or a text starting
        // with a blank, leaves the start unset.
        if (!QString(start).remove(u'/').trimmed().isEmpty() && !start.startsWith(u' '))
            s.start = shell::ParseDateText(start);
    }
    plan.payments.insert(plan.payments.end(), in.further.begin(), in.further.end());
    return plan;
}

// Here amounts is indexed by the slot number itself, unlike the panel's arrays. The result is null
// when the slot has no field for the fault, such as a past start date on slot 5.
QWidget* refusedField(const PlanRefusal& r, const PanelSlots& panel, const std::array<QWidget*, 6>& amounts, QWidget* covered)
{
    const bool named = r.slot >= 2 && r.slot <= 4;
    QWidget* amount = r.slot >= 0 && r.slot <= 5 ? amounts[size_t(r.slot)] : nullptr;
    switch (r.fault) {
    case PlanFault::PastStartDate:
        return named ? panel.starts[size_t(r.slot - 2)] : nullptr;
    case PlanFault::NotCovered:
        return covered;
    case PlanFault::ChangeNotInCash:
        return amount ? amount : amounts[1];
    case PlanFault::FormWithoutAmount:
        return amount;
    default:
        return named ? panel.forms[size_t(r.slot - 2)] : amount;
    }
}

} // namespace pos
