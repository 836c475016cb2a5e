#pragma once
// A report run once: its pages as the texts painted on them. The preview,
// the printer and the exports read these pages, so a report is laid out
// and numbered ("Página 3 de 7") a single time.
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

class BandedReport;

struct PreparedItem {
    enum class Kind { Text, Wrapped, Barcode };
    int page = 0;  // from 0
    Kind kind = Kind::Text;
    // Tenths of a millimetre from the paper's top left corner: the box the
    // item was given, and the place its own text takes in it (as wide as
    // drawn, set by its alignment; a wrapped text or a barcode fills its box).
    QRect box;
    QRect textRect;
    QString text;
};

struct Prepared {
    QSizeF paper;      // millimetres, in the report's orientation
    int pageCount = 0;
    std::vector<PreparedItem> items;  // page by page, in painting order

    // One line per item: "page kind left top width height text", the page
    // counted from 1, the box in tenths of a millimetre.
    QString dump() const;
    // The pages on a grid of 10 characters to the inch and 6 lines to the
    // inch, each text at the column and line of its own top left corner,
    // written without accents; pages end in a form feed.
    QString gridText() const;
};

// Lays the report out and paints every page once, recording what it paints.
Prepared prepare(BandedReport& report);

// The text without accents and with no character outside plain ASCII
// ("Município" gives "Municipio").
QString withoutAccents(const QString& text);

// Writes the prepared pages as `gridText` to a file, whole or not at all.
// False, with the reason naming the file in `error`, when it could not be
// written (an earlier file of that name is then left as it was).
bool exportGridText(const Prepared& prepared, const QString& path, QString* error = nullptr);

} // namespace report
