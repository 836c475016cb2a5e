// The price calculators and the shop's price formulas, on given values.
#include "stock/api/product.h"
#include "shell/settings.h"
#include <gtest/gtest.h>

namespace {

using stock::PriceFormula;
using stock::PriceInputs;

// Both calculators run over one table. Their prices are cut to the money decimals, not rounded:
// 100 / 0.6 is 166.666..., expected as 166.66. The formulas further down round instead.
TEST(PriceCalculators, CalculateTheSaleAndResalePricesCutToTheMoneyDecimals)
{
    // Fills in just the letters a case names; the others keep the value PriceInputs starts with.
    // The switch has no default, so a letter it does not list would be dropped silently.
    const auto inputs = [](std::initializer_list<std::pair<char, double>> values) {
        PriceInputs in;
        for (const auto& [letter, v] : values) {
            switch (letter) {
            case 'C': in.C = v; break;
            case 'O': in.O = v; break;
            case 'F': in.F = v; break;
            case 'S': in.S = v; break;
            case 'G': in.G = v; break;
            case 'D': in.D = v; break;
            case 'I': in.I = v; break;
            case 'H': in.H = v; break;
            case 'A': in.A = v; break;
            case 'M': in.M = v; break;
            case 'K': in.K = v; break;
            }
        }
        return in;
    };
    // In calculator 1 the margin multiplies when there are no charges, 102.4 * 1.2 = 122.88, but
    // joins the divisor beside a charge, 100 / (1 - 0.10 - 0.30) = 166.66. Once the two reach 100
    // that divisor would be zero or negative, so the charge divides alone and the margin
    // multiplies: 100 / 0.5 * 1.6 = 320. Calculator 2 chains its steps and adds A as an amount:
    // 100 * 1.1 * 1.1 * 1.2 + 5 = 150.20.
    const struct {
        const char* name;
        int calculator;
        PriceInputs in;
        // An empty optional means no such price comes out, which is not the same as a price of 0.
        // Without K calculator 2 gives no resale price, while calculator 1 still gives the price
        // before the margin, 102.4 in the first case.
        std::optional<double> venda, revenda;
    } cases[] = {
        {"1: freight, IPI and credit under the margin", 1, inputs({{'C', 100}, {'F', 10}, {'H', 5}, {'G', 12}, {'M', 20}}), 122.88, 102.4},
        {"1: with a resale margin", 1, inputs({{'C', 100}, {'F', 10}, {'H', 5}, {'G', 12}, {'M', 20}, {'K', 10}}), 122.88, 112.64},
        {"1: charges divide, the price is cut", 1, inputs({{'C', 100}, {'O', 10}, {'M', 30}}), 166.66, 111.11},
        {"1: margin and charges reach 100", 1, inputs({{'C', 100}, {'O', 50}, {'M', 60}, {'K', 60}}), 320, 320},
        {"2: charges one after the other", 2, inputs({{'C', 100}, {'O', 10}, {'F', 10}, {'M', 20}, {'K', 10}, {'A', 5}}), 150.20, 138.10},
        {"2: no margin, no resale margin", 2, inputs({{'C', 100}, {'G', 10}, {'A', 1}}), 91, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const stock::CalculatedPrices out = c.calculator == 1 ? stock::calculatePrice1(c.in) : stock::calculatePrice2(c.in);
        EXPECT_TRUE(out.refusedField.isEmpty());
        // ASSERT and not EXPECT, because the optionals are dereferenced below; a mismatch ends the
        // whole test, not just this case.
        ASSERT_EQ(out.venda.has_value(), c.venda.has_value());
        ASSERT_EQ(out.revenda.has_value(), c.revenda.has_value());
        if (c.venda) {
            EXPECT_NEAR(*out.venda, *c.venda, 1e-9);
        }
        if (c.revenda) {
            EXPECT_NEAR(*out.revenda, *c.revenda, 1e-9);
        }
    }
}

// Each charge is set to 100 alone, on fresh inputs, so the refusal can come from that field only.
// For O the divisor 1 - 100/100 would be zero. A refusal names the field by its caption and leaves
// both prices empty.
TEST(PriceCalculators, TheFirstRefusesAChargeOfAHundredPercentOrMore)
{
    const std::pair<double PriceInputs::*, const char*> fields[] = {
        {&PriceInputs::O, "% Operacional"}, {&PriceInputs::S, "% Comissão"},
        {&PriceInputs::D, "Débito Icms"}, {&PriceInputs::I, "Impostos"}};
    for (const auto& [member, caption] : fields) {
        SCOPED_TRACE(caption);
        PriceInputs in;
        in.C = 100;
        in.*member = 100;
        const stock::CalculatedPrices out = stock::calculatePrice1(in);
        EXPECT_EQ(out.refusedField, QString::fromUtf8(caption));
        EXPECT_FALSE(out.venda.has_value());
        EXPECT_FALSE(out.revenda.has_value());
    }
}

// The values go in as plain text with six decimals and a comma, before anything is evaluated. That
// is why "2C" becomes 210 and not 20, and why the S of SQRT turns into 3,000000 and leaves an
// expression that comes to 0.
TEST(PriceFormulas, PutTheProductsValuesInAndEvaluateTheChosenExpressions)
{
    PriceInputs in;
    in.C = 10;
    in.S = 3;
    const struct {
        const char* name;
        PriceFormula kind;
        const char* formula;
        const char* transformed;
        double value;
        std::optional<double> revenda;
    } cases[] = {
        {"sale and resale", PriceFormula::VendaRevenda, "V=C*1.5;R=C*1.2", "V=10,000000*1.5;R=10,000000*1.2", 15, 12},
        {"sale alone", PriceFormula::VendaRevenda, "V=C*2+C", "V=10,000000*2+10,000000", 30, std::nullopt},
        {"resale alone", PriceFormula::VendaRevenda, "R=C*3", "R=10,000000*3", 0, 30},
        {"a bare expression", PriceFormula::VendaRevenda, "(C+1)*2", "(10,000000+1)*2", 22, std::nullopt},
        {"digits are joined", PriceFormula::VendaRevenda, "2C", "210,000000", 210, std::nullopt},
        {"a function name loses its letters", PriceFormula::VendaRevenda, "SQRT(C)", "3,000000QRT(10,000000)", 0, std::nullopt},
        {"division by zero", PriceFormula::VendaRevenda, "C/O", "10,000000/0,000000", 0, std::nullopt},
        {"promotion", PriceFormula::Promocao, "X=C*0.9", "X=10,000000*0.9", 9, std::nullopt},
        {"resale promotion without its mark", PriceFormula::PromocaoRevenda, "C*1.1", "10,000000*1.1", 11, std::nullopt},
        {"a million", PriceFormula::Promocao, "X=C*100000", "X=10,000000*100000", 1000000, std::nullopt},
        {"rounded to the money decimals", PriceFormula::VendaRevenda, "V=C/0,7;R=C/0,3", "V=10,000000/0,7;R=10,000000/0,3", 14.29,
         33.33},
        {"a million rounded", PriceFormula::Promocao, "X=C*100000/0,7", "X=10,000000*100000/0,7", 1428571.43, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const stock::FormulaResult out = stock::evaluatePriceFormula(c.kind, QString::fromLatin1(c.formula), in);
        // The substituted text is checked even for formulas that cannot be evaluated: the result
        // keeps it beside the value 0.
        EXPECT_EQ(out.transformed, QString::fromLatin1(c.transformed));
        EXPECT_NEAR(out.value, c.value, 1e-9);
        ASSERT_EQ(out.revenda.has_value(), c.revenda.has_value());
        if (c.revenda) {
            EXPECT_NEAR(*out.revenda, *c.revenda, 1e-9);
        }
    }
    EXPECT_EQ(stock::normalizedPriceFormula(QStringLiteral("v = c * 2")), QStringLiteral("V=C*2"));
}

// The values count whole: only the price the formula comes to is rounded.
TEST(PriceFormulas, TheValuesCountWholeAndOnlyThePriceIsRounded)
{
    // In the last case 10.4567 * 1.3333 is 13.9419, so 13.94. Rounding the cost to 10.46 first
    // would give 13.95, which is how the case tells the two orders apart.
    const struct {
        const char* name;
        const char* decimals;
        double cost;
        double margin;
        double price;
    } cases[] = {
        // No decimals set: the rounding leaves the price as it comes.
        {"no decimals", "0", 2.40, 50, 3.6},
        {"a margin with a fraction", "0", 100, 30.5, 130.5},
        {"a cost with more decimals than the money", "2", 10.4567, 33.33, 13.94},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell::Settings settings;
        settings.setValue(QStringLiteral("Decimais"), QLatin1String(c.decimals));
        // The settings object lives for one pass of the loop and is registered by its address, so
        // it has to be released before the pass ends. No ASSERT may come between the two calls, as
        // it would return with the address still registered.
        shell::makeSettingsCurrent(&settings);
        PriceInputs in;
        in.C = c.cost;
        in.M = c.margin;
        const stock::FormulaResult out =
            stock::evaluatePriceFormula(PriceFormula::VendaRevenda, QStringLiteral("V=C*(1+M/100)"), in);
        shell::releaseCurrentSettings(&settings);
        EXPECT_NEAR(out.value, c.price, 1e-9);
    }
}

} // namespace
