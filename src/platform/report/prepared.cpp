/*
 * Turns a report into a Prepared, its pages recorded as pictures plus a list of the items on them,
 * and writes that as grid text, PDF, HTML or a spreadsheet. prepare gets the items in one of three
 * ways: a form notes its own texts, a banded report fills a list while it is recorded, and other
 * reports are replayed through PageReader. Item boxes are in tenths of a millimetre from the
 * paper's corner, and pages count from 0. The PDF is painted from the pictures, while the other
 * exports read the items. An export that fails returns false and fills the error string if one was
 * given.
 */
#include "platform/report/prepared.h"
#include "platform/os/files.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "platform/report/formpage.h"
#include <QDir>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <xlsxwriter.h>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace report {

namespace {

// Tenths of a millimetre.
QRect tenths(const QRectF& mm)
{
    // Edges are rounded, not the width, so boxes that share an edge still share it afterwards.
    // From 1.04 to 2.06 mm gives 10 to 21, a width of 11, though 1.02 mm alone would round to 10.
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
    case PreparedItem::Kind::Image:
        return "image";
    case PreparedItem::Kind::Rule:
        return "rule";
    case PreparedItem::Kind::Fill:
        return "fill";
    case PreparedItem::Kind::Text:
        break;
    }
    return "text";
}

// Reads the texts and pictures back from recorded pages, each where it
// stands on the paper: what the exports take of a report that paints
// itself (a form, a slip, a contract) without noting what it paints.
class PageReader final : public QPaintEngine {
public:
    // Claiming all features makes QPainter pass its calls on with the transform as state, instead
    // of emulating what an engine lacks.
    explicit PageReader(std::vector<PreparedItem>& into) : QPaintEngine(QPaintEngine::AllFeatures), into_(into) {}
    int page = 0;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only the transform and the pen colour matter to the items. Both stay in force until the
    // painter reports a change, so they are kept between drawing calls.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen().color();
    }
    void drawTextItem(const QPointF& p, const QTextItem& text) override
    {
        if (text.text().trimmed().isEmpty())
            return;
        // Millimetres from the paper's corner.
        const QRectF at = transform_.mapRect(QRectF(p.x(), p.y() - text.ascent(), text.width(), text.ascent() + text.descent()));
        PreparedItem item;
        item.page = page;
        item.box = tenths(at);
        item.textRect = item.box;
        item.text = text.text();
        item.font = text.font();
        // For an evenly scaled or rotated transform this is the scale factor. A 28 pixel font
        // under a scale of 0.1 is 2.8 mm high and is stored as 28 tenths. A font sized in points
        // reports a pixel size of -1, so its size is derived from the height of the box: 4.6 mm
        // gives 4 mm, stored as 40.
        const double scale = std::hypot(transform_.m12(), transform_.m22());
        const double em = item.font.pixelSize() > 0 ? item.font.pixelSize() * scale : at.height() / 1.15;
        item.font.setPixelSize(std::max(1, int(std::lround(em * 10))));
        // Black is not stored: the item's colour keeps its default, and the exports write a colour
        // only where it is valid.
        if (pen_.isValid() && pen_ != QColor(Qt::black))
            item.colour = pen_;
        into_.push_back(std::move(item));
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& part, Qt::ImageConversionFlags) override
    {
        picture(r, image.copy(part.toAlignedRect()));
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& part) override
    {
        picture(r, pixmap.copy(part.toAlignedRect()).toImage());
    }
    // Rules, boxes and fills are left to the drawn pages.
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

private:
    // Shared end of drawImage and drawPixmap, which have already cut out the part of the picture
    // in use. A null image adds no item, so the exports are not asked to save one.
    void picture(const QRectF& r, const QImage& image)
    {
        if (image.isNull())
            return;
        PreparedItem item;
        item.page = page;
        item.kind = PreparedItem::Kind::Image;
        item.box = tenths(transform_.mapRect(r));
        item.textRect = item.box;
        item.image = image;
        into_.push_back(std::move(item));
    }
    std::vector<PreparedItem>& into_;
    QTransform transform_;
    QColor pen_;
};

