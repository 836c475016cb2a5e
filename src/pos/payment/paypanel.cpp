/*
 * Validates typed payment start dates and, separately, sizes, centres and repaints the change
 * panel before passing the tower text on.
 */
#include "pos/api/paypanel.h"
#include "fiscal/api/pole.h"
#include "shell/components/windowhelpers.h"
#include "shell/routines/conversions.h"
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pos {

void checkStartDates(std::span<QLineEdit* const> starts)
{
    // A field holding just slashes and blanks, or text that starts with a space, counts as not
    // filled in and skips validation.
    for (QLineEdit* field : starts)
        if (!QString(field->text()).remove(u'/').trimmed().isEmpty() && !field->text().startsWith(u' '))
            shell::ValidateDateText(field->text(), u"a data inicial para Pagamento"_s, field);
}

void showChange(shell::HubContext& hub, const ChangePanel& change, const QString& towerText)
{
    change.panel->adjustSize();
    shell::ShowCenteredPanel(change.panel, change.ok, change.screen->width(), change.screen->height() + 200, true);
    change.panel->repaint();
    fiscal::MostraTorreSeLigada(hub, towerText);
}

} // namespace pos
