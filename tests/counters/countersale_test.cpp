// One sale at each counter, paid in cash with change and wholly by card
// through the TEF manager: the coupon on the journal, the cash book, the
// ledger and the stock agree to the cent. Each row rings a product of 50,00
// its counter's way and names what that counter books its own way.
#include "countersales.h"
#include <gtest/gtest.h>

namespace {

using testing_support::CounterSale;
using testing_support::RowSuffixes;

RowSuffixes F(const char* book, const char* ledger) { return {QLatin1String(book), QLatin1String(ledger)}; }

// The ledger numbers a sale's rows in order, "-F01" first. The restaurant's
// cash book numbers a row by the slot it was typed in (the card on the
// second); the rental's cash book names its slots with one digit, and its
// ledger's cash row of a payment with change is "-F0".
TEST(CounterSale, CashWithChangeAndACardAgreeOnPaperInTheCashBookAndTheLedger)
{
    const struct {
        CounterSale sale;
        void (*sell)(const std::vector<CounterSale>&);
    } rows[] = {
        {{"shop", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("00010"), 1, F("-F01", "-F01"), F("-F01", "-F01")},
         counter_sales::sellAtTheShop},
        {{"forecourt", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("00500"), 10, F("-F01", "-F01"), F("-F01", "-F01")},
         counter_sales::sellAtTheForecourt},
        {{"table", QStringLiteral("CARTAO"), 30, 3, QStringLiteral("555"), 1, F("-F01", "-F01"), F("-F02", "-F01")},
         counter_sales::sellAtATable},
        {{"fast food", QStringLiteral("VISA"), 30, 2, QStringLiteral("102"), 2, F("-F01", "-F01"), F("-F02", "-F01")},
         counter_sales::sellAtTheFastFood},
        {{"rental", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("300"), 1, F("-F1", "-F0"), F("-F2", "-F01")},
         counter_sales::sellAtTheRental},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sale.counter);
        row.sell({row.sale});
    }
}

// After the day's Z no counter prints a coupon: each refuses it once,
// naming the reduction and the next day, and books no money.
TEST(CounterSale, AfterTheDaysZEveryCounterRefusesTheCouponNamingIt)
{
    const struct {
        CounterSale sale;
        void (*sell)(const std::vector<CounterSale>&);
    } rows[] = {
        {{"shop", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("00010"), 1, {}, {}, {}, true}, counter_sales::sellAtTheShop},
        {{"forecourt", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("00500"), 10, {}, {}, {}, true},
         counter_sales::sellAtTheForecourt},
        {{"table", QStringLiteral("CARTAO"), 30, 3, QStringLiteral("555"), 1, {}, {}, {}, true}, counter_sales::sellAtATable},
        {{"fast food", QStringLiteral("VISA"), 30, 2, QStringLiteral("102"), 2, {}, {}, {}, true}, counter_sales::sellAtTheFastFood},
        {{"rental", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("300"), 1, {}, {}, {}, true}, counter_sales::sellAtTheRental},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sale.counter);
        row.sell({row.sale});
    }
}

} // namespace
