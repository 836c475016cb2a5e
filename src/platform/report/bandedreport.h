#pragma once
// The banded report engine: a header (titles, picture, the date and the
// operator), a row of column captions, one detail line per row with an
// optional long-text band under it, a totals band at the end and a page
// footer. Columns take their value from a field of the rows or from a
// formula over the current row; numbers carry the "#,##0.00" marker. The
// report paints its pages for the preview and the printer and exports
// itself to PDF and to plain text.
#include "platform/print/pages.h"
#include <QDateTime>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QTransform>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QRectF;
class QWidget;

namespace db {
class Query;
enum class FieldKind;
}

namespace report {

enum class Align { Left, Center, Right };

// How a value is shown: as it stands, as a number with thousands points
// and the report's decimals ("#,##0.00"), a date shortened to dd/mm/yy, a
// time of day kept to "hh:mm".
enum class Format { Text, Number, ShortDate, TimeOfDay };

using Formula = std::function<QString(const db::Query&)>;

// The writers of the report masks: a number ("#,##0.00" writes 1234.5 as
// "1.234,50") and a moment ("dd/mm/yy"). The engine has none of its own;
// whoever builds a report hands it the program's (a mask without its writer
// leaves the value as it stands).
struct MaskFormatter {
    std::function<QString(const QString& mask, double value)> number;
    std::function<QString(const QString& mask, const QDateTime& moment)> date;
};
// Whether a mask writes a moment (it holds d, m, y, h, n or s outside quotes).
bool isDateMask(const QString& mask);

// A formula written as the report designers write it: field names (any
// case), numbers, + - * / and parentheses, the comparisons = <> < > <= >=
// and if(condition, value when it holds, value otherwise). A field that
// reads as no number counts 0, and so does a division by 0. A text that
// does not parse gives an empty formula, with the reason in `error`.
Formula expression(const QString& text, QString* error = nullptr);

struct Column {
    QString caption;
    QString field;       // field of the rows, or
    Formula formula;     // a value computed from the current row
    double left = 0;     // millimetres from the printable area's left edge
    double width = 20;   // millimetres
    Align align = Align::Left;
    Format format = Format::Text;
    bool multiLine = false;  // wraps inside its width; else cut to it
    bool autoSize = false;   // the value takes the room its text needs (printed past its width)
    double fontSize = 0;     // points; 0 is the report's own size
    bool fixedPitch = false; // a text laid out in columns of spaces: every character as wide
    bool italic = false;     // the values in italics
    QColor colour;           // of the values; none: black
    // In a report of bands (bandHeight above 0): the value's top inside
    // the row's band and the left edge of its caption, printed beside it
    // in the band rather than over the rows.
    double top = 0;
    double captionLeft = 0;
    // An empty box to be written in by hand: no value is read for it.
    bool box = false;
    // A report mask ("#,##0.00", "dd/mm/yy"), written by the report's
    // mask formatter; it takes the place of `format`.
    QString mask;
    // When named, a vertical rule runs at the column's left edge, through
    // the captions and down each row (the name is what the page records).
    QString ruleBefore;
};

// A total printed under the rows: the sum of a field or formula over every
// row, placed at its own left edge and width.
struct Sum {
    QString field;
    Formula formula;
    double left = 0;
    double width = 25;
    Align align = Align::Right;
    double top = 0;       // millimetres under the totals band's first line
    bool plain = false;   // the total as its number stands, without the report's mask
};

// A free caption of the totals band.
struct SumLabel {
    QString caption;
    double left = 0;
    double width = 30;
    double top = 0;
};

// Maps the faces reports are designed in ("Arial", "MS Sans Serif",
// "MS Serif", "Times New Roman", "Courier New") to the metric-compatible
// Liberation faces where installed, to DejaVu otherwise; done once, by the
// first report made.
void mapDesignFonts();

// Millimetres in one report unit of 1/96 inch (the unit label sheets are
// laid out in; see Band::scale).
constexpr double kPixel = 25.4 / 96.0;

// The bars of a Code 39 symbol without check character, start and stop
// included, as modules from left to right: '1' a dark module, '0' a light
// one (through libzint). Empty when the text cannot be encoded.
QString code39Modules(const QString& text);
// The modules of digits in interleaved 2 of 5 (no check digit); empty for
// anything but digits.
QString interleaved2of5Modules(const QString& digits);

// A drawing of a free band (a chart): painted by its owner into the
// field's box on the page's own painter, so that it prints at the
// printer's resolution, and listed in the text dump by its lines (its
// series and their points).
struct BandDrawing {
    // The box is in the painter's units at the time of the call.
    std::function<void(QPainter& painter, const QRectF& box)> paint;
    QStringList dump;
};

// A field of a free band: a fixed text, or a value of the current row.
// Places are millimetres inside the band (times the band's scale).
struct BandField {
    QString name;        // how a hook finds it
    QString text;        // a fixed text, or
    QString field;       // the row's field, or
    Formula formula;     // a value computed from the row
    double left = 0;
    double top = 0;
    double width = 30;
    Align align = Align::Left;
    Format format = Format::Text;
    bool bold = false;
    bool visible = true;
    bool rule = false;   // a dotted line across its width in place of a text
                         // (down its height when it has no width)
    double height = 0;   // 0: one text line
    double fontSize = 0; // points; 0 is the report's own size
    bool wrap = false;   // word-wrapped inside its box
    bool autoSize = false;  // as wide as its text
    bool turned = false;    // printed upside down (turned by 180 degrees)
    // The text drawn as a Code 39 barcode filling the box, without check
    // character and without text under the bars, 1 mm clear left and right.
    bool barcode = false;
    // A report mask, as for a column.
    QString mask;
    // The text's colour; none: black.
    QColor colour;
    // A drawing filling the box in place of a text (its height is the
    // field's `height`).
    std::shared_ptr<const BandDrawing> drawing;
};

struct Band;
// Runs each time the band prints, in print order, with the current row
// (none for bands that print outside the rows). It may hide, move and
// retitle fields and set the band's height; what it changes stays for the
// next print of the band.
using BandHook = std::function<void(Band& band, const db::Query* row)>;

// A band of free fields: the child band under the page header, the detail
// band laid out field by field, the summary band and its child.
struct Band {
    double height = 0;   // millimetres (times scale); 0 leaves the band out
    // Millimetres in one unit of the band's height and of its fields'
    // places (kPixel for a band laid out in 1/96 inch).
    double scale = 1.0;
    // Inner margins of the band, millimetres: its fields move by them.
    double innerLeft = 0;
    double innerTop = 0;
    bool enabled = true;
    // Painted under the band's fields across the printable width; none:
    // the paper shows through.
    QColor background;
    std::vector<BandField> fields;
    BandHook beforePrint;
    BandHook afterPrint;
    // The field of that name (none: nullptr).
    BandField* field(const QString& name);
};

// Master-detail groups: each master row opens a group with its caption and
// key, its detail rows under it and its subtotal closing it.
struct Groups {
    QString caption;        // printed before the key ("Forma")
    QString keyField;       // of the master rows
    double keyLeft = 27;    // where the key prints in the heading
    QString subtotalField;  // of the master rows, or
    Formula blockSum;       // summed over the group's detail rows
    double subtotalLeft = 0;
    double subtotalWidth = 25;
    // Each group after the first starts a new page.
    bool pageBreak = false;
    // The page ends after each group's footer (the next group starts a new
    // page), and a group without detail rows prints its heading alone.
    bool pageAfterFooter = false;
    bool footerOnlyWithRows = false;
    // A group without subtotal field or block sum prints no footer.
    // Printed after each group's rows (and its subtotal), its hook seeing
    // the master row: the group's own totals and captions.
    Band footer;
};

// A level of rows under each row of the level above (the report's own rows
// for the first): `open` puts `rows` on the details of the parent row, and
// the level prints its header band, a detail band per row (each followed
// by the next level's rows) and its footer band; a parent without details
// prints none of them. The bands' hooks see the level's row (the header and
// footer: the parent's).
struct SubDetail {
    db::Query* rows = nullptr;
    std::function<void(const db::Query& parent, db::Query& rows)> open;
    Band header;
    Band detail;
    Band footer;
};

class BandedReport : public print::PageReport {
public:
    BandedReport();

