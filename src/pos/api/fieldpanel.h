#pragma once
// The small panels a counter pops up over its sale (a table's pre-account,
// a transfer, a line's cancellation, a payment's amounts ...) are laid out
// alike: the heading in the captions' column, each field beside its
// caption, then the buttons in one row. A counter makes the panel's fields
// and names what its buttons run; its keys are its own (pos/api/moneykeys.h).
#include "shell/components/popuppanel.h"
#include <QString>
#include <vector>

class QFrame;
class QLayout;
class QPushButton;
class QWidget;

namespace pos {

// A field beside its caption; without a caption the field spans the panel.
struct PanelRow {
    QString caption;
    QWidget* field = nullptr;
};

struct FieldPanelLook {
    // The heading, beside `beside` (none: nothing); no heading: no such row.
    QString title;
    QWidget* beside = nullptr;
    std::vector<PanelRow> rows;
    // One row after the fields, left-aligned; a lone button spans the panel.
    std::vector<shell::PanelButton> buttons;
};

// The panel's form: its rows and its buttons. Answers the buttons made.
std::vector<QPushButton*> layOutFieldPanel(QFrame& panel, FieldPanelLook look);
// The same rows and buttons as a layout of their own, for a panel that
// holds more (the buttons are made in `panel`).
QLayout* fieldPanelForm(QWidget& panel, FieldPanelLook look, std::vector<QPushButton*>* made = nullptr);

} // namespace pos
