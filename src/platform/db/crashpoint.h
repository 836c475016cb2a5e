#pragma once
// Named steps of a write at which a test build can kill the program, so that
// tests can show what an abrupt end in the middle of a posting leaves behind.
// A step is active only in a build with ZIVARA_CRASH_POINTS defined and when
// the environment variable ZIVARA_CRASH_AT names it; the process then ends
// at once by SIGKILL, as a power cut would end it.
namespace db {

void crashPoint(const char* step);

} // namespace db