    QString title;
    QString subtitle;
    QString thirdTitle;      // its line is left out when empty
    // The page header's height in millimetres, the column captions at its
    // foot included; 0: as high as its titles need.
    double headerHeightMm = 0;
    QImage picture;
    QString version;         // footer: the program's version
    QString operatorName;    // header: who printed it
    QDateTime printedAt;
    // Items of the page header placed by the report itself, drawn in place
    // of the date and operator at the right: a fixed text, or the page's
    // number, the date ("dd/mm/yyyy") or the time ("hh:mm:ss") of printing.
    enum class HeaderValue { Text, PageNumber, Date, Time };
    struct HeaderItem {
        QString text;
        HeaderValue value = HeaderValue::Text;
        double left = 0;   // millimetres from the printable area's top left
        double top = 0;
        double width = 30;
        double height = 4.2;
        Align align = Align::Left;
    };
    std::vector<HeaderItem> headerItems;
    int decimals = 2;
    MaskFormatter masks;
    // Rows on alternate backgrounds: white and `stripe`, starting from
    // `*stripeState` (true: the stripe) and leaving it where the last row
    // left it, so that a template's next print goes on from there. No
    // state: every row on white.
    QColor stripe = QColor(0xFF, 0xFF, 0xDF);
    bool* stripeState = nullptr;

