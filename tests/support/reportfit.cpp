#include "reportfit.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace testing_support {

QStringList reportMisfits(report::BandedReport& report)
{
    std::vector<report::BandedReport::Painted> painted;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setResolution(1200);
    const QPageLayout layout(report.pageSize, report.orientation, QMarginsF());
    pdf.setPageLayout(layout);
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    const QRectF area(0, 0, paper.width() - report.margins.left() - report.margins.right(),
                      paper.height() - report.margins.top() - report.margins.bottom());
    report.painted = &painted;
    print::renderPages(report, pdf, pdf.resolution());
    report.painted = nullptr;

    constexpr double kSlack = 0.3;  // millimetres
    const QRectF page = area.adjusted(-kSlack, -kSlack, kSlack, kSlack);
    QStringList faults;
    for (const auto& p : painted) {
        const QString where = QStringLiteral("page %1: '%2'").arg(p.page + 1).arg(p.text);
        // By its corners: a rule is a box of no width.
        if (!page.contains(p.box.topLeft()) || !page.contains(p.box.bottomRight()))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 mm leaves the printable area %6x%7 mm")
                          .arg(where)
                          .arg(p.box.left(), 0, 'f', 1)
                          .arg(p.box.top(), 0, 'f', 1)
                          .arg(p.box.width(), 0, 'f', 1)
                          .arg(p.box.height(), 0, 'f', 1)
                          .arg(area.width(), 0, 'f', 1)
                          .arg(area.height(), 0, 'f', 1);
        if (p.kind == report::BandedReport::PaintedKind::Barcode && p.width <= 0)
            faults << where + QStringLiteral(" cannot be drawn as a barcode");
        if (p.kind == report::BandedReport::PaintedKind::Text && p.width > p.box.width() + kSlack)
            faults << QStringLiteral("%1 needs %2 mm, its box is %3 mm")
                          .arg(where)
                          .arg(p.width, 0, 'f', 1)
                          .arg(p.box.width(), 0, 'f', 1);
    }
    return faults;
}

} // namespace testing_support
