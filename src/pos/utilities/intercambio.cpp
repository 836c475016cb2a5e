// The branch side of the data exchange with the head office, run from the
// utilities panel through the exchange program of the installation.
#include "pos/api/branchexchange.h"
#include "pos/api/tillpanels.h"
#include "pos/utilities/pnutil.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include <QFile>
#include <QTimer>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

void BtRivunaClick(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    shell::HubContext& hub = c.counter.hub();
    runBranchExchange(hub, {.missing = u"foi clicado no ícone do programa de intercâmbio de dados via Internet, mas o "
                                       u"programa não foi encontrado; ele só funciona com o programa rivuna instalado na pasta do "
                                       u"sistema. Maiores informações com o revendedor autorizado."_s,
                            .missingColour = ui::clRed,
                            .parent = &c.tillWindow(),
                            .ready = [&c] { c.PnUtil->hide(); }});
    c.tillWindow().update();
    if (QFile::exists(exchangeReceivedMark(hub)) && shell::cfg::isOn(hub, shell::cfg::localOption::ZerarEstoque)) {
        hub.panels().ShowStatusPanel(u"Zerando Saldo de Arquivo de Estoque"_s);
        hub.sql().ExecNetworkSql(u"update Estoque set Saldo=0"_s);
        hub.panels().ShowStatusPanel({});
    }
    focusTillEntry(c);
    // The counter closes after every exchange.
    QTimer::singleShot(0, &c.tillWindow(), [w = &c.tillWindow()] { w->close(); });
}

} // namespace pos::internal
