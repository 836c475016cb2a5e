// Three libraries the program needs in a few places only are loaded when
// first used, not at every start of the program and of each test program:
// libcurl (platform/net/curlapi), pxlib (platform/os/paradoxapi) and Qt
// Multimedia (the films' module, reached through platform/media/filmsurface).
// No library or program of the tree links them but the films' module and the
// exchange program (a small program of its own); only the loaders name the
// libraries' files; only the films' module includes Qt Multimedia.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What links the libraries loaded when first used.
const std::regex loadedLater(R"(PkgConfig::CURL\b|PkgConfig::PXLIB\b|Qt6::Multimedia\w*)");
// The targets that may link them.
const std::set<std::string> mayLink = {"zivara_films", "rivuna"};

// The link lines of a CMake text that name a library loaded when first used,
// as "<target>: <library>" for each target that may not link it.
std::vector<std::string> refusedLinks(const std::string& cmakeText)
{
    std::string text;
    std::istringstream lines(cmakeText);
    for (std::string line; std::getline(lines, line);)
        text += line.substr(0, line.find('#')) + "\n";
    static const std::regex link(R"(\b(zivara_area|target_link_libraries)\(\s*(\w+)([^)]*)\))");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
        const std::string target = ((*it)[1] == "zivara_area" ? "zivara_" : "") + (*it)[2].str();
        const std::string args = (*it)[3].str();
        if (mayLink.count(target))
            continue;
        for (auto lib = std::sregex_iterator(args.begin(), args.end(), loadedLater); lib != std::sregex_iterator(); ++lib)
            found.push_back(target + ": " + lib->str());
    }
    return found;
}

TEST(LoadedLibraries, TheLinkRuleCatchesItsFaults)
{
    struct Case {
        const char* cmake;
        std::vector<std::string> refused;
    };
    const std::vector<Case> cases = {
        {"zivara_area(shell DEPS zivara_platform PkgConfig::PXLIB Qt6::Multimedia Qt6::MultimediaWidgets)",
         {"zivara_shell: PkgConfig::PXLIB", "zivara_shell: Qt6::Multimedia", "zivara_shell: Qt6::MultimediaWidgets"}},
        {"zivara_area(platform DEPS Qt6::Core\n    PkgConfig::LIBZIP PkgConfig::CURL OpenSSL::Crypto)",
         {"zivara_platform: PkgConfig::CURL"}},
        {"target_link_libraries(test_pos PRIVATE PkgConfig::CURL)", {"test_pos: PkgConfig::CURL"}},
        {"target_link_libraries(rivuna PRIVATE Qt6::Core PkgConfig::CURL)\n"
         "target_link_libraries(zivara_films PRIVATE Qt6::Widgets Qt6::Multimedia)\n"
         "# zivara_area(shell DEPS PkgConfig::PXLIB)\n"
         "target_include_directories(zivara_platform PUBLIC ${CURL_INCLUDE_DIRS})",
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusedLinks(c.cmake), c.refused) << c.cmake;
}

TEST(LoadedLibraries, OnlyTheFilmsModuleAndTheExchangeProgramLinkThem)
{
    int read = 0;
    for (const char* folder : {"src", "tests", "tools", "bench"})
        for (const structure::SourceFile& file : structure::sourcesUnder(folder)) {
            if (!file.extension.empty())
                continue;
            ++read;
            for (const std::string& why : refusedLinks(file.text))
                ADD_FAILURE() << file.name << ": " << why
                              << " (loaded when first used: call it through its loader in src/platform)";
        }
    EXPECT_GT(read, 1) << "no CMakeLists.txt read: is the rule still reading the right folders?";
}

TEST(LoadedLibraries, OnlyTheLoadersNameTheirFiles)
{
    struct Library {
        const char* file;
        const char* loader;
    };
    const std::vector<Library> libraries = {
        {"libcurl.so", "src/platform/net/curlapi.cpp"},
        {"libpx.so", "src/platform/os/paradoxapi.cpp"},
        {"libzivara_films", "src/platform/media/filmsurface.cpp"},
    };
    static const std::regex multimediaInclude(R"(^\s*#\s*include\s*<(QtMultimedia\w*|Q(Media|Video|Audio|Camera|SoundEffect)\w*)\b)");
    const std::string module = "src/platform/media/filmmodule.cpp";
    std::set<std::string> named;
    for (const char* folder : {"src", "tests"})
        for (const structure::SourceFile& file : structure::sourcesUnder(folder)) {
            if (!file.isCpp() || file.name.rfind("tests/structure/", 0) == 0)
                continue;
            for (const Library& library : libraries)
                if (file.text.find(library.file) != std::string::npos) {
                    if (file.name == library.loader)
                        named.insert(library.loader);
                    else
                        ADD_FAILURE() << file.name << " names " << library.file << ": only " << library.loader
                                      << " loads it";
                }
            if (file.name == module)
                continue;
            for (size_t n = 0; n < file.lines.size(); ++n) {
                const std::string_view line = file.lines[n];
                if (line.find("include") == std::string_view::npos || line.find("<Q") == std::string_view::npos)
                    continue;
                EXPECT_FALSE(std::regex_search(std::string(line), multimediaInclude))
                    << file.name << ":" << n + 1 << ": includes Qt Multimedia; reach the films' player through "
                    << "platform/media/filmsurface.h";
            }
        }
    for (const Library& library : libraries)
        EXPECT_TRUE(named.count(library.loader)) << library.loader << " no longer names " << library.file
                                                 << ": is the rule still reading the right names?";
}

} // namespace
