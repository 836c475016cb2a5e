// The include lines of the program's sources against the layout: the
// foundations (platform, shell, data) are layered downwards and include no
// area; an area reaches another area only through the header it publishes
// ("<area>/<area>_api.h" or its "api/" folder). Tests under tests/<dir>
// follow the rules of src/<dir>. The hub's class header is included by the
// hub's own files and a short, named list of others. The libraries each
// folder links (`zivara_area(... DEPS ...)` in src/CMakeLists.txt) are the
// folders it includes, and the areas include one another without a cycle.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string_view>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path& sourceRoot = structure::sourceRoot();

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

// The quoted includes of the files below a folder of the root ("src",
// "tests"), found once per run.
const std::vector<Include>& quotedIncludes(const std::string& folder)
{
    static std::map<std::string, std::vector<Include>> byFolder;
    if (const auto it = byFolder.find(folder); it != byFolder.end())
        return it->second;
    static const std::regex directive(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include>& found = byFolder[folder];
    for (const structure::SourceFile& file : structure::sourcesUnder(folder)) {
        if (!file.isCpp())
            continue;
        for (size_t n = 0; n < file.lines.size(); ++n) {
            const std::string_view line = file.lines[n];
            const size_t hash = line.find_first_not_of(" \t");
            if (hash == std::string_view::npos || line[hash] != '#' || line.find("include") == std::string_view::npos)
                continue;
            const std::string text(line);
            std::smatch m;
            if (!std::regex_search(text, m, directive))
                continue;
            fs::path target = m[1].str();
            // A name beside the including file counts by where it lies.
            const fs::path beside = file.path.parent_path() / target;
            if (fs::exists(beside)) {
                target = fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(sourceRoot / "src"));
                if (target.empty() || *target.begin() == "..")
                    continue;  // a test helper beside the test
            }
            found.push_back({file.relative, int(n + 1), target.lexically_normal()});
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

void expectNoRefusedInclude(const std::string& tree, const std::string& fallbackFolder)
{
    for (const Include& inc : quotedIncludes(tree)) {
        const fs::path inTree = inc.file.lexically_relative(tree);
        // Files directly in the tree, and folders that are not of src/,
        // count as the fallback (tests/support: a foundation).
        std::string from = inTree.begin()->string();
        // The tests of every counter at once stand where the program's frame
        // does: above the areas, whose published parts they use.
        if (tree == "tests" && from == "counters")
            from = "app";
        else if (std::next(inTree.begin()) == inTree.end() || !fs::is_directory(sourceRoot / "src" / from))
            from = fallbackFolder;
        const std::string why = refusal(from, inc.target);
        EXPECT_TRUE(why.empty()) << inc.file.string() << ":" << inc.line << ": #include \"" << inc.target.string()
                                 << "\": " << why;
    }
}

// The pairs of folders of an area that include each other ("common <-> items",
// the first file of each way named), from the area's quoted includes.
std::vector<std::string> mutualFolders(const std::string& area, const std::vector<Include>& includes)
{
    const fs::path root = fs::path("src") / area;
    std::map<std::string, std::map<std::string, std::string>> includesOf;  // folder -> folder -> first file
    for (const Include& inc : includes) {
        const fs::path from = inc.file.lexically_relative(root), to = inc.target.lexically_relative(area);
        if (from.empty() || *from.begin() == ".." || to.empty() || *to.begin() == "..")
            continue;
        if (std::next(from.begin()) == from.end() || std::next(to.begin()) == to.end())
            continue;  // a file directly in the area's folder
        const std::string a = from.begin()->string(), b = to.begin()->string();
        if (a != b)
            includesOf[a].try_emplace(b, inc.file.generic_string() + ":" + std::to_string(inc.line));
    }
    std::vector<std::string> pairs;
    for (const auto& [a, targets] : includesOf)
        for (const auto& [b, where] : targets)
            if (a < b && includesOf.count(b) && includesOf.at(b).count(a))
                pairs.push_back(a + " <-> " + b + " (" + where + ", " + includesOf.at(b).at(a) + ")");
    return pairs;
}

TEST(Includes, APlantedMutualPairOfPosFoldersFailsTheRule)
{
    const std::vector<Include> includes = {
        {"src/pos/common/deletionpanel.cpp", 9, "pos/items/troca.h"},
        {"src/pos/items/troca.cpp", 4, "pos/common/counterstate.h"},
        {"src/pos/items/troca.cpp", 5, "pos/api/salelines.h"},
        {"src/pos/pos_api.cpp", 2, "pos/items/troca.h"},
    };
    EXPECT_EQ(mutualFolders("pos", includes),
              std::vector<std::string>{"common <-> items (src/pos/common/deletionpanel.cpp:9, src/pos/items/troca.cpp:4)"});
    EXPECT_TRUE(mutualFolders("pos", {includes[1], includes[2], includes[3]}).empty());
}

TEST(Includes, NoTwoFoldersOfPosIncludeEachOther)
{
    const std::vector<Include>& includes = quotedIncludes("src");
    ASSERT_TRUE(std::any_of(includes.begin(), includes.end(),
                            [](const Include& inc) { return inc.file.generic_string().rfind("src/pos/common/", 0) == 0; }))
        << "no include of src/pos/common was read";
    for (const std::string& pair : mutualFolders("pos", includes))
        ADD_FAILURE() << "src/pos: " << pair
                      << " include each other: put what both need in pos/common, or reach the other through what "
                         "the counter installs";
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
    "src/app/program.cpp",
    "src/shell/menu/menuprincipal.cpp",
};

TEST(Includes, OnlyNamedFilesIncludeTheHubClass)
{
    const fs::path hubFolder = "src/shell/hub";
    int includers = 0;
    for (const Include& inc : quotedIncludes("src")) {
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

// The files of tests/ that may include the hub's class: the fixture header
// that hands the class to the fixture making the tests' hub and to the tests
// of the hub itself and of a program's start (which include it). Every other
// test takes the hub's context from the fixtures (shell::HubContext&) and
// includes the parts it calls, so that a routine added to the hub rebuilds
// those few alone.
const std::set<std::string> testHubIncluders = {
    "tests/support/realhub.h",
};

TEST(Includes, OnlyNamedFixturesIncludeTheHubClass)
{
    std::set<std::string> found;
    for (const Include& inc : quotedIncludes("tests")) {
        if (inc.target != fs::path("shell/hub/dazivid.h"))
            continue;
        const std::string file = inc.file.generic_string();
        found.insert(file);
        EXPECT_TRUE(testHubIncluders.count(file))
            << file << ":" << inc.line << ": includes the hub's class; take the hub's context from the fixtures "
            << "(hubtest.h, fixtures.h) and include the parts the test calls, or realhub.h for a test of the hub itself";
    }
    for (const std::string& file : testHubIncluders)
        EXPECT_TRUE(found.count(file)) << file << " no longer includes the hub's class: take it out of testHubIncluders";
}

// Folders of src/ and the folders of src/ they name: includes or DEPS.
using FolderGraph = std::map<std::string, std::set<std::string>>;

// The zivara_* libraries each `zivara_area(<name> DEPS ...)` of a CMake text
// names, by folder (the prefix dropped); other libraries are left out.
FolderGraph parseAreaDeps(const std::string& cmakeText)
{
    std::string text;
    std::istringstream lines(cmakeText);
    for (std::string line; std::getline(lines, line);)
        text += line.substr(0, line.find('#')) + "\n";
    static const std::regex area(R"(zivara_area\(\s*(\w+)([^)]*)\))");
    static const std::regex library(R"(\bzivara_(\w+))");
    FolderGraph deps;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), area); it != std::sregex_iterator(); ++it) {
        auto& of = deps[(*it)[1].str()];
        const std::string args = (*it)[2].str();
        for (auto lib = std::sregex_iterator(args.begin(), args.end(), library); lib != std::sregex_iterator(); ++lib)
            of.insert((*lib)[1].str());
    }
    return deps;
}

// What each folder must link: every area it includes and the highest
// foundation it includes (which brings the ones below it).
FolderGraph expectedDeps(const FolderGraph& includes)
{
    FolderGraph expected;
    for (const auto& [folder, targets] : includes) {
        auto& of = expected[folder];
        std::string foundation;
        for (const std::string& to : targets) {
            if (to == folder)
                continue;
            if (foundationRank(to) < 0)
                of.insert(to);
            else if (foundationRank(to) > foundationRank(foundation))
                foundation = to;
        }
        if (!foundation.empty())
            of.insert(foundation);
    }
    return expected;
}

// One line per disagreement between the DEPS and what the includes ask.
std::vector<std::string> depsDisagreements(const FolderGraph& includes, const FolderGraph& deps)
{
    std::vector<std::string> found;
    for (const auto& [folder, wanted] : expectedDeps(includes)) {
        const auto listed = deps.find(folder);
        if (listed == deps.end()) {
            found.push_back(folder + " has no zivara_area line");
            continue;
        }
        for (const std::string& to : wanted)
            if (!listed->second.count(to))
                found.push_back(folder + " includes " + to + " but its DEPS do not list zivara_" + to);
        for (const std::string& to : listed->second)
            if (!wanted.count(to))
                found.push_back(folder + " lists zivara_" + to + " in its DEPS but " +
                                (foundationRank(to) >= 0 && !includes.at(folder).count(to)
                                     ? std::string("includes nothing of it")
                                     : std::string("does not include it, or it is not the highest foundation it includes")));
    }
    return found;
}

// A cycle of the graph as "a -> b -> a"; empty when there is none.
std::string findCycle(const FolderGraph& graph)
{
    std::map<std::string, int> state;  // 1: on the path, 2: done
    std::vector<std::string> path;
    std::string cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        if (const auto it = graph.find(node); it != graph.end()) {
            for (const std::string& next : it->second) {
                if (next == node)
                    continue;
                if (state[next] == 1) {
                    for (auto p = std::find(path.begin(), path.end(), next); p != path.end(); ++p)
                        cycle += *p + " -> ";
                    cycle += next;
                    return true;
                }
                if (state[next] == 0 && visit(next))
                    return true;
            }
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    for (const auto& entry : graph)
        if (state[entry.first] == 0 && visit(entry.first))
            break;
    return cycle;
}

// The folders of src/ each folder of src/ includes (program folders left out).
FolderGraph programIncludes()
{
    FolderGraph graph;
    for (const auto& entry : fs::directory_iterator(sourceRoot / "src")) {
        const std::string folder = entry.path().filename().string();
        if (entry.is_directory() && !programFolders.count(folder))
            graph[folder];
    }
    for (const Include& inc : quotedIncludes("src")) {
        const fs::path inSrc = inc.file.lexically_relative("src");
        const std::string from = inSrc.begin()->string();
        if (!graph.count(from) || inc.target.begin() == inc.target.end())
            continue;
        const std::string to = inc.target.begin()->string();
        if (to != from && graph.count(to))
            graph[from].insert(to);
    }
    return graph;
}

// The text of src/CMakeLists.txt, null when there is none.
const std::string* programCMake()
{
    for (const structure::SourceFile& file : structure::sourcesUnder("src"))
        if (file.name == "src/CMakeLists.txt")
            return &file.text;
    return nullptr;
}

// The folders of an area (src/<area>/<folder>/) and the folders of the same
// area their files include; the files directly in the area (its published
// header) belong to no folder.
FolderGraph folderIncludesInside(const std::string& area)
{
    const fs::path root = fs::path("src") / area;
    FolderGraph graph;
    for (const auto& entry : fs::directory_iterator(sourceRoot / root))
        if (entry.is_directory())
            graph[entry.path().filename().string()];
    for (const Include& inc : quotedIncludes("src")) {
        const fs::path inArea = inc.file.lexically_relative(root);
        if (inArea.empty() || *inArea.begin() == ".." || std::next(inArea.begin()) == inArea.end())
            continue;
        const fs::path target = inc.target.lexically_relative(area);
        if (target.empty() || *target.begin() == ".." || std::next(target.begin()) == target.end())
            continue;
        const std::string from = inArea.begin()->string();
        const std::string to = target.begin()->string();
        if (to != from && graph.count(to))
            graph[from].insert(to);
    }
    return graph;
}

// Each pair of folders that include each other, as "a and b".
std::vector<std::string> mutualIncludes(const FolderGraph& graph)
{
    std::vector<std::string> pairs;
    for (const auto& [folder, targets] : graph)
        for (const std::string& to : targets)
            if (folder < to)
                if (const auto back = graph.find(to); back != graph.end() && back->second.count(folder))
                    pairs.push_back(folder + " and " + to);
    return pairs;
}

TEST(Areas, APlantedMutualPairOfFoldersFailsTheRule)
{
    const struct {
        const char* what;
        FolderGraph graph;
        std::vector<std::string> expected;
    } cases[] = {
        {"layered", {{"common", {}}, {"items", {"common"}}, {"receipts", {"common"}}}, {}},
        {"a planted pair",
         {{"common", {"items"}}, {"items", {"common"}}, {"receipts", {"common"}}},
         {"common and items"}},
        {"two pairs", {{"common", {"items", "receipts"}}, {"items", {"common"}}, {"receipts", {"common"}}},
         {"common and items", "common and receipts"}},
        {"a folder named but not read", {{"common", {"items"}}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mutualIncludes(c.graph), c.expected) << c.what;
}

// Inside the counter's area the folders are layered: what two folders share
// lives in pos/common (or pos/api/), never in either of them.
TEST(Areas, NoTwoFoldersOfTheCounterIncludeEachOther)
{
    const FolderGraph graph = folderIncludesInside("pos");
    ASSERT_TRUE(graph.count("common") && graph.count("items")) << "the folders of src/pos were not read";
    ASSERT_FALSE(graph.at("items").empty()) << "no include of src/pos/items names another folder of src/pos";
    for (const std::string& pair : mutualIncludes(graph))
        ADD_FAILURE() << "src/pos: " << pair
                      << " include each other; move what both need to pos/common (or pos/api/), or turn the "
                         "dependency round";
}

TEST(Areas, TheRulesOfDepsCatchTheirFaults)
{
    const std::string cmake = "zivara_area(shell DEPS zivara_platform Qt6::Core)\n"
                              "# zivara_area(old DEPS zivara_pos)\n"
                              "zivara_area(data DEPS zivara_shell zivara_catalogos)\n"
                              "zivara_area(pos DEPS zivara_fiscal # the printer\n"
                              "                     zivara_data ${SOME_LIBRARY})\n"
                              "zivara_area(fiscal DEPS zivara_data)\n";
    const FolderGraph deps = parseAreaDeps(cmake);
    EXPECT_EQ(deps, (FolderGraph{{"shell", {"platform"}},
                                 {"data", {"shell", "catalogos"}},
                                 {"pos", {"fiscal", "data"}},
                                 {"fiscal", {"data"}}}));

    struct Case {
        const char* what;
        FolderGraph includes;
        FolderGraph deps;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"matching", {{"pos", {"fiscal", "data", "shell"}}, {"fiscal", {"shell"}}},
         {{"pos", {"fiscal", "data"}}, {"fiscal", {"shell"}}}, {}},
        {"an area included but not listed", {{"pos", {"fiscal", "data"}}}, {{"pos", {"data"}}},
         {"pos includes fiscal but its DEPS do not list zivara_fiscal"}},
        {"an area listed but not included", {{"pos", {"data"}}}, {{"pos", {"fiscal", "data"}}},
         {"pos lists zivara_fiscal in its DEPS but does not include it, or it is not the highest foundation it "
          "includes"}},
        {"a lower foundation listed", {{"pos", {"data", "shell"}}}, {{"pos", {"shell"}}},
         {"pos includes data but its DEPS do not list zivara_data",
          "pos lists zivara_shell in its DEPS but does not include it, or it is not the highest foundation it "
          "includes"}},
        {"a foundation listed and never included", {{"comms", {"shell"}}}, {{"comms", {"data"}}},
         {"comms includes shell but its DEPS do not list zivara_shell",
          "comms lists zivara_data in its DEPS but includes nothing of it"}},
        {"no line", {{"tef", {"shell"}}}, {}, {"tef has no zivara_area line"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(depsDisagreements(c.includes, c.deps), c.expected) << c.what;

    EXPECT_EQ(findCycle({{"admin", {"data", "stock"}}, {"stock", {"admin", "data"}}, {"data", {}}}),
              "admin -> stock -> admin");
    EXPECT_EQ(findCycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a -> b -> c -> a");
    EXPECT_EQ(findCycle({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}), "");
}

TEST(Areas, DepsListWhatEachFolderIncludes)
{
    const std::string* found = programCMake();
    ASSERT_TRUE(found) << "src/CMakeLists.txt";
    const std::string& cmake = *found;
    const FolderGraph includes = programIncludes();
    ASSERT_GT(includes.size(), foundations.size()) << "no area found under " << (sourceRoot / "src");
    FolderGraph deps = parseAreaDeps(cmake);
    for (auto& [folder, listed] : deps)  // libraries that are no folder of src/ (zivara_catalogos)
        std::erase_if(listed, [&](const std::string& lib) { return !includes.count(lib); });
    for (const std::string& why : depsDisagreements(includes, deps))
        ADD_FAILURE() << "src/CMakeLists.txt: " << why;
}

TEST(Areas, NoCycleOfAreas)
{
    const std::string* found = programCMake();
    ASSERT_TRUE(found) << "src/CMakeLists.txt";
    const std::string& cmake = *found;
    EXPECT_EQ(findCycle(programIncludes()), "") << "the areas include one another in a circle";
    EXPECT_EQ(findCycle(parseAreaDeps(cmake)), "") << "the DEPS of src/CMakeLists.txt link in a circle";
}

} // namespace
