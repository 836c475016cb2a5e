#pragma once
// Windows stay on the screen: a window is never larger than the free area of
// its screen, and never placed where part of it falls outside. A non-modal
// window whose controls cannot shrink to that area scrolls them instead.
#include <QRect>

class QKeyEvent;
class QWidget;

namespace ui {

// The geometry of the primary screen (1024x768 when there is none).
QRect screenRect();

// Return or the keypad's Enter.
bool isEnterKey(const QKeyEvent* event);

// Sizes and places one window inside the available area of its screen; a
// non-modal window whose layout needs more room than there is gets its
// contents in a scroll area (once).
void fitIntoScreen(QWidget* window);

// From now on every window is fitted as it shows. A screen that places
// itself while it shows calls fitIntoScreen after doing so.
void installScreenKeeper();

} // namespace ui
