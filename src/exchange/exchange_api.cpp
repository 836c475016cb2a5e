// The exchange panel's entry in the screen table.
#include "exchange/exchange_api.h"
#include "exchange/rivunapanel.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace exchange {

void registerScreens()
{
    shell::Screens::registerOpener(exchange::screens::MostraRivuna, [](const shell::ScreenRequest& r) {
        const bool result = internal::TAutoria::MostraRivuna(r.hub, r.args.value(0), r.parent);
        if (r.answer)
            *r.answer = result ? QStringLiteral("S") : QStringLiteral("N");
    });
}

} // namespace exchange
