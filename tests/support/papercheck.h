#pragma once
// What a printed page carries, read back from its PDF as a person would
// read the paper: its words where pdftotext finds them (millimetres from the
// sheet's corner), and its first page rasterised by pdftoppm, to be laid
// over the preview's own picture of the page at the same resolution.
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace testing_support {

struct PdfWord {
    int page = 0;  // from 1
    QString text;
    QRectF box;  // millimetres from the sheet's top left corner
};

// Every word of a PDF with its box (empty when pdftotext reads nothing).
inline std::vector<PdfWord> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<PdfWord> words;
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return words;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    constexpr double mm = 25.4 / 72.0;
    int page = 0;
    for (auto it = tag.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"));
        words.push_back({page, text,
                         QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm))});
    }
    return words;
}

// The words of a page joined by blanks, in their order.
inline QString pdfPageText(const std::vector<PdfWord>& words, int page = 1)
{
    QStringList texts;
    for (const PdfWord& w : words)
        if (w.page == page)
            texts << w.text;
    return texts.join(QLatin1Char(' '));
}

// The first word of `page` that reads `text` (null when none).
inline const PdfWord* pdfWord(const std::vector<PdfWord>& words, const QString& text, int page = 1)
{
    for (const PdfWord& w : words)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}
// A word is pointed to inside the list: a list that ends with the call is refused.
const PdfWord* pdfWord(std::vector<PdfWord>&&, const QString&, int = 1) = delete;

// The word of `page` reading `text` nearest to a place (left and top in
// millimetres): null when the page has no such word.
inline const PdfWord* nearestPdfWord(const std::vector<PdfWord>& words, const QString& text, double left, double top, int page = 1)
{
    const PdfWord* best = nullptr;
    auto distance = [&](const PdfWord& w) { return std::hypot(w.box.left() - left, w.box.top() - top); };
    for (const PdfWord& w : words)
        if (w.page == page && w.text == text && (!best || distance(w) < distance(*best)))
            best = &w;
    return best;
}
const PdfWord* nearestPdfWord(std::vector<PdfWord>&&, const QString&, double, double, int = 1) = delete;

// Page `page` (from 1) of a PDF as pdftoppm draws it at `dpi`, in grey.
inline QImage pdfRaster(const QString& pdf, int dpi, int page = 1)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                                         QStringLiteral("-gray"), QStringLiteral("-png"), pdf, prefix});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Page `page` (from 1) as a preview window shows it, drawn at `dpi` in
// grey: the preview's own page, taken from its view. `paper` is the sheet
// in millimetres; null when the preview shows no such page.
inline QImage previewRaster(QPrintPreviewWidget* preview, const QSizeF& paper, int dpi, int page = 1)
{
    auto* view = preview ? preview->findChild<QGraphicsView*>() : nullptr;
    if (!view || !view->scene())
        return {};
    // The pages: the scene's top items, from the top down and left to right.
    QList<QGraphicsItem*> pages;
    for (QGraphicsItem* item : view->scene()->items())
        if (!item->parentItem())
            pages << item;
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->scenePos().y() != b->scenePos().y() ? a->scenePos().y() < b->scenePos().y() : a->scenePos().x() < b->scenePos().x();
    });
    if (page < 1 || page > pages.size())
        return {};
    QGraphicsItem* item = pages.at(page - 1);
    // A page draws its sheet at its origin, with a shadow around it a
    // twenty-fifth of the sheet's longer side wide.
    const QRectF bounds = item->boundingRect();
    const double border = std::max(bounds.width(), bounds.height()) / 27.0;
    const QRectF sheet = item->mapRectToScene(bounds.adjusted(border, border, -border, -border));
    QImage image(int(std::lround(paper.width() / 25.4 * dpi)), int(std::lround(paper.height() / 25.4 * dpi)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    view->scene()->render(&painter, QRectF(image.rect()), sheet, Qt::IgnoreAspectRatio);
    painter.end();
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// How much ink a picture holds: its dark pixels over all of them.
inline double inkShare(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            dark += line[x] < 128 ? 1 : 0;
    }
    return grey.isNull() ? 0 : double(dark) / (double(grey.width()) * grey.height());
}

// The share of the page where two pictures of it at the same resolution
// differ: each cut into squares of `cell` pixels, a square differs when its
// mean grey differs by more than `tolerance` (out of 255). The edges of the
// letters, which each renderer smooths its own way, average out in a
// square; a text misplaced by a millimetre or a page drawn at another scale
// does not. 1 when the sizes differ by more than a pixel.
inline double rasterDifference(const QImage& a, const QImage& b, int cell = 8, int tolerance = 48)
{
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    if (x.isNull() || y.isNull() || std::abs(x.width() - y.width()) > 1 || std::abs(x.height() - y.height()) > 1)
        return 1;
    const int w = std::min(x.width(), y.width()), h = std::min(x.height(), y.height());
    int cells = 0, differing = 0;
    for (int top = 0; top + cell <= h; top += cell)
        for (int left = 0; left + cell <= w; left += cell) {
            int sumX = 0, sumY = 0;
            for (int r = top; r < top + cell; ++r) {
                const uchar* lx = x.constScanLine(r);
                const uchar* ly = y.constScanLine(r);
                for (int c = left; c < left + cell; ++c) {
                    sumX += lx[c];
                    sumY += ly[c];
                }
            }
            ++cells;
            differing += std::abs(sumX - sumY) > tolerance * cell * cell ? 1 : 0;
        }
    return cells ? double(differing) / cells : 1;
}

} // namespace testing_support
