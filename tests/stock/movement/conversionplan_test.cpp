// The sums of a conversion: which lines go and how much of each, the shares
// of the header's amounts and of the ledger rows the copy takes, the dates a
// ledger row moves to and the products the copy locks.
#include "stock/movement/screen/conversionplan.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <numeric>

namespace {

using namespace stock::internal;

// Builds a source line whose figures agree with its quantity and total. The price is derived, 30
// over 3 giving 10, and a zero quantity gives price 0 instead of a division by zero. An altura
// above 0 is the part of the quantity to convert; 0 stands for the whole line.
SourceLine line(double qtde, double total, double altura = 0, bool marked = false)
{
    SourceLine l;
    l.qtde = qtde;
    l.total = total;
    l.price = qtde != 0 ? total / qtde : 0;
    l.altura = altura;
    l.marked = marked;
    l.figures.quantity = qtde;
    l.figures.total = total;
    return l;
}

TEST(ConversionPlan, WhichLinesGoAndWhetherTheSourceGoesWhole)
{
    // One marked line makes the conversion partial. In a partial one a line goes if it is marked
    // or has a part in altura, so the unmarked line of 3 with altura 1 goes beside the marked one.
    // Taking 1 of 3 leaves 2 behind and the source is not whole; an altura of 3 of 3 leaves
    // nothing, so it is.
    const struct {
        const char* what;
        std::vector<SourceLine> lines;
        bool partly;
        std::vector<bool> converted;
        bool whole;
    } cases[] = {
        {"nothing marked: every line, the source whole", {line(2, 20), line(1, 5)}, false, {true, true}, true},
        {"one marked: that line alone", {line(2, 20), line(1, 5, 0, true)}, true, {false, true}, false},
        {"every line marked", {line(2, 20, 0, true), line(1, 5, 0, true)}, true, {true, true}, true},
        {"a part of a line", {line(3, 30, 1), line(1, 5, 0, true)}, true, {true, true}, false},
        {"a line's whole quantity as its part", {line(3, 30, 3), line(1, 5, 0, true)}, true, {true, true}, true},
    };
    for (const auto& c : cases) {
        // converts and goesWhole below get the expected flag, not this result, so a wrong answer
        // here does not spread to their checks.
        EXPECT_EQ(convertsInPart(c.lines), c.partly) << c.what;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(converts(c.lines[i], c.partly), c.converted[i]) << c.what << ", line " << i;
        EXPECT_EQ(goesWhole(c.lines, c.partly), c.whole) << c.what;
    }
    // A part in altura wins over the line's quantity; without one the full 3 are taken.
    EXPECT_EQ(takenQuantity(line(3, 30, 1)), 1);
    EXPECT_EQ(takenQuantity(line(3, 30)), 3);
    EXPECT_DOUBLE_EQ(goodsOf({line(2, 20), line(1, 5)}), 25);
}

TEST(ConversionPlan, APartAndTheLineLeftAddUpToTheLine)
{
    // The part is the line's amount times altura over qtde, rounded, and the rest is what remains.
    // For a third of 10 that is 3.33 and 6.67. Tiny amounts can go entirely to the part: two
    // thirds of 0.01 IPI rounds up to 0.01 and leaves 0, and half of 0.01 rounds up to 0.01 as
    // well.
    const struct {
        const char* what;
        double qtde, total, altura, vlipi, vlcomissao;
        double partTotal, partIpi, partCommission;
    } cases[] = {
        {"a third", 3, 10, 1, 1, 0.5, 3.33, 0.33, 0.1667},
        {"two thirds", 3, 10, 2, 1, 0.5, 6.67, 0.67, 0.3333},
        {"a cent over three", 3, 0.05, 2, 0.01, 0.0001, 0.03, 0.01, 0.0001},
        {"a half of an odd cent", 2, 0.01, 1, 0, 0, 0.01, 0, 0},
    };
    for (const auto& c : cases) {
        SourceLine l = line(c.qtde, c.total, c.altura);
        // The amounts are keyed by upper-case column names, while the rest is read below by
        // lower-case ones. Qt's string keys are case-sensitive and an absent key reads as 0, so
        // the two spellings must not be mixed.
        l.amounts = {{QStringLiteral("VLIPI"), c.vlipi}, {QStringLiteral("VLCOMISSAO"), c.vlcomissao}};
        const LinePart p = partOf(l, 2);
        ASSERT_TRUE(p.split) << c.what;
        EXPECT_DOUBLE_EQ(p.total, c.partTotal) << c.what;
        EXPECT_DOUBLE_EQ(p.amounts.value(QStringLiteral("VLIPI")), c.partIpi) << c.what;
        EXPECT_DOUBLE_EQ(p.amounts.value(QStringLiteral("VLCOMISSAO")), c.partCommission) << c.what;
        // What the line left keeps, to the cent (the commission to four places).
        EXPECT_NEAR(p.total + p.rest.value(QStringLiteral("total")).toDouble(), c.total, 1e-9) << c.what;
        EXPECT_NEAR(c.partIpi + p.rest.value(QStringLiteral("vlipi")).toDouble(), c.vlipi, 1e-9) << c.what;
        EXPECT_NEAR(c.partCommission + p.rest.value(QStringLiteral("vlcomissao")).toDouble(), c.vlcomissao, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(p.rest.value(QStringLiteral("qtde")).toDouble(), c.qtde - c.altura) << c.what;
        // The part has been taken, so the line left must not ask for it again at the next
        // conversion.
        EXPECT_EQ(p.rest.value(QStringLiteral("altura")).toDouble(), 0) << c.what;
        // The figures of the line left repeat its new column values, so both have to change
        // together when the split changes.
        EXPECT_DOUBLE_EQ(p.restFigures.quantity, c.qtde - c.altura) << c.what;
        EXPECT_DOUBLE_EQ(p.restFigures.total, p.rest.value(QStringLiteral("total")).toDouble()) << c.what;
        EXPECT_DOUBLE_EQ(p.restFigures.vlipi, p.rest.value(QStringLiteral("vlipi")).toDouble()) << c.what;
    }
    // A line that goes whole keeps its total and amounts as they are; a
    // null amount gives the part none.
    for (const SourceLine& whole : {line(3, 10), line(3, 10, 3)}) {
        const LinePart p = partOf(whole, 2);
        EXPECT_FALSE(p.split);
        EXPECT_EQ(p.total, 10);
        EXPECT_TRUE(p.amounts.isEmpty() && p.rest.isEmpty());
    }
    // This line is split, 1 of 3, but carries no amounts. The rest must leave the column out, not
    // set it to 0.
    const LinePart noAmounts = partOf(line(3, 10, 1), 2);
    EXPECT_TRUE(noAmounts.amounts.isEmpty());
    EXPECT_FALSE(noAmounts.rest.contains(QStringLiteral("vlipi")));
}

TEST(ConversionPlan, TheHeaderGoesByTheLinesShare)
{
    // The share is the lines' total over the source's. With 33.33 of 100, the discount of 10 gives
    // 3.33, the surcharge of 3 gives 0.9999, rounded to 1, and the commission of 1 keeps four
    // places, 0.3333. A source total of 0 gives zero shares instead of a division by zero.
    const struct {
        const char* what;
        double linesTotal, sourceTotal;
        HeaderShare expected;
    } cases[] = {
        {"a third", 33.33, 100, {3.33, 1, 0.3333}},
        {"all", 100, 100, {10, 3, 1}},
        {"a source of no total", 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const HeaderShare s = headerShare(10, 3, 1, c.linesTotal, c.sourceTotal, 2);
        EXPECT_DOUBLE_EQ(s.discount, c.expected.discount) << c.what;
        EXPECT_DOUBLE_EQ(s.surcharge, c.expected.surcharge) << c.what;
        EXPECT_DOUBLE_EQ(s.commission, c.expected.commission) << c.what;
    }
}

TEST(ConversionPlan, LedgerSharesAddUpToWhatMovesAndStayWithinTheirRows)
{
    // Rounding row by row would lose or add cents: three rows of 10 with 10 moving give 3.33 each,
    // 9.99 in all, so the last takes 3.34. In the halves case each row comes to 16.665, and the
    // test leaves open which one gets the odd cent. With a small last row, 20 comes to 10.005 less
    // a trace, rounds to 10.00 and leaves exactly the 0.01 the last row can hold.
    const struct {
        const char* what;
        std::vector<double> amounts;
        double moving;
        std::vector<double> expected;  // empty: the sum and bounds alone
    } cases[] = {
        {"thirds", {10, 10, 10}, 10, {3.33, 3.33, 3.34}},
        {"halves", {50, 50}, 33.33, {}},
        {"a small last row", {20, 0.01}, 10.01, {10.00, 0.01}},
        {"a row the rounding cannot grow", {10, 0.02}, 10.01, {}},
        {"a credit row", {30, -10}, 10, {}},
        {"nothing moves", {10, 20}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        // The rows' own sum is the base of the shares. With the credit row it is 30 less 10, so
        // moving 10 takes half of each row, before any rounding.
        const double planned = std::accumulate(c.amounts.begin(), c.amounts.end(), 0.0);
        const std::vector<double> shares = ledgerShares(c.amounts, c.moving, planned, 2);
        // Stops the test here on a size mismatch, since the loop below indexes both lists
        // together.
        ASSERT_EQ(shares.size(), c.amounts.size()) << c.what;
        EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.0), c.moving, 1e-9) << c.what;
        for (size_t i = 0; i < shares.size(); ++i) {
            // The bounds follow the row's sign: a row of 10 may give 0 to 10, a credit of -10 may
            // give -10 to 0. No share may exceed its row or turn its sign.
            EXPECT_GE(shares[i], std::min(0.0, c.amounts[i]) - 1e-9) << c.what << ", row " << i;
            EXPECT_LE(shares[i], std::max(0.0, c.amounts[i]) + 1e-9) << c.what << ", row " << i;
            EXPECT_NEAR(shares[i] * 100, std::round(shares[i] * 100), 1e-6) << c.what << ", row " << i << ": not in cents";
            if (!c.expected.empty()) {
                EXPECT_NEAR(shares[i], c.expected[i], 1e-9) << c.what << ", row " << i;
            }
        }
    }
}

TEST(ConversionPlan, ALedgerRowKeepsItsDistanceFromTheDocument)
{
    // The due date lies 30 days after the issue and the payment 4 days after it. Counted from the
    // new document date, they become 2027-02-09 and 2027-01-14.
    const QDate today(2027, 1, 10), issued(2026, 12, 1);
    const QDate due(2026, 12, 31), paid(2026, 12, 5);
    // Repeats the date of today because the lambda captures nothing; change both together.
    const auto at = [](int days) { return QDate(2027, 1, 10).addDays(days).toString(Qt::ISODate); };
    // TIPO tells open from paid: 2 and 4 for a receivable, 1 and 3 for a supplier order. Without
    // an issue date there is no distance to keep, so the due date stays as it was. A missing due
    // date is written as the zero date.
    const struct {
        const char* what;
        bool supplierOrder;
        LedgerDates row;
        std::map<QString, QString> expected;
    } cases[] = {
        {"a receivable open", false, {issued, due, {}},
         {{"TIPO", "2"}, {"DATAVENCIMENTO", at(30)}, {"DATADOCUMENTO", at(0)}}},
        {"a receivable paid", false, {issued, due, paid},
         {{"TIPO", "4"}, {"DATAVENCIMENTO", at(30)}, {"DATAPAGAMENTO", at(4)}, {"DATADOCUMENTO", at(0)}}},
        {"a zero payment date is no payment", false, {issued, due, QDate(1899, 12, 30)},
         {{"TIPO", "2"}, {"DATAVENCIMENTO", at(30)}, {"DATADOCUMENTO", at(0)}}},
        {"no issue date: the due date stays", false, {{}, due, {}},
         {{"TIPO", "2"}, {"DATAVENCIMENTO", "2026-12-31"}, {"DATADOCUMENTO", at(0)}}},
        {"no due date", false, {issued, {}, {}},
         {{"TIPO", "2"}, {"DATAVENCIMENTO", "0000-00-00"}, {"DATADOCUMENTO", at(0)}}},
        {"a supplier order open keeps its dates", true, {issued, due, {}}, {{"TIPO", "1"}}},
        {"a supplier order paid", true, {issued, due, paid},
         {{"TIPO", "3"}, {"DATAPAGAMENTO", at(4)}, {"DATADOCUMENTO", at(0)}}},
    };
    for (const auto& c : cases) {
        const data::RowValues set = movedLedgerRow(c.supplierOrder, today, c.row);
        // The whole map is compared, so a column set without need fails too. That is how the open
        // supplier order proves that its dates are left alone.
        std::map<QString, QString> got;
        for (auto it = set.begin(); it != set.end(); ++it)
            got[it.key()] = it.value().toString();
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(ConversionPlan, EachProductIsLockedOnceInCodeOrder)
{
    // Fills just what the lock key depends on: the code, the company holding the stock and whether
    // the product was found.
    const auto copy = [](const char* code, const char* company, bool found) {
        CopyLayout c;
        c.line.insert(QStringLiteral("CODIGO"), QString::fromLatin1(code));
        c.facts.productFound = found;
        c.facts.stockCompany = QString::fromLatin1(company);
        return c;
    };
    // The key is code, newline, company, so one product in two companies gives two locks. The
    // repeated B gives one, and C, not found, gives none. A fixed order keeps two conversions that
    // share products from each holding a lock the other waits for.
    EXPECT_EQ(productLockKeys({copy("B", "LOJA", true), copy("A", "LOJA", true), copy("B", "LOJA", true),
                               copy("A", "FILIAL", true), copy("C", "LOJA", false)}),
              (QStringList{QStringLiteral("A\nFILIAL"), QStringLiteral("A\nLOJA"), QStringLiteral("B\nLOJA")}));
    EXPECT_TRUE(productLockKeys({}).isEmpty());
}

} // namespace
