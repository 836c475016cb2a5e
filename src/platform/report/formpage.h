#pragma once
// Pages of a pre-printed form: every value stands where the workstation's
// layout row puts it, in layout pixels (96 to the inch, 3.77955 to the
// millimetre) from the corner of the band that holds it, one text line
// high. The caller builds each sheet itself (its bands, their fields and
// texts) and adds it to the page list; the bands kept at the foot of the
// page stand there, the last one lowest. A field marked opaque covers
// what lies beneath it (a void mark "XXXXXXXXXXXX" over a total).
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include <QFont>
#include <QString>
#include <vector>

namespace report {

// Layout pixels in one millimetre.
constexpr double kFormPixelsPerMm = 3.77955;
inline double formMm(double pixels) { return pixels / kFormPixelsPerMm; }

struct FormField {
    QString name;
    QString text;
    double left = 0;   // layout pixels from the band's left edge
    double top = 0;    // layout pixels from the band's top
    double width = 0;  // layout pixels; the text is cut at it
    Align align = Align::Left;
    bool visible = true;
    bool autoWidth = false;  // as wide as its text, never cut
    bool opaque = false;     // paints a white box first: hides what it covers
};

struct FormBand {
    QString name;
    double height = 0;  // layout pixels
    bool visible = true;
    bool atBottom = false;  // kept at the foot of the page
    std::vector<FormField> fields;
    // The field of that name (none: nullptr).
    FormField* field(const QString& name);
    const FormField* field(const QString& name) const;
    // The field of that name, added (hidden, empty) when the band lacks it.
    FormField& at(const QString& name);
};

// One sheet: its bands from the top. Bands at the bottom stack upward from
// the foot of the page in their order; the others downward from the top.
struct FormSheet {
    std::vector<FormBand> bands;
    FormBand* band(const QString& name);
    const FormBand* band(const QString& name) const;
};

class FormPages : public print::PageReport {
public:
    FormPages();

    QFont font;  // the face and its size in points
    std::vector<FormSheet> pages;

    // The paper from a layout row's sheet in pixels: 1122 high is A4,
    // 1056 Letter, 1344 Legal (whatever the width); any other height a
    // sheet of its own, millimetres = pixels / 3.77955.
    void setSheet(double heightPixels, double widthPixels);
    void addPage(FormSheet sheet) { pages.push_back(std::move(sheet)); }

    // Where a band of a sheet stands: millimetres from the top of the page.
    double bandTop(const FormSheet& sheet, const FormBand& band) const;

    int pageCount() const override { return int(pages.size()); }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

    // When set, each painting adds its texts here (the page counted from 0,
    // boxes in tenths of a millimetre from the paper's corner).
    std::vector<PreparedItem>* recording = nullptr;

private:
    int paintingPage_ = 0;
};

// The form painted once, its texts noted: what the preview, the printer and
// the exports take.
Prepared prepare(FormPages& form);

} // namespace report
