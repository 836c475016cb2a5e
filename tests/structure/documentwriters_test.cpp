// Documents are written by the data area's one post (src/data/posting.h):
// a file outside src/data writes no row of a document table (`venda`,
// `vendadet`, `os`, `osdet` and their archives `movihst`, `dethst`, `oshst`,
// `osdethst`) with an `insert`, `update` or `delete` of its own. A statement
// is found in a source's literals: the verb and the table in one text
// ("insert into venda (", "update vendadet set"), or the verb ending a text
// whose table follows as a variable ("delete from " + table) that names a
// document's table (`headerTable`, `itemTable`, `kind.lineTable(...)`) or
// whose nearest bare name among the literals before is a document table's
// ({"venda", "os"}). A table in a plain variable ("update " + table,
// "delete from " + step.table) is followed to where the variable takes its
// value in the same definition (an assignment, a loop over a list, a
// lambda's calls) and from there to the file's own tables: a document
// table's bare name there makes the statement a document write. A
// statement run on the workstation's temporary database (`ExecTmpSql`)
// writes a scratch copy of the rows there, never a document.
//
// A file that still writes by hand is listed below with how many such
// statements it holds and why: a file may lose statements (lower its count
// then), never gain one, and no file joins the list. A writer moved into a
// layout posted by its kind leaves it.
#include "literals.h"
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using structure::Literal;
using structure::stringLiterals;

bool documentTable(const std::string& name)
{
    static const std::set<std::string> tables = {"venda", "vendadet", "os", "osdet", "movihst", "dethst", "oshst", "osdethst"};
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tables.count(lower) > 0;
}

// Where a table named in a variable takes its value: the source with its
// literals' texts blanked (so that brackets and words inside them count for
// nothing), the literals, and the definition the write stands in.
class VariableTables {
public:
    VariableTables(const std::string& source, const std::vector<Literal>& literals) : literals_(literals), code_(source)
    {
        for (const Literal& l : literals)
            for (size_t i = l.start + 1; i + 1 < l.end && i < code_.size(); ++i)
                if (code_[i] != '\n')
                    code_[i] = ' ';
    }

