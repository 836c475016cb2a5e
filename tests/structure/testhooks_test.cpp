// The program carries no test hook: the kill points of a posting are read
// from the environment by the test programs alone, so the program ends at no
// step whatever its environment says; and the options of its database
// server are its own, none taken from the environment (a server started
// without its grant tables would let anyone in).
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(TestHooks, NoProgramSourceReadsTheKillPoints)
{
    int read = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (file.extension == ".def")
            continue;
        ++read;
        if (file.text.find("ZIVARA_CRASH") == std::string::npos && file.text.find("ZIVARA_SERVER_OPTIONS") == std::string::npos)
            continue;
        for (size_t n = 0; n < file.lines.size(); ++n) {
            EXPECT_EQ(file.lines[n].find("ZIVARA_CRASH"), std::string::npos)
                << file.name << ":" << n + 1 << " names the kill points; they live in tests/support/crashpoints.cpp";
            EXPECT_EQ(file.lines[n].find("ZIVARA_SERVER_OPTIONS"), std::string::npos)
                << file.name << ":" << n + 1
                << " reads server options from the environment; only the test programs give a server options of their own";
        }
    }
    EXPECT_GT(read, 100);
}

} // namespace
