#include "pos/pos_api.h"
#include "pos/balcao.h"
#include "pos/confirmaproduto.h"
#include "pos/teclas.h"
#include "shell/menu/screens.h"
#include <utility>

namespace pos {

void registerScreens()
{
    shell::Screens::registerOpener(QStringLiteral("TBalcao.FormaAtende"), [](const shell::ScreenRequest& r) {
        internal::openCounter(r.hub, r.args.value(0), r.args.value(1), r.args.value(2), r.parent);
    });
    internal::registerCounterOperations();
    internal::registerConfirmaProduto();
    // The counter's fiscal button: the fiscal menu in the fiscal edition,
    // else the fiscal functions of the printer.
    const std::pair<const char*, const char*> fiscalButton[] = {
        {"TBalcao.BtPafClick", "TMenuFiscalPAF"},
        {"TBalcao.BtFuncoesImpressoraFiscalClick", "TGrRotinaFiscal.EditarFuncoesFiscais"},
    };
    for (const auto& [key, screen] : fiscalButton)
        shell::Screens::registerOpener(QLatin1String(key), [target = QString::fromLatin1(screen)](const shell::ScreenRequest& r) {
            shell::ScreenRequest forwarded = r;
            forwarded.key = target;
            shell::Screens::open(forwarded);
        });
}

} // namespace pos
