/*
 * Passes a finished report, with this call's share of its ownership, to the printing module's
 * preview routine.
 */
#include "reports/output.h"
#include "platform/db/query.h"
#include "printing/printing_api.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

void showReport(QWidget* owner, std::shared_ptr<report::BandedReport> report, const QString& mode)
{
    printing::PreVisualizaNovo(owner, std::move(report), mode);
}

} // namespace reports::internal
