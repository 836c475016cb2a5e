// The ledger's words (the entry kinds, the placeholder account, the
// customer's running account) are spelt once, in the data area's ledger
// vocabulary; every other file of the program says data::ledger::... .
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Where a line spells the word, leaving out the banks' return texts that
// name a notary's distributor ("CUSTAS DE CARTÓRIO DISTRIBUIDOR"): a
// bank's wording, not the ledger's.
std::string::size_type ledgerWordAt(std::string_view line, std::string_view word)
{
    static const std::string_view notary = "CARTÓRIO ";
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
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (file.extension.empty())
            continue;
        ++files;
        if (file.relative == home / "ledger.h" || file.relative == home / "ledger.cpp")
            continue;
        for (const char* word : words) {
            if (file.text.find(word) == std::string::npos)
                continue;
            for (size_t n = 0; n < file.lines.size(); ++n)
                EXPECT_EQ(ledgerWordAt(file.lines[n], word), std::string::npos)
                    << file.name << ":" << n + 1 << " spells \"" << word << "\"; use data::ledger (data/ledger.h)";
        }
    }
    EXPECT_GT(files, 100) << "the sources under src/ were not read";
}

} // namespace
