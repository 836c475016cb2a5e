// The branch side of the data exchange with the head office, run from the
// utilities panel through the exchange program of the installation.
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillpanels.h"
#include "pos/utilities/pnutil.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QFile>
#include <QLabel>
#include <QTimer>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

void BtRivunaClick(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    shell::HubContext& hub = c.counter.hub();
    if (!QFile::exists(hub.inProgramFolder(u"rivuna"_s))) {
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)
                               + u", foi clicado no ícone do programa de intercâmbio de dados via Internet, mas o "
                                 u"programa não foi encontrado; ele só funciona com o RIVUNA.EXE instalado na pasta do "
                                 u"sistema. Maiores informações com o revendedor autorizado."_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    c.PnUtil->hide();
    const QString sent = hub.inProgramFolder(u"internet/enviar/sucesso.db"_s);
    const QString received = hub.inProgramFolder(u"internet/recebido/sucesso.db"_s);
    shell::DeleteFileIfExists(sent);
    shell::DeleteFileIfExists(received);
    // The exchange in the branch role; it returns when its panel closes.
    shell::Screens::open(hub, u"TAutoria.MostraRivuna"_s, {u"FILIAL"_s}, &c.tillWindow());
    c.tillWindow().update();
    if (QFile::exists(received) && shell::cfg::isOn(hub, shell::cfg::localOption::ZerarEstoque)) {
        hub.panels().ShowStatusPanel(u"Zerando Saldo de Arquivo de Estoque"_s);
        hub.sql().ExecNetworkSql(u"update Estoque set Saldo=0"_s);
        hub.panels().ShowStatusPanel({});
    }
    focusTillEntry(c);
    // The counter closes after every exchange.
    QTimer::singleShot(0, &c.tillWindow(), [w = &c.tillWindow()] { w->close(); });
}

} // namespace pos::internal