    std::vector<Column> columns;
    // Above 0: every row is a band of this height (millimetres) holding its
    // captions and values where each column places them.
    double bandHeight = 0;
    // When named, a solid line closes each row band one report unit
    // (kPixel) above its bottom, in place of the rule under it (the name is
    // what the page records).
    QString bandBottomRule;
    // The long text of each row, printed under its line (rich text is
    // printed as its plain text).
    QString detailField;
    bool detailRich = false;
    Formula detailFormula;   // in place of the field: the long text computed from the row
    std::vector<Sum> sums;
    std::vector<SumLabel> sumLabels;

    // A band printed under the page header on every page (its hook runs
    // once per page, on the band as the rows printed so far left it), the detail band that replaces the
    // columns when it has fields (its hook runs for each row), and the
    // summary band with its child, printed once after the totals.
    Band pageChild;
    Band detailBand;
    Band summary;
    Band summaryChild;
    // Printed after each detail row (the gap between two rows of a sheet):
    // space even without fields, left out where it would not fit above a
    // page's foot. `addLine(betweenRows)` prints it between given bands.
    Band betweenRows;

    // A sheet (labels): no page header, captions, totals or footer; the rows
    // start at the top of the printable area, and `bottomBand` millimetres
    // stay free at the foot of each page.
    bool sheet = false;
    double bottomBand = 0;

    // Reads every row of the query from its first, and leaves it on its
    // first row again.
    void load(db::Query& rows);
    // Master-detail: for each master row (from its first) `openDetail`
    // puts `detail` on that row's details, which print under the group's
    // caption and key; the master's subtotal field closes the group. Sums
    // run over the detail rows.
    Groups groups;
    // Up to three levels of sub-details (more are left out): the report's
    // rows as `load` prints them, each followed by its sub-details.
    std::vector<SubDetail> subDetails;
    static constexpr size_t kSubDetailLevels = 3;
    void loadGroups(db::Query& master, db::Query& detail, const std::function<void(db::Query& master)>& openDetail);
    // One row given as texts, one per column, with its long text.
    void addRow(const QStringList& cells, const QString& detail = {}, const std::vector<double>& sumValues = {});
    void clearRows();
    int rowCount() const { return int(rows_.size()); }

