#pragma once
// A test's wait for something the program does.
#include <functional>

namespace testing_support {

// Handles the program's events until `done` answers true or `timeoutMs` has
// passed (then answers `done` once more), as QTest::qWaitFor does, but
// without its fixed pause between two rounds: the wait goes on as soon as an
// event comes, so a chain of zero-time steps (a slide, a queued call after a
// queued call) costs no pause a step. Something outside the program's events
// (a file another process writes, a child's end) is looked at again every
// 10 ms.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace testing_support