    // Whether `name`, used at `at` in the definition beginning at `block`,
    // holds a document table's name.
    bool namesDocumentTable(const std::string& name, size_t block, size_t at, int depth = 4) const
    {
        if (depth == 0)
            return false;
        const std::string base = name.substr(0, name.find('.'));
        std::vector<std::pair<size_t, size_t>> values;
        size_t bound = 0;
        if (!binding(base, block, at, values, bound)) {
            // A table of the file's own: "const Step kSteps[] = {...}".
            static const std::regex table("^\\s*(\\[\\s*\\])?\\s*=\\s*\\{");
            for (size_t found = code_.find(base); found != std::string::npos; found = code_.find(base, found + 1)) {
                if ((found > 0 && structure::identifierChar(code_[found - 1]))
                    || (found + base.size() < code_.size() && structure::identifierChar(code_[found + base.size()])))
                    continue;
                std::smatch m;
                const std::string rest = code_.substr(found + base.size(), 40);
                if (std::regex_search(rest, m, table)) {
                    const size_t from = found + base.size() + size_t(m.length(0));
                    return holdsDocumentTable(from, closing(from, false));
                }
            }
            return false;
        }
        for (const auto& [from, to] : values) {
            if (holdsDocumentTable(from, to))
                return true;
            static const std::regex word(R"([A-Za-z_]\w*(\.\w+)*)");
            const std::string text = code_.substr(from, to - from);
            for (auto w = std::sregex_iterator(text.begin(), text.end(), word); w != std::sregex_iterator(); ++w) {
                const size_t end = from + size_t(w->position(0) + w->length(0));
                const size_t next = code_.find_first_not_of(" \t\n", end);
                if (next != std::string::npos && (code_[next] == '(' || code_.compare(next, 2, "::") == 0))
                    continue;
                if (w->str() != base && namesDocumentTable(w->str(), block, bound, depth - 1))
                    return true;
            }
        }
        return false;
    }

private:
    // The offset of the bracket closing the one open before `from`, or of
    // the `;` that ends the statement when `statement`.
    size_t closing(size_t from, bool statement) const
    {
        int depth = 0;
        for (size_t j = from; j < code_.size(); ++j) {
            const char c = code_[j];
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}') {
                if (depth == 0)
                    return j;
                --depth;
            } else if (c == ';' && depth == 0 && statement)
                return j;
        }
        return code_.size();
    }

    bool holdsDocumentTable(size_t from, size_t to) const
    {
        for (const Literal& l : literals_)
            if (l.start >= from && l.end <= to && documentTable(l.text))
                return true;
        return false;
    }

    // The nearest place before `at` in the block where `base` takes a value,
    // as the ranges of the values it may take; `bound` its offset.
    bool binding(const std::string& base, size_t block, size_t at, std::vector<std::pair<size_t, size_t>>& values,
                 size_t& bound) const
    {
        const std::string region = code_.substr(block, at - block);
        if (region.find(base) == std::string::npos)
            return false;
        // The same names come back file after file: their patterns are built once.
        static std::map<std::string, Patterns> patterns;
        auto cached = patterns.find(base);
        if (cached == patterns.end())
            cached = patterns
                         .emplace(base,
                                  Patterns{std::regex("(^|[^\\w.>])" + base + "\\s*=(?!=)"),
                                           std::regex("\\b(QString|auto|QLatin1String|QStringView|std::string)\\s*&?\\s*" + base
                                                      + "\\s*[({]"),
                                           std::regex("\\bfor\\s*\\([^;:()]*[^\\w]" + base + "\\b[^;:()]*[^:]:(?!:)"),
                                           std::regex("\\b" + base + "\\s*(,|$)")})
                         .first;
        const Patterns& p = cached->second;
        const std::regex& assigned = p.assigned;
        const std::regex& constructed = p.constructed;
        const std::regex& looped = p.looped;
        static const std::regex lambda(R"((\w+)\s*=\s*\[[^\]]*\]\s*\(([^)]*)\))");
        long best = -1;
        auto nearest = [&](const std::regex& r, bool statement) {
            for (auto m = std::sregex_iterator(region.begin(), region.end(), r); m != std::sregex_iterator(); ++m)
                if (long(m->position(0)) > best) {
                    best = long(m->position(0));
                    const size_t from = block + size_t(m->position(0) + m->length(0));
                    values = {{from, closing(from, statement)}};
                }
        };
        nearest(assigned, true);
        nearest(constructed, false);
        nearest(looped, false);
        // A lambda's parameter takes the values of its calls.
        for (auto m = std::sregex_iterator(region.begin(), region.end(), lambda); m != std::sregex_iterator(); ++m) {
            if (long(m->position(0)) <= best || !std::regex_search((*m)[2].str(), p.parameter))
                continue;
            best = long(m->position(0));
            values.clear();
            const size_t end = closing(block + size_t(m->position(0)), true);
            const std::regex call("(^|[^\\w.])" + (*m)[1].str() + "\\s*\\(");
            const std::string rest = code_.substr(end);
            for (auto c = std::sregex_iterator(rest.begin(), rest.end(), call); c != std::sregex_iterator(); ++c) {
                const size_t from = end + size_t(c->position(0) + c->length(0));
                values.push_back({from, closing(from, false)});
            }
        }
        bound = best < 0 ? at : block + size_t(best);
        return best >= 0;
    }

    struct Patterns {
        std::regex assigned, constructed, looped, parameter;
    };
    const std::vector<Literal>& literals_;
    std::string code_;
};

