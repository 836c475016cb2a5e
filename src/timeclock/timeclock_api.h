#pragma once
// The employee time clock: the punches of the day and the month's sheet
// with its adjustments, totals and print. Other parts open it through the
// screen table ("TPontoEletronico").
namespace timeclock {

// Publishes the time-clock screen in the screen table.
void registerScreens();

} // namespace timeclock
