#include "platform/db/query.h"
#include "printing/api/registerforms.h"
#include "printing/reportheader.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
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

namespace {

// Inside a label, in label units: its lines start 1 mm in from its top and
// left edges, 3.6 mm apart.
constexpr double kInset = 1.0 / LabelLayout::kUnit;
constexpr double kLine = 3.6 / LabelLayout::kUnit;

QMarginsF marginsOf(const LabelLayout& layout)
{
    return QMarginsF(layout.margin * LabelLayout::kUnit, layout.top * LabelLayout::kUnit, 0, 0);
}

} // namespace

TMalaDireta::TMalaDireta() { margins = marginsOf(layout_); }

void TMalaDireta::setLayout(const LabelLayout& layout)
{
    layout_ = layout;
    margins = marginsOf(layout);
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
    // The margins hold the top space already.
    const QSizeF paper = QPageLayout(pageSize, orientation, margins).paintRect(QPageLayout::Millimeter).size();
    const double room = paper.height() / LabelLayout::kUnit;
    const double step = std::max(1.0, layout_.height + layout_.gapRows);
    // The last row needs no gap under it.
    return std::max(1, int(std::floor((room + layout_.gapRows) / step)));
}

std::shared_ptr<report::BandedReport> TMalaDireta::PrMalaDireta() const
{
    auto r = internal::sheetOf(*this);
    r->betweenRows.scale = LabelLayout::kUnit;
    r->betweenRows.height = layout_.gapRows;
    const double width = layout_.width - 2 * kInset;
    r->beginLines();
    for (const std::array<QString, 6>& labels : rows_) {
        report::Band band;
        band.scale = LabelLayout::kUnit;
        band.height = layout_.height;
        for (int c = 0; c < layout_.columnCount(); ++c) {
            const double left = c * (layout_.width + layout_.gapSide) + kInset;
            const QStringList lines = labels[size_t(c)].split(QLatin1Char('\r'));
            for (int l = 0; l < lines.size(); ++l) {
                // A line is cut at the label's foot.
                const double top = kInset + l * kLine;
                const double height = std::min(kLine, layout_.height - top);
                if (height <= 0)
                    break;
                // Each label cell keeps its first line, written or not, so
                // that a row of empty labels still takes its place.
                if (l > 0 && lines[l].isEmpty())
                    continue;
                report::BandField f;
                f.name = l == 0 ? QStringLiteral("Etiqueta%1").arg(c + 1) : QStringLiteral("Etiqueta%1_%2").arg(c + 1).arg(l + 1);
                f.text = lines[l];
                f.left = left;
                f.top = top;
                f.width = width;
                f.height = height;
                band.fields.push_back(f);
            }
        }
        r->addLine(band);
        r->addLine(r->betweenRows);
    }
    r->endLines();
    return r;
}

} // namespace printing
