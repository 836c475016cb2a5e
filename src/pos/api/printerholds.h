#pragma once
// The counters' payment plan: the value and its one check are the
// receivables' (finance/api/paymentplan.h), shared with the payment-split
// dialog; the counter reads its panel into one, adds what the fiscal printer
// says of the forms, and points a refusal at the field that mends it.
#include "finance/api/paymentplan.h"
#include <array>

class QComboBox;
class QLineEdit;
class QWidget;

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

// How change may arise at a counter whose sales close on the fiscal printer
// `model` (blank: none): on a printer only when cash alone pays, as the
// coupon closes; without one out of the cash beside the other forms, which
// pay at most what is due.
ChangeRule counterChangeRule(const QString& model);

// Asks the fiscal printer, when one is configured, whether it holds each
// used slot's label.
void askPrinterHolds(shell::HubContext& hub, PaymentPlan& plan);

// A counter's payment panel.
struct PanelSlots {
    double total = 0, discount = 0;
    QDate today;
    std::array<double, 4> amounts{};     // slots 1 to 4
    std::array<QComboBox*, 3> forms{};   // slots 2 to 4
    std::array<QLineEdit*, 3> starts{};  // slots 2 to 4: the start dates
    std::vector<PlanSlot> further;       // the slots after the fourth (the rental's ticket credit)
};

// Slot 1 in cash, the others under their forms (trimmed), each with the
// start date typed (none when the field or its mask is blank); the forms'
// facts are read after, by readPlanForms.
PaymentPlan panelPlan(const PanelSlots& panel);

// The field that mends a refusal: the slot's date for a past start date,
// `covered` for a short payment, the refused slot's amount for change not
// in cash (the cash when `amounts` has no field for the slot), the
// slot's amount (1 to 5 in `amounts`) for a form without one, else the
// slot's form, or its amount where it has no form to choose.
QWidget* refusedField(const PlanRefusal& refusal, const PanelSlots& panel, const std::array<QWidget*, 6>& amounts,
                      QWidget* covered);

} // namespace pos
