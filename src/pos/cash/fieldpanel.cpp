// The counters' small panels laid out alike.
#include "pos/api/fieldpanel.h"
#include "platform/ui/form.h"
#include <QBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace pos {

QLayout* fieldPanelForm(QWidget& panel, FieldPanelLook look, std::vector<QPushButton*>* made)
{
    auto* form = new QFormLayout;
    const auto addRow = [&](const QString& caption, QWidget* field) {
        if (caption.isEmpty())
            form->addRow(field);
        else
            form->addRow(ui::label(&panel, {}, caption), field);
    };
    if (!look.title.isEmpty())
        form->addRow(ui::label(&panel, {}, look.title), look.beside ? look.beside : ui::label(&panel, {}));
    for (const PanelRow& row : look.rows)
        addRow(row.caption, row.field);
    std::vector<QPushButton*> buttons = shell::panelButtons(&panel, std::move(look.buttons));
    if (buttons.size() == 1) {
        form->addRow(buttons.front());
    } else if (!buttons.empty()) {
        auto* line = new QHBoxLayout;
        for (QPushButton* b : buttons)
            line->addWidget(b);
        line->addStretch(1);
        form->addRow(line);
    }
    if (made)
        *made = std::move(buttons);
    return form;
}

std::vector<QPushButton*> layOutFieldPanel(QFrame& panel, FieldPanelLook look)
{
    std::vector<QPushButton*> made;
    panel.setLayout(fieldPanelForm(panel, std::move(look), &made));
    return made;
}

} // namespace pos
