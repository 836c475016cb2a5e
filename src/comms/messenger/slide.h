#pragma once
// What the messenger's, the film's and the course's small windows share:
// the slide (the height changes by a few pixels each timer step, paced, so
// that the screens go on meanwhile), the screen's room and a name written
// one character a line; and their life beside the hub.
#include <QRect>
#include <QWidget>
#include <functional>

namespace shell {
class HubContext;
}

namespace comms::internal {

// Changes `w`'s height by `delta` each step until it reaches `target`, then
// runs `next`.
void slideHeight(QWidget* w, int delta, int target, std::function<void()> next);

// A window that lives on its own, above every window (no owner closes it),
// goes with the hub whose timers, folder and connections it uses: a timer of
// its never runs on a hub that is gone.
void goesWithHub(QWidget* window, shell::HubContext& hub);

// The room of the primary screen (1024x768 when there is none).
QRect screenArea();
// The text one character a line (the name strips beside the photos).
QString verticalText(const QString& text);

} // namespace comms::internal
