#include "stock/stock_api.h"
#include "stock/tools/tools.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "stock/tools/autoria.h"
#include "stock/tools/buscaproduto.h"
#include "stock/labels/codigobarra.h"
#include "stock/labels/paineisetiqueta.h"

namespace stock::internal {

void registerToolScreens()
{
    using shell::ScreenRequest;
    shell::Screens::registerOpener(stock::screens::MostraAjuste,
                                   [](const ScreenRequest& r) { TAutoria::MostraAjuste(r.hub, r.parent); });
    shell::Screens::registerOpener(stock::screens::MostraTransfere,
                                   [](const ScreenRequest& r) { TAutoria::MostraTransfere(r.hub, r.parent); });
    shell::Screens::registerOpener(stock::screens::MontarUnirVendas,
                                   [](const ScreenRequest& r) { TAutoria::MontarUnirVendas(r.hub, r.parent); });
    shell::Screens::registerOpener(stock::screens::MostraCapturarTxt,
                                   [](const ScreenRequest& r) { TAutoria::MostraCapturarTxt(r.hub, r.parent); });
    shell::Screens::registerOpener(stock::screens::Lob, [](const ScreenRequest& r) { TAutoria::Lob(r.hub, r.parent); });
    // The login's message of the day: {the vertical offset}.
    shell::Screens::registerOpener(stock::screens::DefineProverbios, [](const ScreenRequest& r) {
        TAutoria::DefineProverbios(r.hub, r.args.value(0).toInt(), r.parent);
    });
    // The customer register's label set-up.
    shell::Screens::registerOpener(stock::screens::ConfigurarEtiqueta,
                                   [](const ScreenRequest& r) { TConfiguracaoEtiqueta::ConfigurarEtiqueta(r.hub, r.parent); });
    // The label generator over the list as it stands (the document screen's
    // "Etiqueta" adds its lines first).
    shell::Screens::registerOpener(stock::screens::MostraCpEtiqueta, [](const ScreenRequest& r) {
        (new TCodigoBarra(r.hub, r.parent))->MostraCpEtiqueta();
    });
    // The main menu's price check, and the program started with "BUSCA".
    shell::Screens::registerOpener(stock::screens::TBuscaProduto,
                                   [](const ScreenRequest& r) { TBuscaProduto::Mostrar(r.hub, r.parent); });
}

} // namespace stock::internal
