#include "platform/report/prepared.h"
#include "platform/os/files.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace {

// Tenths of a millimetre.
QRect tenths(const QRectF& mm)
{
    const int left = int(std::lround(mm.left() * 10));
    const int top = int(std::lround(mm.top() * 10));
    return QRect(left, top, int(std::lround(mm.right() * 10)) - left, int(std::lround(mm.bottom() * 10)) - top);
}

const char* kindName(PreparedItem::Kind kind)
{
    switch (kind) {
    case PreparedItem::Kind::Wrapped:
        return "wrapped";
    case PreparedItem::Kind::Barcode:
        return "barcode";
    case PreparedItem::Kind::Text:
        break;
    }
    return "text";
}

} // namespace

Prepared prepare(BandedReport& report)
{
    Prepared prepared;
    const QPageLayout layout(report.pageSize, report.orientation, QMarginsF());
    prepared.paper = layout.fullRect(QPageLayout::Millimeter).size();
    // Painted as for the PDF file, so that the texts take the widths they
    // print with.
    std::vector<BandedReport::Painted> painted;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&sink);
    pdf.setResolution(1200);
    pdf.setPageLayout(layout);
    std::vector<BandedReport::Painted>* before = report.painted;
    report.painted = &painted;
    print::renderPages(report, pdf, pdf.resolution());
    report.painted = before;
    prepared.pageCount = report.pageCount();

    const QPointF margin(report.margins.left(), report.margins.top());
    prepared.items.reserve(painted.size());
    for (const BandedReport::Painted& p : painted) {
        PreparedItem item;
        item.page = p.page;
        item.kind = p.kind == BandedReport::PaintedKind::Barcode   ? PreparedItem::Kind::Barcode
                    : p.kind == BandedReport::PaintedKind::Wrapped ? PreparedItem::Kind::Wrapped
                                                                   : PreparedItem::Kind::Text;
        const QRectF box = p.box.translated(margin);
        item.box = tenths(box);
        QRectF own = box;
        if (item.kind == PreparedItem::Kind::Text && p.width < box.width()) {
            own.setWidth(p.width);
            if (p.align & Qt::AlignRight)
                own.moveRight(box.right());
            else if (p.align & Qt::AlignHCenter)
                own.moveLeft(box.left() + (box.width() - p.width) / 2);
        }
        item.textRect = tenths(own);
        item.text = p.text;
        prepared.items.push_back(std::move(item));
    }
    std::stable_sort(prepared.items.begin(), prepared.items.end(),
                     [](const PreparedItem& a, const PreparedItem& b) { return a.page < b.page; });
    return prepared;
}

QString Prepared::dump() const
{
    QString out;
    for (const PreparedItem& i : items)
        out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(i.page + 1)
                   .arg(QLatin1String(kindName(i.kind)))
                   .arg(i.box.left())
                   .arg(i.box.top())
                   .arg(i.box.width())
                   .arg(i.box.height())
                   .arg(QString(i.text).replace(QLatin1Char('\n'), QLatin1String("\\n")));
    return out;
}

QString withoutAccents(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\t' || (u >= 0x20 && u < 0x7f))
            out += c;
        else if (u == u'º' || u == u'°')
            out += QLatin1Char('o');
        else if (u == u'ª')
            out += QLatin1Char('a');
        else if (u == 0x2013 || u == 0x2014)
            out += QLatin1Char('-');
        else if (u == 0xa0)
            out += QLatin1Char(' ');
        else if (c.isPrint())
            out += QLatin1Char('?');
    }
    return out;
}

QString Prepared::gridText() const
{
    // 10 characters and 6 lines to the inch, in tenths of a millimetre.
    constexpr double kColumn = 254.0 / 10.0;
    constexpr double kRow = 254.0 / 6.0;
    QString out;
    for (int page = 0; page < pageCount; ++page) {
        std::map<int, std::vector<const PreparedItem*>> lines;
        for (const PreparedItem& i : items)
            if (i.page == page && i.kind != PreparedItem::Kind::Barcode)
                lines[int(std::lround(i.textRect.top() / kRow))].push_back(&i);
        int written = 0;
        for (auto& [line, placed] : lines) {
            std::stable_sort(placed.begin(), placed.end(),
                             [](const PreparedItem* a, const PreparedItem* b) { return a->textRect.left() < b->textRect.left(); });
            while (written < line) {
                out += QLatin1Char('\n');
                ++written;
            }
            QString text;
            for (const PreparedItem* i : placed) {
                const int at = int(std::lround(i->textRect.left() / kColumn));
                if (text.size() < at)
                    text += QString(at - text.size(), QLatin1Char(' '));
                else if (!text.isEmpty())
                    text += QLatin1Char(' ');
                // A text of several lines keeps its first one: the grid
                // has no room for the rest of its box.
                text += withoutAccents(i->text.section(QLatin1Char('\n'), 0, 0));
            }
            out += text.remove(QRegularExpression(QStringLiteral("\\s+$"))) + QLatin1Char('\n');
            ++written;
        }
        out += QLatin1Char('\f');
    }
    return out;
}

bool exportGridText(const Prepared& prepared, const QString& path, QString* error)
{
    const bool ok = !path.trimmed().isEmpty() && os::writeBytes(path, prepared.gridText().toLatin1());
    if (!ok && error)
        *error = QStringLiteral("Não foi possível gravar o arquivo %1").arg(path);
    return ok;
}

} // namespace report
