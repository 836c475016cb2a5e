#pragma once
// The first page of a report as a picture in the folder named by
// ZIVARA_SHOTS, for looking at (nothing when it is not set).
#include "platform/report/bandedreport.h"
#include <QImage>
#include <QPainter>
#include <QString>

namespace testing_support {

inline void saveFirstPage(report::BandedReport& r, const QString& name)
{
    const QString shots = qEnvironmentVariable("ZIVARA_SHOTS");
    if (shots.isEmpty())
        return;
    const bool landscape = r.orientation == QPageLayout::Landscape;
    QImage page(landscape ? 1754 : 1240, landscape ? 1240 : 1754, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const double w = landscape ? 297 : 210, h = landscape ? 210 : 297;
    painter.scale(page.width() / w, page.height() / h);
    r.paintPage(0, painter, QRectF(0, 0, w, h));
    painter.end();
    page.save(shots + u'/' + name + QStringLiteral(".png"));
}

} // namespace testing_support
