// The program's start: one copy per program folder, the splash, the
// long-lived forms in their order, then the message loop.
#include "admin/admin_api.h"
#include "comms/comms_api.h"
#include "data/genericodb.h"
#include "finance/finance_api.h"
#include "fiscal/fiscal_api.h"
#include "fuel/fuel_api.h"
#include "workshop/workshop_api.h"
#include "lookup/lookup_api.h"
#include "pos/pos_api.h"
#include "stock/stock_api.h"
#include "parties/parties_api.h"
#include "printing/printing_api.h"
#include "reports/reports_api.h"
#include "videorental/videorental_api.h"
#include "restaurant/restaurant_api.h"
#include "timeclock/timeclock_api.h"
#include "exchange/exchange_api.h"
#include "platform/db/localserver.h"
#include "platform/os/machine.h"
#include "platform/os/programfolder.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/calculadora.h"
#include "shell/hub/dazivid.h"
#include "shell/hub/singleinstance.h"
#include "shell/components/marketing.h"
#include "shell/menu/menuprincipal.h"
#include "shell/routines/text.h"
#include <QLabel>
#include "shell/cfg.h"

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral(" Zivara Fiscal"));

    // The screens of each area, by name, and the counter's features.
    admin::registerScreens();
    comms::registerScreens();
    finance::registerScreens();
    fiscal::registerScreens();
    lookup::registerScreens();
    printing::registerScreens();
    pos::registerScreens();
    fuel::registerForecourt();
    fuel::registerScreens();
    stock::registerScreens();
    parties::registerScreens();
    reports::registerScreens();
    workshop::registerScreens();
    videorental::registerScreens();
    restaurant::registerScreens();
    timeclock::registerScreens();
    exchange::registerScreens();
    shell::registerCalculatorScreen();

    const QString folder = shell::AdjustProgramFolder(os::programFolder());
    os::keepNewFilesPrivate();
    os::ensureProgramFolder(folder);

    // A second copy brings the running one's main window to the front.
    // "relato" starts the report centre alone, beside a running program.
    const bool relato = reports::isStandAloneStart(QCoreApplication::arguments());
    shell::SingleInstance instance(folder);
    if (!relato && !instance.claim())
        return 0;
    // A first start installs this machine's database server while the
    // windows below are built.
    if (!relato)
        db::LocalServer(folder, os::databasePort()).installInBackground();

    auto* splash = new shell::TMarketing(folder);
    shell::Marketing = splash;
    splash->setCaptionSuffix(QString());
    splash->showPainted();

    // The hub comes first: every window of the program is given it. Its
    // creation steps (folders, server, connections) run below.
    auto* hub = new shell::TFormDazivid(folder);
    lookup::connectLookupTableEditor(*hub);

    splash->advance(1);
    splash->setCaptionSuffix(QStringLiteral(" [Menu]"));
    auto* menu = new shell::TMenuPrincipal(*hub);
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, menu, [menu] { menu->bringToFront(); });
    QWidget* messenger = comms::createMessengerList(*hub);

    splash->advance(2);
    splash->setCaptionSuffix(QStringLiteral(" [Dazivid]"));
    // The platform check reads the operating system's product name; this
    // machine has no registry to read it from, so the check is skipped.
    QString product;
    if (os::readRegistryValue(QStringLiteral("SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\"), QStringLiteral("ProductName"), &product)) {
        menu->SistemaOperacional->setText(product);
        if (!shell::UpperCaseNoQuotes(product).contains(QLatin1String("WINDOWS"))) {
            ui::ShowMessageBox(QStringLiteral("Este Sistema foi desenvolvido para Sistema Operacional Windows"),
                               QStringLiteral("Sistema Operacional Incorreto"), QStringLiteral("ERRO"), 0, ui::clYellow);
            return 1;
        }
    }

    int code = 0;
    splash->setStep(QStringLiteral("Iniciando o banco de dados..."));
    try {
        if (!hub->FormCreate())
            return 1;
    } catch (const ui::EndProgram& end) {
        return end.code;
    }
    shell::cfg::setText(hub->settings, shell::cfg::NomeModulo, QStringLiteral("ZIVARA FISCAL"));
    hub->panels().CorSolidaColor = 0xA00000;
    hub->panels().CorSolidaFontColor = 0xFFFFFF;
    hub->clock().activityAlertGenerator = [hub] { hub->GenerateActivityAlerts(); };

    splash->advance(3);
    splash->setCaptionSuffix(QString());
    splash->setStep(QStringLiteral("Preparando as tabelas..."));
    auto* dataModule = new data::TGenericoDb(*hub);
    dataModule->CadastrosCreate();
    // The month's audit table is there before any routine opens a transaction.
    hub->auditLog().prepareMonth();

    splash->advance(4);
    splash->setCaptionSuffix(QStringLiteral(" [Arquivos]"));

    if (relato) {
        // The switch is no request to rebuild the tables.
        shell::ComandoInicial.clear();
        if (reports::RelatoExterno(*hub, *dataModule, QCoreApplication::arguments())) {
            splash->close();
            reports::openStandAloneCentre(*hub);
            code = app.run();
        } else {
            code = 1;
        }
        delete dataModule;
        delete messenger;
        delete menu;
        delete hub;
        return code;
    }

    // The menu's first showing checks the database version; its first
    // activation runs the login.
    menu->versionCheck = [dataModule] {
        return dataModule->AtualizaVersao(QStringLiteral("ZivaraFi"), shell::VersaoPrograma, QStringLiteral("configgrl"),
                                          QStringLiteral("VersaoZivaraFi"), QStringLiteral("configgr"),
                                          QStringLiteral("VersaoZivaraFi"));
    };
    splash->setStep(QStringLiteral("Abrindo o menu..."));
    menu->showOverScreen();
    code = app.run();

    delete dataModule;
    delete messenger;
    delete menu;
    delete hub;
    return code;
}
