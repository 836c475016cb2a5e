#include "comms/comms_api.h"
#include "comms/activities/visitnote.h"
#include "comms/course/professor.h"
#include "comms/messenger/sinalodialogo.h"
#include "comms/sinalousuario.h"
#include "shell/dialogs/cursomenu.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include <QApplication>

namespace comms {

namespace {

const QString listCaption = QStringLiteral("Sinalo");

// The list, found by its caption or its name as the messenger leaves it.
QWidget* messengerList()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == listCaption || w->objectName() == QLatin1String("SinaloUsuario"))
            return w;
    return nullptr;
}

} // namespace

QWidget* createMessengerList(shell::HubContext& hub, QWidget* parent)
{
    // The course menu's lessons play in the course window of this area.
    shell::setCourseWindowOpener([&hub](const QString& module, int, const QString& lesson, const QString& caption) {
        internal::showCourse(hub, module, lesson, caption);
    });
    return new internal::TSinaloUsuario(hub, parent);
}

std::shared_ptr<print::PageReport> serviceNote(shell::HubContext& hub, const ServiceNoteData& data)
{
    auto note = std::make_shared<internal::TVxNotaServico>(hub);
    note->fill(data);
    return note;
}

bool isMessengerListOpen() { return shell::DatasetLists::IsFormCaptionOpen(listCaption); }

void closeMessengerList()
{
    if (auto* list = qobject_cast<internal::TSinaloUsuario*>(messengerList()))
        list->closeByProgram();
}

void reopenMessengerList(shell::HubContext& hub)
{
    // The previous user's chats close whether or not the list comes back:
    // a reply from one would go out under the new user's name.
    internal::closeChats();
    auto* list = qobject_cast<internal::TSinaloUsuario*>(messengerList());
    if (!list)
        return;
    const QString edition = shell::cfg::get(hub.settings, shell::cfg::NomeModulo).toUpper();
    if (edition == QLatin1String("DEVEZI") || edition == QLatin1String("XOLT"))
        return;
    db::Query users(&hub.ZivaraRede);
    const bool alone = !users.open(QStringLiteral("select count(*) from senhagr")) || users.isEmpty() || users.field(0).asInteger() < 2;
    users.close();
    list->closeByProgram();
    if (alone) {
        list->waitForAnotherUser();
        return;
    }
    list->show();
}

} // namespace comms
