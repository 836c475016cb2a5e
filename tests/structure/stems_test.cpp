// Every source file of the program has a name of its own: two files under
// src/ share a stem only when one is the header an area publishes in its
// "api/" folder and the other its implementation in that area.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <utility>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// The folders (relative to src/) holding a .h or .cpp of each stem.
std::map<std::string, std::set<fs::path>> foldersByStem()
{
    std::map<std::string, std::set<fs::path>> stems;
    for (const structure::SourceFile& file : structure::sourcesUnder("src"))
        if (file.isCpp())
            stems[file.relative.stem().string()].insert(file.relative.parent_path().lexically_relative("src"));
    return stems;
}

// Whether the folders of one stem are allowed: one folder, or an area's
// "api/" folder and one folder of the same area.
bool allowed(const std::set<fs::path>& folders)
{
    if (folders.size() == 1)
        return true;
    if (folders.size() != 2)
        return false;
    const fs::path& a = *folders.begin();
    const fs::path& b = *std::next(folders.begin());
    for (const auto& [api, other] : {std::pair{a, b}, std::pair{b, a}})
        if (api.filename() == "api" && *api.begin() == *other.begin() && other.filename() != "api")
            return true;
    return false;
}

TEST(Stems, NoTwoSourceFilesShareAName)
{
    ASSERT_TRUE(fs::is_directory(structure::sourceRoot() / "src" / "shell")) << structure::sourceRoot();
    for (const auto& [stem, folders] : foldersByStem()) {
        if (allowed(folders))
            continue;
        std::string list;
        for (const auto& f : folders)
            list += " src/" + f.string();
        ADD_FAILURE() << "\"" << stem << "\" names files in" << list;
    }
}

TEST(Stems, AllowsAPublishedHeaderWithItsImplementationOnly)
{
    EXPECT_TRUE(allowed({"printing/api", "printing"}));
    EXPECT_TRUE(allowed({"fiscal/api", "fiscal"}));
    EXPECT_FALSE(allowed({"stock/api", "fiscal/menu"}));
    EXPECT_FALSE(allowed({"printing/api", "printing", "stock/movement/screen"}));
    EXPECT_FALSE(allowed({"lookup/defs", "parties"}));
}

} // namespace
