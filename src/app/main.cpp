// The program's start: one copy per program folder, the splash, the
// long-lived forms in their order, then the message loop.
#include "app/program.h"
#include "data/genericodb.h"
#include "platform/db/localserver.h"
#include "platform/os/machine.h"
#include "platform/os/programfolder.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "reports/reports_api.h"
#include "shell/components/marketing.h"
#include "shell/hub/dazivid.h"
#include "shell/hub/singleinstance.h"
#include "shell/menu/menuprincipal.h"
#include "shell/routines/text.h"
#include <cstdio>

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral(" Zivara Fiscal"));

    // The screens of each area, by name, and the counter's features.
    app::registerAreas();

    const QString folder = shell::AdjustProgramFolder(os::programFolder());
    os::keepNewFilesPrivate();
    os::ensureProgramFolder(folder);

    // A second copy brings the running one's main window to the front.
    // "relato" starts the report centre alone, beside a running program.
    const bool relato = reports::isStandAloneStart(QCoreApplication::arguments());
    shell::SingleInstance instance(folder);
    if (!relato && !instance.claim()) {
        // Said on this copy's own screen (and its error output), then it ends.
        const QString text = shell::SingleInstance::secondCopyText(folder);
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        ui::ShowMessageBox(text, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clYellow, 30);
        return 0;
    }
    // A first start installs this machine's database server while the
    // windows below are built.
    if (!relato)
        db::LocalServer(folder, os::databasePort()).installInBackground();

    auto* splash = new shell::TMarketing(folder);
    shell::Marketing = splash;
    splash->setCaptionSuffix(QString());
    splash->showPainted();

    splash->advance(1);
    splash->setCaptionSuffix(QStringLiteral(" [Menu]"));
    app::Program program(folder);
    shell::TMenuPrincipal* menu = &program.menu();
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, menu, [menu] { menu->bringToFront(); });

    if (!program.start(splash))
        return program.exitCode();

    if (relato) {
        // The switch is no request to rebuild the tables.
        shell::ComandoInicial.clear();
        if (!reports::RelatoExterno(program.hub(), program.dataModule(), QCoreApplication::arguments()))
            return 1;
        splash->close();
        reports::openStandAloneCentre(program.hub());
        return app.run();
    }

    splash->setStep(QStringLiteral("Abrindo o menu..."));
    program.showMenu();
    return app.run();
}
