#pragma once
// The stock tab's parameter panel: every control back to its base state,
// then the settings of the selected title, kept as rows of data and
// applied by one routine.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace reports::internal {

// One step of a title's settings: an optional model condition ("sint",
// "anal", "super", "!sint", "!super"), a verb and its arguments:
//   show / hide NAMES        controls with their labels ("D": the default lookups)
//   items A+|B               the "Dados a Processar" items ("+": checked)
//   orders A|B               the orderings offered (the first in sorted order selected)
//   psm                      the product-type options, all checked
//   estilo A+|B              further "Especial" options
//   caption NAME=TEXT        a control's caption
//   text NAME=TEXT           an edit's text
//   empty NAME / noitem NAME an edit emptied / a combo without selection
//   check NAME               a radio button checked
//   checkifnone A|B|C        A checked when none of A, B, C is
//   rearm A|B                the radio buttons that re-run the panel when clicked
struct PanelStep {
    QString when;
    QString verb;
    QString args;
};

struct PanelRow {
    QStringList titles;
    QList<PanelStep> steps;
};

const QList<PanelRow>& panelRows();

// Applies the panel to the stock tab for its selected title. `sender` is
// the radio button whose click re-runs it (counted as checked), or none.
// Answers the radio buttons that the title re-armed.
QSet<QString> applyStockPanel(QWidget* tab, const QString& title, const QString& workingMonthStart,
                              QWidget* sender = nullptr);

} // namespace reports::internal
