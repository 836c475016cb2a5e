// The till report options panel: its fields laid out at their first use,
// their keys, and the options they hold.
#include "pos/api/tillpanels.h"
#include "pos/api/tillreportpanel.h"
#include "pos/api/tillreportparts.h"
#include "pos/reports/tillreports.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pos::internal {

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
        for (QWidget* w : std::initializer_list<QWidget*>{f.till, panel->findChild<QLabel*>(u"LbEdCaixa"_s), c.CkVendas, f.products,
                                                          f.all, f.movement, f.statement, f.receipts})
            w->hide();

    reports.installKeys(reportFieldOrder(f), {}, {panel});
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
