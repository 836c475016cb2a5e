#pragma once

namespace testing_support {

// The windows of a test run are not painted: the offscreen platform would
// draw every shown window, and every change to it, into a picture nobody
// looks at, and that drawing was the larger part of the report and grid
// suites' time. What a test reads of a screen (texts, geometry, models) is
// not drawn; a picture asked for (grab(), render()) is still drawn in full.
// A run that sets ZIVARA_TEST_PAINT=1 paints its windows as the program does
// (the sanitized run does, so that the painting code still runs under the
// sanitizers), and a test of what painting itself does holds a
// WindowsPainted for its length.
void leaveWindowsUnpainted();

class WindowsPainted {
public:
    WindowsPainted();
    ~WindowsPainted();
    WindowsPainted(const WindowsPainted&) = delete;
    WindowsPainted& operator=(const WindowsPainted&) = delete;
};

} // namespace testing_support
