#include "platform/ui/application.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/textguard.h"

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installScreenKeeper();
    installTextGuard();
}

Application::~Application() { print::waitForSystemPrintersRead(); }

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    runGuarded([&] { result = QApplication::notify(receiver, event); });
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
