// A transaction lasts one call: no class or struct keeps a WriteTransaction
// (itself, or behind a pointer, unique_ptr, shared_ptr or optional) as a
// member, where it would stay open across a dataset's events; and no box is
// shown while one lives on the stack (a local WriteTransaction, to the end
// of its block, or a write body run by the data module's run()), where the
// rows it locked would wait on the user.
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

// The text without its comments and the contents of its literals.
std::string withoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            out += ' ';
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            out += quote;
            for (++i; i < text.size() && text[i] != quote; ++i)
                if (text[i] == '\\')
                    ++i;
            out += quote;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The member declarations of every class, struct and union body of `text`
// whose type holds a WriteTransaction.
std::vector<std::string> heldTransactions(const std::string& source)
{
    static const std::regex head(R"(\b(class|struct|union)\b[^=()]*$)");
    static const std::regex member(
        R"(^\s*(mutable\s+|static\s+|inline\s+)*((std::)?(unique_ptr|shared_ptr|optional)\s*<\s*)?(\w+::)*WriteTransaction\b[^()]*$)");
    const std::string text = withoutComments(source);
    std::vector<bool> classScope;   // per open brace: a class body
    std::string pending;            // the text since the last statement end, at the current depth
    std::vector<std::string> found;
    for (char c : text) {
        const bool inClass = !classScope.empty() && classScope.back();
        if (c == '{') {
            const bool isClass = std::regex_search(pending, head);
            classScope.push_back(isClass);
            if (isClass || !inClass)
                pending.clear();
            else
                pending += "{}";
        } else if (c == '}') {
            if (!classScope.empty())
                classScope.pop_back();
            const bool backInClass = !classScope.empty() && classScope.back();
            // A member function's body ends its declaration.
            if (!backInClass || pending.find('(') != std::string::npos)
                pending.clear();
        } else if (c == ';') {
            if (inClass && std::regex_search(pending, member))
                found.push_back(pending.substr(pending.find_first_not_of(" \t\n")));
            pending.clear();
        } else if (c == ':' && inClass && std::regex_search(pending, std::regex(R"(^\s*(public|private|protected)\s*$)"))) {
            pending.clear();
        } else {
            pending += c;
        }
    }
    return found;
}

TEST(HeldTransactions, TheRuleFindsMembersAndLeavesLocals)
{
    struct Case {
        const char* text;
        size_t held;
    };
    const Case cases[] = {
        {"struct P { std::unique_ptr<db::WriteTransaction> itemWrite; QString what; };", 1},
        {"class A {\npublic:\n    A();\nprivate:\n    std::optional<WriteTransaction> tx_;\n};", 1},
        {"struct B { db::WriteTransaction* open = nullptr; std::shared_ptr<data::WriteTransaction> s; };", 2},
        {"struct C { int n{0}; mutable db::WriteTransaction tx; };", 1},
        // Locals, parameters, member functions and a nested function body.
        {"void f(db::Connection& c) { db::WriteTransaction tx(c); auto p = std::make_unique<db::WriteTransaction>(c); }", 0},
        {"struct D { bool commit(db::WriteTransaction& tx); std::unique_ptr<db::WriteTransaction> begin(); };", 0},
        {"class E { void run() { std::unique_ptr<db::WriteTransaction> tx = std::move(other); } int x; };", 0},
        {"// struct F { std::unique_ptr<db::WriteTransaction> t; };\nint g;", 0},
        {"namespace s {\nclass H\n    : public Base {\n    std::unique_ptr<db::WriteTransaction> held_;\n};\n}", 1},
        {"void k() { struct L { std::optional<db::WriteTransaction> t; }; if (a) { db::WriteTransaction tx(c); } }", 1},
        {"struct G { std::function<void(db::WriteStatements&)> lineStatements; };", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heldTransactions(c.text).size(), c.held) << c.text;
}

TEST(HeldTransactions, NoClassKeepsATransactionAsAMember)
{
    int read = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp())
            continue;
        ++read;
        // A file that never names the class keeps none.
        if (file.text.find("WriteTransaction") == std::string::npos)
            continue;
        for (const std::string& declaration : heldTransactions(file.text))
            ADD_FAILURE() << file.name << " keeps a transaction in a member: \""
                          << declaration << "\"; hold one for the length of one call, or lay the statements out "
                          << "and write them with the row (events.writeRow / events.deleteRow)";
    }
    EXPECT_GT(read, 100);
}

