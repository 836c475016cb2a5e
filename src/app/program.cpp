#include "app/program.h"
#include "admin/admin_api.h"
#include "comms/comms_api.h"
#include "data/genericodb.h"
#include "exchange/exchange_api.h"
#include "finance/finance_api.h"
#include "fiscal/fiscal_api.h"
#include "fuel/fuel_api.h"
#include "lookup/lookup_api.h"
#include "parties/parties_api.h"
#include "platform/devices/ecf/engine.h"
#include "platform/os/machine.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/pos_api.h"
#include "printing/printing_api.h"
#include "reports/reports_api.h"
#include "restaurant/restaurant_api.h"
#include "shell/cfg.h"
#include "shell/components/calculadora.h"
#include "shell/components/marketing.h"
#include "shell/hub/dazivid.h"
#include "shell/menu/menuprincipal.h"
#include "shell/routines/text.h"
#include "stock/stock_api.h"
#include "timeclock/timeclock_api.h"
#include "videorental/videorental_api.h"
#include "workshop/workshop_api.h"
#include <QLabel>

namespace app {

// Each call publishes every area's screens afresh: a registration replaces
// the one of the same name, so a second call sets the registry back to the
// program's own openers.
void registerAreas()
{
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
}

Program::Program(const QString& folder)
{
    // The hub comes first: every window of the program is given it. Its
    // creation steps (folders, server, connections) run in start().
    // The printers a program knows are its folder's: none is kept from a
    // program made before it in the same process, and the simulated printer
    // keeps its paper in this folder.
    print::setLocalPrinters({});
    print::setCurrentPrinter({});
    hub_ = std::make_unique<shell::TFormDazivid>(folder);
    ecf::simulator().setRoot(ecf::Engine::defaultRoot());
    lookup::connectLookupTableEditor(*hub_);
    menu_ = std::make_unique<shell::TMenuPrincipal>(*hub_);
    messenger_.reset(comms::createMessengerList(*hub_));
}

Program::~Program()
{
    // The fiscal front was made on this hub: it goes first.
    fiscal::endFront();
    data_.reset();
    messenger_.reset();
    menu_.reset();
    hub_.reset();
}

bool Program::start(shell::TMarketing* splash)
{
    if (splash) {
        splash->advance(2);
        splash->setCaptionSuffix(QStringLiteral(" [Dazivid]"));
    }
    // The platform check reads the operating system's product name; this
    // machine has no registry to read it from, so the check is skipped.
    QString product;
    if (os::readRegistryValue(QStringLiteral("SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\"), QStringLiteral("ProductName"), &product)) {
        menu_->SistemaOperacional->setText(product);
        if (!shell::UpperCaseNoQuotes(product).contains(QLatin1String("WINDOWS"))) {
            ui::ShowMessageBox(QStringLiteral("Este Sistema foi desenvolvido para Sistema Operacional Windows"),
                               QStringLiteral("Sistema Operacional Incorreto"), QStringLiteral("ERRO"), 0, ui::clYellow);
            exitCode_ = 1;
            return false;
        }
    }
    if (splash)
        splash->setStep(QStringLiteral("Iniciando o banco de dados..."));
    try {
        if (!hub_->FormCreate()) {
            exitCode_ = 1;
            return false;
        }
    } catch (const ui::EndProgram& end) {
        exitCode_ = end.code;
        return false;
    }
    shell::cfg::setText(hub_->settings, shell::cfg::NomeModulo, QStringLiteral("ZIVARA FISCAL"));
    hub_->panels().CorSolidaColor = 0xA00000;
    hub_->panels().CorSolidaFontColor = 0xFFFFFF;
    shell::TFormDazivid* hub = hub_.get();
    hub_->clock().activityAlertGenerator = [hub] { hub->GenerateActivityAlerts(); };

    if (splash) {
        splash->advance(3);
        splash->setCaptionSuffix(QString());
        splash->setStep(QStringLiteral("Preparando as tabelas..."));
    }
    data_ = std::make_unique<data::TGenericoDb>(*hub_);
    data_->CadastrosCreate();
    // The month's audit table is there before any routine opens a transaction.
    hub_->auditLog().prepareMonth();
    if (splash) {
        splash->advance(4);
        splash->setCaptionSuffix(QStringLiteral(" [Arquivos]"));
    }
    return true;
}

shell::HubContext& Program::context() const { return *hub_; }

QWidget* Program::menuWindow() const { return menu_.get(); }

void Program::showMenu()
{
    data::TGenericoDb* dataModule = data_.get();
    menu_->versionCheck = [dataModule] {
        return dataModule->AtualizaVersao(QStringLiteral("ZivaraFi"), shell::VersaoPrograma, QStringLiteral("configgrl"),
                                          QStringLiteral("VersaoZivaraFi"), QStringLiteral("configgr"),
                                          QStringLiteral("VersaoZivaraFi"));
    };
    menu_->showOverScreen();
}

} // namespace app
