#pragma once
// Named steps of a write at which a test build can kill the program, so that
// tests can show what an abrupt end in the middle of a posting leaves behind.
// A step is active only in a build with ZIVARA_CRASH_POINTS defined and when
// the environment variable ZIVARA_CRASH_AT names it; the process then ends
// at once by SIGKILL, as a power cut would end it.
#include <functional>

namespace db {

void crashPoint(const char* step);

// In the same builds a test may run its own work at every step instead (what
// another workstation does while the write stands at that step); an empty
// function removes it.
void setStepHook(std::function<void(const char* step)> hook);

} // namespace db
