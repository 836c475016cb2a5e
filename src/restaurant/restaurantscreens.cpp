// The restaurant's published operations: the front screen (the menu's
// "&Atendimento"), the fast-food counter (its "Fast Food"), the main menu's start of the
// micro-terminal driver and its handheld poll make the order data module
// (the drivers and the exchanges themselves are served apart).
#include "restaurant/restaurant_api.h"
#include "restaurant/fastfood.h"
#include "restaurant/salao.h"
#include "restaurant/ruzavirdb.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace restaurant {

void registerScreens()
{
    using shell::Screens;
    const auto makeModule = [](const shell::ScreenRequest& r) { internal::TRuzavirDb::of(r.hub); };
    Screens::registerOpener(screens::MicroTerminalAbrir, makeModule);
    Screens::registerOpener(screens::PollRestaurantHandhelds, makeModule);
    Screens::registerOpener(screens::MicroTerminalFechar, [](const shell::ScreenRequest&) {});
    Screens::registerOpener(screens::AtendimentoMesas, [](const shell::ScreenRequest& r) {
        internal::TRestaurante* s = internal::TRestaurante::Abrir(r.hub, r.parent);
        if (!s->isVisible())
            s->showMaximized();
    });
    Screens::registerOpener(screens::AtendimentoFastFood, [](const shell::ScreenRequest& r) {
        internal::TFastFood* s = internal::TFastFood::AtendimentoFastFood(r.hub, r.parent);
        if (!s->isVisible())
            s->showMaximized();
        s->raise();
    });
}

} // namespace restaurant
