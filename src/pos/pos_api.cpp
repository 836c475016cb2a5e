#include "pos/pos_api.h"
#include "pos/balcao.h"
#include "shell/menu/screens.h"

namespace pos {

void registerScreens()
{
    shell::Screens::registerOpener(QStringLiteral("TBalcao.FormaAtende"), [](const shell::ScreenRequest& r) {
        internal::openCounter(r.hub, r.args.value(0), r.args.value(1), r.args.value(2), r.parent);
    });
}

} // namespace pos