    // Rows given band by band, without a query: `beginLines` empties the
    // report, each `addLine` prints the band (its hook sees no row) as the
    // next row, `addGroupHeading` prints a group's caption and key as
    // `loadGroups` does, and `endLines` adds the summary bands.
    void beginLines();
    void addLine(Band& band, bool newPage = false);
    void addGroupHeading(const QString& caption, const QString& key, bool newPage = false);
    void endLines();

    // The shown text of a value in a format.
    QString formatted(const QString& value, Format format) const;
    // The shown text of a value through a mask (the value unchanged when
    // the mask is empty or has no writer; an empty value stays empty).
    QString masked(const QString& value, const QString& mask) const;
    static QString formatNumber(double value, int decimals);
    // The totals as shown, one per sum.
    QStringList totals() const;

    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

    // What a painting put on its pages, for the checks that every text fits
    // its box and every box its page: places in millimetres inside the
    // printable area; `width` is the text's own width as drawn (a barcode's:
    // its box's, 0 when its text cannot be encoded).
    // Rule: a column's rule (text: its name); Fill: a row's background
    // (text: its colour, "#rrggbb").
    enum class PaintedKind { Text, Wrapped, Barcode, Image, Rule, Fill };
    struct Painted {
        int page = 0;
        PaintedKind kind = PaintedKind::Text;
        QRectF box;
        QString text;
        double width = 0;
        Qt::Alignment align = Qt::AlignLeft;  // of the text inside its box
        QFont font;    // of a text, its pixel size in tenths of a millimetre
        QImage image;  // of a picture
        QColor colour; // of a text drawn in colour (none: black)
    };
    // When set, each painting adds its texts and barcodes here.
    std::vector<Painted>* painted = nullptr;

