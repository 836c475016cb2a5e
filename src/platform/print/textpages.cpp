/*
 * Splits a list of lines into pages by a fixed line height and draws each page's share in a
 * monospace font; pageCount() and paintPage() both rely on perPage(), so they agree on where a
 * page ends.
 */
#include "platform/print/textpages.h"
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace print {

TextPages::TextPages(QStringList lines) : lines_(std::move(lines)) { margins = QMarginsF(15, 10, 10, 10); }

// Rounds up, with one page at least: upright A4 holds int(277 / 4.5) = 61 lines, so 62 lines make
// two pages and no lines make one.
int TextPages::pageCount() const { return std::max<int>(1, int((lines_.size() + perPage() - 1) / perPage())); }

void TextPages::paintPage(int page, QPainter& painter, const QRectF&)
{
    // Device units, so that the font keeps its point size.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // Dots per millimetre; the scale below undoes the painter's millimetre units, and line
    // positions are multiplied back by it.
    const double unit = dpi / 25.4;
    painter.save();
    painter.scale(1 / unit, 1 / unit);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, painter.device());
    const int first = page * perPage();
    for (int i = first; i < std::min<int>(int(lines_.size()), first + perPage()); ++i)
        painter.drawText(QPointF(0, (i - first) * kLineHeight * unit + metrics.ascent()), lines_.at(i));
    painter.restore();
}

int TextPages::perPage() const
{
    const double height = QPageLayout(pageSize, orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).height()
                          - margins.top() - margins.bottom();
    return std::max(1, int(height / kLineHeight));
}

} // namespace print
