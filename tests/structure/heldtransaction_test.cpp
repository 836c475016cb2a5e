// A transaction lasts one call: no class or struct keeps a WriteTransaction
// (itself, or behind a pointer, unique_ptr, shared_ptr or optional) as a
// member, where it would stay open across a dataset's events.
#include "sourcetree.h"
#include <gtest/gtest.h>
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

} // namespace
