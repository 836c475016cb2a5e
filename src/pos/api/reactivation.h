#pragma once
// A counter's window that comes back to the front after another window had
// it: its activation runs again.
class QEvent;
class QWidget;

namespace pos {

class Reactivation {
public:
    // True when `event` brings `window` back active after it lost the front.
    bool cameBack(const QWidget& window, const QEvent& event);

private:
    bool away_ = false;
};

} // namespace pos
