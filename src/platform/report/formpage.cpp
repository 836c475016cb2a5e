/*
 * Paints form pages field by field and turns a whole form into a Prepared. Positions arrive in
 * layout pixels, pass through formMm to millimetres and are painted in tenths of a millimetre.
 * paintPage asks bandTop where a band stands, paints its visible fields and, while a recording
 * list is set, notes each non-blank text with its box. prepare sets that list, has the pages
 * recorded once, and hands over pictures and texts together.
 */
#include "platform/report/formpage.h"
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace report {

namespace {

// The form paints in tenths of a millimetre, so that fonts keep their metrics.
constexpr double kFormUnit = 10.0;

// Position and size are rounded each on their own, so a box 20.04 mm wide is 200 tenths wherever
// it starts.
QRect formTenths(const QRectF& mm)
{
    return QRect(int(std::lround(mm.left() * kFormUnit)), int(std::lround(mm.top() * kFormUnit)),
                 int(std::lround(mm.width() * kFormUnit)), int(std::lround(mm.height() * kFormUnit)));
}

Qt::Alignment formAlign(Align a)
{
    switch (a) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

FormField* FormBand::field(const QString& name)
{
    for (FormField& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const FormField* FormBand::field(const QString& name) const { return const_cast<FormBand*>(this)->field(name); }

// A missing field is appended hidden, so naming it paints nothing until the caller shows it.
// Appending can move the vector's storage: references taken earlier from this band may then dangle
// and must be fetched again.
FormField& FormBand::at(const QString& name)
{
    if (FormField* f = field(name))
        return *f;
    FormField f;
    f.name = name;
    f.visible = false;
    fields.push_back(f);
    return fields.back();
}

FormBand* FormSheet::band(const QString& name)
{
    for (FormBand& b : bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const FormBand* FormSheet::band(const QString& name) const { return const_cast<FormSheet*>(this)->band(name); }

FormPages::FormPages()
{
    mapDesignFonts();
    margins = QMarginsF(0, 0, 0, 0);
    font = QFont(QStringLiteral("Arial"));
    font.setPointSizeF(8);
}

// For a height outside the three known ones both sides must be above zero, otherwise the earlier
// paper stays. setSheet(378, 756) gives a sheet about 100 mm high and 200 mm wide.
void FormPages::setSheet(double heightPixels, double widthPixels)
{
    if (heightPixels == 1122)
        pageSize = QPageSize(QPageSize::A4);
    else if (heightPixels == 1056)
        pageSize = QPageSize(QPageSize::Letter);
    else if (heightPixels == 1344)
        pageSize = QPageSize(QPageSize::Legal);
    else if (heightPixels > 0 && widthPixels > 0)
        pageSize = QPageSize(QSizeF(formMm(widthPixels), formMm(heightPixels)), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    orientation = QPageLayout::Portrait;
}

// The band is found by address, so it must be the one inside the sheet, not a copy. Hidden bands
// take no room; asking for one gives the end of the downward stack. On 297 mm paper, visible
// bottom bands of 10 and 5 mm start at 282 and 292 mm.
double FormPages::bandTop(const FormSheet& sheet, const FormBand& band) const
{
    const double paperHeight = QPageLayout(pageSize, orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).height();
    double top = 0;
    double bottomHeight = 0;
    for (const FormBand& b : sheet.bands)
        if (b.visible && b.atBottom)
            bottomHeight += formMm(b.height);
    double bottom = paperHeight - bottomHeight;
    for (const FormBand& b : sheet.bands) {
        if (!b.visible)
            continue;
        if (&b == &band)
            return b.atBottom ? bottom : top;
        if (b.atBottom)
            bottom += formMm(b.height);
        else
            top += formMm(b.height);
    }
    return top;
}

void FormPages::paintPage(int page, QPainter& painter, const QRectF&)
{
    if (page < 0 || page >= pageCount())
        return;
    paintingPage_ = page;
    const FormSheet& sheet = pages[size_t(page)];
    painter.save();
    painter.scale(1.0 / kFormUnit, 1.0 / kFormUnit);
    QFont f = font;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    // Points become units of a tenth of a millimetre: 8 pt is 8 * 25.4 / 72 * 10 = 28.2, so 28.
    f.setPixelSize(std::max(1, int(std::lround(points * 25.4 / 72.0 * kFormUnit))));
    painter.setFont(f);
    const QFontMetricsF metrics(f, painter.device());
    const double lineHeight = metrics.height();  // tenths of a millimetre
    painter.setPen(Qt::black);

    for (const FormBand& band : sheet.bands) {
        if (!band.visible)
            continue;
        const double top = bandTop(sheet, band) * kFormUnit;
        // Values first, the opaque marks over them.
        for (int pass = 0; pass < 2; ++pass) {
            for (const FormField& field : band.fields) {
                // Both passes run inside one band, so an opaque mark covers values of its own band
                // and of earlier ones, while a later band still paints over it.
                if (!field.visible || field.opaque != (pass == 1))
                    continue;
                const double textWidth = painter.fontMetrics().horizontalAdvance(field.text);
                // For an autoWidth field the layout width is only the minimum; other fields are
                // cut at it.
                const double width = field.autoWidth ? std::max(textWidth + 1.0, formMm(field.width) * kFormUnit)
                                                     : formMm(field.width) * kFormUnit;
                if (width <= 0)
                    continue;
                const QRectF box(formMm(field.left) * kFormUnit, top + formMm(field.top) * kFormUnit, width, lineHeight);
                if (field.opaque)
                    painter.fillRect(box, Qt::white);
                if (field.text.isEmpty())
                    continue;
                const Qt::Alignment align = formAlign(field.align);
                painter.save();
                painter.setClipRect(box);
                painter.drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine), field.text);
                painter.restore();
                if (recording && !field.text.trimmed().isEmpty()) {
                    PreparedItem item;
                    item.page = page;
                    item.box = formTenths(QRectF(box.topLeft() / kFormUnit, box.size() / kFormUnit));
                    QRectF own(box);
                    // A text 100 wide in a box 300 wide at left 50 is noted at 250 when
                    // right-aligned, 150 when centred and 50 otherwise. A text that fills or
                    // overflows the box keeps the whole box.
                    if (textWidth < box.width()) {
                        own.setWidth(textWidth);
                        if (align & Qt::AlignRight)
                            own.moveRight(box.right());
                        else if (align & Qt::AlignHCenter)
                            own.moveLeft(box.left() + (box.width() - textWidth) / 2);
                    }
                    item.textRect = formTenths(QRectF(own.topLeft() / kFormUnit, own.size() / kFormUnit));
                    item.text = field.text;
                    item.font = f;
                    item.align = align;
                    recording->push_back(std::move(item));
                }
            }
        }
    }
    painter.restore();
}

Prepared prepare(FormPages& form)
{
    Prepared prepared;
    prepared.pageSize = form.pageSize;
    prepared.orientation = form.orientation;
    prepared.paper = QPageLayout(form.pageSize, form.orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size();
    std::vector<PreparedItem> items;
    std::vector<PreparedItem>* before = form.recording;
    // The list is local, so the form's former pointer must be back in place before returning.
    form.recording = &items;
    {
        const print::RecordedPages recorded(form);
        prepared.pages = recorded.pictures();
        prepared.pageCount = recorded.pageCount();
    }
    form.recording = before;
    prepared.items = std::move(items);
    return prepared;
}

} // namespace report
