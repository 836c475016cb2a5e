// The document kinds are named through the kind table: a kind's code ("VN",
// "OS" ...) is written as a text only in the table (src/data/documentkinds.h and
// documentkinds.cpp); the rest of the program says `data::kind::Sale` or reads
// `data::documentKind(...)`. A literal is a whole string literal of the
// source, comments and character literals aside; the few two-letter texts
// that are not kind codes are listed below by file, with their reason.
//
// Inside SQL too: a reader of documents asks the data area for its condition
// (`data::kindIn`, `data::numberKindIn`, `data::numberOfKind`) rather than
// spelling a document table's `tipo='1'`, `left(Documento,2)` or a number
// prefix ("VN-", 'VN%'). Those texts are found in the literals of a source:
// a `tipo` compared with a code where the statement (that literal and the
// few before it) names a document table, the first two letters of a
// document column, a kind code followed by "-" or "%", and a `tipo` whose
// quotes are opened by hand around a code the source puts in ("tipo='" + c),
// whatever the table: a filter built apart names none.
#include "literals.h"
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::set<std::string> kindCodes = {"VN", "CP", "OS", "OR", "EX", "CV", "PD", "PF", "PP", "EI",
                                         "SI", "DF", "CC", "CD", "DV", "VC", "FR", "TR", "US"};

// The files that define the kinds.
const std::set<std::string> kindTableFiles = {"src/data/documentkinds.h", "src/data/documentkinds.cpp"};

// Two-letter texts equal to a kind code that mean something else.
const std::map<std::pair<std::string, std::string>, std::string> notKindCodes = {
    {{"src/finance/account/accountrules.cpp", "CC"}, "the prefix of a card settlement's instalments at full value"},
    {{"src/platform/devices/ecf/engine.cpp", "SI"}, "a register code of the simulated printer"},
    {{"src/fiscal/daruma.cpp", "CV"}, "a report mnemonic of the printer's library"},
    {{"src/fiscal/grfiscal.cpp", "TR"}, "a column letter of the spreadsheet"},
    {{"src/fiscal/menu/menufiles.cpp", "PD"}, "the start of the product file's name"},
    {{"src/data/tabelas_lugares.cpp", "DF"}, "the federal district's state code"},
    {{"src/fiscal/sintegra2002check.cpp", "DF"}, "the federal district's state code"},
    {{"src/data/tabelas_lugares.cpp", "EX"}, "the state code of abroad"},
    {{"src/data/tabelas_producao.cpp", "VN"}, "a column of the production summary"},
    {{"src/reports/centre/genericlayouts.cpp", "VN"}, "the share column of the sales map's work table"},
    {{"src/reports/stock/productmovement.cpp", "DV"}, "the work table's column of consigned-sale returns"},
    {{"src/reports/especial/especialforms.cpp", "CP"}, "a price column of the price update listing's work table"},
    {{"src/reports/especial/especialforms.cpp", "OS"}, "a price column of the price update listing's work table"},
    {{"src/reports/especial/especialforms.cpp", "VN"}, "a price column of the price update listing's work table"},
    {{"src/reports/especial/especialforms.cpp", "PD"}, "a price column of the price update listing's work table"},
    {{"src/data/tabelas_producao.cpp", "PF"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "CP"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "OS"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "PD"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "EI"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "SI"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "DF"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "VC"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "DV"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "PP"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "EX"}, "a column of the production summary"},
    {{"src/data/tabelas_producao.cpp", "CC"}, "a column of the production summary"},
    {{"src/admin/config/documentpages.cpp", "OS"}, "the service orders' column of contador"},
    {{"src/admin/backup/backuptables.cpp", "OS"}, "the name of the table os"},
    {{"src/admin/figuras.cpp", "DV"}, "the letters of a picture"},
    {{"src/shell/hub/paradoxreader.cpp", "CP"}, "the start of a code page's name"},
    {{"src/pos/posting/livrocaixa.cpp", "CC"}, "the denomination of a caixapaf row"},
    {{"src/restaurant/tablepayment.cpp", "CC"}, "the denomination of a caixapaf row"},
};

using structure::Literal;
using structure::stringLiterals;