    // The report as plain text: the titles, a line of captions, one line
    // per row with its long text under it, and the totals.
    QString text() const;
    bool exportText(const QString& path) const;
    bool exportPdf(const QString& path);

private:
    struct Row {
        QStringList cells;
        QStringList detailLines;
        int lines = 1;  // height in text lines of the column values
        int band = -1;  // a printed band (index into bands_) in place of cells
        int child = -1; // the page child as it stood when the row printed (index into childStates_)
        bool newPage = false;  // starts a page
        bool gap = false;      // the between-rows band
        int shade = -1;        // striped: 0 white, 1 the stripe; -1 not striped
    };
    // A band as it printed: the places of its visible fields, shared by
    // every print of the band that left them alike (their texts left out
    // there), and their texts, one per field from `firstText` on in the
    // list of texts kept with the band.
    using Layout = std::vector<BandField>;
    struct PrintedBand {
        double height = 0;
        QColor background;
        std::shared_ptr<const Layout> fields;
        size_t firstText = 0;
    };
    // Prints the band into `out`, its texts added to `texts`; false when it
    // prints nothing (left out, or no height).
    bool printBand(Band& band, const db::Query* row, PrintedBand& out, std::vector<QString>& texts);
    void addBandRow(Band& band, const db::Query* row, bool newPage = false);
    // A band made here (a group's heading or subtotal) as the next row.
    void addMadeBand(double height, const std::vector<BandField>& fields, bool newPage = false);
    void addHeading(const QString& caption, const QString& key, bool newPage);
    // `across` narrows the places and widths of the fields (a sheet laid
    // out wider than the page).
    void paintBand(QPainter& painter, const PrintedBand& band, const std::vector<QString>& texts, double top,
                   double across = 1.0) const;
    void drawItem(QPainter& painter, const QRectF& box, int flags, const QString& text) const;
    // The width of a text in the painter's font, measured once a page for
    // each text and font.
    int measured(QPainter& painter, const QString& text) const;
    mutable std::vector<std::pair<QFont, QHash<QString, int>>> widths_;
    mutable int paintingPage_ = 0;
    mutable QTransform paintingBase_;  // from the painter to the page, in tenths of a millimetre
    QStringList bandText(const PrintedBand& band, const std::vector<QString>& texts) const;
    void appendRow(db::Query& rows);
    // The place of a field among the columns of `rows`, looked up once for
    // each field of a band, column or sum while the rows stay the same.
    struct Binding {
        const db::Query* rows = nullptr;
        // Each slot's field name, its column and that column's name as the
        // rows had it: the names held here keep their texts, so the same
        // texts in the same places are the same names, found by address.
        struct Place {
            QString name;
            int at = -1;
            QString column;
        };
        std::vector<Place> places;
        // The value each field of a band read last and its shown text: a
        // value read again (a column repeating itself down the rows)
        // shares that text instead of being written anew.
        // A number read from a column of numbers is kept as the number.
        struct Shown {
            QString value;
            QString text;
            Format format = Format::Text;
            QString mask;
            int decimals = -1;
            bool numeric = false;
            bool null = false;
            double number = 0;
            // The stored value the text was made of, when it was read
            // from a column (not computed by a formula).
            bool read = false;
            db::FieldKind kind{};
            QByteArray raw;
        };
        std::vector<Shown> shown;
    };
    // The column of `field` in `rows`, found once per slot (-1: none).
    int placeAt(Binding& binding, size_t slot, const db::Query& rows, const QString& field);
    QString valueAt(Binding& binding, size_t slot, const db::Query& rows, const QString& field, const Formula& formula);
    // The number of a field or formula on the current row, as its text reads.
    double numberAt(Binding& binding, size_t slot, const db::Query& rows, const QString& field, const Formula& formula);
    // The printed text of a field of numbers shown as a number (`format` or
    // a number mask), written straight from its number; false for any
    // other field, whose text is made from its value as it stands.
    bool printedNumber(const db::Query& rows, int at, Format format, const QString& mask, QString& text) const;
    bool printsAsNumber(db::FieldKind kind, Format format, const QString& mask) const;
    // addRow, the cells marked in `printed` already as they print.
    void addCells(const QStringList& cells, const std::vector<bool>& printed, const QString& detail,
                  const std::vector<double>& sumValues);
    Binding columnBinding_;
    Binding sumBinding_;
    Binding detailBinding_;
    std::vector<std::pair<const Band*, Binding>> bandBindings_;
    // The places each band printed last, for the next print to share.
    std::vector<std::pair<const Band*, std::shared_ptr<const Layout>>> lastLayouts_;
    void loadSubDetails(size_t level, const db::Query& parent);
    struct Placed {
        int row;
        double top;
    };
    void layOut() const;
    QRectF area() const;
    double headerHeight() const;
    QStringList wrap(const QString& text, double width) const;

    std::vector<Row> rows_;
    std::vector<PrintedBand> bands_;
    std::vector<QString> bandTexts_;
    // The page child as rows found it: a row shares the state before it
    // when no row changed the child in between.
    std::vector<Band> childStates_;
    mutable std::vector<PrintedBand> pageChildren_;  // per page
    mutable std::vector<QString> pageChildTexts_;
    int summaryFrom_ = -1;                  // first row of the summary bands
    mutable int totalsPage_ = 0;
    void addSummary();
    // The height the totals band takes beyond its first line.
    double totalsExtra() const;
    std::vector<double> sumTotals_;
    mutable bool laidOut_ = false;
    mutable std::vector<std::vector<Placed>> pages_;
    mutable double totalsTop_ = 0;  // on the last page
};

// Some pages of a report (first and last counted from 1; 0 for either
// end: from the first, to the last).
class PageRange : public print::PageReport {
public:
    PageRange(print::PageReport& report, int first, int last);
    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

private:
    print::PageReport& report_;
    int first_;
    int last_;
};

// Shows the report in the preview; then, when `printAlways` or when the
// program's printer was changed while the preview was shown, builds the
// report again and prints its pages `first`..`last` on the printer now
// chosen. True when it printed.
bool previewThenPrint(QWidget* origin, const std::function<std::shared_ptr<BandedReport>()>& build, bool printAlways,
                      int first = 0, int last = 0);

} // namespace report
