// Every key of the screen table is spelt once, as a constant of
// src/shell/menu/screenkeys.h: a key typed as a text anywhere else opens a
// stand-in for good the day it is misspelt or its screen is renamed. The main
// menu's launch table keeps its text keys (its own test checks each of them).
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Literal {
    size_t line;  // 1-based
    std::string text;
};

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The string literals of a C++ text outside its comments (raw strings are
// skipped: no key is written as one).
std::vector<Literal> literalsOf(const std::string& text)
{
    std::vector<Literal> found;
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            --i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
                if (text[i] == '\n')
                    ++line;
                ++i;
            }
            ++i;
        } else if (c == '\'') {
            // a character literal: '"' is no string
            ++i;
            while (i < text.size() && text[i] != '\'') {
                if (text[i] == '\\')
                    ++i;
                ++i;
            }
        } else if (c == '"' && i > 0 && text[i - 1] == 'R') {
            // a raw string: up to its delimiter
            const size_t open = text.find('(', i);
            const std::string end = ")" + text.substr(i + 1, open - i - 1) + "\"";
            const size_t close = text.find(end, open);
            line += size_t(std::count(text.begin() + long(i), text.begin() + long(close), '\n'));
            i = close + end.size() - 1;
        } else if (c == '"') {
            std::string s;
            const size_t at = line;
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size())
                    s += text[i++];
                if (text[i] == '\n')
                    ++line;
                s += text[i++];
            }
            found.push_back({at, s});
        }
    }
    return found;
}

// The published keys: "TEstoqueSaida" -> "stock::screens::TEstoqueSaida".
std::vector<std::pair<std::string, std::string>> publishedKeys()
{
    std::vector<std::pair<std::string, std::string>> keys;
    const std::regex space(R"(^namespace\s+(\w+(?:::\w+)*)\s*\{)");
    const std::regex constant(R"re(inline\s+constexpr\s+QLatin1String\s+(\w+)\s*\{\s*"([^"]+)"\s*\})re");
    for (const structure::SourceFile& f : structure::sourcesUnder("src")) {
        if (f.name != "src/shell/menu/screenkeys.h")
            continue;
        std::string ns;
        for (std::string_view l : f.lines) {
            const std::string line(l);
            std::smatch m;
            if (std::regex_search(line, m, space))
                ns = m[1];
            else if (std::regex_search(line, m, constant))
                keys.emplace_back(m[2], ns + "::" + std::string(m[1]));
        }
    }
    return keys;
}

TEST(ScreenKeys, NoKeyIsSpeltAsATextOutsideTheHeaderOfKeys)
{
    const auto keys = publishedKeys();
    ASSERT_GT(keys.size(), 100u) << "the constants of src/shell/menu/screenkeys.h were not read";
    std::set<std::string> values;
    for (const auto& [value, name] : keys)
        values.insert(lower(value));
    // A dotted name of a screen's operation ("TBalcao.PreviaClick"), or the
    // head of such names put together ("TTabelasAdmin." + entry).
    const std::regex dotted(R"(^T[A-Z][a-z][A-Za-z0-9]*\.([A-Z][A-Za-z0-9]*)?$)");
    // A key of one word ("TGraficos") is also a screen's object name: it is
    // a key where the screen table is called, on that line or the one before.
    const std::regex call(R"(Screens::|registerOpener|ScreenRequest|openIfPublished|ScopedOpener|standIn\(|openFor\(|openOperation\()");
    // Files whose keys are still texts, with the reason; a file leaves the
    // list when its last text key goes.
    const std::set<std::string> stillTexts = {
        // The counter's screen, its item kinds, payment and till panels,
        // being reworked: their keys go to the constants with that work.
        "src/pos/counter/balcao.cpp", "src/pos/counter/edicao.cpp", "src/pos/counter/teclas.cpp",
        "src/pos/items/exclusaoitem.cpp", "src/pos/items/kit.cpp", "src/pos/items/seriebalcao.cpp",
        "src/pos/items/troca.cpp", "src/pos/payment/pagamento.cpp", "src/pos/utilities/pnutil.cpp",
        "src/pos/utilities/tillpanels.cpp",
        // The workshop's print panel names its layouts' routines; those no
        // routine of the workshop takes are to be published.
        "src/workshop/oficinaimpressao.cpp"};
    std::set<std::string> listedAndLoose;
    int read = 0;
    for (const structure::SourceFile& f : structure::sourcesUnder("src")) {
        if (!f.isCpp() || f.name == "src/shell/menu/screenkeys.h" || f.name == "src/shell/menu/launchtable.cpp")
            continue;
        ++read;
        for (const Literal& l : literalsOf(f.text)) {
            const bool isDotted = std::regex_match(l.text, dotted);
            if (!isDotted && values.count(lower(l.text)) == 0)
                continue;
            if (!isDotted) {
                const std::string here(f.lines[l.line - 1]);
                const std::string before(l.line > 1 ? f.lines[l.line - 2] : std::string_view());
                if (!std::regex_search(here, call) && !std::regex_search(before, call))
                    continue;
            }
            if (stillTexts.count(f.name)) {
                listedAndLoose.insert(f.name);
                continue;
            }
            std::string constant;
            for (const auto& [value, name] : keys)
                if (lower(value) == lower(l.text))
                    constant = name;
            ADD_FAILURE() << f.name << ":" << l.line << " spells the screen key \"" << l.text << "\" as a text: "
                          << (constant.empty() ? std::string("publish it in src/shell/menu/screenkeys.h and use the constant")
                                               : "use " + constant);
        }
    }
    EXPECT_GT(read, 500);
    for (const std::string& f : stillTexts)
        EXPECT_TRUE(listedAndLoose.count(f)) << f << " spells no screen key as a text any more: take it off the list";
}

} // namespace
