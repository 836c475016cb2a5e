// The restaurant's table accounts on the simulated printer: the order lines
// mirrored into a table, the conference, and the table's coupon closed
// whole or as a split bill.
#include "fixtures.h"
#include "helpers.h"
#include "fiscaltables.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/grfiscal.h"
#include "platform/devices/ecf/engine.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace fiscal_testing;
using namespace fiscal;

namespace {

// Drives table accounts of a restaurant database through the BemaRest calls and checks them
// against the simulated printer. The fixture opens one database for the suite, then gives each
// test a blank configgrl row, a fresh login and a LastBuy number. Tests build order lines with
// line(), register them on a table and close or print it. Results are read from two sides: the
// arguments recorded for the last driver call, and the simulator's state or journal.
class Restaurant : public LoginTest {
protected:
    static void SetUpTestSuite()
    {
        openDatabase(QStringLiteral("restaurant"),
                     QStringLiteral("('T18', '01'), ('X', ''), ('FF', 'FF'), ('NN', 'NN'), ('T17', '17')"),
                     {QStringLiteral("alter table %1.configgrl add ultimavenda varchar(20)")});
        fiscal::registerScreens();
    }
    void SetUp() override
    {
        LoginTest::SetUp();
        // Deleting and reinserting the row before the login keeps an ultimavenda left by an
        // earlier test from satisfying the check in the coupon test.
        serverExec(QStringLiteral("delete from %1.configgrl").arg(db));
        serverExec(QStringLiteral("insert into %1.configgrl (ultimavenda) values ('')").arg(db));
        login(QStringLiteral("Bematech - MP20-FI 2 R"));
        h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("VN-00000007/01"));
    }
    static RestaurantLine line(const QString& code, double quantity, double price, const QString& tax = u("T18"),
                               double discount = 0)
    {
        RestaurantLine l;
        l.code = code;
        l.description = QStringLiteral("PRATO ") + code;
        l.quantity = quantity;
        l.price = price;
        l.taxCode = tax;
        l.discount = discount;
        return l;
    }
    // A function that was not called gives an empty list, and value(n) on that is an empty string,
    // so the expectation fails instead of reading out of range.
    static QStringList lastArgs(const char* fn)
    {
        const auto calls = argsOf(QLatin1String(fn));
        return calls.empty() ? QStringList() : calls.back();
    }
};

