// The till report options panel: its fields laid out at their first use,
// their keys, and the options they hold.
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillpanels.h"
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

// Enter on the panel's fields: the report or the next field.
void pressReportField(TillPanels& c, QWidget* w)
{
    enterReportField(*c.PnSangria, reportTabOrder(c), w, [&c] { c.runTillReport(); });
}

// The controls of the panel, laid out at its first use.
void buildReportPanel(TillPanels& c)
{
    QFrame* panel = c.PnSangria;
    if (reportChoice(c, u"CkCaixaTela"_s))
        return;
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
    QPushButton* run = ui::button(panel, u"SangriaSiga"_s, u"Enter"_s, Qt::NoFocus);
    run->setToolTip(u"Executar"_s);
    QPushButton* leave = ui::button(panel, u"SangriaSaida"_s, u"Esc"_s, Qt::NoFocus);
    leave->setToolTip(u"Saída "_s);
    QObject::connect(run, &QPushButton::clicked, &c, ui::guarded([&c] { c.runTillReport(); }));
    QObject::connect(leave, &QPushButton::clicked, &c, ui::guarded([&c] { SangriaSaidaClick(c); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(leave);
    layout->addLayout(f.grid);
    layout->addLayout(buttons);
    panel->setMinimumWidth(460);

    // The dispatch mode keeps only the period, the operator and the company.
    if (c.counter.serviceMode() == u"EXPEDICAO"_s)
        showReportFields(c, {f.till, reportControl<QLabel>(c, u"LbEdCaixa"_s), c.CkVendas, f.products, f.all, f.movement, f.statement,
                             f.receipts},
                         false);

    QList<QWidget*> fields = reportTabOrder(c);
    fields << panel;
    reportPanelKeys(c, fields, [&c](QWidget* w) { pressReportField(c, w); });
}

} // namespace

void reportPanelKeys(TillPanels& c, const QList<QWidget*>& fields, const std::function<void(QWidget*)>& enter)
{
    reportKeys(c, fields, enter, [&c] { SangriaSaidaClick(c); });
}

TillReportOptions reportOptions(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    buildReportPanel(c);
    TillReportOptions o = readReportOptions(*c.PnSangria);
    o.dispatch = c.counter.serviceMode() == u"EXPEDICAO"_s;
    o.cashier = c.counter.serviceMode() == u"CAIXA"_s;
    return o;
}

void resetReportOptions(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    buildReportPanel(c);
    resetReportFields(c.counter.hub(), reportFieldsOf(*c.PnSangria), c.counter.tillNumber());
}

void reportStep(CounterContext& context, int step, int progress, int maximum)
{
    TillPanels& c = tillPanels(context);
    buildReportPanel(c);
    reportGauges(*c.PnSangria)(step, progress, maximum);
}

ReportProgress reportProgress(CounterContext& counter)
{
    return [&counter](int step, int progress, int maximum) { reportStep(counter, step, progress, maximum); };
}

TillReportPanel reportPanel(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    return {.window = &c.tillWindow(),
            .panel = c.PnSangria,
            .options = [&context] { return reportOptions(context); },
            .progress = reportProgress(context),
            .leave = [&context] { SangriaSaidaClick(context); }};
}

void SangriaSaidaClick(CounterContext& context)
{
    TillPanels& c = tillPanels(context);
    for (QFrame* p : {c.PnFechamento, c.PnSangria, c.PnMemoSangria})
        p->hide();
    focusTillEntry(c);
}

} // namespace pos::internal
