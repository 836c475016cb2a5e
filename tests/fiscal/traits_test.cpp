// The traits the other areas ask of a model: every model the configuration
// offers has its row, an unknown name answers as no printer, and the
// sister models keep the answers in which they differ.
#include "fiscal/fiscal_api.h"
#include "fiscal/models.h"
#include <gtest/gtest.h>

using namespace fiscal;

namespace {

TEST(Traits, EveryOfferedModelHasItsRowAndAnUnknownNameIsNoPrinter)
{
    const QStringList offered = configurableModels();
    ASSERT_FALSE(offered.isEmpty());
    // The loop below leaves out the last entry, so the empty name has to stay at the end: anywhere
    // else it would be checked as a real printer and fail.
    EXPECT_TRUE(offered.last().isEmpty()) << "the configuration offers no fiscal printer last";
    for (const QString& model : offered.mid(0, offered.size() - 1)) {
        bool found = false;
        // The row is looked for by its exact name, apart from printerTraits(), so a model missing
        // from the table is told from one whose row merely has no family.
        for (const internal::ModelRow& row : internal::modelTable())
            found = found || model == QLatin1String(row.name);
        EXPECT_TRUE(found) << model.toStdString();
        EXPECT_NE(printerTraits(model).family, PrinterFamily::None) << model.toStdString();
    }
    // "Sweda" alone begins the names of models that have traits of their own, so this also shows
    // that part of a name is not enough to match.
    for (const QString& unknown : {QString(), QStringLiteral("Sweda"), QStringLiteral("Elgin")}) {
        const PrinterTraits& t = printerTraits(unknown);
        EXPECT_EQ(t.family, PrinterFamily::None);
        EXPECT_EQ(t.voucher, VoucherKind::None);
        EXPECT_EQ(t.couponClose, CouponCloseKind::None);
        // One expectation covers four answers: a failure says that one of them is set, not which.
        EXPECT_FALSE(t.counterSale || t.cancelsItems() || t.printsCardVouchers || t.needsPaymentFormCode);
    }
}

TEST(Traits, SisterModelsKeepTheirOwnAnswers)
{
    struct Case {
        const char* model;
        VoucherKind voucher;
        CouponCloseKind close;
        int cancelWidth;
        bool cardVouchers, dispatchNote, record60, restarts;
    };
    using V = VoucherKind;
    using C = CouponCloseKind;
    // The rows sit beside near relatives to show where they part. Yanco 8000 differs from the
    // MP2000 only in restarts, Sweda IF ST200 from the IFS-7000 only in card vouchers, and the
    // MP20-FI alone has a cancel width of 4. The MP20-FI 2 R has no voucher, no coupon close and
    // width 0, in keeping with the next test, where it prints table accounts only.
    const Case cases[] = {
        {"Bematech - MP20-FI", V::Mp20, C::Plain, 4, true, false, false, false},
        {"Bematech - MP2000 TH FI", V::Yanco, C::Plain, 3, true, true, true, true},
        // It takes the MP2000's steps.
        {"Bematech - MP4000 TH FI", V::Yanco, C::Plain, 3, true, true, true, true},
        {"Bematech - MP25-FI 2", V::Mp25, C::Plain, 3, true, false, true, true},
        {"Yanco 8000", V::Yanco, C::Plain, 3, true, true, true, false},
        {"Bematech - MP20-FI 2 R", V::None, C::None, 0, false, false, false, false},
        {"Mecaf", V::None, C::PortAround, 3, false, false, false, false},
        {"Sweda IFS-7000 I", V::Sweda, C::Plain, 3, false, false, true, false},
        {"Sweda IF ST200", V::Sweda, C::Plain, 3, true, false, true, false},
        {"Urano 1EFC", V::None, C::Plain, 3, false, false, false, false},
    };
    for (const Case& c : cases) {
        const PrinterTraits& t = printerTraits(QLatin1String(c.model));
        // These are EXPECTs that carry the model's name, so one wrong answer neither hides the
        // others nor leaves the row in doubt.
        EXPECT_EQ(t.voucher, c.voucher) << c.model;
        EXPECT_EQ(t.couponClose, c.close) << c.model;
        EXPECT_EQ(t.lines.cancelPositionWidth, c.cancelWidth) << c.model;
        EXPECT_EQ(t.printsCardVouchers, c.cardVouchers) << c.model;
        EXPECT_EQ(t.printsDispatchNote, c.dispatchNote) << c.model;
        EXPECT_EQ(t.capturesRecord60, c.record60) << c.model;
        EXPECT_EQ(t.restartsOnChoice, c.restarts) << c.model;
    }
    // Each trait is asked of two models of one make that must answer differently, so giving it to
    // the whole make would fail here.
    EXPECT_TRUE(printerTraits(QStringLiteral("Sweda IF ST1000")).truncatesCouponDiscount);
    EXPECT_FALSE(printerTraits(QStringLiteral("Sweda IF ST200")).truncatesCouponDiscount);
    EXPECT_TRUE(printerTraits(QStringLiteral("Daruma FS345")).percentOverItemDiscounts);
    EXPECT_FALSE(printerTraits(QStringLiteral("Daruma FS600")).percentOverItemDiscounts);
    EXPECT_TRUE(printerTraits(QStringLiteral("Daruma FS600")).lines.cutsBetweenCopies);
}

// Every counter asks one table how its sale gets a coupon: every model the
// configuration offers prints through its driver, but the printer that keeps
// table accounts, which prints only a table's, and is refused elsewhere by
// its name; no printer configured sells without a coupon.
TEST(Traits, EachCounterGetsItsCouponFromTheOneTable)
{
    // The counters are listed by hand: one added to the enum is not tried until it is added here
    // too.
    const Counter all[] = {Counter::Shop,   Counter::Table,     Counter::FastFood, Counter::Delivery,
                           Counter::Rental, Counter::Forecourt, Counter::Workshop};
    // The one configured model with an exception: its expected answer depends on the counter,
    // while the other models give the same answer at all of them.
    const QString accounts = QStringLiteral("Bematech - MP20-FI 2 R");
    for (const QString& model : configurableModels())
        for (Counter c : all) {
            const CouponWay way = couponWay(model, c);
            // The empty name has to be tested first, as it also differs from the accounts model
            // and would otherwise be expected to print through a driver.
            if (model.isEmpty())
                EXPECT_EQ(way, CouponWay::NoPrinter);
            else if (model != accounts)
                EXPECT_EQ(way, CouponWay::Driver) << model.toStdString() << " " << int(c);
            else
                EXPECT_EQ(way, c == Counter::Table ? CouponWay::TableAccount : CouponWay::Refused) << int(c);
        }
    // A name that is set but unknown is refused, unlike the empty name, which answers NoPrinter. A
    // mistyped model therefore does not pass for a till without a printer.
    EXPECT_EQ(couponWay(QStringLiteral("Sweda"), Counter::Shop), CouponWay::Refused);
    // The message has to give the model in brackets, the counter in words and the menu path where
    // the printer is changed. Rewording any of the three breaks this test.
    const QString refusal = couponRefusal(accounts, Counter::FastFood);
    EXPECT_TRUE(refusal.contains(QStringLiteral("[Bematech - MP20-FI 2 R]"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("no Fast Food"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Configuração › Impressora Fiscal"))) << refusal.toStdString();
}

} // namespace
