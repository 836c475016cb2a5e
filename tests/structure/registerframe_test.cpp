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
//
// A register screen declared on the frame (shell::RegisterScreen) leaves its
// insert, alter, save, cancel and delete to the frame's default verbs, over
// its rules. A screen that writes such a handler of its own (a member
// IncluirClick, AlterarClick, GravarClick, SalvarClick, CancelarClick or
// ExcluirClick, or a verb of one of those names declared with an action of
// its own) does the frame's work beside it, and fails here unless its reason
// is listed.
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

// The screens that still write a verb handler of their own, and why. A
// screen moved onto the frame's verbs leaves this list.
const std::map<std::string, std::string> kOwnVerbHandlers = {
    {"src/admin/company/tabelaempresa.cpp", "the company table: a register not yet moved onto the frame"},
    {"src/admin/rights/direitos.cpp", "the rights editor: its Cancelar drops the rights typed into a user's tree, no register's row"},
    {"src/comms/helpauthoring.cpp", "the help's authoring page: the topics' editing grid of the help window, not yet moved onto the frame"},
    {"src/finance/account/vidadistribuir.cpp",
     "the distribution of a customer's payments: the verbs of the parts of one panel, not yet moved onto the frame"},
    {"src/finance/collection/cobranca.cpp", "the collection screen: not yet moved onto the frame"},
    {"src/restaurant/salaoentrada.cpp", "the restaurant front screen's F4: deletes an item line of a table's sale, not a register row"},
    {"src/videorental/cnexclusao.cpp", "the rental counter's F4: deletes a line of the sale in progress, not a register row"},
    {"src/finance/pagamentovenda.cpp", "the payment split of a sale: the verbs of its instalment rows, not a register"},
    {"src/parties/clientepotencial.cpp",
     "Excluir deletes a visit while their grid was focused last; the prospect's own deletion is the frame's"},
    {"src/pos/cash/apuracaocaixa.cpp", "the cash count: the lines of one count, not a register"},
    {"src/printing/forminternetsend.cpp", "the e-mail window's settings tab: Salvar stores the network's three SMTP columns, not a register's row"},
    {"src/stock/labels/paineisetiqueta.cpp", "the label layouts: the save of a layout file, not a register's row"},
    {"src/stock/movement/screen/estoquesaida.cpp", "the document screen: its verbs are the document's, and move with its features"},
    {"src/stock/product/screen/estoquecadastro.cpp",
     "Alterar: the product data module begins the edit (it keeps the row's values; its question is of a typed change only)"},
    {"src/stock/tools/autoria.cpp", "the stock adjustment panel of the stock utility: not yet moved onto the frame"},
    {"src/timeclock/pontoeletronico.cpp",
     "the time sheet: Salvar stores one day's correction and occurrence, Cancelar drops it, on rows the month builder "
     "made and nobody inserts or deletes; not a register"},
    {"src/workshop/oficinaciclo.cpp",
     "the workshop screen: its verbs are an order's or a budget's (header and lines, under the data module's rules), as the document screen's"},
};

// The text from an opening bracket at `at` to its closing one.
std::string bracketed(const std::string& text, size_t at)
{
    int depth = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if ((c == ')' || c == '}' || c == ']') && --depth == 0)
            return text.substr(at, i - at + 1);
    }
    return text.substr(at);
}

// The verb handlers a file writes of its own: "IncluirClick" for a member
// definition, "Incluir" for a verb of that name given its own action.
std::set<std::string> ownVerbHandlers(const std::string& text)
{
    static const std::string verb = "(Incluir|Alterar|Gravar|Salvar|Cancelar|Excluir)";
    static const std::regex member(R"(\b\w+::)" + verb + R"(Click\s*\()");
    static const std::regex plain(R"(\b(?:plainVerb|verb)\s*\(\s*")" + verb + "\"");
    static const std::regex named(R"(\.name\s*=\s*(?:u|QStringLiteral\()?")" + verb + "\"");
    std::set<std::string> found;
    // The expressions run on the lines that hold their word, each match
    // placed in the whole text: a regular expression over a whole file is
    // what made this rule slow.
    const auto eachMatch = [&text](const char* word, const std::regex& expression, const auto& take) {
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.find(word) != std::string::npos)
                for (auto it = std::sregex_iterator(line.begin(), line.end(), expression); it != std::sregex_iterator(); ++it)
                    take(*it, start + size_t(it->position()));
            start = end + 1;
        }
    };
    eachMatch("Click", member, [&](const std::smatch& m, size_t) { found.insert(m[1].str() + "Click"); });
    // A verb's call (or brace) holding a lambda of its own.
    eachMatch("erb", plain, [&](const std::smatch& m, size_t at) {
        if (bracketed(text, text.find('(', at)).find("[") != std::string::npos)
            found.insert(m[1].str());
    });
    eachMatch(".name", named, [&](const std::smatch& m, size_t at) {
        if (bracketed(text, text.rfind('{', at)).find(".action") != std::string::npos)
            found.insert(m[1].str());
    });
    return found;
}

TEST(RegisterFrame, TheRuleKnowsAVerbHandlerWrittenBesideTheFrame)
{
    const struct {
        const char* text;
        const char* found;
    } cases[] = {
        {"void TTabelaDentista::IncluirClick()\n{\n}\nbool TX::GravarClick() { return true; }", "GravarClick IncluirClick"},
        {R"(plainVerb("Excluir", u"&Excluir"_s, {}, [this] { ExcluirClick(); }),)", "Excluir"},
        {R"(plainVerb("Excluir", u"&Excluir"_s, {}, shell::Standard::Remove, [this] { visitOrProspect(); }),)", "Excluir"},
        {R"({.name = u"Gravar"_s, .caption = u"&Salvar"_s, .action = [this] { GravarClick(); }},)", "Gravar"},
        // The frame's verbs, and handlers of other names, are not the screen's own.
        {R"(plainVerb("Incluir", u"Insert"_s, {}, Standard::Insert), plainVerb("Busca", u"&Busca"_s, {}, [this] { BuscaClick(); }),)", ""},
        {R"(standard("Gravar", "&Salvar", "gravar.bmp", shell::Standard::Save), void T::IncluirObsClick() {} void T::BtCancelarClick() {})", ""},
        {"void TEstoqueArquivos::Incluir() {}", ""},
    };
    for (const auto& c : cases) {
        std::string found;
        for (const std::string& f : ownVerbHandlers(c.text))
            found += (found.empty() ? "" : " ") + f;
        EXPECT_EQ(found, c.found) << c.text;
    }
}

TEST(RegisterFrame, ARegisterScreenLeavesItsVerbsToTheFrame)
{
    std::set<std::string> stillOwn;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (file.extension != ".cpp")
            continue;
        const std::string& relative = file.name;
        const std::set<std::string> own = ownVerbHandlers(file.text);
        if (own.empty())
            continue;
        if (kOwnVerbHandlers.count(relative)) {
            stillOwn.insert(relative);
            continue;
        }
        std::string names;
        for (const std::string& n : own)
            names += " " + n;
        ADD_FAILURE() << relative << " writes its own verb handlers:" << names
                      << "\n  leave them to the register frame's verbs over the screen's rules (shell::RegisterScreen, "
                         "shell/components/registerscreen.h; CONTRIBUTING, \"A register screen\"), or list the reason here";
    }
    for (const auto& [file, why] : kOwnVerbHandlers)
        EXPECT_TRUE(stillOwn.count(file)) << file << " leaves its verbs to the frame now (or is gone): take it out of the list";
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
