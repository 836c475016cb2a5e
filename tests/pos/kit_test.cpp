// Kits typed at the counter: every component through the entry line, priced
// by the kit's rules, and printed once all of them are in.
#include "sale_fixture.h"
#include "counterwidgets.h"

using namespace pos_testing;
using namespace testing_support;

namespace {

class KitEntry : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        product(QStringLiteral("00001"), QStringLiteral("COPO"), 7, 4.5);
        product(QStringLiteral("00002"), QStringLiteral("PRATO"), 9, 6);
        product(QStringLiteral("00003"), QStringLiteral("BRINDE"), 3, 2);
    }
    static void component(const char* kit, const char* product, int quantity, double value, const char* priceType)
    {
        exec(QStringLiteral("insert into kit (KitCodigo,CODIGOPRODUTO,KITQTDE,VALOR,tipopreco) values "
                            "('%1','%2',%3,%4,'%5')")
                 .arg(QLatin1String(kit), QLatin1String(product))
                 .arg(quantity)
                 .arg(value)
                 .arg(QLatin1String(priceType)));
    }
    // The items of the open coupon: code, quantity x unit price = total.
    static QStringList printed()
    {
        QStringList list;
        for (const ecf::Item& i : ecf::simulator().state().doc.items)
            list << QStringLiteral("%1 %2 x %3 = %4").arg(i.code).arg(i.quantity).arg(i.unitPrice).arg(i.total);
        return list;
    }
};

TEST_F(KitEntry, ComponentsTakeTheKitsPricesAndTheMultiplier)
{
    component("900", "00001", 2, 5, "1");
    component("900", "00002", 1, 0, "3");
    component("900", "00003", 1, -1, "1");
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("*3"));
    type(b, QStringLiteral("900"));
    EXPECT_EQ(rows(QStringLiteral("select codigo, qtde+0, precovenda+0, total+0 from itbalcao order by recno")),
              (QStringList{QStringLiteral("00001|6|5|30"), QStringLiteral("00002|3|6|18"),
                           QStringLiteral("00003|3|0|0")}))
        << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("48,00"));
    EXPECT_FALSE(b->internalEntry());
    EXPECT_TRUE(w<QLineEdit>(*b, "DEntrada")->text().isEmpty());

    // A product code that is also a kit code enters the product.
    component("00002", "00001", 1, 1, "1");
    type(b, QStringLiteral("00002"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao")), QStringLiteral("4"));
}

// A kit price with more than cents makes the total the entry would (the
// price cut to cents, as the printer sells it), and the seller's commission
// is of that total, not of the product's own price.
TEST_F(KitEntry, AComponentsTotalAndCommissionFollowItsKitPrice)
{
    exec(QStringLiteral("update vendedor set PERCENTUAL=10"));
    component("903", "00001", 1, 1.3333, "1");
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("*3"));
    type(b, QStringLiteral("903"));
    EXPECT_EQ(rows(QStringLiteral("select codigo, qtde+0, total+0, comissao+0, vlcomissao+0 from itbalcao")),
              QStringList{QStringLiteral("00001|3|3,99|10|0,4")})
        << qPrintable(texts().join(u'\n'));
}

// A component whose kit price cannot be written stops the kit there, and
// the cashier is told: it would stay at the product's own price.
TEST_F(KitEntry, AKitPriceTheTableRefusesStopsTheKit)
{
    component("904", "00001", 1, 4.321, "1");
    component("904", "00002", 1, 5, "1");
    ASSERT_TRUE(h().ZivaraLocal.execute(QStringLiteral(
        "create trigger kitrefused before update on itbalcao for each row "
        "begin if new.precovenda = 4.321 then signal sqlstate '45000' set message_text = 'refused'; end if; end")).ok)
        << qPrintable(h().ZivaraLocal.lastErrorText());
    const auto dropTrigger = qScopeGuard([] { h().ZivaraLocal.execute(QStringLiteral("drop trigger if exists kitrefused")); });
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("904"));
    EXPECT_TRUE(texts().contains(u8("ANA, não foi possível gravar a tabela (itbalcao) do servidor: o kit 904 parou no "
                                    "produto 00001, que ficou com o preço do cadastro. Confira os itens da venda !!!")))
        << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select codigo, precovenda+0 from itbalcao")), QStringList{QStringLiteral("00001|7")});
    EXPECT_FALSE(b->internalEntry());
}

// Each component is checked for the stock it takes (the quantity typed
// before the kit times its own); one short of it ends the kit, and the next
// item is entered one at a time again.
TEST_F(KitEntry, EachComponentIsCheckedForTheStockItTakes)
{
    component("902", "00001", 1, 5, "1");
    component("902", "00003", 2, 2, "1");
    exec(QStringLiteral("update estoque set Saldo=3 where Codigo='00003'"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("*2"));
    type(b, QStringLiteral("902"));
    EXPECT_EQ(rows(QStringLiteral("select codigo, qtde+0 from itbalcao order by recno")), QStringList{QStringLiteral("00001|2")})
        << qPrintable(texts().join(u'\n'));
    ASSERT_NE(boxCaptioned(QStringLiteral("Alerta Saldo")), nullptr) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(boxCaptioned(QStringLiteral("Alerta Saldo"))->text, u8("ANA, Solicitado [ 4 ] Disponível [ 3 ] !!!"));
    type(b, QStringLiteral("00002"));
    EXPECT_EQ(rows(QStringLiteral("select codigo, qtde+0 from itbalcao order by recno")).value(1), QStringLiteral("00002|1"));
}

TEST_F(KitEntry, WithAPrinterTheComponentsArePrintedTogetherAndAStopKeepsThoseIn)
{
    component("900", "00001", 2, 5, "1");
    component("900", "00003", 1, -1, "1");
    component("901", "00002", 1, 0, "1");
    component("901", "99999", 1, 1, "1");  // no such product
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("900"));
    EXPECT_EQ(items(), (QStringList{QStringLiteral("00001|2|10|*"), QStringLiteral("00003|1|3|*")}))
        << qPrintable(texts().join(u'\n'));
    // On the coupon with the kit's prices, in their order.
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("00001 2000 x 5000 = 1000"), QStringLiteral("00003 1000 x 3000 = 300")}));

    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("901"));
    EXPECT_EQ(items().size(), 3) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items().last(), QStringLiteral("00002|1|9|*"));
    EXPECT_EQ(printed().size(), 3);
    EXPECT_FALSE(b->internalEntry());
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("22,00"));
}

} // namespace