TEST(Kinds, TheLexerFindsWholeLiteralsOnly)
{
    const std::string source = "// \"VN\" in a comment\n"
                               "/* \"OS\"\n \"OR\" */ x = u\"PD\"_s;\n"
                               "y = QStringLiteral(\"VN-\") + \"a \\\"VN\\\" b\" + 'V' + 1'000;\n"
                               "z = R\"sql(select \"CP\")sql\" + QLatin1String(\"DV\");\n";
    const std::vector<Literal> literals = stringLiterals(source);
    std::vector<std::pair<int, std::string>> seen;
    for (const Literal& l : literals)
        seen.emplace_back(l.line, l.text);
    const std::vector<std::pair<int, std::string>> expected = {
        {3, "PD"}, {4, "VN-"}, {4, "a \\\"VN\\\" b"}, {5, "select \"CP\""}, {5, "DV"}};
    EXPECT_EQ(seen, expected);
}

TEST(Kinds, KindCodesAreSpeltOnlyInTheKindTable)
{
    std::set<std::pair<std::string, std::string>> excused;
    size_t files = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp())
            continue;
        ++files;
        const std::string& relative = file.name;
        if (kindTableFiles.count(relative))
            continue;
        for (const Literal& l : stringLiterals(file.text)) {
            if (!kindCodes.count(l.text))
                continue;
            const auto key = std::make_pair(relative, l.text);
            if (notKindCodes.count(key)) {
                excused.insert(key);
                continue;
            }
            ADD_FAILURE() << relative << ":" << l.line << " spells the kind code \"" << l.text
                          << "\"; write data::kind::... or read data::documentKind()";
        }
    }
    ASSERT_GT(files, 100u) << "the sources under src/ were not read";
    for (const auto& [key, reason] : notKindCodes)
        EXPECT_TRUE(excused.count(key)) << key.first << " no longer spells \"" << key.second << "\" (" << reason
                                        << "): drop it from the list";
}

// ------------------------------------------------------------ kinds inside SQL

enum class Spelt { Tipo, FirstLetters, Prefix, Spliced };

const char* speltName(Spelt s)
{
    switch (s) {
    case Spelt::Tipo: return "tipo='x' of a document table";
    case Spelt::FirstLetters: return "left(Documento,2)";
    case Spelt::Prefix: return "a number prefix";
    case Spelt::Spliced: return "a tipo code put between quotes by hand";
    }
    return "";
}

struct Found {
    int line;
    Spelt what;
};

// The kinds a source spells inside its SQL texts. A `tipo` is compared with
// a code quoted in the text ("tipo='1'"), a bare number ("Tipo=1", which
// MariaDB compares as numbers: a letter kind reads 0) or a code passed
// through db::quote ("tipo=" + db::quote(u"E"_s)). The statement names a
// document table when its literals do ("from venda", "vendadet.tipo"), or
// when it takes its table from a variable ("from " + table) and the nearest
// bare name among the literals just before is a document table's
// ({"venda", "vendadet"}).
std::vector<Found> kindsInSql(const std::string& source)
{
    static const std::regex tipo(R"(\btipo\s*(=|<>|!=|\bin\b|\bnot\s+in\b)\s*\(?\s*('[0-9A-FSTU]'|[0-9](?![0-9A-Za-z_.])))", std::regex::icase);
    static const std::regex tipoEnds(R"(\btipo\s*(=|<>|!=)\s*$)", std::regex::icase);
    static const std::regex code(R"([0-9A-FSTU])");
    static const std::regex quoted(R"(^\s*\)?\s*(_s)?\s*\)?\s*\+\s*db::quote\(\s*(QStringLiteral\(|QLatin1String\()?\s*(u|u8)?$)");
    static const std::regex table(R"(\b(from|join|update|into)\s+`?(venda|vendadet|os|osdet|movihst|dethst|oshst|osdethst)\b|\b(venda|vendadet|os|osdet|movihst|dethst|oshst|osdethst)\.tipo\b)",
                                  std::regex::icase);
    static const std::regex tableByVariable(R"(\b(from|join|update|into)\s*$)", std::regex::icase);
    static const std::regex bareName(R"([A-Za-z_]\w*)");
    static const std::regex tableName(R"(venda|vendadet|os|osdet|movihst|dethst|oshst|osdethst)", std::regex::icase);
    static const std::regex firstLetters(R"(left\(\s*[\w.]*documento\s*,\s*2\s*\))", std::regex::icase);
    static const std::regex spliced(R"(\btipo\s*(=|<>|!=|\bin\s*\()\s*'$)", std::regex::icase);
    static const std::regex prefix(R"((^|[^A-Za-z])(VN|CP|OS|OR|EX|CV|PD|PF|PP|EI|SI|DF|CC|CD|DV|VC|FR|TR|US)(-|%(?![0-9])))");
    const std::vector<Literal> literals = stringLiterals(source);
    std::vector<Found> found;
    for (size_t i = 0; i < literals.size(); ++i) {
        const Literal& l = literals[i];
        if (std::regex_search(l.text, firstLetters))
            found.push_back({l.line, Spelt::FirstLetters});
        if (std::regex_search(l.text, prefix))
            found.push_back({l.line, Spelt::Prefix});
        if (std::regex_search(l.text, spliced))
            found.push_back({l.line, Spelt::Spliced});
        // The code in this literal, or in the next one through db::quote.
        const bool spelt = std::regex_search(l.text, tipo)
                           || (std::regex_search(l.text, tipoEnds) && i + 1 < literals.size()
                               && std::regex_match(literals[i + 1].text, code)
                               && std::regex_match(source.substr(l.end, literals[i + 1].start - l.end), quoted));
        if (!spelt)
            continue;
        // The statement: this literal, the one after it and those just before.
        std::string statement;
        bool byVariable = false;
        for (size_t j = i >= 4 ? i - 4 : 0; j < literals.size() && j <= i + 1; ++j)
            if (literals[j].line >= l.line - 6) {
                statement += literals[j].text + " ";
                byVariable = byVariable || std::regex_search(literals[j].text, tableByVariable);
            }
        // The nearest bare name before it is the table's.
        bool named = false;
        for (size_t j = i; byVariable && j-- > 0 && literals[j].line >= l.line - 12;)
            if (std::regex_match(literals[j].text, bareName)) {
                named = std::regex_match(literals[j].text, tableName);
                break;
            }
        if (named || std::regex_search(statement, table))
            found.push_back({l.line, Spelt::Tipo});
    }
    return found;
}

