#pragma once
// A report run once: its pages as the texts painted on them. The preview,
// the printer and the exports read these pages, so a report is laid out
// and numbered ("Página 3 de 7") a single time.
#include "platform/print/pages.h"
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPicture>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

class BandedReport;

struct PreparedItem {
    // Rule: a column's rule, its name as text; Fill: a row's background,
    // its colour ("#rrggbb") as text.
    enum class Kind { Text, Wrapped, Barcode, Image, Rule, Fill };
    bool isText() const { return kind == Kind::Text || kind == Kind::Wrapped; }
    int page = 0;  // from 0
    Kind kind = Kind::Text;
    // Tenths of a millimetre from the paper's top left corner: the box the
    // item was given, and the place its own text takes in it (as wide as
    // drawn, set by its alignment; a wrapped text or a barcode fills its box).
    QRect box;
    QRect textRect;
    QString text;
    QFont font;              // its pixel size in tenths of a millimetre
    Qt::Alignment align = Qt::AlignLeft;
    QImage image;            // of a picture
    QColor colour;           // of a text in colour (none: black)
};

struct Prepared {
    QSizeF paper;      // millimetres, in the report's orientation
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int pageCount = 0;
    std::vector<PreparedItem> items;  // page by page, in painting order
    // Each page as it was painted, in millimetres from the paper's top left
    // corner: what the preview, the printer and the PDF draw.
    std::vector<QPicture> pages;

    // Paints page `page` (from 0) on a painter working in millimetres from
    // the paper's corner.
    void paintPage(int page, QPainter& painter) const;
    // The pages `first`..`last` (from 1; 0 for either end: from the first,
    // to the last), their items renumbered.
    Prepared range(int first, int last) const;

    // One line per item: "page kind left top width height text", the page
    // counted from 1, the box in tenths of a millimetre; a text in colour
    // ends in its colour in brackets ("[#0000ff]").
    QString dump() const;
    // The pages on a grid of 10 characters to the inch and 6 lines to the
    // inch, each text at the column and line of its own top left corner,
    // written without accents; pages end in a form feed.
    QString gridText() const;
};

// Lays the report out and paints every page once, recording what it paints.
Prepared prepare(BandedReport& report);
// Any report that paints itself (a bill, a label sheet): its pages, and its
// texts when it is a banded report.
Prepared prepare(print::PageReport& report);

// Prepared pages as a report again, for the printer, the preview and
// print::exportPdf: the pages drawn as they were recorded.
class PreparedReport : public print::PageReport {
public:
    explicit PreparedReport(std::shared_ptr<const Prepared> prepared);
    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
    const Prepared& prepared() const { return *prepared_; }

private:
    std::shared_ptr<const Prepared> prepared_;
};

// The text without accents and with no character outside plain ASCII
// ("Município" gives "Municipio").
QString withoutAccents(const QString& text);

// Writes the prepared pages as `gridText` to a file, whole or not at all.
// False, with the reason naming the file in `error`, when it could not be
// written (an earlier file of that name is then left as it was).
bool exportGridText(const Prepared& prepared, const QString& path, QString* error = nullptr);

// The other writers of prepared pages. Each writes the whole file or none
// (an earlier file of the name stays as it was) and, when it could not,
// answers false with "Não foi possível gravar o arquivo <path>" in `error`.
//
// PDF: the pages as drawn.
bool exportPdf(const Prepared& prepared, const QString& path, QString* error = nullptr);
// HTML: one block per page, each text placed at its box in millimetres in
// its font; each picture written beside the page as a JPEG file named
// after it ("rel.htm" gives "rel_1.jpg", ...) and referred to by that name.
bool exportHtml(const Prepared& prepared, const QString& path, QString* error = nullptr);
// Spreadsheet (.xlsx): a row per line of text, a column per distinct left
// edge of the texts (to the millimetre), one sheet for all pages.
bool exportXlsx(const Prepared& prepared, const QString& path, QString* error = nullptr);
// The message of a failed write.
QString writeFailure(const QString& path);

} // namespace report
