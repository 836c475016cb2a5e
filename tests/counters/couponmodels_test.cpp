// Every fiscal printer model the configuration offers, at every counter:
// the sale prints its coupon, numbered as the sale stores it, and agrees
// with the cash book, the ledger and the stock; or the model, which prints
// no coupon there, is refused by its name before any card is charged, and
// nothing of the sale is written. (The delivery order and the workshop
// have theirs beside their own tests.)
#include "countersales.h"
#include "fiscal/api/traits.h"
#include <gtest/gtest.h>

namespace {

using testing_support::CounterSale;
using testing_support::RowSuffixes;

RowSuffixes F(const char* book, const char* ledger) { return {QLatin1String(book), QLatin1String(ledger)}; }

struct Counter {
    const char* name;
    CounterSale sale;
    void (*sell)(const std::vector<CounterSale>&);
};

const Counter counters[] = {
    {"shop",
     {"shop", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("00010"), 1, F("-F01", "-F01"), F("-F01", "-F01")},
     counter_sales::sellAtTheShop},
    {"forecourt",
     {"forecourt", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("00500"), 10, F("-F01", "-F01"), F("-F01", "-F01")},
     counter_sales::sellAtTheForecourt},
    {"table",
     {"table", QStringLiteral("CARTAO"), 30, 3, QStringLiteral("555"), 1, F("-F01", "-F01"), F("-F02", "-F01")},
     counter_sales::sellAtATable},
    {"fastfood",
     {"fast food", QStringLiteral("VISA"), 30, 2, QStringLiteral("102"), 2, F("-F01", "-F01"), F("-F02", "-F01")},
     counter_sales::sellAtTheFastFood},
    {"rental",
     {"rental", QStringLiteral("CARTAO"), 30, 2, QStringLiteral("300"), 1, F("-F1", "-F0"), F("-F2", "-F01")},
     counter_sales::sellAtTheRental},
};

class CouponModels : public testing::TestWithParam<Counter> {};

TEST_P(CouponModels, EveryModelOfferedPrintsItsCouponOrIsRefusedByName)
{
    std::vector<CounterSale> rows;
    for (const QString& model : fiscal::configurableModels()) {
        if (model.isEmpty())
            continue;
        rows.push_back(GetParam().sale);
        rows.back().model = model;
    }
    GetParam().sell(rows);
}

INSTANTIATE_TEST_SUITE_P(AtTheCounter, CouponModels, testing::ValuesIn(counters),
                         [](const testing::TestParamInfo<Counter>& info) { return std::string(info.param.name); });

} // namespace