// A sheet of paper in millimetres that the reader reads.
class ReadPage final : public QPaintDevice {
public:
    ReadPage(std::vector<PreparedItem>& into, const QSizeF& paper) : reader_(into), paper_(paper) {}
    QPaintEngine* paintEngine() const override { return &reader_; }
    PageReader& reader() { return reader_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The resolution of the recorded pages, so that they replay unscaled.
        static const int dpi = QPicture().logicalDpiX();
        switch (metric) {
        case PdmWidth:
        case PdmWidthMM:
            return int(std::ceil(paper_.width()));
        case PdmHeight:
        case PdmHeightMM:
            return int(std::ceil(paper_.height()));
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects the pixel ratio here multiplied by its own fixed scale, unlike the plain
            // 1 above.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    mutable PageReader reader_;
    QSizeF paper_;
};

// The texts and pictures of recorded pages, page by page.
std::vector<PreparedItem> readPages(const std::vector<QPicture>& pages, const QSizeF& paper)
{
    std::vector<PreparedItem> items;
    ReadPage sheet(items, paper);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The reader stamps this number on each item it adds, so it must be set before the page is
        // replayed. The painter ends with each turn of the loop, which frees the device for the
        // next one.
        sheet.reader().page = int(i);
        QPainter painter(&sheet);
        print::drawRecordedPage(painter, pages[i]);
    }
    return items;
}

} // namespace

// The cast selects the overload for PageReport; without it this function would call itself without
// end.
Prepared prepare(BandedReport& report) { return prepare(static_cast<print::PageReport&>(report)); }

Prepared prepare(print::PageReport& report)
{
    // A form notes its texts as it paints them.
    if (auto* form = dynamic_cast<FormPages*>(&report))
        return prepare(*form);
    Prepared prepared;
    prepared.pageSize = report.pageSize;
    prepared.orientation = report.orientation;
    const QPageLayout layout(report.pageSize, report.orientation, QMarginsF());
    prepared.paper = layout.fullRect(QPageLayout::Millimeter).size();
    // One painting: each page recorded in millimetres from the paper's
    // corner, a banded report's texts noted as they are drawn.
    auto* banded = dynamic_cast<BandedReport*>(&report);
    std::vector<BandedReport::Painted> painted;
    // The former list is put back after recording, since painted dies with this call.
    std::vector<BandedReport::Painted>* before = banded ? banded->painted : nullptr;
    if (banded)
        banded->painted = &painted;
    {
        const print::RecordedPages recorded(report);
        prepared.pages = recorded.pictures();
        prepared.pageCount = recorded.pageCount();
    }
    if (banded)
        banded->painted = before;
    else
        // Any other report: its texts as the pages show them.
        prepared.items = readPages(prepared.pages, prepared.paper);

    // A banded report notes its boxes from inside the margins, so they are shifted by the margin
    // to count from the paper's corner. For other reports painted is empty, the loop below does
    // nothing, and the items from readPages stay as they are.
    const QPointF margin(report.margins.left(), report.margins.top());
    prepared.items.reserve(painted.size());
    for (BandedReport::Painted& p : painted) {
        PreparedItem item;
        item.page = p.page;
        switch (p.kind) {
        case BandedReport::PaintedKind::Barcode:
            item.kind = PreparedItem::Kind::Barcode;
            break;
        case BandedReport::PaintedKind::Wrapped:
            item.kind = PreparedItem::Kind::Wrapped;
            break;
        case BandedReport::PaintedKind::Image:
            item.kind = PreparedItem::Kind::Image;
            break;
        case BandedReport::PaintedKind::Rule:
            item.kind = PreparedItem::Kind::Rule;
            break;
        case BandedReport::PaintedKind::Fill:
            item.kind = PreparedItem::Kind::Fill;
            break;
        case BandedReport::PaintedKind::Text:
            break;
        }
        const QRectF box = p.box.translated(margin);
        item.box = tenths(box);
        QRectF own = box;
        // Only plain text is narrowed to its real width. A text 20 mm wide in a box 50 mm wide at
        // 10 mm starts at 40 when right-aligned, 25 when centred and 10 otherwise. Wrapped texts
        // and the other kinds keep the full box.
        if (item.kind == PreparedItem::Kind::Text && p.width < box.width()) {
            own.setWidth(p.width);
            if (p.align & Qt::AlignRight)
                own.moveRight(box.right());
            else if (p.align & Qt::AlignHCenter)
                own.moveLeft(box.left() + (box.width() - p.width) / 2);
        }
        item.textRect = tenths(own);
        item.text = std::move(p.text);
        item.font = p.font;
        item.align = p.align;
        item.image = std::move(p.image);
        item.colour = p.colour;
        prepared.items.push_back(std::move(item));
    }
    // Stable, so items of one page keep the order in which they were painted.
    std::stable_sort(prepared.items.begin(), prepared.items.end(),
                     [](const PreparedItem& a, const PreparedItem& b) { return a.page < b.page; });
    return prepared;
}

void Prepared::paintPage(int page, QPainter& painter) const
{
    if (page < 0 || page >= int(pages.size()))
        return;
    print::drawRecordedPage(painter, pages[size_t(page)]);
}

