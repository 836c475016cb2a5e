#pragma once
// The counter's till reports: the options panel (PnSangria) and the
// reports it runs: the till movement report, the sales statement and the
// receipts detail.
#include "platform/db/query.h"
#include "pos/api/tillreports.h"
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QWidget;

namespace report {
class BandedReport;
}

namespace pos {
class CounterContext;
class TillReportController;
}

namespace pos {

// The movement report's work rows, in the order they print: the columns
// and their values as the server would send them.
struct MovementLines {
    std::vector<db::FieldDef> fields;
    std::vector<db::Row> rows;
};

} // namespace pos

namespace pos::internal {

class TillPanels;

using ::pos::MovementLines;
using ::pos::ReportProgress;
using ::pos::TillFigures;
using ::pos::TillReport;
using ::pos::TillReportController;
using ::pos::TillReportOptions;
using ::pos::TillReportPanel;


// The places of the money the reports print (Decimais; 2 when not set).
int reportDecimals(shell::HubContext& hub);

// Whether a cash-book row, by its Documento, is money of the till. A
// transport's row ("TR-...") is not, nor a restaurant item's cancellation
// ("CV(" and the sale's number: the item's name as its form, the quantity
// as its value). The till's reports leave them out. The bytes are UTF-8.
bool tillMoneyRow(QByteArrayView documento);
bool tillMoneyRow(QStringView documento);
// The same as a condition of a select over the cash book (a row without a
// document is the till's).
QString tillMoneyRowCondition();

// A running report's stages told to its gauges, where it has any.
struct ReportSteps {
    const ReportProgress& to;
    void operator()(int step, int progress = -1, int maximum = -1) const
    {
        if (to)
            to(step, progress, maximum);
    }
};

// ------------------------------------------------------------ the options panel

// The counter's report panel handled as every counter's is, made at its
// first use.
TillReportController& tillReports(CounterContext& counter);
// The panel's controls laid out, their keys and buttons on `reports`.
void buildReportPanel(TillPanels& counter, TillReportController& reports);
// The options the panel holds, with the counter's mode.
TillReportOptions reportOptions(CounterContext& counter);

// ------------------------------------------------------------ the movement report

// The reports over the hub alone, as pos/api/tillreports.h publishes them.
TillFigures buildMovement(shell::HubContext& hub, const TillReportOptions& options, const ReportProgress& progress);
std::shared_ptr<report::BandedReport> movementReport(shell::HubContext& hub, const TillReportOptions& options,
                                                     const TillFigures& figures);
void buildStatement(shell::HubContext& hub, const TillReportOptions& options, const ReportProgress& progress);
void showStatement(shell::HubContext& hub, QWidget* origin, const TillReportOptions& options);
std::shared_ptr<report::BandedReport> receiptsDetail(shell::HubContext& hub, const TillReportOptions& options,
                                                     const ReportProgress& progress);

// ------------------------------------------------------------ the sales statement

// The statement of the period as text lines, in the preview or straight to
// the printer as raw text: the screen table's opener.
void registerStatement();

// ------------------------------------------------------------ the fiscal printer

// F7 of the fiscal functions: the editable memo, made at its first use,
// and its lines: today's totals of this till per cash-book text (the fuel
// totals on the forecourt), for the models that print it (none for the
// others: the memo keeps its text).
QPlainTextEdit* tillMemo(TillPanels& counter);
std::optional<QStringList> fiscalMemoLines(TillPanels& counter);
// The same over the hub alone, as pos/api/tillreports.h publishes them.
QStringList tillTotalsByForm(shell::HubContext& hub, const QString& company, const QString& till);
void printTillOnFiscalPrinter(shell::HubContext& hub, const QString& text);
void registerFiscalReport();

// Publishes the reports' entries for the counter's keys and the fiscal panel.
void registerTillReports();

} // namespace pos::internal
