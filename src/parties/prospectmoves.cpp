// The moves of a prospect out of the register: into the customers (and on
// to a booked visit) or into the stand-by list, each asked first.
#include "parties/clientepotencial.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QPushButton>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

// The gate before both moves: it gives true when there is a prospect to move and the user has
// agreed. A no to the question returns false just as a failed check does, so the callers simply
// stop.
bool TClientePotencial::askToMove(QPushButton* button, const QString& question)
{
    // The order matters: postPending may write, so it comes last and is not reached with a
    // disabled button or a closed register.
    if (!button->isEnabled() || !CliPot.isOpen() || !postPending())
        return false;
    if (CliPot.isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + u", não existem dados para serem convertidos !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        DbgCliente->setFocus();
        return false;
    }
    return shell::askYes(question);
}

void TClientePotencial::ConverterClick()
{
    if (!askToMove(Converter, u", Deseja Converter o Cliente Potencial em Cliente Definitivo ?"_s))
        return;
    QString failure;
    if (!rules_.convertToCustomer(CliPot, &failure)) {
        // A false result with an empty text stops the move without a message; parkOnStandBy, by
        // contrast, reports success by an empty text.
        if (!failure.isEmpty())
            shell::tellUser(u", não foi possível converter, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        return;
    }
    // The register is reloaded before the visit is offered, so a no still leaves an up-to-date
    // list.
    RefreshClick();
    if (shell::askYes(u", Deseja Marcar Visita ?"_s))
        BtAgendaVisitaClick();
}

void TClientePotencial::StandByClick()
{
    if (!askToMove(StandBy, u", Deseja Converter o Cliente Potencial em Cliente Stand-By ?"_s))
        return;
    const QString failure = rules_.parkOnStandBy(CliPot);
    if (!failure.isEmpty()) {
        shell::tellUser(u", não foi possível converter, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        return;
    }
    RefreshClick();
}

void TClientePotencial::BtAgendaVisitaClick()
{
    // The full user name arrives as args.value(0) in the opener that registerScreens sets up for
    // this key.
    shell::Screens::open(hub_, parties::screens::AgendaVisitaEditarCliente, {shell::cfg::text(hub_.settings, shell::cfg::NomeUsuarioCompleto)}, this, u"Agendar Visita"_s);
}

} // namespace parties::internal
