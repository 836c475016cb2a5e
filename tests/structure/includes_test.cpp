// The include lines of the program's sources against the layout: the
// foundations (platform, shell, data) are layered downwards and include no
// area; an area reaches another area only through the header it publishes
// ("<area>/<area>_api.h" or its "api/" folder). Tests under tests/<dir>
// follow the rules of src/<dir>. The hub's class header is included by the
// hub's own files and a short, named list of others.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path sourceRoot{ZIVARA_SOURCE_DIR};

// The foundations in their order: each may include the ones before it.
const std::vector<std::string> foundations = {"platform", "shell", "data"};
// Folders of src/ that are neither foundations nor areas.
const std::set<std::string> programFolders = {"app", "pch"};

int foundationRank(const std::string& folder)
{
    const auto it = std::find(foundations.begin(), foundations.end(), folder);
    return it == foundations.end() ? -1 : int(it - foundations.begin());
}

bool isArea(const std::string& folder)
{
    return foundationRank(folder) < 0 && !programFolders.count(folder) && fs::is_directory(sourceRoot / "src" / folder);
}

bool isPublished(const std::string& area, const fs::path& inArea)
{
    const std::string first = inArea.begin()->string();
    return first == "api" || inArea == fs::path(area + "_api.h");
}

struct Include {
    fs::path file;  // relative to the project root
    int line = 0;
    fs::path target;  // relative to src/
};

std::vector<Include> quotedIncludes(const fs::path& folder)
{
    static const std::regex directive(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> found;
    if (!fs::is_directory(folder))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (!std::regex_search(text, m, directive))
                continue;
            fs::path target = m[1].str();
            // A name beside the including file counts by where it lies.
            const fs::path beside = entry.path().parent_path() / target;
            if (fs::exists(beside)) {
                target = fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(sourceRoot / "src"));
                if (target.empty() || *target.begin() == "..")
                    continue;  // a test helper beside the test
            }
            found.push_back({fs::relative(entry.path(), sourceRoot), n, target.lexically_normal()});
        }
    }
    return found;
}

// Why `from` (a folder of src/ or tests/) may not include `target`; empty
// when it may.
std::string refusal(const std::string& from, const fs::path& target)
{
    if (target.empty() || target.begin() == target.end())
        return {};
    const std::string to = target.begin()->string();
    if (to == from || !fs::is_directory(sourceRoot / "src" / to))
        return {};  // its own folder, or not a folder of ours (a test helper, a generated file)
    const int fromRank = foundationRank(from);
    if (fromRank >= 0) {
        if (isArea(to))
            return "the foundation " + from + " includes the area " + to;
        const int toRank = foundationRank(to);
        if (toRank > fromRank)
            return "the foundation " + from + " includes " + to + ", which stands above it";
        return {};
    }
    if (isArea(to) && !isPublished(to, target.lexically_relative(to)))
        return to + " publishes only " + to + "/" + to + "_api.h and " + to + "/api/";
    return {};
}

void expectNoRefusedInclude(const fs::path& tree, const std::string& fallbackFolder)
{
    for (const Include& inc : quotedIncludes(sourceRoot / tree)) {
        const fs::path inTree = inc.file.lexically_relative(tree);
        // Files directly in the tree, and folders that are not of src/,
        // count as the fallback (tests/support: a foundation).
        std::string from = inTree.begin()->string();
        if (std::next(inTree.begin()) == inTree.end() || !fs::is_directory(sourceRoot / "src" / from))
            from = fallbackFolder;
        const std::string why = refusal(from, inc.target);
        EXPECT_TRUE(why.empty()) << inc.file.string() << ":" << inc.line << ": #include \"" << inc.target.string()
                                 << "\": " << why;
    }
}

TEST(Includes, AreasUseOnlyWhatOtherAreasPublish)
{
    ASSERT_TRUE(fs::is_directory(sourceRoot / "src" / "shell")) << sourceRoot;
    expectNoRefusedInclude("src", "app");
    expectNoRefusedInclude("tests", "data");
}

// The program's files (not the headers) besides the hub's own (src/shell/hub/)
// that may include the hub's class: the frame, which makes the hub and hands
// it on. Everything else takes the hub's context (shell/hub/context.h) and
// the parts it calls, so that a change to the hub's class rebuilds these
// files alone.
const std::set<std::string> hubIncluders = {
    "src/app/main.cpp",
    "src/shell/menu/menuprincipal.cpp",
};

TEST(Includes, OnlyNamedFilesIncludeTheHubClass)
{
    const fs::path hubFolder = "src/shell/hub";
    int includers = 0;
    for (const Include& inc : quotedIncludes(sourceRoot / "src")) {
        if (inc.target != fs::path("shell/hub/dazivid.h"))
            continue;
        ++includers;
        const std::string file = inc.file.generic_string();
        if (inc.file.parent_path() == hubFolder)
            continue;
        EXPECT_TRUE(inc.file.extension() == ".cpp" && hubIncluders.count(file))
            << file << ":" << inc.line << ": includes the hub's class; take shell::HubContext (shell/hub/context.h) "
            << "and call its parts, or name the file in hubIncluders";
    }
    EXPECT_GT(includers, 0) << "no file includes shell/hub/dazivid.h: is the rule still reading the right name?";
}

} // namespace
