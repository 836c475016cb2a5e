#include "workshop/workshop_api.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "workshop/listaveiculos.h"
#include "workshop/oficinaservico.h"
#include "workshop/relatoriosoficina.h"
#include "shell/cfg.h"

namespace workshop {

using namespace Qt::StringLiterals;

void registerScreens()
{
    // The menu's "Atendimento": the open screen brought forward, or a new one
    // opened in the mode given.
    shell::Screens::registerOpener(screens::FormaAtende, [](const shell::ScreenRequest& r) {
        using internal::TOficinaServico;
        bool created = false;
        TOficinaServico* tela =
            shell::Screens::openSingle<TOficinaServico>([&] { return new TOficinaServico(r.hub, r.parent); }, &created);
        if (!created) {
            tela->raise();
            tela->activateWindow();
            return;
        }
        ui::runGuarded([&] { tela->FormaAtende(r.args.value(0)); });
    });
    // The object register, modal: the menu's {rights ...; filter title;
    // company} (the frame checks the rights itself) or a caller's {plate;
    // customer; special characters "T"/"F"; company}.
    shell::Screens::registerOpener(screens::MostraVeiculo, [](const shell::ScreenRequest& r) {
        internal::TListaVeiculos lista(r.hub, u"Oficinaveiculos"_s, r.parent);
        if (!r.caption.isEmpty())
            lista.setWindowTitle(QString(r.caption).remove(u'&'));
        const bool menu = r.args.size() > 4;
        const bool especiais = menu ? shell::cfg::isOn(r.hub, shell::cfg::networkOption::CaracteresEspeciais)
                                    : r.args.value(2) == u"T"_s;
        ui::runGuarded([&] {
            lista.MostraVeiculo(menu ? QString() : r.args.value(0), menu ? QString() : r.args.value(1), especiais,
                                menu ? r.args.value(5) : r.args.value(3));
        });
    });
    // The fuel station's: shown without the workshop's opening, not modal.
    shell::Screens::registerOpener(screens::TListaVeiculos, [](const shell::ScreenRequest& r) {
        bool created = false;
        auto* lista = shell::Screens::openSingle<internal::TListaVeiculos>(
            [&] { return new internal::TListaVeiculos(r.hub, u"petraxveiculo"_s, r.parent); }, &created);
        if (created)
            lista->setAttribute(Qt::WA_DeleteOnClose);
        lista->show();
        lista->raise();
    });
    // The report menu: the open one brought forward.
    shell::Screens::registerOpener(screens::RelatoriosOficina, [](const shell::ScreenRequest& r) {
        internal::TRelatoriosOficina::DefineForm(r.hub, r.parent);
    });
}

} // namespace workshop
