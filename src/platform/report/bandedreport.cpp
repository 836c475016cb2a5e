#include "platform/report/bandedreport.h"
#include "platform/db/query.h"
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Painting works in tenths of a millimetre, so that fonts keep their
// metrics.
constexpr double kUnit = 10.0;
constexpr double kLine = 4.2;      // a text line, millimetres
constexpr double kTitle = 7.0;
constexpr double kSubtitle = 5.0;
constexpr double kCaptions = 5.5;
constexpr double kFooter = 6.0;
constexpr double kTotals = 7.0;

QFont bodyFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(30);
    return f;
}

QFont titleFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(50);
    f.setBold(true);
    return f;
}

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QString plainOf(const QString& text, bool rich)
{
    if (!rich)
        return text;
    QTextDocument doc;
    if (text.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        // A rich-text field stored in the word processors' format: its
        // words without the control words.
        QString plain = text;
        plain.remove(QRegularExpression(QStringLiteral("\\\\[a-z]+-?\\d* ?")));
        plain.remove(QRegularExpression(QStringLiteral("[{}]")));
        return plain.trimmed();
    }
    doc.setHtml(text);
    return doc.toPlainText();
}

double parseNumber(const QString& text)
{
    QString t = text.trimmed();
    // The program's texts use a decimal comma and may carry thousands points.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

BandedReport::BandedReport()
{
    margins = QMarginsF(10, 10, 10, 10);
    printedAt = QDateTime::currentDateTime();
}

QString BandedReport::formatNumber(double value, int decimals)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Ten significant digits at most, rounded half away from zero.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return brazil.toString(rounded, 'f', decimals);
}

QString BandedReport::formatted(const QString& value, Format format) const
{
    switch (format) {
    case Format::Number:
        return value.trimmed().isEmpty() ? QString() : formatNumber(parseNumber(value), decimals);
    case Format::ShortDate: {
        // dd/mm/yyyy -> dd/mm/yy
        const QString v = value.trimmed();
        if (v.size() >= 10 && v[2] == QLatin1Char('/') && v[5] == QLatin1Char('/'))
            return v.left(6) + v.mid(8, 2) + v.mid(10);
        return v;
    }
    case Format::TimeOfDay: {
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        return colon >= 2 ? value.mid(colon - 2, 5) : value.left(5);
    }
    case Format::Text:
        break;
    }
    return value;
}

void BandedReport::clearRows()
{
    rows_.clear();
    sumTotals_.assign(sums.size(), 0.0);
    laidOut_ = false;
}

void BandedReport::addRow(const QStringList& cells, const QString& detail, const std::vector<double>& sumValues)
{
    if (sumTotals_.size() != sums.size())
        sumTotals_.assign(sums.size(), 0.0);
    Row row;
    for (size_t c = 0; c < columns.size(); ++c)
        row.cells << formatted(cells.value(int(c)), columns[c].format);
    const QString plain = plainOf(detail, detailRich).trimmed();
    if (!plain.isEmpty())
        row.detailLines = wrap(plain, area().width());
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].multiLine)
            row.lines = std::max(row.lines, int(wrap(row.cells[int(c)], columns[c].width).size()));
    for (size_t s = 0; s < sums.size() && s < sumValues.size(); ++s)
        sumTotals_[s] += sumValues[s];
    rows_.push_back(std::move(row));
    laidOut_ = false;
}

void BandedReport::load(db::Query& rows)
{
    clearRows();
    if (!rows.isOpen())
        return;
    auto valueOf = [&rows](const QString& field, const Formula& formula) -> QString {
        if (formula)
            return formula(rows);
        return field.isEmpty() || !rows.hasField(field) ? QString() : rows.fieldByName(field).asString();
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList cells;
        for (const Column& c : columns)
            cells << valueOf(c.field, c.formula);
        std::vector<double> values;
        for (const Sum& s : sums)
            values.push_back(parseNumber(valueOf(s.field, s.formula)));
        addRow(cells, detailFormula ? detailFormula(rows) : detailField.isEmpty() ? QString() : valueOf(detailField, {}), values);
    }
    rows.first();
}

QStringList BandedReport::totals() const
{
    QStringList list;
    for (size_t s = 0; s < sums.size(); ++s)
        list << formatNumber(s < sumTotals_.size() ? sumTotals_[s] : 0.0, decimals);
    return list;
}

QRectF BandedReport::area() const
{
    const QSizeF paper = QPageLayout(pageSize, orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
    return QRectF(0, 0, paper.width() - margins.left() - margins.right(), paper.height() - margins.top() - margins.bottom());
}

QStringList BandedReport::wrap(const QString& text, double width) const
{
    const QFontMetricsF metrics(bodyFont());
    const double limit = width * kUnit;
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > limit) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines;
}

double BandedReport::headerHeight() const
{
    return kTitle + kSubtitle + (thirdTitle.trimmed().isEmpty() ? 0.0 : kSubtitle) + (bandHeight > 0 ? 2.0 : kCaptions) + 1.0;
}

