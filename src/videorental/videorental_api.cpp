#include "videorental/videorental_api.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "videorental/cnbalcao.h"

namespace videorental {

void registerScreens()
{
    // The menu's button: the counter made when it is not open, opened in the
    // mode with the title given.
    shell::Screens::registerOpener(screens::FormaAtende, [](const shell::ScreenRequest& r) {
        using internal::TCnBalcao;
        TCnBalcao* counter = internal::CnBalcao();
        if (!counter || counter->isClosing())
            counter = new TCnBalcao(r.hub, r.parent);
        if (r.args.size() > 1)
            counter->setWindowTitle(r.args.at(1));
        ui::runGuarded([&] { counter->FormaAtende(r.args.value(0)); });
    });
}

} // namespace videorental
