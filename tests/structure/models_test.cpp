// The fiscal printer models are named only in the fiscal area (and in the
// simulated devices, which stand for them): the other areas ask the model's
// traits. The names are those of the fiscal area's model table.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The configured name of each row of the model table: the second text of a
// row ({"label", "name", ...).
std::vector<std::string> modelNames()
{
    static const std::regex row(R"re(^\s*\{"[^"]+", "([^"]+)")re");
    std::vector<std::string> names;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (file.name != "src/fiscal/models.cpp")
            continue;
        for (const std::string_view view : file.lines) {
            const std::string line(view);
            std::smatch m;
            if (std::regex_search(line, m, row))
                names.push_back(m[1].str());
        }
    }
    return names;
}

bool mayNameModels(const fs::path& relative)
{
    auto it = relative.begin();
    if (it == relative.end() || *it != "src" || ++it == relative.end())
        return false;
    if (*it == "fiscal")
        return true;
    return *it == "platform" && ++it != relative.end() && *it == "devices";
}

TEST(Models, OnlyTheFiscalAreaNamesAPrinterModel)
{
    const std::vector<std::string> names = modelNames();
    ASSERT_GE(names.size(), 20u) << "the model table of src/fiscal/models.cpp was not read";
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp() || mayNameModels(file.relative))
            continue;
        for (const std::string& name : names) {
            if (file.text.find(name) == std::string::npos)
                continue;
            for (size_t n = 0; n < file.lines.size(); ++n)
                EXPECT_EQ(file.lines[n].find(name), std::string::npos)
                    << file.name << ":" << n + 1 << " names the model \"" << name
                    << "\"; ask fiscal::printerTraits instead";
        }
    }
}

} // namespace
