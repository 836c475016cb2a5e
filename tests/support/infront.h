#pragma once
// A window in front as its user sees it come up: the window system has made
// it the active one (a panel shown over it on the way gave it back), so a
// click in it gives the focus and the keys go where the cursor is.
#include "waitfor.h"
#include <QApplication>
#include <QWidget>

namespace testing_support {

inline bool inFront(QWidget* window)
{
    return waitFor([window] { return QApplication::activeWindow() == window; });
}

} // namespace testing_support
