// The program carries no test hook: the kill points of a posting are read
// from the environment by the test programs alone, so the program ends at no
// step whatever its environment says; and the options of its database
// server are its own, none taken from the environment (a server started
// without its grant tables would let anyone in).
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path programSourceRoot{ZIVARA_SOURCE_DIR};

TEST(TestHooks, NoProgramSourceReadsTheKillPoints)
{
    const fs::path src = programSourceRoot / "src";
    ASSERT_TRUE(fs::is_directory(src / "platform")) << programSourceRoot;
    int read = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && name != "CMakeLists.txt"))
            continue;
        ++read;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::istringstream lines(text.str());
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            EXPECT_EQ(line.find("ZIVARA_CRASH"), std::string::npos)
                << fs::relative(entry.path(), programSourceRoot).string() << ":" << n
                << " names the kill points; they live in tests/support/crashpoints.cpp";
            EXPECT_EQ(line.find("ZIVARA_SERVER_OPTIONS"), std::string::npos)
                << fs::relative(entry.path(), programSourceRoot).string() << ":" << n
                << " reads server options from the environment; only the test programs give a server options of their own";
        }
    }
    EXPECT_GT(read, 100);
}

} // namespace