TEST(Kinds, TheSqlRuleFindsKindsSpeltInsideStatements)
{
    const struct {
        const char* source;
        std::vector<Spelt> found;
    } cases[] = {
        {"q = \"select * from venda where tipo='1'\";", {Spelt::Tipo}},
        {"q = \"select * from venda \"\n \"where tipo in ('1','6')\";", {Spelt::Tipo}},
        {"q = \"select * from recpag where tipo='1'\";", {}},
        {"q = \"update vendadet set x=1 where vendadet.tipo<>'7'\";", {Spelt::Tipo}},
        {"q = \"select * from vendas where tipo='1'\";", {}},
        {"q = \"where left(v.Documento,2)='VN'\";", {Spelt::FirstLetters}},
        {"q = \"numero like 'OS-%'\" + \"VN-\" + \"'CP%'\";", {Spelt::Prefix, Spelt::Prefix, Spelt::Prefix}},
        {"q = \"PF%1Left\" + \"ARQUIVO PD%1.txt\" + \"NOVN-\";", {}},
        {"// \"select * from venda where tipo='1'\"\nint x;", {}},
        {"q = \"select * from os where tipo=3 and data>=\" + d;", {Spelt::Tipo}},
        {"q = \"select * from venda where tipo=10\" + \"tipo=1.5\" + \"tipo=x\";", {}},
        {"q = \"select * from recpag where Tipo=1\";", {}},
        {"q = u\"select * from venda where tipo=\"_s + db::quote(u\"E\"_s);", {Spelt::Tipo}},
        {"q = QStringLiteral(\"update vendadet set x=1 where tipo<>\") + db::quote(QStringLiteral(\"E\"));", {Spelt::Tipo}},
        {"q = \"select * from recpag where tipo=\" + db::quote(u\"2\"_s);", {}},
        {"q = \"select * from venda where tipo=\" + db::quote(code) + \"1\";", {}},
        {"for (auto t : {\"venda\", \"movihst\"})\n q = \"select * from \" + t + \" where Tipo=1\";", {Spelt::Tipo}},
        {"for (auto t : {\"recpag\", \"hstconta\"})\n q = \"select * from \" + t + \" where Tipo='1'\";", {}},
        {"a = {\"os\", \"oshst\"};\nfor (auto t : {\"radiog\", \"radioghst\"})\n q = \"select * from \" + t + \" where Tipo=2\";", {}},
        {"f += u\"(tipo='\"_s + QLatin1Char(digit) + u\"')\"_s;", {Spelt::Spliced}},
        {"q = \"where x=1 and Tipo <> '\" + c + \"' or tipo in ('\" + d;", {Spelt::Spliced, Spelt::Spliced}},
        {"q = \"where tipo=\" + db::quote(c) + \" and tipoconta='\" + c;", {}},
    };
    for (const auto& c : cases) {
        std::vector<Spelt> seen;
        for (const Found& f : kindsInSql(c.source))
            seen.push_back(f.what);
        EXPECT_EQ(seen, c.found) << c.source;
    }
}

