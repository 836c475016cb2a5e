#pragma once
// How a report of the centre reaches paper: shown in the preview or printed.
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace db {
class Query;
}
namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

// Shows a laid-out report in the preview ("V") or prints it ("P").
void showReport(QWidget* owner, std::shared_ptr<report::BandedReport> report, const QString& mode);

} // namespace reports::internal
