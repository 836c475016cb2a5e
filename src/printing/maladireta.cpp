#include "platform/db/query.h"
#include "printing/api/registerforms.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace printing {

LabelLayout LabelLayout::fromWorkstation(shell::HubContext& hub)
{
    LabelLayout l;
    db::Query q(&hub.ZivaraLocal);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                               QStringLiteral("select EtqColuna,EtqAltura,EtqComprimento,EtqDistLat,EtqDistAlt,EtqTopo,EtqMargem,"
                                              "EtqAlturaPapel,EtqLarguraPapel from configgrl limit 0,1"),
                               false)
        || q.isEmpty())
        return l;
    l.columns = int(q.field(0).asInteger());
    l.height = q.field(1).asFloat();
    l.width = q.field(2).asFloat();
    l.gapSide = q.field(3).asFloat();
    l.gapRows = q.field(4).asFloat();
    l.top = q.field(5).asFloat();
    l.margin = q.field(6).asFloat();
    l.paperHeight = q.field(7).asFloat();
    l.paperWidth = q.field(8).asFloat();
    return l;
}

int LabelLayout::columnCount() const { return std::clamp(columns, 1, 6); }

TMalaDireta::TMalaDireta() { margins = QMarginsF(0, 0, 0, 0); }

void TMalaDireta::setLayout(const LabelLayout& layout)
{
    layout_ = layout;
    const QSizeF paper = pageSize.size(QPageSize::Millimeter);
    const double height = layout.paperHeight > 0 ? layout.paperHeight * LabelLayout::kUnit : paper.height();
    const double width = layout.paperWidth > 0 ? layout.paperWidth * LabelLayout::kUnit : paper.width();
    if (layout.paperHeight > 0 || layout.paperWidth > 0) {
        orientation = QPageLayout::Portrait;
        ownPaper_ = true;
        pageSize = QPageSize(QSizeF(width, height), QPageSize::Millimeter, QStringLiteral("Etiquetas"), QPageSize::ExactMatch);
    }
}

void TMalaDireta::load(db::Query& rows)
{
    rows_.clear();
    if (!rows.isOpen())
        return;
    for (rows.first(); !rows.eof(); rows.next()) {
        std::array<QString, 6> labels;
        for (int k = 0; k < 6; ++k)
            labels[size_t(k)] = rows.textOf(QStringLiteral("ETIQUETA%1").arg(k + 1));
        rows_.push_back(labels);
    }
    rows.first();
}

void TMalaDireta::addRow(const std::array<QString, 6>& labels) { rows_.push_back(labels); }

int TMalaDireta::rowsPerPage() const
{
    const QSizeF paper = QPageLayout(pageSize, orientation, margins).paintRect(QPageLayout::Millimeter).size();
    const double room = paper.height() / LabelLayout::kUnit - layout_.top;
    const double step = std::max(1.0, layout_.height + layout_.gapRows);
    // The last row needs no gap under it.
    return std::max(1, int(std::floor((room + layout_.gapRows) / step)));
}

int TMalaDireta::pageCount() const
{
    // no label rows, no sheet
    const int perPage = rowsPerPage();
    return int((rows_.size() + size_t(perPage) - 1) / size_t(perPage));
}

void TMalaDireta::paintPage(int page, QPainter& painter, const QRectF& area)
{
    // Painted in tenths of a millimetre, so that the font keeps its metrics.
    constexpr double k = 10.0;
    const double u = LabelLayout::kUnit * k;
    const int perPage = rowsPerPage();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    painter.save();
    painter.scale(1.0 / k, 1.0 / k);
    painter.setFont(font);
    const double line = 36;
    for (int r = 0; r < perPage; ++r) {
        const size_t index = size_t(page) * size_t(perPage) + size_t(r);
        if (index >= rows_.size())
            break;
        const double top = area.top() * k + (layout_.top + r * (layout_.height + layout_.gapRows)) * u;
        for (int c = 0; c < layout_.columnCount(); ++c) {
            const double left = area.left() * k + (layout_.margin + c * (layout_.width + layout_.gapSide)) * u;
            const QRectF label(left, top, layout_.width * u, layout_.height * u);
            painter.save();
            painter.setClipRect(label);
            const QStringList lines = rows_[index][size_t(c)].split(QLatin1Char('\r'));
            for (int l = 0; l < lines.size(); ++l)
                painter.drawText(QRectF(label.left() + 10, label.top() + 10 + l * line, label.width() - 20, line),
                                 Qt::AlignLeft | Qt::AlignVCenter, lines[l]);
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace printing