// The boxes a call shows: the platform's message box and the shell's
// questions everywhere; in the document area also its own helpers, which
// show one (`say`, `ask`, `refuse` of stock/movement/internal.h).
std::vector<std::string> boxesShownWhileHeld(const std::string& relative, const std::string& source)
{
    static const std::regex everywhere(R"((\bShowMessageBox|\bQMessageBox::\w+|\baskYes|\btellUser)\s*\()");
    static const std::regex documents(R"((\bShowMessageBox|\bQMessageBox::\w+|\baskYes|\btellUser|\bsay|\bask|\brefuse)\s*\()");
    const std::regex& box = relative.rfind("src/stock/", 0) == 0 ? documents : everywhere;
    static const std::regex local(R"(\bWriteTransaction\s+\w+\s*[({])");
    static const std::regex body(R"(\]\s*\(\s*(db::)?WriteStatements\s*&\s*\w*\s*\)\s*(mutable\s*)?\{)");
    // Only a file that names a transaction or a posting's statements can hold one.
    if (source.find("WriteTransaction") == std::string::npos && source.find("WriteStatements") == std::string::npos)
        return {};
    const std::string text = withoutComments(source);
    // Where the block that holds `from` ends.
    const auto blockEnd = [&](size_t from) {
        int depth = 0;
        for (size_t i = from; i < text.size(); ++i) {
            if (text[i] == '{')
                ++depth;
            else if (text[i] == '}' && --depth < 0)
                return i;
        }
        return text.size();
    };
    std::vector<std::string> found;
    for (const std::regex* held : {&local, &body}) {
        for (auto m = std::sregex_iterator(text.begin(), text.end(), *held); m != std::sregex_iterator(); ++m) {
            const size_t start = size_t(m->position() + m->length());
            const auto from = text.begin() + std::ptrdiff_t(start), to = text.begin() + std::ptrdiff_t(blockEnd(start));
            for (auto b = std::sregex_iterator(from, to, box); b != std::sregex_iterator(); ++b) {
                const size_t at = start + size_t(b->position());
                found.push_back(std::to_string(1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + ": "
                                + (*b)[1].str());
            }
        }
    }
    return found;
}

TEST(HeldTransactions, TheBoxRuleFindsBoxesWhileATransactionLives)
{
    struct Case {
        const char* file;
        const char* text;
        size_t boxes;
    };
    const Case cases[] = {
        {"src/a/x.cpp", "void f() { db::WriteTransaction tx(c); if (!tx.commit()) ui::ShowMessageBox(e); }", 1},
        {"src/a/x.cpp", "void f() { { db::WriteTransaction tx(c); ok = tx.commit(); } if (!ok) ui::ShowMessageBox(e); }", 0},
        {"src/a/x.cpp", "void f() { data::run(dm, op, [&](db::WriteStatements& w) { if (x) shell::askYes(h, t); }); }", 1},
        {"src/a/x.cpp", "void f() { data::run(dm, op, [&](db::WriteStatements& w) { w.exec(s); }); say(t); }", 0},
        {"src/stock/x.cpp", "void f() { db::WriteTransaction tx(c); refuse(t, c, k); }", 1},
        {"src/a/x.cpp", "void f() { db::WriteTransaction tx(c); return refuse(t); }", 0},
        {"src/a/x.cpp", "// db::WriteTransaction tx(c); ShowMessageBox(t);\nint g;", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxesShownWhileHeld(c.file, c.text).size(), c.boxes) << c.text;
}

TEST(HeldTransactions, NoBoxIsShownWhileATransactionLives)
{
    int read = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp())
            continue;
        ++read;
        for (const std::string& box : boxesShownWhileHeld(file.name, file.text))
            ADD_FAILURE() << file.name << ":" << box << " shows a box while a transaction is open; end the transaction "
                          << "first (lay the rows out before, post them, then say what happened)";
    }
    EXPECT_GT(read, 100);
}

} // namespace
