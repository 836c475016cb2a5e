#pragma once
// What the fuel screens' grids share: numbers and dates as a Brazilian
// user reads and types them.
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registerscreen.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include <QLocale>

namespace fuel::internal {

inline const QString kAttention = QStringLiteral("Atenção");

inline const QLocale& brazil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// A number column with its decimals, right-aligned.
inline ui::GridColumn numberColumn(const QString& field, const QString& title, int decimals, bool editable = true)
{
    return {.field = field, .title = title, .editable = editable, .alignment = int(Qt::AlignRight | Qt::AlignVCenter),
            .text = [decimals](const db::Field& f) { return f.isNull() ? QString() : brazil().toString(f.asFloat(), 'f', decimals); }};
}

// A date (or the day of a date and time) column.
inline ui::GridColumn dateColumn(const QString& field, const QString& title, const QString& format = QStringLiteral("dd/MM/yyyy"))
{
    return {.field = field, .title = title, .editable = true, .alignment = int(Qt::AlignCenter), .text = [format](const db::Field& f) {
                return f.isNull() ? QString()
                                  : (f.kind() == db::FieldKind::Date ? f.asDate() : f.asDateTime().date()).toString(format);
            }};
}

// A number as typed: a decimal comma, or a point where no comma is typed.
inline double typedNumber(QString text)
{
    text = text.trimmed();
    if (!text.contains(u','))
        text.replace(u'.', u',');
    return shell::ParseFloatText(text);
}

// Enter on a grid's last column saves the row being typed, once the cell
// typed there is taken.
inline void saveOnceTaken(QObject* screen, shell::RegisterScreen* frame)
{
    QMetaObject::invokeMethod(
        screen, [frame] { ui::runGuarded([frame] { if (frame->editing()) frame->save(); }); }, Qt::QueuedConnection);
}

} // namespace fuel::internal
