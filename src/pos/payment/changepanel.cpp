/*
 * Puts the change panel on screen, sized to its contents and painted at once, before the tower
 * text is handed to the fiscal module.
 */
#include "pos/api/changepanel.h"
#include "fiscal/api/pole.h"
#include "shell/components/windowhelpers.h"
#include <QWidget>

namespace pos {

void showChange(shell::HubContext& hub, const ChangePanel& change, const QString& towerText)
{
    change.panel->adjustSize();
    shell::ShowCenteredPanel(change.panel, change.ok, change.screen->width(), change.screen->height() + 200, true);
    change.panel->repaint();
    fiscal::MostraTorreSeLigada(hub, towerText);
}

} // namespace pos
