#pragma once

namespace ui {

// The program's pace. Every deliberate pause, count-down tick and fixed wait
// goes through here and is scaled by one factor, read once from the
// environment variable ZIVARA_PACING (a decimal number; 1 when unset or not
// a number; 0 makes every wait instant). The tests run at 0.
double pacingScale();
// Replaces the factor for the rest of the run (a test that looks at a
// count-down or a pause itself).
void setPacingScale(double scale);

// `ms` scaled by the factor, never negative.
int paced(int ms);

// A limit on how long another program may take to do its part (a card
// manager taking a request): `ms` scaled, or -1 for no limit at the factor
// 0, where only the other program's own act ends the wait.
int pacedLimit(int ms);

// Waits `ms` milliseconds (scaled) on the calling thread. Pending repaints
// are drawn, but no timer, queued call, click or key is handled meanwhile:
// a pause in the middle of a database load lets nothing else run inside it.
void pause(int ms);

// A short wait between two looks at what another program does (a file it
// writes, a process it runs). Not scaled: it paces the looking, not the
// user. Pending events are handled first, so the screen keeps painting.
void waitBetweenLooks(int ms);

} // namespace ui
