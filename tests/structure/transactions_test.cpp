// Every transaction is opened, committed and rolled back by the database
// layer (db::WriteTransaction, or the data module's run() on top of it):
// no statement that begins or ends one is written anywhere else in the
// program, so that a write nested in a caller's transaction joins it instead
// of committing it, and a lost session is never followed by a begin of its own.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Whether a text holds any of the words the rule looks for, in any case: the
// regular expressions run only on the lines that do.
bool mayNameATransaction(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"transaction", "begin", "commit", "rollback"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

bool mayOpenTransactions(const fs::path& relative)
{
    auto it = relative.begin();
    return it != relative.end() && *it == "src" && ++it != relative.end() && *it == "platform"
        && ++it != relative.end() && *it == "db";
}

TEST(Transactions, OnlyTheDatabaseLayerBeginsOrEndsOne)
{
    // "start transaction" anywhere in a line (a statement may be built of
    // pieces), and a literal that is a whole begin, commit or rollback.
    static const std::regex begin(R"(start\s+transaction)", std::regex::icase);
    static const std::regex statement(R"re("\s*(begin|commit|rollback)(\s+work)?\s*;?\s*")re", std::regex::icase);
    int files = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp())
            continue;
        ++files;
        if (mayOpenTransactions(file.relative) || !mayNameATransaction(file.text))
            continue;
        for (size_t n = 0; n < file.lines.size(); ++n) {
            if (!mayNameATransaction(file.lines[n]))
                continue;
            const std::string line(file.lines[n]);
            EXPECT_FALSE(std::regex_search(line, begin) || std::regex_search(line, statement))
                << file.name << ":" << n + 1 << " begins or ends a transaction by hand: " << line
                << "\n  use db::WriteTransaction (platform/db/transaction.h) or the data module's run()";
        }
    }
    EXPECT_GT(files, 100) << "the program's sources were not found under " << structure::sourceRoot();
}

} // namespace
