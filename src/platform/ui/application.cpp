#include "platform/ui/application.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/fieldrule.h"
#include "platform/ui/handback.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/textguard.h"
#include "platform/ui/typeahead.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include "platform/ui/screen.h"

namespace ui {

namespace {

// The environment is written before the application makes its first thread
// and never after: the printer list is read on a thread of its own, and a
// variable set while it reads the environment can pull it from under it.
int& prepareEnvironment(int& argc)
{
    // The media backend is chosen when the first player is made. This Qt's
    // GStreamer backend crashes when the GStreamer plugins are missing; the
    // FFmpeg one reads the films with the system's FFmpeg libraries.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return argc;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(prepareEnvironment(argc), argv)
{
    installScreenKeeper();
    installActivationHandBack();
    // Before the text guard, which sees a paste first.
    installFieldRule();
    installTextGuard();
    // Last, so that it sees the keys first.
    installTypeAhead();
}

Application::~Application() { print::waitForSystemPrintersRead(); }

bool Application::notify(QObject* receiver, QEvent* event)
{
    // A cell typed in a grid is taken before the next key or click, as the
    // event loop would take it between two input events.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (QueryGridModel::editsPending())
            QueryGridModel::runAllPendingEdits();
        break;
    default:
        break;
    }
    // The field rule acts on a field once it has taken its focus or a click.
    QPointer<QObject> entered;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        entered = receiver;
    // An Esc no control of the window took is its Esc button's.
    const bool esc = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (esc)
        entered = receiver;
    const int abortsBefore = quietAbortsSoFar();
    const PersonsInput person(receiver, event);
    if (entered && !esc)
        fieldRuleBefore(receiver, event);
    bool result = false;
    runGuarded([&] { result = QApplication::notify(receiver, event); });
    // (Not after a handler that took the key and stopped quietly.)
    if (entered && esc && quietAbortsSoFar() == abortsBefore && !event->isAccepted() && receiver->isWidgetType())
        runGuarded([&] {
            QWidget* window = static_cast<QWidget*>(receiver)->window();
            if (QAbstractButton* button = escButtonOf(window, window->focusWidget()))
                button->click();
        });
    else if (entered)
        fieldRuleAfter(receiver, event);
    return result;
}

int Application::run()
{
    if (programEndRequested())
        return programEndCode();
    setMainLoopRunning(true);
    const int code = exec();
    setMainLoopRunning(false);
    return programEndRequested() ? programEndCode() : code;
}

} // namespace ui