void BandedReport::layOut() const
{
    if (laidOut_)
        return;
    pages_.clear();
    const double bottom = area().height() - kFooter;
    const double start = headerHeight();
    double top = start;
    pages_.emplace_back();
    for (size_t r = 0; r < rows_.size(); ++r) {
        const double height = bandHeight > 0 ? bandHeight + int(rows_[r].detailLines.size()) * kLine
                                             : (rows_[r].lines + int(rows_[r].detailLines.size())) * kLine;
        if (top + height > bottom && top > start) {
            pages_.emplace_back();
            top = start;
        }
        pages_.back().push_back({int(r), top});
        top += height;
    }
    if (!sums.empty() || !sumLabels.empty()) {
        if (top + kTotals > bottom && top > start) {
            pages_.emplace_back();
            top = start;
        }
        totalsTop_ = top;
    }
    laidOut_ = true;
}

int BandedReport::pageCount() const
{
    layOut();
    return int(pages_.size());
}

void BandedReport::paintPage(int page, QPainter& painter, const QRectF&)
{
    layOut();
    if (page < 0 || page >= int(pages_.size()))
        return;
    const QRectF a = area();
    painter.save();
    painter.scale(1.0 / kUnit, 1.0 / kUnit);
    auto box = [](double left, double top, double width, double height) {
        return QRectF(left * kUnit, top * kUnit, width * kUnit, height * kUnit);
    };
    const QFont body = bodyFont();
    // Header: the picture at the left, the titles centred, date and
    // operator at the right.
    double top = 0;
    if (!picture.isNull())
        painter.drawImage(box(0, 0, 30, 14), picture);
    painter.setFont(titleFont());
    painter.drawText(box(0, top, a.width(), kTitle), Qt::AlignHCenter | Qt::AlignVCenter, title);
    painter.setFont(body);
    painter.drawText(box(a.width() - 45, 0, 45, kLine), Qt::AlignRight, printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    if (!operatorName.isEmpty())
        painter.drawText(box(a.width() - 45, kLine, 45, kLine), Qt::AlignRight, operatorName);
    top += kTitle;
    painter.drawText(box(0, top, a.width(), kSubtitle), Qt::AlignHCenter | Qt::AlignVCenter, subtitle);
    top += kSubtitle;
    if (!thirdTitle.trimmed().isEmpty()) {
        painter.drawText(box(0, top, a.width(), kSubtitle), Qt::AlignHCenter | Qt::AlignVCenter, thirdTitle);
        top += kSubtitle;
    }
    QFont bold = body;
    bold.setBold(true);
    painter.setFont(bold);
    if (bandHeight > 0) {
        top += 2.0;
    } else {
        for (const Column& c : columns)
            painter.drawText(box(c.left, top + 0.5, c.width, kCaptions), qtAlign(c.align), c.caption);
        top += kCaptions;
    }
    painter.drawLine(box(0, top, a.width(), 0).topLeft(), box(0, top, a.width(), 0).topRight());
    painter.setFont(body);

    for (const Placed& p : pages_[size_t(page)]) {
        const Row& row = rows_[size_t(p.row)];
        if (bandHeight > 0) {
            // The band: each caption in bold beside its value, a rule under it.
            for (size_t c = 0; c < columns.size(); ++c) {
                const Column& col = columns[c];
                painter.setFont(bold);
                const QRectF caption = box(col.captionLeft, p.top + col.top, std::max(0.0, col.left - col.captionLeft), kLine);
                painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop, col.caption);
                painter.setFont(body);
                painter.save();
                const QRectF cell = box(col.left, p.top + col.top, col.width, kLine);
                painter.setClipRect(cell);
                painter.drawText(cell, qtAlign(col.align), row.cells.value(int(c)));
                painter.restore();
            }
            for (int l = 0; l < row.detailLines.size(); ++l)
                painter.drawText(box(0, p.top + bandHeight + l * kLine, a.width(), kLine), Qt::AlignLeft, row.detailLines[l]);
            const double under = p.top + bandHeight + int(row.detailLines.size()) * kLine - 0.5;
            painter.drawLine(box(0, under, a.width(), 0).topLeft(), box(0, under, a.width(), 0).topRight());
            continue;
        }
        for (size_t c = 0; c < columns.size(); ++c) {
            const Column& col = columns[c];
            const QString text = row.cells.value(int(c));
            if (col.multiLine) {
                const QStringList lines = wrap(text, col.width);
                for (int l = 0; l < lines.size(); ++l)
                    painter.drawText(box(col.left, p.top + l * kLine, col.width, kLine), qtAlign(col.align), lines[l]);
            } else {
                painter.save();
                if (col.fontSize > 0) {
                    QFont f = body;
                    f.setPointSizeF(col.fontSize);
                    painter.setFont(f);
                }
                QRectF cell = box(col.left, p.top, col.width, kLine);
                if (col.autoSize) {
                    // Grows to its text, from the edge its alignment keeps.
                    const double need = painter.fontMetrics().horizontalAdvance(text) + 1.0;
                    if (need > cell.width()) {
                        if (col.align == Align::Right)
                            cell.setLeft(cell.right() - need);
                        else if (col.align == Align::Center)
                            cell.adjust(-(need - cell.width()) / 2, 0, (need - cell.width()) / 2, 0);
                        else
                            cell.setWidth(need);
                    }
                } else {
                    painter.setClipRect(cell);
                }
                painter.drawText(cell, qtAlign(col.align), text);
                painter.restore();
            }
        }
        for (int l = 0; l < row.detailLines.size(); ++l)
            painter.drawText(box(0, p.top + (row.lines + l) * kLine, a.width(), kLine), Qt::AlignLeft, row.detailLines[l]);
    }
    if (page == int(pages_.size()) - 1 && (!sums.empty() || !sumLabels.empty())) {
        painter.drawLine(box(0, totalsTop_ + 0.5, a.width(), 0).topLeft(), box(0, totalsTop_ + 0.5, a.width(), 0).topRight());
        painter.setFont(bold);
        const QStringList shown = totals();
        for (size_t s = 0; s < sums.size(); ++s)
            painter.drawText(box(sums[s].left, totalsTop_ + 1.5, sums[s].width, kLine), qtAlign(sums[s].align), shown[int(s)]);
        for (const SumLabel& l : sumLabels)
            painter.drawText(box(l.left, totalsTop_ + 1.5, l.width, kLine), Qt::AlignLeft, l.caption);
        painter.setFont(body);
    }
    // Footer.
    const double footer = a.height() - kFooter + 1.5;
    painter.drawLine(box(0, footer - 0.5, a.width(), 0).topLeft(), box(0, footer - 0.5, a.width(), 0).topRight());
    painter.drawText(box(0, footer, a.width() / 2, kLine), Qt::AlignLeft, version);
    painter.drawText(box(a.width() / 2, footer, a.width() / 2, kLine), Qt::AlignRight,
                     QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages_.size()));
    painter.restore();
}