// The files that may still spell a kind inside their SQL, by what they
// spell, with the reason.
const std::map<std::pair<std::string, Spelt>, std::string> sqlExceptions = {
    {{"src/printing/designer/forms.cpp", Spelt::Prefix}, "the sample numbers the form designer prints"},
    {{"src/finance/slips/slipdesigner.cpp", Spelt::Prefix}, "the sample number the slip designer prints"},
    {{"src/reports/stock/generalmovement.cpp", Spelt::FirstLetters}, "groups the cash rows by their number's letters, read back by data::kind"},
    {{"src/fuel/fuelrecount.cpp", Spelt::Spliced}, "the fuel movements' own purchase and sale codes (moviment, movdet), no document table"},
};

TEST(Kinds, KindsInsideSqlAreAskedOfTheDataArea)
{
    std::set<std::pair<std::string, Spelt>> excused;
    size_t files = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp())
            continue;
        ++files;
        const std::string& relative = file.name;
        if (relative.rfind("src/data/", 0) == 0)
            continue;
        for (const Found& f : kindsInSql(file.text)) {
            const auto key = std::make_pair(relative, f.what);
            if (sqlExceptions.count(key)) {
                excused.insert(key);
                continue;
            }
            ADD_FAILURE() << relative << ":" << f.line << " spells " << speltName(f.what)
                          << "; ask data::kindIn, data::numberKindIn or data::numberOfKind for the condition";
        }
    }
    ASSERT_GT(files, 100u) << "the sources under src/ were not read";
    for (const auto& [key, reason] : sqlExceptions)
        EXPECT_TRUE(excused.count(key)) << key.first << " no longer spells " << speltName(key.second) << " (" << reason
                                        << "): drop it from the list";
}

} // namespace

// ------------------------------------------------ the sale in progress's lines

