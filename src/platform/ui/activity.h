#pragma once
// The user's activity in a window: every key, click, wheel turn and
// movement of the mouse over any of its widgets, those made later included (a grid's cell
// editor), calls back. The watch ends with the window.
#include <functional>

class QWidget;

namespace ui {

void watchActivity(QWidget* window, std::function<void()> onActivity);

} // namespace ui