TEST_F(Restaurant, OrderLinesGoToTheTableInThePrintersTerms)
{
    // X has a row with an empty register and NONE has no row, and both are expected as II. T17 is
    // expected as II too, although its row holds 17.
    struct {
        const char* tax;
        const char* reg;
    } taxes[] = {{"T18", "01"}, {"X", "II"}, {"FF", "FF"}, {"NN", "NN"}, {"T17", "II"}, {"NONE", "II"}};
    for (const auto& t : taxes) {
        BemaRestRegisterTableItem(h(), QStringLiteral("5"), line(QStringLiteral("1"), 1, 2, QLatin1String(t.tax)));
        EXPECT_EQ(lastArgs("Bematech_FIR_RegistraVenda").value(3), QLatin1String(t.reg)) << t.tax;
    }
    RestaurantLine big = line(QStringLiteral("9"), 2, 1234.5);
    // The 31 characters are expected cut to the first 17. Quantity 2 becomes 2,000 with three
    // decimals, and 1234.5 becomes 1.234,50 with a thousands point.
    big.description = QStringLiteral("FILE A PARMEGIANA COM FRITAS XX");
    EXPECT_TRUE(BemaRestRegisterTableItem(h(), QStringLiteral("5"), big));
    EXPECT_EQ(lastArgs("Bematech_FIR_RegistraVenda"),
              (QStringList{QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("FILE A PARMEGIANA"),
                           QStringLiteral("01"), QStringLiteral("2,000"), QStringLiteral("1.234,50"),
                           QStringLiteral("A"), QStringLiteral("0,00")}));
    // Cancelled from the account again: the conference has only the first lines.
    EXPECT_TRUE(BemaRestCancelTableItem(h(), QStringLiteral("5"), big));
    EXPECT_TRUE(BemaRestPrintTableCheck(h(), QStringLiteral("5"), 0));
    QFile journal(ecf::simulator().journalPath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QString paper = QString::fromUtf8(journal.readAll());
    EXPECT_TRUE(paper.contains(u("CONFERÊNCIA DE MESA")));
    EXPECT_FALSE(paper.contains(QStringLiteral("FILE A PARMEGIANA")));
}

TEST_F(Restaurant, TheTablesCouponClosesWithItsPaymentsAndNumber)
{
    ASSERT_TRUE(BemaRestRegisterTableItem(h(), QStringLiteral("3"), line(QStringLiteral("1"), 2, 10)));
    ASSERT_TRUE(BemaRestRegisterTableItem(h(), QStringLiteral("3"), line(QStringLiteral("2"), 1, 5)));
    RestaurantClose close;
    close.formNames = {QStringLiteral("Dinheiro"), QStringLiteral("Cartao"), {}, {}};
    // The payments match the account: 2 x 10 plus 1 x 5 is 25, paid as 15 and 10, which the
    // simulator holds as 2500 cents.
    close.amounts = {15, 10, 0, 0};
    close.seller = QStringLiteral("CARLOS");
    ASSERT_TRUE(BemaRestCloseTableCoupon(h(), QStringLiteral("3"), close));
    EXPECT_EQ(close.DescontoPercentual, QStringLiteral("0,00"));
    const ecf::PrinterState& s = ecf::simulator().state();
    EXPECT_TRUE(s.doc.kind.isEmpty());
    EXPECT_EQ(s.lastCouponTotal, 2500);
    EXPECT_TRUE(s.tables.isEmpty()) << "the account closes with its coupon";
    // The stored number is the printer's COO filled with zeros to six digits, so the comparison
    // pads it the same way.
    EXPECT_EQ(internal::TGrRotinaFiscal::instance()->routines().state().NumeroCupom,
              QStringLiteral("%1").arg(s.lastCouponCoo, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(serverValue(QStringLiteral("select ultimavenda from %1.configgrl").arg(db)),
              QStringLiteral("VN-00000007/01"));
    EXPECT_TRUE(lastArgs("Bematech_FI_TerminaFechamentoCupom").value(0).startsWith(QStringLiteral("Vendedor:CARLOS ")));
}

TEST_F(Restaurant, ASplitBillClosesByTheFormsPaid)
{
    RestaurantClose close;
    close.formFields = {QStringLiteral("Dinheiro"), QStringLiteral("X"), QStringLiteral("Cartao"), {}};
    // Amounts pair with formFields by index. Just the third is above zero, so a single form,
    // Cartao, remains and the summary close is expected instead of the split one.
    close.amounts = {0, 0, 20, 0};
    ASSERT_TRUE(BemaRestRegisterTableItem(h(), QStringLiteral("8"), line(QStringLiteral("1"), 1, 20)));
    EXPECT_TRUE(BemaRestCloseTableCouponSplit(h(), QStringLiteral("8"), close));
    EXPECT_EQ(lastArgs("Bematech_FI_FechaCupomResumido").value(0), QStringLiteral("Cartao"));
    EXPECT_TRUE(argsOf(QStringLiteral("Bematech_FIR_FechaCupomContaDividida")).empty());

    // Now two forms carry money, 12 and 8, so the split call gets the count 2 and both lists
    // joined by semicolons. The first close ended the account of table 8, hence the new item.
    close.amounts = {12, 0, 8, 0};
    ASSERT_TRUE(BemaRestRegisterTableItem(h(), QStringLiteral("8"), line(QStringLiteral("1"), 1, 20)));
    EXPECT_TRUE(BemaRestCloseTableCouponSplit(h(), QStringLiteral("8"), close));
    const QStringList split = lastArgs("Bematech_FIR_FechaCupomContaDividida");
    EXPECT_EQ(split.mid(0, 7), (QStringList{QStringLiteral("2"), QStringLiteral("D"), QStringLiteral("%"),
                                            QStringLiteral("0,00"), QStringLiteral("Dinheiro;Cartao"),
                                            QStringLiteral("12,00;8,00"), QStringLiteral("12,00;8,00")}));
    EXPECT_EQ(ecf::simulator().state().lastCouponTotal, 2000);
}

TEST_F(Restaurant, ReturnCodesShowTheirMessage)
{
    EXPECT_FALSE(ShowBemaRestError(h(), -3));
    EXPECT_EQ(lastBox().text, u("Ana, Alíquota não programada. Verifique !!!"));
    // The box of -3 has to be cleared first, or the empty list below could not show that -27 fails
    // silently and that 0 succeeds without a message.
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(ShowBemaRestError(h(), -27));
    EXPECT_TRUE(ShowBemaRestError(h(), 0));
    EXPECT_TRUE(shownTexts().isEmpty());
}

} // namespace
