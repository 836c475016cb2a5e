#pragma once
// The preview window of the printed forms: what a file that builds its own
// report and shows it needs of the printing area.
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QDialog;
class QWidget;

namespace db {
class Query;
}
namespace print {
class PageReport;
}

namespace printing {

// The control that gets the focus when a preview window closes.
extern QPointer<QWidget> ControleRetornoFoco;

// Prints (mode "P") or previews a report in a window of its own that does
// not hold the caller. Closing the preview moves `dataset` back to its
// first row unless `keepPosition` is "N", and gives the focus to
// ControleRetornoFoco. `endFlag` "S" ends the calling event (quiet abort)
// once the preview is open.
void PreVisualizaNovo(QWidget* owner, std::shared_ptr<print::PageReport> report, const QString& mode,
                      const QString& endFlag = {}, const QString& keepPosition = {}, db::Query* dataset = nullptr);

// The preview windows open now (for tests and for closing them all).
QList<QDialog*> openPreviews();

} // namespace printing
