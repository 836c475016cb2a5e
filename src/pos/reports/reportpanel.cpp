// The till report options panel: its fields laid out at their first use,
// their keys, and the options they hold.
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillpanels.h"
#include "pos/api/tillreportpanel.h"
#include "pos/api/tillreportparts.h"
#include "pos/reports/tillreports.h"
#include "pos/reports/reportcontrols.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

QCheckBox* reportCheck(TillPanels& c, const QString& name) { return reportControl<QCheckBox>(c, name); }

void showReportFields(TillPanels& c, std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* w : widgets)
        if (w)
            w->setVisible(on);
}

// The fields of the panel in their tab order.
QList<QWidget*> reportTabOrder(TillPanels& c)
{
    return {reportChoice(c, u"CkCaixaTela"_s),      reportChoice(c, u"CkTotalIndependente"_s), reportField(c, u"DataInicioSangria"_s),
            reportField(c, u"DataFimSangria"_s),    reportField(c, u"EdCaixa"_s),              reportCheck(c, u"CkDiretoImpressora"_s),
            c.CbOperador,                     reportCheck(c, u"CkOperador"_s),           c.CkVendas,
            reportCheck(c, u"CkOs"_s),              reportCheck(c, u"CkProdutos"_s),           c.CbEmpresa,
            reportChoice(c, u"CkDetalheRecebimento"_s)};
}

} // namespace

void buildReportPanel(TillPanels& c, TillReportController& reports)
{
    QFrame* panel = c.PnSangria;
    auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
    // The panel's title follows the mode's caption; the report button it
    // names stays on the utilities panel.
    if (QLayoutItem* title = layout->itemAt(0))
        if (auto* t = qobject_cast<QLabel*>(title->widget()))
            t->setText(c.LbRelatorio->text());
    c.LbRelatorio->hide();
    c.Sangria->hide();
    c.CkVendas->setCheckable(true);
    c.CkVendas->setFocusPolicy(Qt::StrongFocus);
    const TillReportWidgets f = layOutReportFields(
        *panel, {.operators = c.CbOperador, .companies = c.CbEmpresa, .sales = c.CkVendas, .companyCaption = c.LbRelatorioEmpresa});
    const ReportPanelButtons keys = addReportButtons(*panel, reports);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(keys.run);
    buttons->addWidget(keys.leave);
    layout->addLayout(f.grid);
    layout->addLayout(buttons);
    panel->setMinimumWidth(460);

    // The dispatch mode keeps only the period, the operator and the company.
    if (c.counter.serviceMode() == u"EXPEDICAO"_s)
        showReportFields(c, {f.till, reportControl<QLabel>(c, u"LbEdCaixa"_s), c.CkVendas, f.products, f.all, f.movement, f.statement,
                             f.receipts},
                         false);

    reports.installKeys(reportTabOrder(c), {}, {panel});
}

TillReportOptions reportOptions(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    TillReportOptions o = readReportOptions(*c.PnSangria);
    o.dispatch = c.counter.serviceMode() == u"EXPEDICAO"_s;
    o.cashier = c.counter.serviceMode() == u"CAIXA"_s;
    return o;
}

} // namespace pos::internal
