#pragma once
// The counter's till reports: the options panel (PnSangria) and the
// reports it runs: the till movement report, the sales statement and the
// receipts detail.
#include "pos/api/tillreports.h"
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace report {
class BandedReport;
}

namespace pos {
class CounterContext;
}

namespace pos::internal {

class TillPanels;

using ::pos::MovementLines;
using ::pos::ReportProgress;
using ::pos::TillFigures;
using ::pos::TillReport;
using ::pos::TillReportOptions;
using ::pos::TillReportPanel;

// ------------------------------------------------------------ the options panel

// "F2 - Gerar Relatório de Movimento de Caixa em Tela": a release for a user
// without the report right, then the panel.
void SangriaAcessoClick(CounterContext& counter);
// The panel set to today, this till, the user and the default company.
void SangriaClick(CounterContext& counter);
// The same settings, the panel left as it is.
void resetReportOptions(CounterContext& counter);
// Esc on the fields leaves the report panels; Enter runs `enter` with the
// field it was pressed in.
void reportPanelKeys(TillPanels& counter, const QList<QWidget*>& fields, const std::function<void(QWidget*)>& enter);
// The gauges of a running report (a value below 0 is left as it is).
void reportStep(CounterContext& counter, int step, int progress = -1, int maximum = -1);
// The same gauges as the shared reports move them.
ReportProgress reportProgress(CounterContext& counter);
// Enter: checks the dates and runs the chosen report(s).
void SangriaSigaClick(CounterContext& counter);
// Esc: the report panels hide and the entry field takes the focus.
void SangriaSaidaClick(CounterContext& counter);

TillReportOptions reportOptions(CounterContext& counter);
// The shop counter's panel as the shared run of the reports takes it.
TillReportPanel reportPanel(CounterContext& counter);

// ------------------------------------------------------------ the movement report

// The reports over the hub alone, as pos/api/tillreports.h publishes them.
TillFigures buildMovement(shell::HubContext& hub, const TillReportOptions& options, const ReportProgress& progress);
std::shared_ptr<report::BandedReport> movementReport(shell::HubContext& hub, const TillReportOptions& options,
                                                     const TillFigures& figures);
void buildStatement(shell::HubContext& hub, const TillReportOptions& options, const ReportProgress& progress);
void showStatement(shell::HubContext& hub, QWidget* origin, const TillReportOptions& options);
std::shared_ptr<report::BandedReport> receiptsDetail(shell::HubContext& hub, const TillReportOptions& options,
                                                     const ReportProgress& progress);

// The report of the options panel's Enter (sender `Sangria`): the release
// asked again for a user without the right, then built, previewed and
// printed again when the printer changed in the preview.
void SangriaTelaClick(CounterContext& counter, QWidget* sender);

// ------------------------------------------------------------ the sales statement

// The statement of the period as text lines, in the preview or straight to
// the printer as raw text.
void SangriaTotalizador(CounterContext& counter);
void registerStatement();

// ------------------------------------------------------------ the receipts detail

// The till's cash-book rows of the period grouped by payment form.
void DetalheRecebimento(CounterContext& counter);

// ------------------------------------------------------------ the fiscal printer

// F7 of the fiscal functions: today's totals of this till per cash-book
// text (the fuel totals on the forecourt) in the editable memo, for the
// models that print it; ends quietly with the memo shown.
void SangriaTelaFiscal(CounterContext& counter);
// The same over the hub alone, as pos/api/tillreports.h publishes them.
QStringList tillTotalsByForm(shell::HubContext& hub, const QString& company, const QString& till);
void printTillOnFiscalPrinter(shell::HubContext& hub, const QString& text);
// Enter in the memo: asked, printed as the management report, closed.
void SangriaImpClick(CounterContext& counter);
void registerFiscalReport();

// Publishes the reports' entries for the counter's keys and the fiscal panel.
void registerTillReports();

} // namespace pos::internal
