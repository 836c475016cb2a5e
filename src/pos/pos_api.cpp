#include "pos/pos_api.h"
#include "pos/api/countercontext.h"
#include "pos/cash/apuracaocaixa.h"
#include "pos/counter/confirmaproduto.h"
#include "pos/common/counterstate.h"
#include "pos/counter/teclas.h"
#include "pos/payment/pagamento.h"
#include "pos/payment/previa.h"
#include "pos/presale/prevendapendente.h"
#include "pos/posting/finalizar.h"
#include "pos/devices/fiscalfuncoes.h"
#include "pos/reports/tillreports.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screens.h"
#include "shell/menu/screenkeys.h"
#include <utility>

namespace pos {

void registerScreens()
{
    internal::registerCashScreens();
    shell::Screens::registerOpener(pos::screens::FormaAtende, [](const shell::ScreenRequest& r) {
        internal::openCounter(r.hub, r.args.value(0), r.args.value(1), r.args.value(2), r.parent);
    });
    internal::registerCounterOperations();
    internal::registerConfirmaProduto();
    internal::registerTillReports();
    // F5 of the till and of the fuel screen: the payment panel.
    shell::Screens::registerOpener(pos::screens::ComoPagarClick, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = activeCounter())
            ui::runGuarded([counter] { internal::ComoPagarClick(*counter); });
    });
    // F5 of the counter mode: the preview of the payment.
    shell::Screens::registerOpener(pos::screens::PreviaClick, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = activeCounter())
            ui::runGuarded([counter] { internal::PreviaClick(*counter); });
    });
    shell::Screens::registerOpener(pos::screens::ComoPagarPetrax, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = activeCounter())
            ui::runGuarded([counter] { internal::ComoPagarPetrax(*counter); });
    });
    // The pay key's road (the release panel runs it after a release).
    shell::Screens::registerOpener(pos::screens::ExecutarPagamentoClick, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = activeCounter())
            ui::runGuarded([counter] { internal::ExecutarPagamentoClick(*counter); });
    });
    // The counter's fiscal button: the fiscal menu in the fiscal edition,
    // else the fiscal functions of the printer.
    const std::pair<QLatin1String, QLatin1String> fiscalButton[] = {
        {pos::screens::BtFuncoesImpressoraFiscalClick, fiscal::screens::EditarFuncoesFiscais},
    };
    internal::registerFiscalFunctions();
    internal::registerPendingPreSales();
    for (const auto& [key, screen] : fiscalButton)
        shell::Screens::registerOpener(key, [target = QString(screen)](const shell::ScreenRequest& r) {
            shell::ScreenRequest forwarded = r;
            forwarded.key = target;
            shell::Screens::open(forwarded);
        });
}

} // namespace pos
