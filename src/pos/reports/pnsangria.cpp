// The till report options panel shown and run: one of three reports, the
// period and the filters, Enter to run, Esc to leave.
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillpanels.h"
#include "pos/reports/tillreports.h"
#include "pos/reports/reportcontrols.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/rights.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/menu/screenkeys.h"
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

QProgressBar* reportBar(TillPanels& c, const QString& name) { return reportControl<QProgressBar>(c, name); }

} // namespace

void SangriaAcessoClick(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    shell::HubContext& hub = c.counter.hub();
    if (!c.counter.rights().RelatorioCaixaTela
        && !hub.rights().AuthorizeBySupervisor(u"Autorização para Relatório"_s, u"RelatorioCaixaTela"_s,
                                               u"Liberação de Para Emitir Relatório de Caixa, Local Caixa ["_s
                                                   + c.counter.tillNumber().trimmed() + u"]"_s,
                                               false, ui::clTeal, 0))
        ui::quietAbort();
    SangriaClick(c);
}

void SangriaClick(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    resetReportOptions(c);
    c.PnUtil->hide();
    reportBar(c, u"RelatorioEtapa"_s)->setValue(0);
    reportBar(c, u"RelatorioProgresso"_s)->setValue(0);
    // The panel keeps the size it had: a report chosen last time with fewer
    // fields never makes it smaller for the next one.
    c.PnSangria->resize(c.PnSangria->size().expandedTo(c.PnSangria->sizeHint()));
    shell::ShowCenteredPanel(c.PnSangria, reportField(c, u"DataInicioSangria"_s), c.tillWidth(), c.tillHeight(), true);
    c.PnSangria->raise();
}

void SangriaSigaClick(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    checkReportDates(c.counter.hub(), reportField(c, u"DataInicioSangria"_s), reportField(c, u"DataFimSangria"_s));
    if (reportChoice(c, u"CkTotalIndependente"_s)->isChecked())
        ui::runGuarded([&c] { SangriaTotalizador(c); });
    if (reportChoice(c, u"CkCaixaTela"_s)->isChecked() || c.counter.serviceMode() == u"EXPEDICAO"_s)
        ui::runGuarded([&c] { SangriaTelaClick(c, c.Sangria); });
    if (reportChoice(c, u"CkDetalheRecebimento"_s)->isChecked())
        ui::runGuarded([&c] { DetalheRecebimento(c); });
    focusTillEntry(c);
}

void registerTillReports()
{
    shell::Screens::registerOpener(pos::screens::SangriaAcessoClick, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = tillCounter())
            ui::runGuarded([counter] { SangriaAcessoClick(*counter); });
    });
    registerStatement();
    registerFiscalReport();
}

} // namespace pos::internal
