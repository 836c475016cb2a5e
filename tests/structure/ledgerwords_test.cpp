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

// Where a line spells the word, leaving out the banks' return texts that
// name a notary's distributor ("CUSTAS DE CARTÓRIO DISTRIBUIDOR"): a
// bank's wording, not the ledger's.
std::string::size_type ledgerWordAt(const std::string& line, const std::string& word)
{
    static const std::string notary = "CARTÓRIO ";
    for (auto at = line.find(word); at != std::string::npos; at = line.find(word, at + 1))
        if (at < notary.size() || line.compare(at - notary.size(), notary.size(), notary) != 0)
            return at;
    return std::string::npos;
}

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
                EXPECT_EQ(ledgerWordAt(line, word), std::string::npos)
                    << relative.string() << ":" << n << " spells \"" << word << "\"; use data::ledger (data/ledger.h)";
    }
    EXPECT_GT(files, 100) << "the sources under src/ were not read";
}

} // namespace
