#pragma once
// The files the structure rules read, read once per run: every rule walks
// these lists instead of the disk, so that a run reads the tree once however
// many rules it has.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace structure {

// A file of the tree as the rules see it.
struct SourceFile {
    std::filesystem::path path;      // on the disk
    std::filesystem::path relative;  // to the project root ("src/shell/settings.cpp")
    std::string name;                // the same, with forward slashes
    std::string extension;           // ".cpp", ".h", ".def", "" (CMakeLists.txt)
    std::string text;
    std::vector<std::string_view> lines;  // the text's lines, without their ends

    bool isCpp() const { return extension == ".h" || extension == ".cpp"; }
};

// The project root (where src/ and tests/ are).
const std::filesystem::path& sourceRoot();

// The .h, .cpp, .def and CMakeLists.txt files below a folder of the root
// ("src", "tests"), in the order of their paths; read at the first call.
const std::vector<SourceFile>& sourcesUnder(const std::string& folder);

} // namespace structure
