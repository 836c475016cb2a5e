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

QWidget* operatorLabel(TillPanels& c) { return reportControl<QLabel>(c, u"LbOperador"_s); }

// The fields of the panel in their tab order.
QList<QWidget*> reportTabOrder(TillPanels& c)
{
    return {reportChoice(c, u"CkCaixaTela"_s),      reportChoice(c, u"CkTotalIndependente"_s), reportField(c, u"DataInicioSangria"_s),
            reportField(c, u"DataFimSangria"_s),    reportField(c, u"EdCaixa"_s),              reportCheck(c, u"CkDiretoImpressora"_s),
            c.CbOperador,                     reportCheck(c, u"CkOperador"_s),           c.CkVendas,
            reportCheck(c, u"CkOs"_s),              reportCheck(c, u"CkProdutos"_s),           c.CbEmpresa,
            reportChoice(c, u"CkDetalheRecebimento"_s)};
}

// Enter on the panel's fields: the report, a shortcut or the next field.
void pressReportField(TillPanels& c, QWidget* w)
{
    if (w == c.CbEmpresa) {
        c.runTillReport();
        return;
    }
    if (c.CbEmpresa->isHidden()) {
        QWidget* products = reportCheck(c, u"CkProdutos"_s);
        QWidget* all = reportCheck(c, u"CkOperador"_s);
        if (w == products || (w == all && products->isHidden())
            || (w == reportField(c, u"EdCaixa"_s) && c.CbOperador->isHidden())) {
            c.runTillReport();
            return;
        }
    }
    // The next field in tab order that can take the focus.
    const QList<QWidget*> order = reportTabOrder(c);
    const qsizetype at = order.indexOf(w);
    for (qsizetype i = 1; at >= 0 && i <= order.size(); ++i) {
        QWidget* next = order[(at + i) % order.size()];
        if (next && !next->isHidden() && next->isEnabled()) {
            next->setFocus();
            return;
        }
    }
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
    auto radio = [panel](const QString& name, const QString& caption) {
        auto* r = new QRadioButton(caption, panel);
        r->setObjectName(name);
        return r;
    };
    auto box = [panel](const QString& name, const QString& caption) {
        auto* b = new QCheckBox(caption, panel);
        b->setObjectName(name);
        return b;
    };
    auto date = [panel](const QString& name) {
        QLineEdit* e = ui::edit(panel, name, 110);
        e->setInputMask(u"99/99/9999"_s);
        return e;
    };
    QRadioButton* movement = radio(u"CkCaixaTela"_s, u"&Fechamento de Caixa"_s);
    QRadioButton* statement = radio(u"CkTotalIndependente"_s, u"&Demonstrativo de Venda"_s);
    QRadioButton* receipts = radio(u"CkDetalheRecebimento"_s, u"&Pagamentos e Recebimentos detalhados"_s);
    movement->setChecked(true);
    QLineEdit* start = date(u"DataInicioSangria"_s);
    QLineEdit* end = date(u"DataFimSangria"_s);
    QLineEdit* till = ui::edit(panel, u"EdCaixa"_s, 50);
    till->setMaxLength(2);
    QObject::connect(till, &QLineEdit::textEdited, till, [till](const QString& t) {
        if (t != t.toUpper())
            till->setText(t.toUpper());
    });
    QCheckBox* direct = box(u"CkDiretoImpressora"_s, u"Direto na Impressora"_s);
    direct->hide();
    QCheckBox* all = box(u"CkOperador"_s, u"Todos os Usuários"_s);
    QCheckBox* orders = box(u"CkOs"_s, u"Mostre Todas as Ordem de Serviço com Pagamento"_s);
    QCheckBox* products = box(u"CkProdutos"_s, u"Mostre os Produtos e Serviços"_s);
    c.CkVendas->setCheckable(true);
    c.CkVendas->setFocusPolicy(Qt::StrongFocus);
    c.CbOperador->setEditable(true);
    c.CbEmpresa->setEditable(false);
    auto* stage = new QProgressBar(panel);
    stage->setObjectName(u"RelatorioEtapa"_s);
    stage->setMaximum(4);
    stage->setValue(0);
    auto* progress = new QProgressBar(panel);
    progress->setObjectName(u"RelatorioProgresso"_s);
    progress->setValue(0);
    QPushButton* run = ui::button(panel, u"SangriaSiga"_s, u"Enter"_s, Qt::NoFocus);
    run->setToolTip(u"Executar"_s);
    QPushButton* leave = ui::button(panel, u"SangriaSaida"_s, u"Esc"_s, Qt::NoFocus);
    leave->setToolTip(u"Saída "_s);
    QObject::connect(run, &QPushButton::clicked, &c, ui::guarded([&c] { c.runTillReport(); }));
    QObject::connect(leave, &QPushButton::clicked, &c, ui::guarded([&c] { SangriaSaidaClick(c); }));

    auto* grid = new QGridLayout;
    auto* operatorCaption = ui::label(panel, u"LbOperador"_s, u"Usuário Específico"_s);
    grid->addWidget(movement, 0, 0, 1, 2);
    grid->addWidget(statement, 1, 0, 1, 2);
    grid->addWidget(receipts, 2, 0, 1, 2);
    grid->addWidget(ui::label(panel, u"LbInicio"_s, u" Início"_s), 3, 0);
    grid->addWidget(start, 3, 1);
    grid->addWidget(ui::label(panel, u"LbFim"_s, u"Fim"_s), 4, 0);
    grid->addWidget(end, 4, 1);
    grid->addWidget(ui::label(panel, u"LbEdCaixa"_s, u" Caixa"_s), 5, 0);
    grid->addWidget(till, 5, 1);
    grid->addWidget(direct, 6, 0, 1, 2);
    grid->addWidget(operatorCaption, 7, 0);
    grid->addWidget(c.CbOperador, 7, 1);
    grid->addWidget(all, 8, 0, 1, 2);
    grid->addWidget(c.CkVendas, 9, 0, 1, 2);
    grid->addWidget(orders, 10, 0, 1, 2);
    grid->addWidget(products, 11, 0, 1, 2);
    c.LbRelatorioEmpresa->setText(u"Empresa Específica"_s);
    grid->addWidget(c.LbRelatorioEmpresa, 12, 0);
    grid->addWidget(c.CbEmpresa, 12, 1);
    grid->addWidget(stage, 13, 0, 1, 2);
    grid->addWidget(progress, 14, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(leave);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    panel->setMinimumWidth(460);

    // Choosing a report shows the fields it reads.
    QObject::connect(movement, &QRadioButton::toggled, &c, [&c](bool on) {
        if (!on)
            return;
        showReportFields(c, {c.CkVendas, reportCheck(c, u"CkProdutos"_s), c.CbOperador, operatorLabel(c), reportCheck(c, u"CkOperador"_s)},
                   true);
        showReportFields(c, {reportCheck(c, u"CkOs"_s), reportCheck(c, u"CkDiretoImpressora"_s)}, false);
    });
    QObject::connect(statement, &QRadioButton::toggled, &c, [&c](bool on) {
        if (!on)
            return;
        showReportFields(c, {reportCheck(c, u"CkDiretoImpressora"_s)}, true);
        showReportFields(c, {c.CkVendas, reportCheck(c, u"CkProdutos"_s), reportCheck(c, u"CkOs"_s), c.CbOperador, operatorLabel(c),
                       reportCheck(c, u"CkOperador"_s)},
                   false);
    });
    QObject::connect(receipts, &QRadioButton::toggled, &c, [&c](bool on) {
        if (!on)
            return;
        showReportFields(c, {c.CbOperador, operatorLabel(c)}, true);
        showReportFields(c, {c.CkVendas, reportCheck(c, u"CkProdutos"_s), reportCheck(c, u"CkDiretoImpressora"_s), reportCheck(c, u"CkOperador"_s)},
                   false);
    });
    // Leaving "Todos os Usuários" limits the report to the start date.
    QObject::connect(all, &QCheckBox::clicked, &c, [&c, start, end, all] {
        if (!all->isChecked())
            end->setText(start->text());
    });

    // The dispatch mode keeps only the period, the operator and the company.
    if (c.counter.serviceMode() == u"EXPEDICAO"_s)
        showReportFields(c, {till, reportControl<QLabel>(c, u"LbEdCaixa"_s), c.CkVendas, products, all, movement, statement, receipts},
                   false);

    QList<QWidget*> fields = reportTabOrder(c);
    fields << panel;
    reportPanelKeys(c, fields, [&c](QWidget* w) { pressReportField(c, w); });
}

} // namespace

namespace {

// Enter and Esc on the fields of the report panels.
class ReportKeys : public QObject {
public:
    ReportKeys(TillPanels& counter, std::function<void(QWidget*)> enter)
        : QObject(&counter), counter_(counter), enter_(std::move(enter))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool shortcut = event->type() == QEvent::ShortcutOverride;
        if (!shortcut && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key != Qt::Key_Escape && !enter)
            return QObject::eventFilter(watched, event);
        if (shortcut) {
            event->accept();
            return true;
        }
        if (enter)
            ui::runGuarded([this, watched] { enter_(static_cast<QWidget*>(watched)); });
        else
            ui::runGuarded([this] { SangriaSaidaClick(counter_); });
        return true;
    }

private:
    TillPanels& counter_;
    std::function<void(QWidget*)> enter_;
};

} // namespace

void reportPanelKeys(TillPanels& c, const QList<QWidget*>& fields, const std::function<void(QWidget*)>& enter)
{
    auto* keys = new ReportKeys(c, enter);
    for (QWidget* w : fields)
        if (w)
            w->installEventFilter(keys);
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
