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

// Ends the typing in the window's focused line edit (an editable combo box's
// included) as leaving the field would: when the user changed its text, the
// edit's editingFinished is emitted. A save started by a button that takes no focus calls it first, so
// that the field still being typed in reaches the row. Answers the focused
// control, null when there is none.
QWidget* finishTyping(QWidget* window);

} // namespace ui
