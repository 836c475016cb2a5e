// Every till's pay key runs one flow (pos::runPayKey): the order of its
// steps is written once. Outside the flow's own files nothing charges the
// cards, closes a payment's coupon or runs the end of the pay key itself
// (chargeCards, closePlanCoupon, finishPayKey): a trade fills the flow's
// slots and the flow calls them. And each counter's pay-key handler calls
// runPayKey, so that no till writes its own order of steps beside it.
#include "literals.h"
#include "sourcetree.h"
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Source = structure::SourceFile;

Source source(std::string name, std::string text)
{
    Source s;
    s.name = std::move(name);
    s.extension = ".cpp";
    s.text = std::move(text);
    return s;
}

// The flow's own files: its end and runner, the card charge, the shop's
// coupon close; and the headers that declare them.
const std::set<std::string> flowFiles = {
    "src/pos/posting/paykey.cpp", "src/pos/posting/cardpayment.cpp", "src/pos/posting/cupomfiscal.cpp",
    "src/pos/api/paykey.h",       "src/pos/api/cardpayment.h",
};

const char* const flowCalls[] = {"chargeCards", "closePlanCoupon", "finishPayKey"};

// A counter's pay-key handler: the file and the opening of its definition.
struct Handler {
    std::string file;
    std::string definition;
};

const std::vector<Handler> handlers = {
    {"src/pos/posting/finalizar.cpp", "void ExecutarPagamentoClick(CounterContext& b)"},
    {"src/restaurant/paymentscreen.cpp", "void TRestaurante::ExecutarPagamentoClick()"},
    {"src/restaurant/fastfoodpayment.cpp", "void TFastFood::BtFastExecutarPagamentoClick()"},
    {"src/videorental/cnpagamentotela.cpp", "void TCnBalcao::ExecutarPagamentoClick()"},
    {"src/workshop/oficinapagamento.cpp", "void TOficinaServico::ComoPagarClick()"},
};

// Handlers that do not run the flow yet, each with its reason; the list may
// lose a handler, never gain one.
const std::map<std::string, std::string> notYet = {};

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `code` calls `name`: the word followed by its opening parenthesis.
size_t callsOf(const std::string& code, const std::string& name)
{
    size_t count = 0;
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + name.size())) {
        if (at > 0 && isIdentifierChar(code[at - 1]))
            continue;
        size_t after = at + name.size();
        while (after < code.size() && (code[after] == ' ' || code[after] == '\n'))
            ++after;
        if (after < code.size() && code[after] == '(')
            ++count;
    }
    return count;
}

// The body of the function whose definition opens with `definition`; empty
// when it is not there.
std::string bodyOf(const std::string& code, const std::string& definition)
{
    const size_t at = code.find(definition);
    if (at == std::string::npos)
        return {};
    const size_t open = code.find('{', at + definition.size());
    if (open == std::string::npos)
        return {};
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '{')
            ++depth;
        else if (code[i] == '}' && --depth == 0)
            return code.substr(open, i - open + 1);
    }
    return {};
}

std::vector<std::string> flowFaults(const std::vector<Source>& sources, const std::vector<Handler>& handlerList,
                                    const std::map<std::string, std::string>& listed)
{
    std::vector<std::string> faults;
    std::map<std::string, std::string> code;
    for (const Source& s : sources) {
        if (!s.isCpp())
            continue;
        code[s.name] = structure::codeOnly(s.text);
        // A handler not yet on the flow runs the steps it lists itself.
        if (flowFiles.count(s.name) || listed.count(s.name))
            continue;
        for (const char* call : flowCalls)
            if (callsOf(code[s.name], call))
                faults.push_back(s.name + " calls " + call + " itself: give the flow the slot (cards, close, layOut) and let "
                                 + "pos::runPayKey call it");
    }
    for (const Handler& h : handlerList) {
        const auto file = code.find(h.file);
        const std::string body = file == code.end() ? std::string() : bodyOf(file->second, h.definition);
        if (body.empty()) {
            faults.push_back(h.file + ": the pay-key handler " + h.definition + " is not there: name where it went");
            continue;
        }
        const bool runs = callsOf(body, "runPayKey") > 0;
        const bool waiting = listed.count(h.file) > 0;
        if (!runs && !waiting)
            faults.push_back(h.file + ": " + h.definition + " does not call pos::runPayKey: fill the flow's slots instead of "
                             + "writing the order of the pay key's steps again");
        if (runs && waiting)
            faults.push_back(h.file + " runs pos::runPayKey now: drop it from the list of handlers not yet on the flow");
    }
    return faults;
}

TEST(PayKeyFlow, APlantedFrontFailsTheRule)
{
    const std::string till = "src/fuel/till.cpp";
    const std::string flowing = "void T::Pay()\n{\n    pos::runPayKey({.hub = hub_, .mark = mark});\n}\n";
    const std::vector<Handler> front = {{till, "void T::Pay()"}};
    const struct {
        const char* what;
        std::vector<Source> sources;
        size_t faults;
    } cases[] = {
        {"a handler on the flow", {source(till, flowing)}, 0},
        {"a handler charging the cards itself",
         {source(till, "void T::Pay()\n{\n    pos::chargeCards(hub_, charge);\n    pos::runPayKey({});\n}\n")}, 1},
        {"a handler closing the coupon through a lambda of its own",
         {source(till, "void T::Pay()\n{\n    pos::runPayKey({.close = {.then = [&](bool) {\n"
                       "        return pos::closePlanCoupon (hub_, couponOf(sale)); }}});\n}\n")},
         1},
        {"a handler skipping the flow", {source(till, "void T::Pay()\n{\n    checks();\n    pos::finishPayKey({.mark = mark});\n}\n")}, 2},
        {"a handler gone", {source(till, "void T::Other() {}\n")}, 1},
        {"the flow's own files and a comment",
         {source(till, flowing + "// pos::chargeCards(hub, charge) runs inside the flow\n"),
          source("src/pos/posting/paykey.cpp", "bool runPayKey() { return chargeCards(hub, c); }\n")},
         0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flowFaults(c.sources, front, {}).size(), c.faults) << c.what;
    // A handler listed as not yet on the flow, and one that now is.
    const std::map<std::string, std::string> listed = {{till, "not yet"}};
    EXPECT_TRUE(flowFaults({source(till, "void T::Pay()\n{\n    pos::finishPayKey({});\n}\n")}, front, listed).empty());
    EXPECT_EQ(flowFaults({source(till, flowing)}, front, listed).size(), 1u);
}

TEST(PayKeyFlow, EveryTillsPayKeyRunsTheOneFlow)
{
    ASSERT_GT(structure::sourcesUnder("src").size(), 100u) << "the sources under src/ were not read";
    for (const std::string& fault : flowFaults(structure::sourcesUnder("src"), handlers, notYet))
        ADD_FAILURE() << fault;
}

} // namespace
