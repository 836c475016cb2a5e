// The till reports' options panel run the same way by every counter: the
// dates checked, the report built with the panel's gauges and shown, the
// panel left.
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "pos/api/tillreports.h"
#include "pos/api/tillreportparts.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QProgressBar>
#include <algorithm>
#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace pos {

// Takes the options panel from its starting values to a finished report. The fields are set to
// today, the user and the till, later read into one options value, and that value drives the
// build, while gauges made from the same panel show how far it has got. showTillReport then hides
// the panel, shows the result and calls the panel's leave callback. The fields are found by object
// name, so a panel works here once it has been laid out with those names.
void resetReportFields(shell::HubContext& hub, const TillReportFields& f, const QString& tillNumber)
{
    const QString today = shell::cfg::text(hub.settings, shell::cfg::DataDisplay);
    f.start->setText(today);
    f.end->setText(today);
    resetReportChoices(hub, *f.operators, *f.companies);
    f.till->setText(tillNumber.trimmed());
}

// A name that is not found gives a null member. readReportOptions uses all five untested, so the
// panel must be laid out before it is read.
TillReportFields reportFieldsOf(const QWidget& panel)
{
    return {.start = panel.findChild<QLineEdit*>(u"DataInicioSangria"_s),
            .end = panel.findChild<QLineEdit*>(u"DataFimSangria"_s),
            .till = panel.findChild<QLineEdit*>(u"EdCaixa"_s),
            .operators = panel.findChild<QComboBox*>(u"CbOperador"_s),
            .companies = panel.findChild<QComboBox*>(u"CbEmpresa"_s)};
}

TillReportOptions readReportOptions(const QWidget& panel)
{
    // Counts a hidden box as not ticked, unlike the reader further down.
    const auto checked = [&panel](const QString& name) {
        const QAbstractButton* b = panel.findChild<QAbstractButton*>(name);
        return b && b->isChecked() && !b->isHidden();
    };
    const TillReportFields f = reportFieldsOf(panel);
    const QAbstractButton* movement = panel.findChild<QAbstractButton*>(u"CkCaixaTela"_s);
    TillReportOptions o;
    o.start = f.start->text();
    o.end = f.end->text();
    o.till = f.till->text().trimmed();
    o.operatorName = f.operators->currentText().trimmed();
    o.company = f.companies->currentText().trimmed();
    // A box the report does not offer is hidden, and read as it stands.
    const auto ticked = [&panel](const QString& name) {
        const QAbstractButton* b = panel.findChild<QAbstractButton*>(name);
        return b && b->isChecked();
    };
    // A tick survives hiding: products ticked under the movement report still reads as true after
    // the receipts report has hidden the box.
    o.allOperators = ticked(u"CkOperador"_s);
    o.sales = ticked(u"CkVendas"_s);
    o.products = ticked(u"CkProdutos"_s);
    o.serviceOrders = checked(u"CkOs"_s);
    // Shown and chosen are kept apart because the movement button can be checked while hidden, as
    // it is by default in dispatch mode.
    o.formsShown = movement && !movement->isHidden();
    o.formsChosen = movement && movement->isChecked();
    o.straightToPrinter = ticked(u"CkDiretoImpressora"_s);
    return o;
}

// Any negative argument leaves its part of the gauges as it was. The returned function holds bare
// pointers to the bars and must not be called after the panel is gone.
ReportProgress reportGauges(const QWidget& panel)
{
    QProgressBar* stage = panel.findChild<QProgressBar*>(u"RelatorioEtapa"_s);
    QProgressBar* rows = panel.findChild<QProgressBar*>(u"RelatorioProgresso"_s);
    return [stage, rows](int step, int progress, int maximum) {
        if (step >= 0)
            stage->setValue(std::min(step, stage->maximum()));
        // A range from 0 to 0 turns a QProgressBar into a busy indicator, so an empty query gets a
        // maximum of 1. The maximum is set before the value, which is held to it.
        if (maximum >= 0)
            rows->setMaximum(std::max(1, maximum));
        if (progress >= 0)
            rows->setValue(std::min(progress, rows->maximum()));
    };
}

// Timed fields hold a date and a time parted by a space, and only the part before the first space
// is checked as a date.
void checkReportDates(shell::HubContext& hub, QLineEdit* start, QLineEdit* end, bool timed)
{
    const auto date = [timed](QLineEdit* field) { return timed ? field->text().section(u' ', 0, 0) : field->text(); };
    shell::ValidateDateText(date(start), u"a data Início da Sangria do Caixa"_s, start);
    shell::ValidateDateText(date(end), u"a data Fim da Sangria do Caixa"_s, end);
    hub.auditLog().WriteAuditLog(u"RELATÓRIO"_s, u"Relatório de Caixa"_s);
}

void showTillReport(shell::HubContext& hub, const TillReportPanel& p, TillReport report)
{
    // The wait cursor while the report is built, gone before it shows.
    struct Waiting {
        QWidget* window;
        explicit Waiting(QWidget* w) : window(w)
        {
            if (window)
                window->setCursor(Qt::WaitCursor);
        }
        void done()
        {
            if (window)
                window->unsetCursor();
            // Makes a second call harmless: the destructor calls done() again after the normal
            // path has already done so.
            window = nullptr;
        }
        // Gives the cursor back when an exception in a build leaves the function early.
        ~Waiting() { done(); }
    } waiting(p.rules.waitCursor ? p.window : nullptr);
    // Read once, before the panel is hidden; later changes to o touch this copy and not the
    // fields.
    TillReportOptions o = p.options();
    switch (report) {
    case TillReport::Movement: {
        // The figures are built in any case. If the movement report is neither chosen nor run for
        // dispatch, the preview is skipped and the panel is still left below.
        const TillFigures f = pos::buildMovement(hub, o, p.progress);
        if (!o.formsChosen && !o.dispatch)
            break;
        p.panel->hide();
        waiting.done();
        bool ok = false;
        // A page setting that is not a number becomes 0, for the first page and the last alike.
        const int first = shell::cfg::text(hub.settings, shell::cfg::PaginaInicial).trimmed().toInt(&ok);
        const int last = shell::cfg::text(hub.settings, shell::cfg::PaginaFinal).trimmed().toInt();
        // The callback refers to o and f in this block, so it may only be called while this case
        // is still running.
        report::previewThenPrint(
            p.window, [&hub, &o, &f] { return pos::movementReport(hub, o, f); },
            shell::cfg::text(hub.settings, shell::cfg::DefaultImpressao) == u"NAO"_s, ok ? first : 0, last);
        break;
    }
    case TillReport::Statement:
        pos::buildStatement(hub, o, p.progress);
        p.panel->hide();
        waiting.done();
        pos::showStatement(hub, p.window, o);
        break;
    case TillReport::Receipts: {
        // An empty company switches off the company filter in receiptsDetail.
        if (p.rules.receiptsOfEveryCompany)
            o.company.clear();
        const std::shared_ptr<report::BandedReport> r = pos::receiptsDetail(hub, o, p.progress);
        p.panel->hide();
        waiting.done();
        print::PrintOrPreviewReport(p.window, *r, u"V"_s);
        break;
    }
    }
    // Reached after each of the reports. An exception skips it and leaves the panel as it stood at
    // that moment.
    p.leave();
}

} // namespace pos
