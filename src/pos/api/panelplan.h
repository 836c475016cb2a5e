#pragma once
// A counter's payment panel as a payment plan: the cash of slot 1, the
// forms of slots 2 to 4 with their start dates, and what a trade pays
// beyond them; and the field of the panel a refusal of the plan points at.
// The shop and rental counters read their panels through these.
#include "pos/api/printerholds.h"
#include <array>

class QWidget;

namespace pos {

struct PanelSlots {
    double total = 0;     // what the sale comes to
    double discount = 0;
    QDate today;
    std::array<double, 4> amounts{};  // slots 1 to 4
    std::array<QString, 3> forms;     // slots 2 to 4, as chosen
    std::array<QString, 3> starts;    // slots 2 to 4, the start dates as typed
    // The slots after the fourth (the rental's ticket credit).
    std::vector<PlanSlot> further;
};

// The plan of the slots: slot 1 in cash, the others under their forms
// (trimmed), each with the start date typed (none when the field is blank
// or its mask is empty). The forms' facts are read after, by
// readPlanForms.
PaymentPlan panelPlan(const PanelSlots& slots);

// The widgets of a panel, by slot (1 to 5; null where the panel has none).
struct PlanFields {
    std::array<QWidget*, 6> amounts{}, forms{}, dates{};
    QWidget* covered = nullptr;  // where a payment short of the total is mended
};

// The field a refusal points at: the slot's date for a past start date, the
// covered field for a short payment, the cash for change not in cash, the
// slot's amount for a form without one, else the slot's form (its amount
// where the slot has no form to choose).
QWidget* refusedField(const PlanRefusal& refusal, const PlanFields& fields);

} // namespace pos