// Copies the pages first to last, counted from 1 with both ends included; a last of 0 or less
// means up to the end. range(2, 3) of five pages gives from 1 and to 3, so two pages, and an item
// on page index 2 moves to 1. A first past the end gives a Prepared with no pages.
Prepared Prepared::range(int first, int last) const
{
    const int from = std::max(1, first) - 1;
    const int to = last <= 0 ? pageCount : std::min(last, pageCount);
    Prepared part;
    part.paper = paper;
    part.pageSize = pageSize;
    part.orientation = orientation;
    part.pageCount = std::max(0, to - from);
    for (int p = from; p < to; ++p)
        part.pages.push_back(pages[size_t(p)]);
    for (const PreparedItem& i : items)
        if (i.page >= from && i.page < to) {
            part.items.push_back(i);
            part.items.back().page -= from;
        }
    return part;
}

// The parameter is already moved from when the body runs, so the body reads the member. The
// pointer must not be null.
PreparedReport::PreparedReport(std::shared_ptr<const Prepared> prepared) : prepared_(std::move(prepared))
{
    pageSize = prepared_->pageSize;
    orientation = prepared_->orientation;
}

int PreparedReport::pageCount() const { return prepared_->pageCount; }

void PreparedReport::paintPage(int page, QPainter& painter, const QRectF&) { prepared_->paintPage(page, painter); }

// One line per item: page from 1, kind, box, text, and the colour if valid. Line breaks in a text
// are written as a backslash and n to keep it so. The text is the last argument put in, so a %1
// inside it is not taken for a placeholder.
QString Prepared::dump() const
{
    QString out;
    for (const PreparedItem& i : items)
        out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(i.page + 1)
                   .arg(QLatin1String(kindName(i.kind)))
                   .arg(i.box.left())
                   .arg(i.box.top())
                   .arg(i.box.width())
                   .arg(i.box.height())
                   .arg(QString(i.text).replace(QLatin1Char('\n'), QLatin1String("\\n")))
               + (i.colour.isValid() ? QStringLiteral(" [%1]\n").arg(i.colour.name()) : QStringLiteral("\n"));
    return out;
}

QString withoutAccents(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Compatibility decomposition splits an accented letter into its base and a mark, and the mark
    // is then skipped: ç leaves c. A ligature such as fi becomes two letters, so the result can be
    // longer than the input. Printable characters without a substitute turn into a question mark;
    // control characters other than line break and tab vanish.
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
    // Positions are rounded to the nearest cell: a text with left 254 and top 423 lands in column
    // 10 of row 10, both counted from 0. The map keeps the rows in order, which the line counter
    // below relies on.
    constexpr double kRow = 254.0 / 6.0;
    QString out;
    for (int page = 0; page < pageCount; ++page) {
        std::map<int, std::vector<const PreparedItem*>> lines;
        for (const PreparedItem& i : items)
            if (i.page == page && i.isText())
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
                // Spaces fill the gap up to the text's column. When earlier text already reaches
                // that far, a single space parts the two and the later one moves right, so nothing
                // is overwritten.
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
        // Each page ends in a form feed, also one without any text.
        out += QLatin1Char('\f');
    }
    return out;
}

QString writeFailure(const QString& path) { return QStringLiteral("Não foi possível gravar o arquivo %1").arg(path); }

namespace {

// Returns false in every case, so callers can end with "ok || failed(...)" or return it directly.
bool failed(const QString& path, QString* error)
{
    if (error)
        *error = writeFailure(path);
    return false;
}

} // namespace

bool exportGridText(const Prepared& prepared, const QString& path, QString* error)
{
    // withoutAccents has reduced the texts to ASCII, so the conversion to Latin-1 loses nothing.
    const bool ok = !path.trimmed().isEmpty() && os::writeBytes(path, prepared.gridText().toLatin1());
    return ok || failed(path, error);
}

bool exportPdf(const Prepared& prepared, const QString& path, QString* error)
{
    PreparedReport pages(std::make_shared<const Prepared>(prepared));
    return print::exportPdf(pages, path) || failed(path, error);
}

namespace {

// Escaping comes first; the other way round the inserted br tags would be escaped too.
QString htmlEscaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")); }

} // namespace

