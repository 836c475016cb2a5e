#pragma once
#include <QString>

class QWidget;

namespace ui {

// The text of a control whatever its kind (edit, combo box, label, button,
// memo; any other widget through its "text" property), as the look-ups and
// screens that fill a caller's control read and write it. A null control
// reads as empty and takes nothing.
QString controlText(const QWidget* control);
void setControlText(QWidget* control, const QString& text);

} // namespace ui
