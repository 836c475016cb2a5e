// A register screen declares its toolbar on the register frame
// (shell::VerbBar in shell/components/registerframe.h): its verbs, their
// keys, rights and edit states are written once, there. A screen that makes
// its own insert, save and delete (or cancel, or alter) buttons by hand is a
// register built beside the frame, and fails here.
//
// A button is "made by hand" when a button maker (ui::button, a screen's own
// button lambda, new QPushButton ... setObjectName) is given the object name
// of a register verb, or a table row of buttons starts with it: Incluir...,
// Alterar..., Excluir..., Gravar... or Salvar..., Cancelar... (IncluirSenha
// and GravarDireito count). The frame's own declarations (plainVerb, Verb's
// .name) are not button makers.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

// The screens that still make such buttons, and why (a name ending in "/"
// is a folder: any file in it). A screen moved onto the frame leaves this
// list; none joins it.
const std::map<std::string, std::string> kBesideTheFrame = {
    {"src/admin/company/tabelaempresa.cpp", "the company table: a register not yet moved onto the frame"},
    {"src/stock/movement/screen/",
     "the document screen: its verbs are the document's, and move with its features"},
    {"src/stock/tools/autoria.cpp", "the stock adjustment panel of the stock utility: not yet moved onto the frame"},
    {"src/finance/pagamentovenda.cpp", "the payment split of a sale: the verbs of its instalment rows, not a register"},
};

// The register verbs a file makes buttons of, by hand ("Salvar" counts as
// "Gravar").
std::set<std::string> handMadeVerbs(const std::string& text)
{
    static const std::string name = R"((?:u|QStringLiteral\(|QLatin1String\(|QString::fromLatin1\()?"(Incluir|Alterar|Excluir|Gravar|Salvar|Cancelar)[A-Za-z]*")";
    static const std::regex made(R"(\w*[bB]utton\s*\(\s*(?:[\w>.()-]+\s*,\s*)?)" + name + R"(|\{\s*)" + name
                                 + R"(\s*,|setObjectName\(\s*)" + name);
    std::set<std::string> verbs;
    // A register bar names an insert, a save and one more verb: a text
    // without all three makes none (and gets a quick answer).
    const auto has = [&](const char* name) { return text.find(name) != std::string::npos; };
    if (!has("\"Incluir") || !(has("\"Gravar") || has("\"Salvar"))
        || !(has("\"Excluir") || has("\"Alterar") || has("\"Cancelar")))
        return verbs;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), made); it != std::sregex_iterator(); ++it)
        for (size_t group = 1; group < it->size(); ++group)
            if ((*it)[group].matched)
                verbs.insert((*it)[group].str() == "Salvar" ? "Gravar" : (*it)[group].str());
    return verbs;
}

// The exception a file falls under, if any.
const std::string* besideTheFrame(const std::string& relative)
{
    for (const auto& [name, why] : kBesideTheFrame)
        if (name == relative || (name.back() == '/' && relative.compare(0, name.size(), name) == 0))
            return &name;
    return nullptr;
}

bool isRegisterToolbar(const std::set<std::string>& verbs)
{
    return verbs.count("Incluir") && verbs.count("Gravar")
        && (verbs.count("Excluir") || verbs.count("Alterar") || verbs.count("Cancelar"));
}

TEST(RegisterFrame, TheRuleKnowsAHandMadeToolbarFromADeclaredOne)
{
    // The forms a hand-made bar took, and the frame's declarations.
    const struct {
        const char* text;
        bool toolbar;
    } cases[] = {
        {R"(Incluir = button("Incluir", u"Insert"_s); Gravar = button("Gravar", u"&Salvar"_s); Excluir = button("Excluir", u"&Excluir"_s);)", true},
        {R"(ui::button(PnDados, u"IncluirNovo"_s, u"x"_s); ui::button(PnDados, u"Gravar"_s, u"x"_s); ui::button(p, u"Cancelar"_s, u"x"_s);)", true},
        {R"({"Incluir", "Incluir", "Incluir Novo"}, {"Gravar", "&Salvar", "Salvar"}, {"Alterar", "Alterar", "Alterar"},)", true},
        {R"(b = button("IncluirSenha", u"x"_s); b = button("GravarDireito", u"x"_s); b = button("ExcluirSenha", u"x"_s);)", true},
        {R"(plainVerb("Incluir", u"Insert"_s, {}, f), plainVerb("Gravar", u"&Salvar"_s, {}, f), plainVerb("Excluir", u"&Excluir"_s, {}, f))", false},
        {R"({.name = u"Incluir"_s, .caption = u"Ins"_s}, {.name = u"Gravar"_s}, {.name = u"Excluir"_s})", false},
        // Captions, and verbs of a panel's own rows, are not the register's.
        {R"(button("SerieIncluir", u"Incluir"_s); button("SerieSalvar", u"Salvar"_s); button("SerieExcluir", u"Excluir"_s);)", false},
        {R"(button("Incluir", u"Ins"_s); button("Excluir", u"&Excluir"_s);)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isRegisterToolbar(handMadeVerbs(c.text)), c.toolbar) << c.text;
}

TEST(RegisterFrame, ARegisterScreenDeclaresItsToolbarOnTheFrame)
{
    int files = 0;
    std::set<std::string> stillBeside;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (file.extension != ".cpp")
            continue;
        ++files;
        const std::string& relative = file.name;
        if (!isRegisterToolbar(handMadeVerbs(file.text)))
            continue;
        if (const std::string* exception = besideTheFrame(relative)) {
            stillBeside.insert(*exception);
            continue;
        }
        ADD_FAILURE() << relative << " makes its own Incluir/Gravar/Excluir toolbar by hand"
                      << "\n  declare its verbs on a shell::VerbBar (shell/components/registerframe.h; "
                         "CONTRIBUTING, \"A register screen\")";
    }
    EXPECT_GT(files, 100) << "the program's sources were not found under " << structure::sourceRoot();
    // An exception that no longer holds leaves the list.
    for (const auto& [file, why] : kBesideTheFrame)
        EXPECT_TRUE(stillBeside.count(file)) << file << " is on the frame now (or gone): take it out of the exceptions";
}

} // namespace
