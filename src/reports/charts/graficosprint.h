#pragma once
// The printed chart forms: "TGrafico01", the chart above a table of its
// rows (pale yellow and white by turns) and a line of totals, and
// "TGrafico02", a stratification pie above its accounts and their total.
// The chart is a drawing of the report layer, painted by Qt Charts at the
// printer's resolution and listed in the text dump with its points.
#include "platform/report/bandedreport.h"
#include "reports/finance/financeforms.h"
#include "reports/charts/graficos.h"
#include <memory>

namespace reports::internal {

// The chart of a plan as a drawing of a band, its dump naming the titles
// and each series with its points.
std::shared_ptr<const report::BandDrawing> chartDrawing(const ChartPlan& plan, bool marks);

// The table printed under the chart: its columns, rows and totals (a total
// per column, empty where none prints).
struct ChartTable {
    struct Col {
        QString heading;
        double width = 30;  // millimetres
        report::Align align = report::Align::Left;
    };
    std::vector<Col> columns;
    QList<QStringList> rows;
    QStringList totals;
};

// The colours of the chart table's rows and totals.
inline const QColor kChartRowYellow(0xFF, 0xFF, 0xDF);
inline const QColor kChartTotals(0xD2, 0xFF, 0xFF);

LineForm grafico01(const ChartPlan& plan, bool marks, const ChartTable& table);
// `heading` is "Custo Secundário" at the first level, "Histórico" at the
// second; the rows are (label, value).
LineForm grafico02(const ChartPlan& pie, bool marks, const QString& title, const QString& heading,
                   const QList<QPair<QString, double>>& rows);

} // namespace reports::internal
