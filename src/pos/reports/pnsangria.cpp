// The shop counter's till report panel: the shared panel handling over the
// counter's till tools, with the shop's release, its dispatch mode and its
// forecourt.
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillpanels.h"
#include "pos/api/tillreportpanel.h"
#include "pos/reports/tillreports.h"
#include "shell/cfg.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/menu/screens.h"
#include "shell/menu/screenkeys.h"
#include <QFrame>

using namespace Qt::StringLiterals;

namespace pos::internal {

// Builds the shop counter's till report controller at the first request and returns that same one
// afterwards, found again by its object name among the till panels' direct children. Its rules are
// mostly callbacks, so till number, rights, service mode and settings are read when a report is
// asked for, not when the controller is made. A menu request reaches it through the registered
// opener, which goes on to SangriaAcessoClick and its check of the user's right.
TillReportController& tillReports(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    const QString name = u"TillReportController"_s;
    // The search is by name alone and the cast unchecked, so no other direct child of the till
    // panels may carry this name.
    if (auto* made = c.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return *static_cast<TillReportController*>(made);
    shell::HubContext& hub = c.counter.hub();
    const auto dispatch = [&c] { return c.counter.serviceMode() == u"EXPEDICAO"_s; };
    auto* reports = new TillReportController(
        hub, c,
        {.window = &c.tillWindow(),
         .panel = c.PnSangria,
         .memoPanel = c.PnMemoSangria,
         .memo = [&c] { return tillMemo(c); },
         .reportButton = c.Sangria,
         .alsoHidden = {c.PnFechamento},
         .tillNumber = [&c] { return c.counter.tillNumber(); },
         .hasRight = [&c] { return c.counter.rights().RelatorioCaixaTela; },
         // A supervisor's release on the spot; refused, nothing opens.
         .release =
             [&hub](const QString& caption, const QString& detail) {
                 // A refusal ends in quietAbort, so true is the one value this callback returns;
                 // the controller's test for false serves rules that report a refusal by value.
                 if (!hub.rights().AuthorizeBySupervisor(caption, u"RelatorioCaixaTela"_s, detail, false, ui::clTeal, 0))
                     ui::quietAbort();
                 return true;
             },
         .releaseMovementAgain = [&hub] { return shell::cfg::text(hub.settings, shell::cfg::SistemaAtivo) != u"Petrax"_s; },
         .show =
             [&c](QFrame& panel, QWidget& focus) {
                 // Both the options panel and the memo panel come through here; only the options
                 // panel replaces the utilities panel.
                 if (&panel == c.PnSangria) {
                     c.PnUtil->hide();
                     // The panel keeps the size it had: a report chosen last
                     // time with fewer fields never makes it smaller.
                     panel.resize(panel.size().expandedTo(panel.sizeHint()));
                 } else {
                     panel.adjustSize();
                 }
                 shell::ShowCenteredPanel(&panel, &focus, c.tillWidth(), c.tillHeight(), true);
                 panel.raise();
             },
         .focusBack = [&c] { focusTillEntry(c); },
         .movementAlways = dispatch,
         .options = [&context] { return reportOptions(context); },
         .fiscalLines = [&c] { return fiscalMemoLines(c); }});
    // Without the name the next call would not find this controller and would lay out the panel's
    // fields a second time.
    reports->setObjectName(name);
    buildReportPanel(c, *reports);
    return *reports;
}

void registerTillReports()
{
    // The counter is looked up at each request, not at registration; with no till counter the
    // request does nothing.
    shell::Screens::registerOpener(pos::screens::SangriaAcessoClick, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = tillCounter())
            ui::runGuarded([counter] { tillReports(*counter).SangriaAcessoClick(); });
    });
    registerStatement();
    registerFiscalReport();
}

} // namespace pos::internal
