#include "reports/reports_api.h"
#include "reports/menurelatorio.h"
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
}

} // namespace reports