namespace {

// The line kinds and print states of the sale in progress (`itbalcao.Tipo`,
// `Imprimiu`) are named in one header, src/pos/api/salelines.h: a file that
// works on those lines writes `pos::LineKind::Returned`,
// `pos::LinePrint::Cancelled`, `pos::isLine(...)` or `pos::lineKindIs(...)`.
// Found in a file that names the table or its column `Imprimiu` (no other
// table has one): a kind's code compared or set
// beside a `Tipo` in a statement (`f("Tipo") == u"D"_s`, `tipo != u"E"_s`,
// `set("TIPO", u"C"_s)`), a print state's beside an `Imprimiu` or a `printed`
// (`printed == u"*"_s`), and either compared inside an SQL text ("Tipo='B'",
// "tipo<>'D'", "Tipo in ('C','D')", "imprimiu<>'E'").
const std::string lineKindsHeader = "src/pos/api/salelines.h";

std::vector<int> lineKindsSpelt(const std::string& source)
{
    static const std::regex table(R"(itbalcao)", std::regex::icase);
    // Only the sale's lines have this column: a file naming it works on them.
    static const std::regex column(R"(imprimiu)", std::regex::icase);
    static const std::regex code(R"([BCDEL])");
    static const std::regex tipoWord(R"((^|[^A-Za-z0-9_])tipo($|[^A-Za-z0-9_]))", std::regex::icase);
    static const std::regex inSql(R"(\btipo\s*(=|<>|!=)\s*'[BCDEL]'|\btipo\s+(not\s+)?in\s*\(\s*'[BCDEL]')"
                                  R"(|\bimprimiu\s*(=|<>|!=)\s*'[NTE*]'|\bimprimiu\s+(not\s+)?in\s*\(\s*'[NTE*]')"
                                  R"(|\bimprimiu\s*,\s*''\s*\)\s*(=|<>|!=)\s*'[NTE*]')",
                                  std::regex::icase);
    static const std::regex printCode(R"([NTE*])");
    static const std::regex printWord(R"((^|[^A-Za-z0-9_])(imprimiu|printed)($|[^A-Za-z0-9_]))", std::regex::icase);
    std::vector<int> found;
    const std::vector<Literal> literals = stringLiterals(source);
    if (!std::regex_search(source, table)
        && std::none_of(literals.begin(), literals.end(), [](const Literal& l) { return std::regex_match(l.text, column); }))
        return found;
    for (const Literal& l : literals) {
        if (std::regex_search(l.text, inSql)) {
            found.push_back(l.line);
            continue;
        }
        const bool kind = std::regex_match(l.text, code), print = std::regex_match(l.text, printCode);
        if (!kind && !print)
            continue;
        // The statement up to the code: from the last ';', '{' or '}' before it.
        const size_t boundary = source.find_last_of(";{}", l.start);
        const size_t begin = boundary == std::string::npos ? 0 : boundary + 1;
        const std::string statement = source.substr(begin, l.start - begin);
        if ((kind && std::regex_search(statement, tipoWord)) || (print && std::regex_search(statement, printWord)))
            found.push_back(l.line);
    }
    return found;
}

TEST(Kinds, TheLineKindRuleFindsCodesBesideATipo)
{
    const std::string table = "q.open(\"select * from itbalcao\");\n";
    const struct {
        std::string source;
        size_t found;
    } cases[] = {
        {table + "if (f(\"Tipo\") == u\"D\"_s) x();", 1},
        {table + "if (tipo != u\"E\"_s && printed == u\"*\"_s) x();", 2},
        {table + "set(it, \"TIPO\", u\"C\"_s);", 1},
        {table + "it.fieldByName(u\"Tipo\"_s).setAsString(u\"B\"_s);", 1},
        {table + "openItems(u\"Tipo='C' or Tipo='D'\"_s);", 1},
        {table + "q = \"select sum(total) from itbalcao where tipo<>'D'\";", 1},
        {table + "q = \"where Tipo in ('C','L')\";", 1},
        // The named codes, another column, another letter, no tipo at hand.
        {table + "if (pos::isLine(f(\"Tipo\"), pos::LineKind::Returned)) x();", 0},
        {table + "if (f(\"TipoProduto\") == u\"L\"_s) x();", 0},
        {table + "row[u\"Tipo\"_s] = returned ? u\"X\"_s : u\"1\"_s;", 0},
        {table + "if (tipo == u\"D\"_s) {}\n set(\"Imprimiu\", u\"E\"_s);", 2},
        {table + "if (printed != u\"*\"_s && f(\"IMPRIMIU\") == u\"T\"_s) x();", 2},
        {table + "q = \"update itbalcao set imprimiu='E' where recno=\" + r;", 1},
        {table + "q = \" and coalesce(Imprimiu,'')<>'E'\";", 1},
        {table + "if (pos::isLine(printed, pos::LinePrint::Cancelled)) x();", 0},
        {table + "q = \"select * from recpag where Tipo='1'\";", 0},
        // A file that never names the table is another table's business,
        // unless it reads the lines' own print column.
        {"if (f(\"Tipo\") == u\"D\"_s) x();", 0},
        {"if (items.fieldByName(u\"Imprimiu\"_s).asString() == u\"*\"_s) x();", 1},
        {"rows.push_back({f(u\"IMPRIMIU\"_s)});\nif (r.printed == u\"E\"_s) x();", 1},
        {"log(u\"Não imprimiu o Recibo\"_s);\nif (printed == u\"N\"_s) x();", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineKindsSpelt(c.source).size(), c.found) << c.source;
}

// Files that name the table and spell a one-letter code beside a `Tipo` that
// is no line kind, with the reason.
const std::map<std::string, std::string> lineKindExceptions = {
};

TEST(Kinds, LineKindsOfTheSaleAreNamedInOneHeader)
{
    std::set<std::string> excused;
    size_t files = 0;
    for (const structure::SourceFile& file : structure::sourcesUnder("src")) {
        if (!file.isCpp() || file.name == lineKindsHeader)
            continue;
        ++files;
        for (int line : lineKindsSpelt(file.text)) {
            if (lineKindExceptions.count(file.name)) {
                excused.insert(file.name);
                continue;
            }
            ADD_FAILURE() << file.name << ":" << line
                          << " spells a line kind or print state of the sale in progress; write pos::LineKind::... or "
                             "pos::LinePrint::... with pos::isLine, pos::lineKindIs, pos::lineKindIn or pos::linePrintIs "
                             "(pos/api/salelines.h)";
        }
    }
    ASSERT_GT(files, 100u) << "the sources under src/ were not read";
    for (const auto& [name, reason] : lineKindExceptions)
        EXPECT_TRUE(excused.count(name)) << name << " no longer spells a code beside a Tipo (" << reason
                                         << "): drop it from the list";
}

} // namespace
