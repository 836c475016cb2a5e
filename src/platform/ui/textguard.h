#pragma once
#include <QString>

namespace db {
struct ChangedValue;
}

namespace ui {

// Guards what the user types into any edit of the program (line edits,
// memos, editable lists, grid editors) against text the tables cannot hold:
// a key, a composed text or a paste carrying a character that Windows-1252
// lacks is refused with a message, and a text that an edit sized to its
// column or a row's column cannot hold whole is cut to the width with a
// message. A value a statement wrote that the server changed on the way
// (cut, characters turned into "?", out of range) is said with a message
// too. Installed by the application object.
void installTextGuard();

// The messages, for the screens' tests.
QString refusedCharsMessage(const QString& chars);
QString textCutMessage(int width);
QString changedValueMessage(const db::ChangedValue& value);

} // namespace ui