// The lines of a source's hand-written writes of a document table.
std::vector<int> documentWrites(const std::string& source)
{
    static const std::regex named(
        R"(\b(insert\s+(ignore\s+)?into|replace\s+into|update|delete\s+from)\s+`?(venda|vendadet|os|osdet|movihst|dethst|oshst|osdethst)\b(?![.\w]))",
        std::regex::icase);
    static const std::regex verbEnds(R"(\b(insert\s+(ignore\s+)?into|replace\s+into|update|delete\s+from)\s*$)",
                                     std::regex::icase);
    static const std::regex documentTableName(
        R"([\w.]*(header|line|item|history)\w*table\w*|[\w.]*table(header|line)s?_?|[\w.]*tabela(movimento|detalhe)\w*)",
        std::regex::icase);
    // The first term after the text: "_s + kind.headerTable(false)", ") + table".
    static const std::regex term(
        R"(^(_s|\))?\s*\+\s*(QString::fromLatin1\(|QString::fromUtf16\(|QLatin1String\()?\s*([A-Za-z_][\w.]*))");
    static const std::regex thenText(R"(^\)?\s*\+\s*(u|QStringLiteral\(|QLatin1String\()?\s*$)");
    const std::vector<Literal> literals = stringLiterals(source);
    // The table a write takes from a variable: the code up to the next
    // literal, and whether that literal is "det" (a header's name and "det":
    // a document's line table).
    struct ByVariable {
        size_t literal;
        std::string name;
        bool lines;
        size_t block;  // the top-level definition it stands in
    };
    // A top-level definition begins at a line's first column.
    std::vector<size_t> definitions;
    for (size_t at = 0; (at = source.find('\n', at)) != std::string::npos; ++at)
        if (at + 1 < source.size() && std::isalpha(static_cast<unsigned char>(source[at + 1])))
            definitions.push_back(at);
    auto blockOf = [&](size_t offset) {
        return size_t(std::lower_bound(definitions.begin(), definitions.end(), offset) - definitions.begin());
    };
    std::vector<ByVariable> byVariable;
    std::vector<int> found;
    static const std::regex onScratch(R"(\bExecTmpSql\s*\(\s*(u|QStringLiteral\(|QLatin1String\()?\s*$)");
    const auto scratch = [&](const Literal& l) {
        const size_t from = l.start < 60 ? 0 : l.start - 60;
        const std::string before = source.substr(from, l.start - from);
        return before.find("ExecTmpSql") != std::string::npos && std::regex_search(before, onScratch);
    };
    for (size_t i = 0; i < literals.size(); ++i) {
        const Literal& l = literals[i];
        if (l.text.size() < 6 || scratch(l))
            continue;
        for (auto m = std::sregex_iterator(l.text.begin(), l.text.end(), named); m != std::sregex_iterator(); ++m)
            found.push_back(l.line);
        if (!std::regex_search(l.text, verbEnds))
            continue;
        const bool last = i + 1 >= literals.size();
        const size_t stop = last ? source.size() : literals[i + 1].start;
        const std::string table = source.substr(l.end, std::min<size_t>(stop - l.end, 120));
        std::smatch m;
        if (!std::regex_search(table, m, term))
            continue;
        std::string name = m[3].str();
        // A name passed through a call of its own ("str(table)"): its argument.
        static const std::regex argument(R"(^\s*\(\s*([A-Za-z_][\w.]*)\s*\))");
        std::smatch inner;
        const std::string after = m.suffix().str();
        if (name.find('.') == std::string::npos && !std::regex_match(name, documentTableName)
            && std::regex_search(after, inner, argument))
            name = inner[1].str();
        const bool lines = !last && literals[i + 1].text == "det" && std::regex_match(m.suffix().str(), thenText);
        byVariable.push_back({i, name, lines, blockOf(l.start)});
    }
    // A name a document's line table is built from is a header table's, in
    // the definition that builds it.
    std::set<std::pair<std::string, size_t>> headers;
    for (const ByVariable& v : byVariable)
        if (v.lines)
            headers.insert({v.name, v.block});
    std::optional<VariableTables> variables;
    for (const ByVariable& v : byVariable) {
        bool document = std::regex_match(v.name, documentTableName) || headers.count({v.name, v.block});
        if (!document) {
            if (!variables)
                variables.emplace(source, literals);
            document = variables->namesDocumentTable(v.name, v.block == 0 ? 0 : definitions[v.block - 1],
                                                     literals[v.literal].start);
        }
        if (document)
            found.push_back(literals[v.literal].line);
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(DocumentWriters, TheRuleFindsWritesOfADocumentTable)
{
    const struct {
        const char* source;
        size_t found;
    } cases[] = {
        {"w.exec(u\"insert into venda (numero,tipo) values (\"_s + n + u\")\"_s);", 1},
        {"q = \"update vendadet set total=0 where recno=\" + r;", 1},
        {"q = \"delete from osdet where numero=1; delete from os where numero=1\";", 2},
        {"q = \"update oshst set x=1\" + \"delete from dethst\" + \"insert ignore into movihst select\";", 3},
        {"q = u\"delete from \"_s + kind.headerTable(false) + u\" where recno=1\"_s;", 1},
        {"q = u\"delete from \"_s + itemTable + u\" where recno=1\"_s;", 1},
        {"w.exec(u\"update \"_s + TabelaMovimento + u\" set Placa=\"_s + n);", 1},
        {"void f() {\n  w.exec(u\"delete from \"_s + table + u\"det\"_s + where);\n  w.exec(u\"delete from \"_s + table + where);\n}", 2},
        {"void f() {\n  w.exec(u\"delete from \"_s + table + u\"det\"_s);\n}\nvoid g() {\n  w.exec(u\"delete from \"_s + table);\n}", 1},
        // A table in a plain variable, followed to its value.
        {"void f() {\n  const QString table = u\"venda\"_s;\n  w.exec(u\"update \"_s + table + u\" set NF=1\"_s);\n}", 1},
        {"void f() {\n  for (const auto& [lines, header] : {std::pair{\"vendadet\", \"venda\"}}) {\n"
         "    const QString l = QLatin1String(lines);\n    w.exec(u\"delete from \"_s + l);\n  }\n}", 1},
        {"void f() {\n  const auto byNumber = [](const QString& table, int k) { return u\"update \"_s + table; };\n"
         "  w.exec(byNumber(u\"estoque\"_s, 1));\n  w.exec(byNumber(QStringLiteral(\"osdet\"), 2));\n}", 1},
        {"const Step kSteps[] = {{\"recpag\", \"cliente\"}, {\"venda\", \"cliente\"}};\n"
         "void f() {\n  for (const Step& step : kSteps)\n    w.exec(u\"update \"_s + QString::fromLatin1(step.table));\n}", 1},
        {"void f() {\n  for (const char* t : {\"vendadet\"})\n    run(t);\n"
         "  for (const char* t : {\"serievn\"})\n    w.exec(u\"update \"_s + QLatin1String(t));\n}", 0},
        {"void f() {\n  const QString work = hub.NewTempTableName();\n"
         "  for (const char* t : {\"venda\"})\n    w.exec(u\"insert into \"_s + work + u\" select * from \"_s + t);\n}", 0},
        // A scratch copy on the temporary database.
        {"hub.sql().ExecTmpSql(u\"delete from vendadet where qtde=0\"_s);", 0},
        {"hub.sql().ExecNetworkSql(u\"delete from vendadet where qtde=0\"_s);", 1},
        // Reading, other tables, names that only begin like one.
        {"q = \"select * from venda where numero=1\";", 0},
        {"q = \"update vendas set x=1\" + \"delete from osx\" + \"insert into vendatmp\";", 0},
        {"q = \"update estoque set saldo=saldo-1\";", 0},
        {"for (auto t : {\"venda\", \"os\"})\n q = u\"insert into \"_s + work + u\" select * from \"_s + t;", 0},
        {"// \"delete from venda\"\nint x;", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documentWrites(c.source).size(), c.found) << c.source;
}

struct Writer {
    size_t statements;
    const char* reason;
};

// The writers that remain, by file: how many statements, and why. None
// remains; a writer that cannot yet post by its kind is listed here with its
// reason, never added silently.
const std::map<std::string, Writer> listedWriters = {};

struct Source {
    std::string name, text;
};

// What the rule says of these sources against the listed writers: one text
// a fault.
std::vector<std::string> writerFaults(const std::vector<Source>& sources, const std::map<std::string, Writer>& listed)
{
    std::vector<std::string> faults;
    std::map<std::string, size_t> seen;
    for (const Source& source : sources) {
        if (source.name.rfind("src/data/", 0) == 0)
            continue;
        const std::vector<int> writes = documentWrites(source.text);
        if (writes.empty())
            continue;
        seen[source.name] = writes.size();
        const auto writer = listed.find(source.name);
        if (writer == listed.end()) {
            for (int line : writes)
                faults.push_back(source.name + ":" + std::to_string(line)
                                 + " writes a document table by hand; lay the document out as a data::DocumentRecord (or a "
                                   "data::LineRecord) and write it with data::post (CONTRIBUTING, \"How a document is "
                                   "posted\")");
        } else if (writes.size() > writer->second.statements) {
            std::string lines;
            for (int line : writes)
                lines += (lines.empty() ? "" : ", ") + std::to_string(line);
            faults.push_back(source.name + " writes a document table by hand " + std::to_string(writes.size())
                             + " times, " + std::to_string(writer->second.statements) + " listed ("
                             + writer->second.reason
                             + "): a listed writer may lose statements, never gain one; post the new one with data::post "
                               "(lines "
                             + lines + ")");
        }
    }
    for (const auto& [name, writer] : listed) {
        const size_t now = seen.count(name) ? seen[name] : 0;
        if (now < writer.statements)
            faults.push_back(name + " now writes a document table by hand " + std::to_string(now) + " times, "
                             + std::to_string(writer.statements) + " listed (" + writer.reason + "): "
                             + (now == 0 ? "drop it from the list" : "set its count to " + std::to_string(now)));
    }
    return faults;
}

TEST(DocumentWriters, APlantedWriterFailsTheRule)
{
    const std::string sale = "w.exec(u\"insert into venda (numero,tipo) values (\"_s + n + u\")\"_s);\n";
    const std::map<std::string, Writer> listed = {{"src/stock/old.cpp", {1, "an old writer"}}};
    const struct {
        const char* what;
        std::vector<Source> sources;
        size_t faults;
    } cases[] = {
        {"a new writer", {{"src/fuel/newtill.cpp", sale}, {"src/stock/old.cpp", sale}}, 1},
        {"a listed writer gaining one", {{"src/stock/old.cpp", sale + sale}}, 1},
        {"a listed writer gone", {{"src/stock/old.cpp", "int x;"}}, 1},
        {"the data area's own", {{"src/data/posting.cpp", sale}, {"src/stock/old.cpp", sale}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writerFaults(c.sources, listed).size(), c.faults) << c.what;
}

TEST(DocumentWriters, DocumentTablesAreWrittenOnlyByTheDataArea)
{
    std::vector<Source> sources;
    for (const structure::SourceFile& file : structure::sourcesUnder("src"))
        if (file.isCpp())
            sources.push_back({file.name, file.text});
    ASSERT_GT(sources.size(), 100u) << "the sources under src/ were not read";
    for (const std::string& fault : writerFaults(sources, listedWriters))
        ADD_FAILURE() << fault;
}

} // namespace
