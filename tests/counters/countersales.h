#pragma once
// Each counter's own way of ringing a product of 50,00 and taking it once in
// cash with change and once wholly by card, on the counter's own fixture.
#include "saleagreement.h"

namespace counter_sales {

void sellAtTheShop(const testing_support::CounterSale& row);
void sellAtTheForecourt(const testing_support::CounterSale& row);
void sellAtATable(const testing_support::CounterSale& row);
void sellAtTheFastFood(const testing_support::CounterSale& row);
void sellAtTheRental(const testing_support::CounterSale& row);

// A counter's fixture, its set-up and take-down called by sellOn rather
// than by a test of its own.
template <class Fixture>
class OnItsFixture : public Fixture {
public:
    using Fixture::SetUpTestSuite;
    using Fixture::TearDownTestSuite;
    using Fixture::SetUp;
    using Fixture::TearDown;
    void TestBody() override {}
};

// A counter's fixture set up as its own test program sets it up, and each
// payment of the sale run on a fresh set-up (`Fixture::sell`).
template <class Fixture>
void sellOn(const testing_support::CounterSale& row)
{
    Fixture::SetUpTestSuite();
    for (const testing_support::PaidOnce& paid : row.paidOnce()) {
        SCOPED_TRACE(paid.form.toStdString());
        Fixture f;
        f.SetUp();
        f.sell(row, paid);
        f.TearDown();
    }
    Fixture::TearDownTestSuite();
}

} // namespace counter_sales
