// The one running total over the sale's lines, under each counter's rules,
// and the conditions the counters open their lines with.
#include "pos/api/salelines.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using pos::LineKind;
using pos::LinePrint;
using pos::TotalLine;

TotalLine line(LineKind kind, LinePrint printed, double total, double quantity, const QString& product = u"P"_s,
               double discount = 0)
{
    return {.kind = pos::lineCode(kind), .productKind = product, .printed = pos::lineCode(printed), .total = total,
            .quantity = quantity, .discount = discount};
}

// A sale of each thing the counters meet: goods, a cancelled line, goods
// given back, a rental title, and a line the table left blank.
std::vector<TotalLine> aSale()
{
    TotalLine blank{.kind = {}, .productKind = u"P"_s, .printed = {}, .kindBlank = true, .printedBlank = true,
                    .total = 7, .quantity = 1};
    return {line(LineKind::Cashier, LinePrint::Printed, 10, 2, u"P"_s, 0.5),
            line(LineKind::Cashier, LinePrint::Cancelled, 100, 1),
            line(LineKind::Returned, LinePrint::Returned, 4, 1),
            line(LineKind::Cashier, LinePrint::New, 6, 1, pos::RentalTitle),
            blank};
}

TEST(SaleLines, EachCounterSumsTheSameLinesByItsRules)
{
    const struct {
        const char* counter;
        pos::RunningTotalRules rules;
        pos::RunningTotal expected;
    } cases[] = {
        // The shop: the blank line counts nowhere, the title is goods.
        {"shop", {.blankCounts = false}, {.quantity = 3, .goods = 16, .discount = 1, .returned = 4, .rented = 0}},
        // The rental: titles apart, the blank line is goods.
        {"rental", {.rentalsApart = true}, {.quantity = 4, .goods = 17, .discount = 1, .returned = 4, .rented = 6}},
        // The rental giving titles back: every line not cancelled is rented,
        // and a title once more as a title.
        {"rental return",
         {.rentalsApart = true, .everyLineRented = true},
         {.quantity = 5, .goods = 0, .discount = 0, .returned = 0, .rented = 33}},
        // The fast food: nothing is given back, so a returned line is sold.
        {"fast food", {.returnsApart = false}, {.quantity = 5, .goods = 27, .discount = 1, .returned = 0, .rented = 0}},
    };
    for (const auto& c : cases) {
        const pos::RunningTotal t = pos::runningTotal(aSale(), c.rules);
        EXPECT_DOUBLE_EQ(t.quantity, c.expected.quantity) << c.counter;
        EXPECT_DOUBLE_EQ(t.goods, c.expected.goods) << c.counter;
        EXPECT_DOUBLE_EQ(t.discount, c.expected.discount) << c.counter;
        EXPECT_DOUBLE_EQ(t.returned, c.expected.returned) << c.counter;
        EXPECT_DOUBLE_EQ(t.rented, c.expected.rented) << c.counter;
    }
    const pos::RunningTotal none = pos::runningTotal({}, {});
    EXPECT_EQ(none.goods + none.returned + none.rented + none.quantity, 0);
}

TEST(SaleLines, ConditionsNameTheCodes)
{
    EXPECT_EQ(pos::lineKindIs(LineKind::Returned), u"Tipo='D'"_s);
    EXPECT_EQ(pos::lineKindIsNot(LineKind::Returned), u"Tipo<>'D'"_s);
    EXPECT_EQ(pos::lineKindIn({LineKind::Cashier, LineKind::Rental, LineKind::Returned}),
              u"Tipo='C' or Tipo='L' or Tipo='D'"_s);
    EXPECT_EQ(pos::linePrintIsNot(LinePrint::Cancelled), u"Imprimiu<>'E'"_s);
    EXPECT_EQ(pos::lineNotCancelled(), u"coalesce(Imprimiu,'')<>'E'"_s);
    EXPECT_TRUE(pos::isLine(u"B"_s, LineKind::Counter));
    EXPECT_FALSE(pos::isLine(u"b"_s, LineKind::Counter));
}

} // namespace
