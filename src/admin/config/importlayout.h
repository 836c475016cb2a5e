#pragma once
// The layouts of fixed-width text imports, one per target table in table
// `migratxt`: an optional line "descartar[" + beginnings of lines not to
// import, separated by commas + "]", then one line per imported field,
// "(" + column + ")" + blanks to 25 + "[Ini=nnn Fim=nnn]" (position and
// length in the file line, three digits each).
#include <QString>

namespace admin::internal {

// The line of a field.
QString LayoutEntry(const QString& column, int position, int length);
// Position and length of a field in a layout (0 when absent or not a
// number); false when the layout holds no such field.
bool LayoutField(const QString& layout, const QString& column, int& position, int& length);
// The discard list of a layout (empty when none).
QString LayoutDiscard(const QString& layout);

} // namespace admin::internal
