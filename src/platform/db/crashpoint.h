#pragma once
// Named steps of a write at which a test program can kill the process, so
// that tests can show what an abrupt end in the middle of a posting leaves
// behind. The program itself only passes the steps: what happens at them is
// set by the test programs' kill points (tests/support/crashpoints.cpp),
// which the program is never linked with.
#include <functional>

namespace db {

void crashPoint(const char* step);

// What runs at every step; none in the program.
using CrashPointHandler = void (*)(const char* step);
void setCrashPointHandler(CrashPointHandler handler);

// Whether a test program watches the steps (runs its own work at them, or
// ends the process at one): a write then makes what it sent ahead of a step
// reach the server before the step. Never in the program.
bool stepsWatched();
void setStepsWatched(bool watched);

// In the test programs a test may run its own work at every step instead
// (what another workstation does while the write stands at that step); an
// empty function removes it. Defined by the test programs' kill points.
void setStepHook(std::function<void(const char* step)> hook);

} // namespace db
