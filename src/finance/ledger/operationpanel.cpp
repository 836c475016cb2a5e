#include "finance/ledger/operationpanel.h"
#include "finance/ledger/panelhelpers.h"
#include "platform/ui/form.h"
#include "shell/components/registerframe.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>

namespace finance::internal {

namespace {

QString nameOf(const char16_t* text) { return QString::fromUtf16(text); }

// The control of a line, when it stands in the panel and is shown there.
template <class Control>
const Control* shownControl(const QWidget* panel, const PanelLineShape& line)
{
    const auto* c = panel->findChild<Control*>(nameOf(line.name));
    return c && c->isVisibleTo(panel) ? c : nullptr;
}

} // namespace

QFormLayout* panelForm(shell::HubContext& hub, QWidget* screen, QWidget* parent, const std::vector<PanelLineShape>& lines)
{
    auto* form = new QFormLayout;
    for (const PanelLineShape& l : lines) {
        const QString name = nameOf(l.name);
        QWidget* control = nullptr;
        switch (l.control) {
        case PanelControl::Edit: control = ui::edit(parent, name); break;
        case PanelControl::Date: {
            const shell::DateField d = shell::dateField(hub, screen, parent, name);
            control = ui::panel(parent, name + QStringLiteral("Cell"));
            using namespace ui::layout;
            Row{d.edit, d.calendar}.attachTo(control);
            break;
        }
        case PanelControl::Box:
        case PanelControl::TypedBox: {
            QComboBox* box = ui::combo(parent, name);
            box->setEditable(l.control == PanelControl::TypedBox);
            control = box;
            break;
        }
        case PanelControl::Tick: {
            auto* tick = new QCheckBox(nameOf(l.caption), parent);
            tick->setObjectName(name);
            form->addRow(tick);
            continue;
        }
        }
        form->addRow(ui::label(parent, nameOf(l.label), nameOf(l.caption)), control);
    }
    return form;
}

QString panelText(const QWidget* panel, const PanelLineShape& line)
{
    if (const auto* e = shownControl<QLineEdit>(panel, line))
        return e->text();
    if (const auto* c = shownControl<QComboBox>(panel, line))
        return c->currentText();
    return {};
}

QDate panelDateOf(const QWidget* panel, const PanelLineShape& line)
{
    const auto* e = shownControl<QLineEdit>(panel, line);
    return e ? panelDate(e) : QDate();
}

bool panelTicked(const QWidget* panel, const PanelLineShape& line)
{
    const auto* t = shownControl<QCheckBox>(panel, line);
    return t && t->isChecked();
}

} // namespace finance::internal
