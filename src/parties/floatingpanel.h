#pragma once
// A floating panel of a register: shown centred over its screen, raised,
// with the focus in its first field.
#include <QFrame>
#include <QWidget>
#include <algorithm>

namespace parties::internal {

inline void showCentred(QWidget* screen, QFrame* panel, QWidget* focus)
{
    panel->adjustSize();
    panel->move((screen->width() - panel->width()) / 2, std::max(0, (screen->height() - panel->height()) / 2));
    panel->show();
    panel->raise();
    focus->setFocus();
}

} // namespace parties::internal
