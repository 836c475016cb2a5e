#pragma once
#include <QString>

namespace os {

// The session marker (a file that stays while the program runs and goes when
// it ends well) says, when the program dies of a fault of its own (a bad
// memory access, an abort), that it did: the next start tells a program
// fault from a power cut. Armed for one marker at a time; the marker is
// emptied when armed.
void armCrashMark(const QString& markerPath);

// Puts back the fault handlers that were there before arming.
void disarmCrashMark();

// Whether the marker a run left behind says the program died of a fault.
bool crashMarked(const QString& markerPath);

} // namespace os
