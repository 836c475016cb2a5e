// The fiscal printer models are named only in the fiscal area (and in the
// simulated devices, which stand for them): the other areas ask the model's
// traits. The names are those of the fiscal area's model table.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path sourceRoot{ZIVARA_SOURCE_DIR};

std::string readAll(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The configured name of each row of the model table: the second text of a
// row ({"label", "name", ...).
std::vector<std::string> modelNames()
{
    static const std::regex row(R"re(^\s*\{"[^"]+", "([^"]+)")re");
    std::vector<std::string> names;
    std::istringstream table(readAll(sourceRoot / "src" / "fiscal" / "models.cpp"));
    std::string line;
    while (std::getline(table, line)) {
        std::smatch m;
        if (std::regex_search(line, m, row))
            names.push_back(m[1].str());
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
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const fs::path relative = fs::relative(entry.path(), sourceRoot);
        if (mayNameModels(relative))
            continue;
        std::istringstream text(readAll(entry.path()));
        std::string line;
        for (int n = 1; std::getline(text, line); ++n)
            for (const std::string& name : names)
                EXPECT_EQ(line.find(name), std::string::npos)
                    << relative.string() << ":" << n << " names the model \"" << name
                    << "\"; ask fiscal::printerTraits instead";
    }
}

} // namespace
