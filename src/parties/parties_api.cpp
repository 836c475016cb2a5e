/*
 * Publishes the area's registers under their screen keys, so that code elsewhere can open one
 * through shell::Screens without including its form. Each opener takes a ScreenRequest apart and
 * passes its hub, its positional texts and its parent to a static method of the form class. The
 * position of a text is therefore the contract between caller and opener: reordering the texts
 * here breaks callers without a compile error. registerScreens has to run before the first request
 * for one of these keys.
 */
#include "parties/parties_api.h"
#include "parties/agendavisita.h"
#include "parties/cadastrorevenda.h"
#include "parties/clientepotencial.h"
#include "parties/gercliente.h"
#include "parties/tabeladentista.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace parties {

void registerScreens()
{
    // args.value(i) gives an empty text for a position the caller left out, so a menu entry
    // without arguments takes the same path as a full call.
    shell::Screens::registerOpener(parties::screens::GerClienteEditarCliente, [](const shell::ScreenRequest& r) {
        // The customer, company, telephone and mode (the main menu gives none).
        internal::TGerCliente::EditarCliente(r.hub, r.args.value(0), r.args.value(1), r.args.value(2), r.args.value(3),
                                             r.parent);
    });
    shell::Screens::registerOpener(parties::screens::EditarFornecedor, [](const shell::ScreenRequest& r) {
        // The company, the trade name and the mode (the main menu gives none).
        internal::TCadastroCliente::EditarFornecedor(r.hub, r.args.value(0), r.args.value(1), r.args.value(2), r.parent);
    });
    shell::Screens::registerOpener(parties::screens::EditarFuncionario, [](const shell::ScreenRequest& r) {
        internal::TCadastroCliente::EditarFuncionario(r.hub, r.args.value(0), r.parent);
    });
    shell::Screens::registerOpener(parties::screens::EditarRevenda, [](const shell::ScreenRequest& r) {
        internal::TZivaraRevenda::EditarRevenda(r.hub, r.args.value(0), r.parent);
    });
    shell::Screens::registerOpener(parties::screens::EditarDentista,
                                   [](const shell::ScreenRequest& r) { internal::TTabelaDentista::EditarDentista(r.hub, r.parent); });
    // Mode ("Modal" or empty), the prospect's name and the caller's origin.
    shell::Screens::registerOpener(parties::screens::ClientePotencialEditarCliente, [](const shell::ScreenRequest& r) {
        internal::TClientePotencial::EditarCliente(r.hub, r.args.value(0), r.args.value(1), r.args.value(2), r.parent);
    });
    shell::Screens::registerOpener(parties::screens::AgendaVisitaEditarCliente, [](const shell::ScreenRequest& r) {
        internal::TAgendaVisita::EditarCliente(r.hub, r.args.value(0), r.parent);
    });
    shell::Screens::registerOpener(parties::screens::EditarLog,
                                   [](const shell::ScreenRequest& r) { internal::TCadastroCliente::EditarLog(r.hub, r.parent); });
}

} // namespace parties