QString BandedReport::text() const
{
    // Two millimetres to a character.
    auto cell = [](const QString& value, double width, Align align) {
        const int chars = std::max(1, int(width / 2.0));
        const QString cut = value.left(chars);
        switch (align) {
        case Align::Right:
            return cut.rightJustified(chars);
        case Align::Center: {
            const int pad = (chars - int(cut.size())) / 2;
            return (QString(pad, QLatin1Char(' ')) + cut).leftJustified(chars);
        }
        case Align::Left:
            break;
        }
        return cut.leftJustified(chars);
    };
    auto line = [&](const std::vector<std::pair<double, QString>>& placed) {
        QString out;
        for (const auto& [left, text] : placed) {
            const int at = int(left / 2.0);
            if (out.size() < at)
                out += QString(at - out.size(), QLatin1Char(' '));
            else if (!out.isEmpty())
                out += QLatin1Char(' ');
            out += text;
        }
        return out.trimmed().isEmpty() ? QString() : QString(out).remove(QRegularExpression(QStringLiteral("\\s+$")));
    };
    QStringList out;
    out << title << subtitle;
    if (!thirdTitle.trimmed().isEmpty())
        out << thirdTitle;
    if (bandHeight > 0) {
        // A line of the band for each top, its captions beside their values.
        std::vector<double> tops;
        for (const Column& c : columns)
            if (std::find(tops.begin(), tops.end(), c.top) == tops.end())
                tops.push_back(c.top);
        std::sort(tops.begin(), tops.end());
        for (const Row& row : rows_) {
            for (double t : tops) {
                std::vector<std::pair<double, QString>> placed;
                for (size_t c = 0; c < columns.size(); ++c) {
                    if (columns[c].top != t)
                        continue;
                    placed.emplace_back(columns[c].captionLeft, columns[c].caption);
                    placed.emplace_back(columns[c].left, cell(row.cells.value(int(c)), columns[c].width, columns[c].align));
                }
                std::sort(placed.begin(), placed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                out << line(placed);
            }
            for (const QString& d : row.detailLines)
                out << d;
            out << QString();
        }
        return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    std::vector<std::pair<double, QString>> captions;
    for (const Column& c : columns)
        captions.emplace_back(c.left, cell(c.caption, c.width, c.align));
    out << line(captions);
    for (const Row& row : rows_) {
        std::vector<std::pair<double, QString>> cells;
        for (size_t c = 0; c < columns.size(); ++c)
            cells.emplace_back(columns[c].left, cell(row.cells.value(int(c)), columns[c].width, columns[c].align));
        out << line(cells);
        for (const QString& d : row.detailLines)
            out << d;
    }
    if (!sums.empty() || !sumLabels.empty()) {
        std::vector<std::pair<double, QString>> placed;
        for (const SumLabel& l : sumLabels)
            placed.emplace_back(l.left, cell(l.caption, l.width, Align::Left));
        const QStringList shown = totals();
        for (size_t s = 0; s < sums.size(); ++s)
            placed.emplace_back(sums[s].left, cell(shown[int(s)], sums[s].width, sums[s].align));
        std::sort(placed.begin(), placed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        out << line(placed);
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool BandedReport::exportText(const QString& path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text().toUtf8()) >= 0;
}

bool BandedReport::exportPdf(const QString& path) { return print::exportPdf(*this, path); }

} // namespace report
