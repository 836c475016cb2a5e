// A counter's payment panel read as a payment plan.
#include "pos/api/panelplan.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace pos {

PaymentPlan panelPlan(const PanelSlots& in)
{
    PaymentPlan plan;
    plan.total = in.total;
    plan.discount = in.discount;
    plan.today = in.today;
    // An untouched date mask such as "  /  /    " is only slashes and blanks, so it counts as not
    // given; so does a text whose first character is a space.
    const auto given = [](const QString& text) {
        return !QString(text).remove(u'/').trimmed().isEmpty() && !text.startsWith(u' ');
    };
    for (int slot = 1; slot <= 4; ++slot) {
        PlanSlot s;
        s.slot = slot;
        s.amount = in.amounts[size_t(slot - 1)];
        s.form = u"DINHEIRO"_s;
        if (slot > 1) {
            const size_t i = size_t(slot - 2);
            s.form = in.forms[i].trimmed();
            if (given(in.starts[i]))
                s.start = shell::ParseDateText(in.starts[i]);
        }
        // Slots without an amount are added too, so the first four payments are slots 1 to 4 in
        // order and the further ones follow.
        plan.payments.push_back(s);
    }
    plan.payments.insert(plan.payments.end(), in.further.begin(), in.further.end());
    return plan;
}

QWidget* refusedField(const PlanRefusal& r, const PlanFields& f)
{
    // PlanFields is indexed by the slot number itself, unlike the zero-based arrays of panelPlan;
    // a slot out of range uses entry 0.
    const size_t slot = r.slot >= 0 && r.slot < int(f.amounts.size()) ? size_t(r.slot) : 0;
    switch (r.fault) {
    case PlanFault::PastStartDate:
        return f.dates[slot];
    case PlanFault::NotCovered:
        return f.covered;
    case PlanFault::ChangeNotInCash:
        return f.amounts[1];
    case PlanFault::FormWithoutAmount:
        return f.amounts[slot];
    default:
        // A slot with no form field, as cash may be, points to its amount instead.
        return f.forms[slot] ? f.forms[slot] : f.amounts[slot];
    }
}

} // namespace pos
