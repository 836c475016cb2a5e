// Every transaction is opened, committed and rolled back by the database
// layer (db::WriteTransaction, or the data module's run() on top of it):
// no statement that begins or ends one is written anywhere else in the
// program, so that a write nested in a caller's transaction joins it instead
// of committing it, and a lost session is never followed by a begin of its own.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path transactionSourceRoot{ZIVARA_SOURCE_DIR};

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
    for (const auto& entry : fs::recursive_directory_iterator(transactionSourceRoot / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), transactionSourceRoot);
        if (mayOpenTransactions(relative))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_FALSE(std::regex_search(line, begin) || std::regex_search(line, statement))
                << relative.string() << ":" << n << " begins or ends a transaction by hand: " << line
                << "\n  use db::WriteTransaction (platform/db/transaction.h) or the data module's run()";
    }
    EXPECT_GT(files, 100) << "the program's sources were not found under " << transactionSourceRoot;
}

} // namespace
