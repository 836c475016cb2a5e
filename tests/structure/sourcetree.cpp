/*
 * Reads the source files of one folder below the project root into memory and hands the same list
 * to every caller that names that folder. sourcesUnder keeps the lists in a static map and runs
 * readTree only for a folder not asked for before. readTree collects the files, sorts them by name
 * and only then cuts each text into lines. The lines are views into the text beside them, so a
 * SourceFile copied out of the list has lines that still point into the list's own text.
 */
#include "sourcetree.h"
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace structure {

namespace fs = std::filesystem;

const fs::path& sourceRoot()
{
    static const fs::path root{ZIVARA_SOURCE_DIR};
    return root;
}

namespace {

std::vector<SourceFile> readTree(const std::string& folder)
{
    std::vector<SourceFile> files;
    const fs::path top = sourceRoot() / folder;
    // A missing folder gives an empty list and no error, so a rule must check for itself that it
    // read files.
    if (!fs::is_directory(top))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (!entry.is_regular_file())
            continue;
        const std::string extension = entry.path().extension().string();
        const bool cmake = entry.path().filename() == "CMakeLists.txt";
        if (!cmake && extension != ".h" && extension != ".cpp" && extension != ".def")
            continue;
        SourceFile file;
        file.path = entry.path();
        file.relative = entry.path().lexically_relative(sourceRoot());
        file.name = file.relative.generic_string();
        file.extension = cmake ? std::string() : extension;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        file.text = text.str();
        files.push_back(std::move(file));
    }
    // Sorting moves the elements, and a short text may lie within its string object, so views cut
    // before this point could dangle.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    // The lines point into each file's text, which stays where it is from here on.
    for (SourceFile& file : files) {
        const std::string_view text = file.text;
        // The text "a\n\nb\n" gives three lines, a, an empty one and b: the last line end adds
        // none.
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            file.lines.push_back(line);
            start = end + 1;
        }
    }
    return files;
}

} // namespace

const std::vector<SourceFile>& sourcesUnder(const std::string& folder)
{
    static std::map<std::string, std::unique_ptr<const std::vector<SourceFile>>> trees;
    // A null pointer marks a folder not read yet, as against one that was read and held nothing.
    auto& tree = trees[folder];
    if (!tree)
        tree = std::make_unique<const std::vector<SourceFile>>(readTree(folder));
    return *tree;
}

} // namespace structure
