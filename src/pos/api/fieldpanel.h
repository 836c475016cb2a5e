#pragma once
// A counter's small panel (a table's pre-account, a transfer, a line's
// cancellation, a withdrawal ...): the heading in the captions' column, each
// field beside its caption, then the buttons in one row, each click guarded.
// The panel's keys are its counter's (pos/api/moneykeys.h).
#include "shell/components/popuppanel.h"
#include <vector>

class QLayout;

namespace pos {

// A field beside its caption; without a caption the field spans the panel.
struct PanelRow {
    QString caption;
    QWidget* field = nullptr;
};

struct FieldPanelLook {
    QString title;             // none: no heading
    QWidget* beside = nullptr;  // beside the heading (none: nothing)
    std::vector<PanelRow> rows;
    std::vector<shell::PanelButton> buttons;  // a lone button spans the panel
};

// The panel's form, its buttons made in `panel`: set it as the panel's
// layout, or add it to a layout the panel has.
QLayout* fieldPanelForm(QWidget& panel, FieldPanelLook look);

} // namespace pos
