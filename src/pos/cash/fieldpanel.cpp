// The counters' small panels laid out alike.
#include "pos/api/fieldpanel.h"
#include "platform/ui/form.h"
#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace pos {

// The layout comes back without a parent and is not set on `panel` here, so the caller has to
// install it.
QLayout* fieldPanelForm(QWidget& panel, FieldPanelLook look)
{
    auto* form = new QFormLayout;
    // `beside` is placed only next to a title; without a title it is ignored.
    if (!look.title.isEmpty())
        form->addRow(ui::label(&panel, {}, look.title), look.beside ? look.beside : ui::label(&panel, {}));
    // A field without a caption spans both columns.
    for (const PanelRow& row : look.rows)
        if (row.caption.isEmpty())
            form->addRow(row.field);
        else
            form->addRow(ui::label(&panel, {}, row.caption), row.field);
    const std::vector<QPushButton*> buttons = shell::panelButtons(&panel, std::move(look.buttons));
    // One button spans both columns; with none, no row is added.
    if (buttons.size() == 1) {
        form->addRow(buttons.front());
    } else if (!buttons.empty()) {
        auto* line = new QHBoxLayout;
        for (QPushButton* b : buttons)
            line->addWidget(b);
        // Takes the spare width, keeping the buttons together at the leading edge.
        line->addStretch(1);
        form->addRow(line);
    }
    return form;
}

} // namespace pos
