// A test waits for what the program does through testing_support::waitFor,
// which goes on as soon as an event comes: QTest::qWaitFor pauses 10 ms
// between two rounds of events, so a chain of zero-time steps (a slide, a
// queued call after a queued call) spent 10 ms a step doing nothing.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(TestWaits, TestsWaitOnEventsWithoutQtTestsPause)
{
    int read = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("tests")) {
        if (!file.isCpp() || file.name.rfind("tests/structure/", 0) == 0)
            continue;
        ++read;
        if (file.text.find("qWaitFor(") == std::string::npos)
            continue;
        for (size_t n = 0; n < file.lines.size(); ++n)
            EXPECT_EQ(file.lines[n].find("QTest::qWaitFor("), std::string::npos)
                << file.name << ":" << n + 1 << " waits through QTest::qWaitFor; use testing_support::waitFor (waitfor.h)";
    }
    EXPECT_GT(read, 100);
}

} // namespace
