// A taxed item at the cashier goes on the printer's register of its rate,
// whether the tax table names the register or the rate; a code the printer
// does not hold stops the item at the entry, naming the product and the tax
// table, and nothing goes on the coupon.
#include "sale_fixture.h"
#include "platform/devices/ecf/engine.h"

using namespace pos_testing;
using namespace testing_support;

namespace {

class TaxRegister : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        product(QStringLiteral("00123"), QStringLiteral("CERVEJA"), 5);
    }
    // The registers of the items on the open coupon.
    static QStringList registers()
    {
        QStringList list;
        for (const ecf::Item& i : ecf::simulator().state().doc.items)
            list << i.reg;
        return list;
    }
    // The rate the printer keeps under a register.
    static QString rateOf(const QString& reg)
    {
        for (const ecf::Rate& r : ecf::simulator().state().rates)
            if (r.reg == reg)
                return r.rate;
        return {};
    }
    // A new counter for the next case: the sale, the printer and the marker
    // of the open coupon gone.
    void anew()
    {
        TearDown();
        SetUp();
    }
};

TEST_F(TaxRegister, AnItemPrintsOnTheRegisterOfItsRate)
{
    // The printer leaves the shop with 18,00 / 12,00 / 07,00 / 25,00.
    const struct {
        const char* model;
        const char* stored;
        const char* rate;  // the rate of the register the item went on
    } cases[] = {
        {"Bematech - MP2100 TH FI", "18,00", "1800"}, {"Bematech - MP2100 TH FI", "1800", "1800"},
        {"Bematech - MP2100 TH FI", "12,00", "1200"}, {"Bematech - MP2100 TH FI", "7,00", "0700"},
        {"Bematech - MP2100 TH FI", "07,00", "0700"}, {"Bematech - MP2100 TH FI", "01", "1800"},
        {"Daruma FS345", "18,00", "1800"},            {"Daruma FS345", "25,00", "2500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.stored);
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QLatin1String(c.stored));
        ASSERT_NE(b, nullptr);
        type(b, QStringLiteral("123"));
        ASSERT_EQ(registers().size(), 1) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(rateOf(registers().first()), QLatin1String(c.rate));
        anew();
    }
}

TEST_F(TaxRegister, ACodeThePrinterDoesNotHoldStopsTheItemAndNamesTheProductAndTable)
{
    for (const char* stored : {"19,00", "09", ""}) {
        SCOPED_TRACE(stored);
        TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
        ASSERT_NE(b, nullptr);
        exec(QStringLiteral("update tributo set codigofiscal=") + db::quote(QLatin1String(stored)));
        ui::MessageBoxScript::clear();
        type(b, QStringLiteral("123"));
        EXPECT_TRUE(items().isEmpty());
        EXPECT_TRUE(registers().isEmpty());
        EXPECT_TRUE(w<QLineEdit>(b, "DEntrada")->text().isEmpty());
        ASSERT_EQ(texts().size(), 1) << qPrintable(texts().join(u'\n'));
        EXPECT_TRUE(texts().first().contains(QStringLiteral("[CERVEJA]"))) << qPrintable(texts().first());
        EXPECT_TRUE(texts().first().contains(QStringLiteral("tabela de Tributo"))) << qPrintable(texts().first());
        anew();
    }
}

} // namespace
