#include "lookup/lookup_api.h"
#include "lookup/screen/entries.h"
#include "lookup/screen/tabelasadmin.h"
#include "shell/dialogs/calendario.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace lookup {

void registerScreens()
{
    // Every entry of the lookup-table screen, by its given name, with its
    // one text: "TTabelasAdmin.EditarCidade" {"M"}.
    for (const internal::EntryDef& def : internal::entryDefs()) {
        const QString entry = QString::fromUtf8(def.entry);
        shell::Screens::registerOpener(lookup::screens::tabela(entry), [entry](const shell::ScreenRequest& r) {
            internal::TTabelasAdmin::instance(r.hub, r.parent).Editar(entry, r.args.value(0));
        });
    }
    shell::Screens::registerOpener(lookup::screens::DadosEntradaSaldo, [](const shell::ScreenRequest& r) {
        internal::TTabelasAdmin::instance(r.hub, r.parent).DadosEntradaSaldo();
    });
}

void connectLookupTableEditor(shell::HubContext& hub)
{
    shell::setLookupTableScreenOpener([&hub](const QString& operation, const QString& mode, const QString& title) {
        internal::TTabelasAdmin::instance(hub).Editar(operation, title.isEmpty() ? mode : title);
    });
}

} // namespace lookup