bool exportHtml(const Prepared& prepared, const QString& path, QString* error)
{
    if (path.trimmed().isEmpty())
        return failed(path, error);
    const QFileInfo target(path);
    QStringList pictures;  // written so far, removed again on failure
    auto undo = [&] {
        for (const QString& p : pictures)
            QFile::remove(p);
        return failed(path, error);
    };
    auto mm = [](int tenths) { return QString::number(tenths / 10.0, 'f', 1) + QLatin1String("mm"); };
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>\n"
                                  ".page{position:relative;margin:0 auto 8mm auto;background:#fff;border:1px solid #999;overflow:hidden}\n"
                                  ".page div,.page img{position:absolute;white-space:pre;line-height:1}\n"
                                  ".page div.wrapped{white-space:pre-wrap}\n"
                                  "</style></head><body>\n");
    for (int page = 0; page < prepared.pageCount; ++page) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                    .arg(mm(int(std::lround(prepared.paper.width() * 10))), mm(int(std::lround(prepared.paper.height() * 10))));
        for (const PreparedItem& i : prepared.items) {
            if (i.page != page || !(i.isText() || i.kind == PreparedItem::Kind::Image))
                continue;
            if (i.kind == PreparedItem::Kind::Image) {
                const QString name = QStringLiteral("%1_%2.jpg").arg(target.completeBaseName()).arg(pictures.size() + 1);
                const QString file = target.dir().filePath(name);
                if (!i.image.save(file, "JPEG", 100))
                    return undo();
                pictures << file;
                html += QStringLiteral("<img src=\"%1\" style=\"left:%2;top:%3;width:%4;height:%5\">\n")
                            .arg(name, mm(i.box.left()), mm(i.box.top()), mm(i.box.width()), mm(i.box.height()));
                continue;
            }
            // A plain text stands at its narrowed rectangle, already aligned, so the block needs
            // no alignment of its own. A wrapped one needs the width of its whole box to break its
            // lines in.
            const QRect r = i.kind == PreparedItem::Kind::Text ? i.textRect : i.box;
            // The font's pixel size counts tenths of a millimetre, so 28 is written as 2.80mm;
            // without one 3 mm is used.
            const double pixels = i.font.pixelSize() > 0 ? i.font.pixelSize() / 10.0 : 3.0;
            // All nine values go in through one arg call, which replaces them in a single pass, so
            // a %2 within the report's text is left alone.
            html += QStringLiteral("<div%1 style=\"left:%2;top:%3;width:%4;font:%5 %6mm '%7'%8\">%9</div>\n")
                        .arg(i.kind == PreparedItem::Kind::Wrapped ? QStringLiteral(" class=\"wrapped\"") : QString(), mm(r.left()),
                             mm(r.top()), mm(std::max(r.width(), 1)), i.font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
                             QString::number(pixels, 'f', 2), i.font.family(),
                             i.colour.isValid() ? QStringLiteral(";color:") + i.colour.name() : QString(), htmlEscaped(i.text));
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    if (!os::writeBytes(path, html.toUtf8()))
        return undo();
    return true;
}

// Builds the sheet in two passes, first the column edges, then the cells. Gaps between lines are
// not kept: rows follow each other without a break from page to page. The workbook is written to a
// .part file and takes the target's name only once it is complete.
bool exportXlsx(const Prepared& prepared, const QString& path, QString* error)
{
    if (path.trimmed().isEmpty())
        return failed(path, error);
    // Columns: the distinct left edges of the texts, to the millimetre.
    std::vector<int> lefts;
    // Whole division cuts to the millimetre: lefts 123 and 129 share column edge 12, while 130
    // starts edge 13.
    for (const PreparedItem& i : prepared.items)
        if (i.isText())
            lefts.push_back(i.textRect.left() / 10);
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    // Rows: the lines of each page, a line per distinct top (to the millimetre).
    std::map<std::pair<int, int>, std::map<int, QString>> lines;
    for (const PreparedItem& i : prepared.items) {
        if (!i.isText())
            continue;
        // The edge is certain to be found, as every text added its own above. With edges 12 and
        // 45, a text at left 457 goes to column 1.
        const int column = int(std::lower_bound(lefts.begin(), lefts.end(), i.textRect.left() / 10) - lefts.begin());
        QString& cell = lines[{i.page, i.textRect.top() / 10}][column];
        // Texts that fall into the same cell are joined by a space in item order.
        cell += (cell.isEmpty() ? QString() : QStringLiteral(" ")) + i.text;
    }
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    lxw_workbook* book = workbook_new(QFile::encodeName(part).constData());
    if (!book)
        return failed(path, error);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // Without a sheet ok is false from the start, so the write below is never reached with a null
    // pointer.
    bool ok = sheet != nullptr;
    lxw_row_t row = 0;
    for (const auto& [line, cells] : lines) {
        for (const auto& [column, text] : cells)
            ok = ok && worksheet_write_string(sheet, row, lxw_col_t(column), text.toUtf8().constData(), nullptr) == LXW_NO_ERROR;
        ++row;
    }
    // Closing must come first in this expression: it writes the file and frees the workbook, and
    // has to happen even after a failed cell.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (ok) {
        // QFile::rename does not replace an existing file, so the old one has to go first.
        QFile::remove(path);
        ok = QFile::rename(part, path);
    }
    if (!ok) {
        QFile::remove(part);
        return failed(path, error);
    }
    return true;
}

} // namespace report
