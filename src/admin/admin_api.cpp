#include "admin/admin_api.h"
#include "admin/apoio.h"
#include "admin/senhaen.h"
#include "shell/menu/screens.h"

namespace admin {

void registerScreens()
{
    // The login: {module title, users table, version, colour, header height,
    // "BUSCA" for the price look-up start (no login shown)}.
    shell::Screens::registerOpener(QStringLiteral("TSenhaEntrada.EditarSenha"), [](const shell::ScreenRequest& r) {
        internal::TSenhaEntrada dialog(r.hub, r.parent);
        dialog.EditarSenha(r.args.value(0, QStringLiteral("Zivara Fiscal")), r.args.value(1), r.args.value(2),
                           r.args.value(4).toInt(), r.args.value(5).toUpper() != QLatin1String("BUSCA"));
    });
    // The installation support at the hub's creation: {"1" to force}.
    shell::Screens::registerOpener(QStringLiteral("TApoioDazivid.CriaIcones"), [](const shell::ScreenRequest& r) {
        internal::TApoioDazivid(r.hub).CriaIcones(r.args.value(0) == QLatin1String("1"));
    });
}

} // namespace admin
