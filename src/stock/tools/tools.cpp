#include "stock/tools/tools.h"
#include "shell/menu/screens.h"
#include "stock/tools/autoria.h"
#include "stock/tools/buscaproduto.h"

namespace stock::internal {

void registerToolScreens()
{
    using shell::ScreenRequest;
    shell::Screens::registerOpener(QStringLiteral("TAutoria.MostraAjuste"),
                                   [](const ScreenRequest& r) { TAutoria::MostraAjuste(r.hub, r.parent); });
    shell::Screens::registerOpener(QStringLiteral("TAutoria.MostraTransfere"),
                                   [](const ScreenRequest& r) { TAutoria::MostraTransfere(r.hub, r.parent); });
    shell::Screens::registerOpener(QStringLiteral("TAutoria.MontarUnirVendas"),
                                   [](const ScreenRequest& r) { TAutoria::MontarUnirVendas(r.hub, r.parent); });
    shell::Screens::registerOpener(QStringLiteral("TAutoria.MostraCapturarTxt"),
                                   [](const ScreenRequest& r) { TAutoria::MostraCapturarTxt(r.hub, r.parent); });
    shell::Screens::registerOpener(QStringLiteral("TAutoria.Lob"), [](const ScreenRequest& r) { TAutoria::Lob(r.hub, r.parent); });
    // The login's message of the day: {the vertical offset}.
    shell::Screens::registerOpener(QStringLiteral("TAutoria.DefineProverbios"), [](const ScreenRequest& r) {
        TAutoria::DefineProverbios(r.hub, r.args.value(0).toInt(), r.parent);
    });
    // The main menu's price check, and the program started with "BUSCA".
    shell::Screens::registerOpener(QStringLiteral("TBuscaProduto"),
                                   [](const ScreenRequest& r) { TBuscaProduto::Mostrar(r.hub, r.parent); });
}

} // namespace stock::internal
