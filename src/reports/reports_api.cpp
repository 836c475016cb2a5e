/*
 * Ties two screen keys to openers that build the report centre or the charts window. Both openers
 * go through a single-window helper and call show only when the request created the window.
 */
#include "reports/reports_api.h"
#include "reports/charts/graficos.h"
#include "reports/centre/menurelatorio.h"
#include <QApplication>
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace reports {

void registerScreens()
{
    shell::Screens::registerOpener(screens::TMenuRelatorio, [](const shell::ScreenRequest& request) {
        bool created = false;
        auto* centre = shell::Screens::openSingle<internal::TMenuRelatorio>(
            [&] { return new internal::TMenuRelatorio(request.hub, request.parent); }, &created);
        if (created)
            centre->show();
    });
    shell::Screens::registerOpener(screens::TGraficos, [](const shell::ScreenRequest& request) {
        bool created = false;
        // Qt stacks override cursors, so this one needs its matching restore, which comes before
        // the window is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto* charts = shell::Screens::openSingle<internal::TGraficos>(
            [&] { return new internal::TGraficos(request.hub, request.parent); }, &created);
        QApplication::restoreOverrideCursor();
        if (created)
            charts->show();
    });
}

} // namespace reports
