#include "parties/parties_api.h"
#include "parties/gercliente.h"
#include "shell/menu/screens.h"

namespace parties {

void registerScreens()
{
    shell::Screens::registerOpener(QStringLiteral("TGerCliente.EditarCliente"), [](const shell::ScreenRequest& r) {
        // The main menu's button hands its launch pattern alone, as the
        // screen's mode; the other callers name the customer, company,
        // telephone and mode.
        if (r.args.size() == 1)
            internal::TGerCliente::EditarCliente(r.hub, {}, {}, {}, r.args.value(0), r.parent);
        else
            internal::TGerCliente::EditarCliente(r.hub, r.args.value(0), r.args.value(1), r.args.value(2),
                                                 r.args.value(3), r.parent);
    });
}

} // namespace parties
