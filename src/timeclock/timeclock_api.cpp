// The time clock's entry in the screen table.
#include "timeclock/timeclock_api.h"
#include "timeclock/pontoeletronico.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace timeclock {

void registerScreens()
{
    shell::Screens::registerOpener(timeclock::screens::TPontoEletronico,
                                   [](const shell::ScreenRequest& r) { internal::TPontoEletronico::Abrir(r.hub, r.parent); });
}

} // namespace timeclock
