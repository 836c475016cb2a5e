// The ledger's words (the entry kinds, the placeholder account, the
// customer's running account) are spelt once, in the data area's ledger
// vocabulary; every other file of the program says data::ledger::... .
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path sourceRoot{ZIVARA_SOURCE_DIR};

TEST(LedgerWords, SpeltOnlyInTheLedgerVocabulary)
{
    // "DISTRIBUIDO" covers "DISTRIBUIDOR" as well.
    const char* const words[] = {"DISTRIBUIDO", "XXX-XXX-XXX-XXX", "C.CLIENTE"};
    const fs::path home = fs::path("src") / "data";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".def"))
            continue;
        const fs::path relative = fs::relative(entry.path(), sourceRoot);
        ++files;
        if (relative == home / "ledger.h" || relative == home / "ledger.cpp")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            for (const char* word : words)
                EXPECT_EQ(line.find(word), std::string::npos)
                    << relative.string() << ":" << n << " spells \"" << word << "\"; use data::ledger (data/ledger.h)";
    }
    EXPECT_GT(files, 100) << "the sources under src/ were not read";
}

} // namespace
