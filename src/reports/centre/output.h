#pragma once
// How a report of the centre and of the chart screen reaches paper: shown
// in the preview or printed, every one through here.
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

// Shows a laid-out report in the preview ("V") or prints it ("P"); with the
// hub the preview numbers its pages into NotaFim and offers its e-mail.
void showReport(QWidget* owner, std::shared_ptr<report::BandedReport> report, const QString& mode,
                shell::HubContext* hub = nullptr);

// The report shown last (null before the first), as its text is read back.
std::shared_ptr<report::BandedReport> lastShownReport();

// A title whose routine its tab's dispatcher does not run: a fault of the
// program, logged; the titles met so, as "routine: title", for the tests.
void noteUnrouted(const QString& title, const QString& routine);
const QStringList& unroutedTitles();

} // namespace reports::internal
