// Settings are read and written by their typed names (shell::cfg), so that a
// misspelt name does not compile. Only the settings layer itself (the store,
// the typed names and their loaders in src/shell/settings.* and
// src/shell/settingkeys.*) handles a setting's name as a text.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The ways of naming a setting by a text: the store's own calls, the hub's
// forwarders to them, the option lists by key and the settings layer's
// calls that take a raw name.
const std::vector<std::regex>& stringNamedCalls()
{
    static const std::vector<std::regex> calls = {
        std::regex(R"re(\b(settings|store)\s*(\.|->)\s*(value|setValue|integer|contains|declare|defaultOf)\s*\()re"),
        std::regex(R"re(\b(settings|store)\s*\[)re"),
        std::regex(R"re(currentSettings\s*\(\s*\)\s*\.\s*\w+\s*\()re"),
        std::regex(R"re((\.|->)\s*(setting|setSetting)\s*\()re"),
        std::regex(R"re(\bsetSetting\s*\()re"),
        std::regex(R"re(\b(HasLocalOption|HasNetworkOption)\s*\()re"),
        std::regex(R"re(\b(textOf|setTextOf|holdsOf)\s*\(\s*[\w.>-]*(settings|store|currentSettings\s*\(\s*\)))re"),
    };
    return calls;
}

// The hub's declarations of its forwarders (kept for the tests' fixtures)
// and of the option lists' look-ups are not calls.
bool isDeclaration(const std::string& line)
{
    static const std::regex declaration(
        R"re(^\s*(QString setting\(const QString& name\) const|void setSetting\(const QString& name, const QString& value\)|bool Has(Local|Network)Option\(const QString& key\) const))re");
    return std::regex_search(line, declaration);
}

// Whether `word` stands in the code followed by an opening parenthesis (blanks between).
bool callsWord(const std::string& code, const char* word)
{
    const size_t length = std::char_traits<char>::length(word);
    for (size_t at = code.find(word); at != std::string::npos; at = code.find(word, at + 1)) {
        const size_t next = code.find_first_not_of(" \t", at + length);
        if (next != std::string::npos && code[next] == '(')
            return true;
    }
    return false;
}

bool namesASetting(const std::string& line)
{
    const std::string code = line.substr(0, line.find("//"));
    // Each pattern holds a word of its own, without which it cannot match:
    // the patterns run on the lines that hold theirs (most lines hold none).
    const auto has = [&](const char* word) { return code.find(word) != std::string::npos; };
    const bool store = has("settings") || has("store");
    const bool candidates[] = {
        store && (has("alue") || has("integer") || has("contains") || has("declare") || has("defaultOf")),
        store && has("["),
        has("currentSettings"),
        callsWord(code, "setting") || callsWord(code, "setSetting"),
        callsWord(code, "setSetting"),
        has("LocalOption") || has("NetworkOption"),
        has("textOf") || has("TextOf") || has("holdsOf"),
    };
    const std::vector<std::regex>& calls = stringNamedCalls();
    bool any = false;
    for (bool c : candidates)
        any = any || c;
    if (!any || isDeclaration(code))
        return false;
    for (size_t i = 0; i < calls.size(); ++i)
        if (candidates[i] && std::regex_search(code, calls[i]))
            return true;
    return false;
}

bool isSettingsLayer(const fs::path& relative)
{
    if (relative.parent_path() != fs::path("src") / "shell")
        return false;
    const std::string stem = relative.stem().string();
    return stem == "settings" || stem == "settingkeys";
}

TEST(SettingNames, TheRuleTellsAStringNameFromATypedOne)
{
    const struct {
        const char* line;
        bool named;
    } cases[] = {
        {R"(const int d = std::max(0, hub_.settings.integer(u"Decimais"_s));)", true},
        {R"(hub.settings.setValue(name, value);)", true},
        {R"(if (!hub_.settings.contains(name)) hub_.settings.declare(name, file);)", true},
        {R"(QString s = hub.settings[u"Altura"_s];)", true},
        {R"(return currentSettings().value(QStringLiteral("ApelidoUsuario"));)", true},
        {R"(hub.setSetting(column, row.text(column));)", true},
        {R"(setSetting(QStringLiteral("NomeModulo"), QStringLiteral("ZIVARA"));)", true},
        {R"(if ((*hub)->setting(u"TipoTef"_s).isEmpty()))", true},
        {R"(flag(hub.HasNetworkOption(key)))", true},
        {R"(shell::cfg::setTextOf(hub.settings, name, value);)", true},
        {R"(const int d = shell::cfg::get(hub_.settings, shell::cfg::Decimais);)", false},
        {R"(shell::cfg::set(hub.settings, shell::cfg::NomeModulo, name);)", false},
        {R"(shell::cfg::setText(hub.settings, shell::cfg::Decimais, row.text(u"Decimais"_s));)", false},
        {R"(if (shell::cfg::isOn(hub, shell::cfg::networkOption::CustoMudaValor)))", false},
        {R"(const QString text = row.textOf(u"GRUPO"_s);)", false},
        {R"(// hub.settings.value("x") is how it was once read)", false},
        {R"(    QString setting(const QString& name) const { return settings.value(name); })", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesASetting(c.line), c.named) << c.line;
}

TEST(SettingNames, NoCodeOutsideTheSettingsLayerNamesASettingByText)
{
    int files = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp() || isSettingsLayer(file.relative))
            continue;
        ++files;
        for (size_t n = 0; n < file.lines.size(); ++n) {
            const std::string line(file.lines[n]);
            EXPECT_FALSE(namesASetting(line))
                << file.name << ":" << n + 1 << " names a setting by a text; use its name in shell::cfg "
                << "(declared in src/shell/settings.def)\n    " << line;
        }
    }
    EXPECT_GT(files, 100) << "the sources under src/ were not read";
}

} // namespace
