#pragma once
// The Enter and Esc of a counter's small panel, filtered on its fields.
#include <functional>

class QObject;

namespace pos {

// A filter, owned by `parent`, that runs `enter` with the field Enter (or
// the keypad's) was pressed in and `leave` on Esc, both guarded; other keys
// pass. With `ownEsc` Esc is never a shortcut of the window around.
QObject* panelKeys(QObject* parent, std::function<void(QObject* field)> enter, std::function<void()> leave, bool ownEsc = false);

} // namespace pos
