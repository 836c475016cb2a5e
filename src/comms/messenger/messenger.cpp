#include "comms/messenger/messenger.h"
#include "comms/course/professor.h"
#include "comms/phonebook/agenda.h"
#include "comms/messenger/sinaloalerta.h"
#include "comms/messenger/sinalodisplay.h"
#include "platform/ui/typeahead.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QApplication>

namespace comms::internal {

namespace {
TSinaloAgendamentoTarefas* openAlertList()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<TSinaloAgendamentoTarefas*>(w); list && list->isVisible())
            return list;
    return nullptr;
}
} // namespace

void registerMessengerScreens()
{
    shell::Screens::registerOpener(comms::screens::TSinaloDisplay, [](const shell::ScreenRequest& r) {
        showMessengerPopup(r.hub, r.args.mid(0, 4), r.args.value(4).toInt());
    });
    // One list at a time; it is made with no height and grows by itself. It
    // comes back by itself over what the user is typing, and takes neither
    // the keys nor the focus.
    shell::Screens::registerOpener(comms::screens::TSinaloAgendamentoTarefas, [](const shell::ScreenRequest& r) {
        if (!openAlertList())
            ui::showBeside(new TSinaloAgendamentoTarefas(r.hub));
    });
    // "Mestre" and the hub's course entries {module; lesson; caption}.
    shell::Screens::registerOpener(comms::screens::Mostrar, [](const shell::ScreenRequest& r) {
        showCourse(r.hub, r.args.value(0), r.args.value(1), r.args.value(2));
    });
    // The main menu opens it below its menu bar {its height}; the activity
    // register centred {}.
    shell::Screens::registerOpener(comms::screens::TAgenda, [](const shell::ScreenRequest& r) {
        bool below = false;
        const int top = r.args.value(0).toInt(&below);
        openPhoneBook(r.hub, r.parent, below ? top : -1);
    });
    shell::Screens::registerOpener(comms::screens::TSinaloAgendamentoTarefasFechar, [](const shell::ScreenRequest&) {
        if (TSinaloAgendamentoTarefas* list = openAlertList())
            list->close();
    });
}

} // namespace comms::internal
