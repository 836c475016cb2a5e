#pragma once
// How a report of the centre reaches paper: a list laid out by the generic
// list template, shown in the preview.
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

// A column of a generic list: its caption, its field and its width in
// millimetres; `amount` prints it with the report's decimals.
struct ListColumn {
    QString caption;
    QString field;
    double width = 25;
    bool amount = false;
};

// The rows laid out by the generic portrait list under the title and the
// filter's caption.
std::shared_ptr<report::BandedReport> genericList(shell::HubContext& hub, const QString& title,
                                                  const QString& subtitle, db::Query& rows,
                                                  const QList<ListColumn>& columns);

// Shows a laid-out report in the preview ("V") or prints it ("P").
void showReport(QWidget* owner, std::shared_ptr<report::BandedReport> report, const QString& mode);

} // namespace reports::internal
