/*
 * Passes a laid-out report on to the preview or printer and remembers it, and logs and collects
 * the titles that no dispatcher runs. Both memories are function-local statics, created on first
 * use.
 */
#include "reports/centre/output.h"
#include "platform/db/query.h"
#include "printing/printing_api.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

std::shared_ptr<report::BandedReport>& lastShown()
{
    static std::shared_ptr<report::BandedReport> report;
    return report;
}

} // namespace

void showReport(QWidget* owner, std::shared_ptr<report::BandedReport> report, const QString& mode, shell::HubContext* hub)
{
    // Copied before std::move empties the parameter; the copy keeps this report alive until the
    // next one is shown.
    lastShown() = report;
    printing::PreVisualizaNovo(owner, std::move(report), mode, {}, {}, nullptr, hub);
}

std::shared_ptr<report::BandedReport> lastShownReport() { return lastShown(); }

namespace {
QStringList& unrouted()
{
    static QStringList titles;
    return titles;
}
} // namespace

void noteUnrouted(const QString& title, const QString& routine)
{
    qCritical("report centre: no routine runs \"%s\" (%s)", qUtf8Printable(title), qUtf8Printable(routine));
    unrouted() << routine + QStringLiteral(": ") + title;
}

const QStringList& unroutedTitles() { return unrouted(); }

} // namespace reports::internal
