// The restaurant's published operations: the front screen (the menu's
// "&Atendimento"), the fast-food counter (its "Fast Food"), the main menu's
// start of the micro-terminal driver of the workstation's model (closed at
// logout) and the passes of its two handheld polls.
#include "restaurant/restaurant_api.h"
#include "restaurant/fastfood.h"
#include "restaurant/salao.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/terminals/handhelds.h"
#include "restaurant/terminals/shophandheld.h"
#include "restaurant/terminals/terminals.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace restaurant {

void registerScreens()
{
    using shell::Screens;
    Screens::registerOpener(screens::MicroTerminalAbrir,
                            [](const shell::ScreenRequest& r) { internal::openMicroTerminal(r.hub, r.args.value(0)); });
    Screens::registerOpener(screens::PollRestaurantHandhelds, [](const shell::ScreenRequest& r) {
        internal::PollRestaurantHandhelds(internal::TRuzavirDb::of(r.hub));
    });
    Screens::registerOpener(screens::PollShopHandhelds,
                            [](const shell::ScreenRequest& r) { internal::PollShopHandhelds(r.hub); });
    Screens::registerOpener(screens::MicroTerminalFechar, [](const shell::ScreenRequest&) { internal::closeMicroTerminal(); });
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
