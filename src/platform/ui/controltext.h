#pragma once
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace ui {

// The text of a control whatever its kind (edit, combo box, label, button,
// memo; any other widget through its "text" property), as the look-ups and
// screens that fill a caller's control read and write it. A null control
// reads as empty and takes nothing.
QString controlText(const QWidget* control);
void setControlText(QWidget* control, const QString& text);

// A field's store (its rule and the question it may ask), run once per change
// of the field's text: not again while it runs (the focus-out its own box
// causes, Enter and the box's return) and not again for a text it already
// took or refused, until the text changes.
std::function<void()> oncePerChange(QLineEdit* field, std::function<void()> store);

// Takes what is being typed in a window before a button that takes no focus
// (a toolbar's Salvar) acts on it: the field with the focus is finished as
// leaving it would, and a grid's open cell editor is committed and closed
// and its cell taken. Only what the user typed is finished: an edit a screen
// filled holds nothing new. Answers the focused control (null: none).
QWidget* takeTypedText(QWidget* window);
// Only the open cell editor of a grid of the window, committed and closed
// and its cell taken; answers the editor's focused control (null: no cell
// was being typed).
QWidget* takeOpenCell(QWidget* window);

} // namespace ui
