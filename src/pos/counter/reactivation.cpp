/*
 * Detects a window's return to the front once per absence: deactivation sets a flag, and the next
 * activation consumes it.
 */
#include "pos/api/reactivation.h"
#include <QEvent>
#include <QWidget>

namespace pos {

bool Reactivation::cameBack(const QWidget& window, const QEvent& event)
{
    if (event.type() != QEvent::ActivationChange)
        return false;
    if (!window.isActiveWindow()) {
        away_ = true;
        return false;
    }
    const bool back = away_;
    away_ = false;
    return back;
}

} // namespace pos
