#include "comms/comms_api.h"
#include "comms/sinalousuario.h"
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

QWidget* createMessengerList(QWidget* parent) { return new internal::TSinaloUsuario(parent); }

bool isMessengerListOpen() { return shell::DatasetLists::IsFormCaptionOpen(listCaption); }

void closeMessengerList()
{
    if (QWidget* list = messengerList())
        list->close();
}

void reopenMessengerList()
{
    if (QWidget* list = messengerList()) {
        list->close();
        list->show();
    }
}

} // namespace comms
