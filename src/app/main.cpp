#include "platform/os/programfolder.h"
#include "platform/ui/application.h"
#include "platform/ui/quietabort.h"
#include "shell/dazivid.h"
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Zivara"));

    const QString folder = os::programFolder();
    os::ensureProgramFolder(folder);

    auto* hub = new shell::TFormDazivid(folder);
    try {
        if (!hub->FormCreate())
            return 1;
    } catch (const ui::EndProgram& end) {
        return end.code;
    }

    QMainWindow window;
    window.setObjectName(QStringLiteral("MenuPrincipal"));
    window.setWindowTitle(QStringLiteral(" Zivara Fiscal"));
    window.setCentralWidget(new QLabel(QStringLiteral("Zivara"), &window));
    window.showMaximized();
    const int code = app.run();
    delete hub;
    return code;
}
