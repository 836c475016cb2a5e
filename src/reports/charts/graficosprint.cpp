/*
 * Builds two printed chart pages as line forms: a chart line first, then table lines, then a
 * summary holding the totals and the footer text. The chart rides on an empty text field as a
 * drawing with two halves. Its text listing is written as soon as the drawing is made, while the
 * painting is a stored function that builds a fresh chart each time it is given a painter and a
 * box.
 */
#include "reports/charts/graficosprint.h"
#include "shell/routines/conversions.h"
#include <QChart>
#include <QGraphicsScene>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The chart's size as laid out before it is scaled into its box: about
// the size the chart has on the screen, so that its texts keep their
// proportion on paper.
constexpr double kLayoutWidth = 960;

QString pointText(double v) { return shell::FormatNumberText(v, 2); }

FormLine chartLine(const ChartPlan& plan, bool marks, double height)
{
    FormLine line;
    line.height = height;
    report::BandField f = LineForm::text({}, 0, 190, 0);
    // The drawing stops 2 short of its line: a line of 130 holds a chart of 128.
    f.height = height - 2;
    f.drawing = chartDrawing(plan, marks);
    line.fields.push_back(f);
    return line;
}

} // namespace

std::shared_ptr<const report::BandDrawing> chartDrawing(const ChartPlan& plan, bool marks)
{
    auto d = std::make_shared<report::BandDrawing>();
    d->dump << u"Gráfico: "_s + plan.title + (plan.subtitle.isEmpty() ? QString() : u" "_s + plan.subtitle);
    for (const auto& [name, values] : plan.series) {
        QStringList points;
        // A value without a label is still listed, with nothing before its "=".
        for (qsizetype i = 0; i < values.size(); ++i)
            points << plan.labels.value(i) + u"="_s + pointText(values[i]);
        d->dump << u"Série "_s + (name.isEmpty() ? u"1"_s : name) + u": "_s + points.join(u"; "_s);
    }
    // The plan is captured by copy because painting can come after the caller's plan is gone:
    // grafico02 passes a local one.
    d->paint = [plan, marks](QPainter& painter, const QRectF& box) {
        if (box.width() <= 0 || box.height() <= 0)
            return;
        QGraphicsScene scene;
        QChart* chart = buildChart(plan, marks);
        // The scene takes ownership of the chart and deletes it when the painting ends.
        scene.addItem(chart);
        // The layout takes the box's proportions, so a box of 190 by 128 gives 960 by about 647.
        // That is why ignoring the aspect ratio in the render does not stretch the chart.
        const QRectF layout(0, 0, kLayoutWidth, kLayoutWidth * box.height() / box.width());
        chart->setGeometry(layout);
        scene.setSceneRect(layout);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, box, layout, Qt::IgnoreAspectRatio);
    };
    return d;
}

LineForm grafico01(const ChartPlan& plan, bool marks, const ChartTable& table)
{
    LineForm f;
    f.title = plan.title;
    f.subtitle = plan.subtitle;
    f.add(chartLine(plan, marks, 130));
    std::vector<double> lefts;
    double left = 0;
    for (const ChartTable::Col& c : table.columns) {
        // Each column starts where the widths before it end: widths 30 and 50 start at 0 and 30,
        // and their texts, 29 and 49 wide, keep a gap of 1.
        lefts.push_back(left);
        left += c.width;
    }
    auto lineOf = [&](const QStringList& cells, bool bold) {
        FormLine l;
        // The columns set the number of fields: a short row leaves blank cells, and cells beyond
        // the last column are dropped.
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const ChartTable::Col& c = table.columns[i];
            l.fields.push_back(LineForm::text(cells.value(int(i)), lefts[i], c.width - 1, 0, bold, c.align));
        }
        return l;
    };
    QStringList headings;
    for (const ChartTable::Col& c : table.columns)
        headings << c.heading;
    f.add(lineOf(headings, true));
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        FormLine l = lineOf(table.rows[r], false);
        // The first row, as every odd one, on pale yellow.
        l.background = r % 2 == 0 ? kChartRowYellow : QColor(Qt::white);
        f.add(l);
    }
    f.summary = lineOf(table.totals, true);
    f.summary.background = kChartTotals;
    f.summary.fields.push_back(LineForm::text(u"Zivara - Gestão para o Comércio"_s, 0, 120, 5));
    f.summary.height = 10;
    return f;
}

LineForm grafico02(const ChartPlan& pie, bool marks, const QString& title, const QString& heading,
                   const QList<QPair<QString, double>>& rows)
{
    LineForm f;
    // The page's title keeps clear of the printing date: the emission
    // goes under it.
    const qsizetype emission = title.indexOf(u" - (Emissão"_s);
    // Without an emission part the index is -1, and left(-1) keeps the whole title.
    f.title = title.left(emission);
    // Skipping 3 characters drops the " - ", so the subtitle begins at "(Emissão".
    if (emission >= 0)
        f.subtitle = title.mid(emission + 3);
    // The chart itself keeps the full title, emission included, so its subtitle is cleared.
    ChartPlan shown = pie;
    shown.title = title;
    shown.subtitle.clear();
    f.add(chartLine(shown, marks, 130));
    FormLine head;
    head.fields = {LineForm::text(heading, 7, 103, 0, true, report::Align::Center),
                   LineForm::text(u"Valor R$"_s, 120, 68, 0, true, report::Align::Center)};
    f.add(head);
    double total = 0;
    for (const auto& [label, value] : rows) {
        FormLine l;
        l.fields = {LineForm::text(label, 7, 103), LineForm::text(pointText(value), 146, 24, 0, false, report::Align::Right)};
        f.add(l);
        total += value;
    }
    f.summary.fields = {LineForm::text(pointText(total), 146, 25, 0, true, report::Align::Right),
                        LineForm::text(u"Zivara - Gestão para o Comércio"_s, 0, 120, 5)};
    f.summary.background = QColor(0xFF, 0xFF, 0xB5);
    f.summary.height = 10;
    return f;
}

} // namespace reports::internal
