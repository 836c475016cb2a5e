#pragma once
// The counter worked by the mouse: the right button's help (the help topic
// named after the control, or the course menu on the till's utility
// buttons), the idle film held off while the mouse moves, and the calendar
// opened from the date and the clock.
class QWidget;

namespace pos {
class CounterContext;
}

namespace pos::internal {

// Installs the mouse behaviour on the counter (once, at creation).
void installCounterMouse(CounterContext& counter);

// The buttons whose right click pops the course menu up (the others give
// their help topic).
bool opensCourseMenu(const QWidget* control);

// The calendar for reading, centred (CalendarioClick).
void CalendarioClick(CounterContext& counter);

} // namespace pos::internal
