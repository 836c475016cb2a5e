// The bank-slip screens in the screen table.
#include "finance/finance_api.h"
#include "finance/slips/boletoscreen.h"
#include "finance/slips/slipdesigner.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace finance::internal {

void registerSlipScreens()
{
    shell::Screens::registerOpener(finance::screens::BoletoMostrar, [](const shell::ScreenRequest& r) {
        internal::TBoletoBancarioMostrar(r.hub, r.parent, r.args.contains(QStringLiteral("Lote"), Qt::CaseInsensitive));
    });
    shell::Screens::registerOpener(finance::screens::TestaBoleto, [](const shell::ScreenRequest& r) {
        internal::TDefineBoleto::TestaBoleto(r.hub, r.parent, r.args.value(0));
    });
}

} // namespace finance::internal
