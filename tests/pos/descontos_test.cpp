// Discounts and surcharges typed into the item panel (F10) of the counter.
#include "sale_fixture.h"

using namespace pos_testing;
using namespace testing_support;

namespace {

class ItemDiscounts : public SaleTest {
protected:
    // A cashier without printer selling `quantity` of a product at `price`,
    // its item panel open on that row.
    TBalcao* panelOn(double price, int quantity = 1)
    {
        product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), price);
        TBalcao* b = start();
        if (!b)
            return nullptr;
        if (quantity != 1)
            type(b, QStringLiteral("*%1").arg(quantity));
        type(b, QStringLiteral("123"));
        key(b, Qt::Key_F10);
        ui::MessageBoxScript::clear();
        return b;
    }
    static double row(TBalcao* b, const char* column)
    {
        return b->CaixaDb()->ItBalcao.fieldByName(QLatin1String(column)).asFloat();
    }
};

TEST_F(ItemDiscounts, PercentAboveTheMaximumNeedsARelease)
{
    h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaDesconto"));
    TBalcao* b = panelOn(50);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(w<QFrame>(b, "PnDesconto")->isVisible());
    EXPECT_TRUE(w<QLineEdit>(b, "DescontoP")->hasFocus());
    EXPECT_TRUE(keepPicture(w<QFrame>(b, "PnDesconto")->grab().toImage(), QStringLiteral("pndesconto.png")));

    // Up to the maximum: no release; the value follows the percent.
    int asked = 0;
    typeInto(w<QLineEdit>(b, "DescontoP"), QStringLiteral("10"));
    EXPECT_EQ(w<QLineEdit>(b, "DescontoR")->text(), QStringLiteral("5,00"));
    EXPECT_DOUBLE_EQ(row(b, "VLDESCONTO"), 5);
    EXPECT_TRUE(w<QLineEdit>(b, "AcrescimoP")->hasFocus());

    // Above it: refused, the percent returns to 0.
    w<QLineEdit>(b, "DescontoP")->setFocus();
    answerRelease(QStringLiteral("CHEFE"), QString(), &asked);
    typeInto(w<QLineEdit>(b, "DescontoP"), QStringLiteral("10,5"));
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(row(b, "DESCONTO"), 0);
    EXPECT_EQ(w<QLineEdit>(b, "DescontoP")->text(), QStringLiteral("0,00"));

    // Released: it stays.
    answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
    typeInto(w<QLineEdit>(b, "DescontoP"), QStringLiteral("20"));
    EXPECT_EQ(asked, 2);
    EXPECT_DOUBLE_EQ(row(b, "DESCONTO"), 20);
    EXPECT_EQ(w<QLineEdit>(b, "DescontoR")->text(), QStringLiteral("10,00"));

    // The whole value is no discount.
    h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("0"));
    w<QLineEdit>(b, "DescontoP")->setFocus();
    typeInto(w<QLineEdit>(b, "DescontoP"), QStringLiteral("100"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, o valor do desconto tem que ser menor que o valor do produto.")});
    ui::MessageBoxScript::clear();
    typeInto(w<QLineEdit>(b, "DescontoP"), QStringLiteral("99"));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(w<QLineEdit>(b, "DescontoR")->text(), QStringLiteral("49,50"));
}

TEST_F(ItemDiscounts, ValueDiscountIsWeighedPerUnit)
{
    // 2,00 on 8,00 is 25 %; the posting takes it from the total.
    TBalcao* b = panelOn(8);
    ASSERT_NE(b, nullptr);
    w<QLineEdit>(b, "DescontoR")->setFocus();
    typeInto(w<QLineEdit>(b, "DescontoR"), QStringLiteral("2"));
    enterToConfirm(b);
    EXPECT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
    EXPECT_EQ(rows(QStringLiteral("select desconto+0, vldesconto+0, total+0 from itbalcao")),
              QStringList{QStringLiteral("25|2|6")});
    delete Balcao();
    exec(QStringLiteral("delete from estoque"));

    // Three units of 10,00: 6,00 on each is 60 %, above a maximum of 50 (on
    // the row's 30,00 it would pass), and 10,00 on each is the whole value.
    h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("50"));
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaDesconto"));
    b = panelOn(10, 3);
    ASSERT_NE(b, nullptr);
    ASSERT_DOUBLE_EQ(row(b, "TOTAL"), 30);
    // A percent within the maximum first: refused, the value takes it away.
    typeInto(w<QLineEdit>(b, "DescontoP"), QStringLiteral("20"));
    ASSERT_DOUBLE_EQ(row(b, "VLDESCONTO"), 2);
    w<QLineEdit>(b, "DescontoR")->setFocus();
    int asked = 0;
    answerRelease(QStringLiteral("CHEFE"), QString(), &asked);
    typeInto(w<QLineEdit>(b, "DescontoR"), QStringLiteral("6"));
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(row(b, "VLDESCONTO"), 0);
    EXPECT_EQ(w<QLineEdit>(b, "DescontoR")->text(), QStringLiteral("0,00"));
    EXPECT_DOUBLE_EQ(row(b, "DESCONTO"), 0);
    EXPECT_EQ(w<QLineEdit>(b, "DescontoP")->text(), QStringLiteral("0,00"));

    h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("0"));
    typeInto(w<QLineEdit>(b, "DescontoR"), QStringLiteral("10"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, o valor do desconto tem que ser menor que o valor do produto !!!")});
    EXPECT_EQ(w<QLineEdit>(b, "DescontoR")->text(), QStringLiteral("0,00"));
    EXPECT_DOUBLE_EQ(row(b, "DESCONTO"), 0);
    EXPECT_DOUBLE_EQ(row(b, "VLDESCONTO"), 0);
}

TEST_F(ItemDiscounts, SurchargesAreCutAndSpreadOverTheUnitPrice)
{
    TBalcao* b = panelOn(9.99);
    ASSERT_NE(b, nullptr);
    w<QLineEdit>(b, "AcrescimoP")->setFocus();
    typeInto(w<QLineEdit>(b, "AcrescimoP"), QStringLiteral("10"));
    EXPECT_EQ(w<QLineEdit>(b, "AcrescimoR")->text(), QStringLiteral("0,99"));
    EXPECT_DOUBLE_EQ(row(b, "VLACRESCIMO"), 0.99);
    delete Balcao();
    exec(QStringLiteral("delete from estoque"));

    // The row surcharge on three units of 10,00 goes on top of the 1,00 each
    // unit already takes off or adds, on a row posted with it.
    const struct {
        const char* unitField;  // a discount or surcharge of each unit first
        const char* unitValue;
        const char* rowSurcharge;
        const char* row;  // precovenda|qtde|total
    } cases[] = {
        {nullptr, nullptr, "1", "10,33|3|30,99"},
        {"DescontoP", "10", "3", "11|3|30"},
        {"AcrescimoP", "10", "3", "11|3|36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        b = panelOn(10, 3);
        ASSERT_NE(b, nullptr);
        if (c.unitField) {
            // Given and confirmed first: the row is posted with it, and
            // the panel opened on it again.
            w<QLineEdit>(b, c.unitField)->setFocus();
            typeInto(w<QLineEdit>(b, c.unitField), QLatin1String(c.unitValue));
            if (w<QFrame>(b, "PnDesconto")->isVisible())
                typeInto(w<QLineEdit>(b, "AcrescimoTotal"), QStringLiteral("0"));
            ASSERT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
            key(b, Qt::Key_F10);
            ASSERT_TRUE(w<QFrame>(b, "PnDesconto")->isVisible());
        }
        w<QLineEdit>(b, "AcrescimoTotal")->setFocus();
        typeInto(w<QLineEdit>(b, "AcrescimoTotal"), QLatin1String(c.rowSurcharge));
        EXPECT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
        EXPECT_EQ(rows(QStringLiteral("select precovenda+0, qtde+0, total+0 from itbalcao")),
                  QStringList{QLatin1String(c.row)});
        delete Balcao();
        exec(QStringLiteral("delete from estoque"));
    }
}

// The point key types the decimal comma in the panel's amounts: "2.5" is
// 2,5, not 25.
TEST_F(ItemDiscounts, APointTypedInTheAmountsIsTheirDecimalComma)
{
    const struct {
        const char* field;
        const char* typed;
        const char* row;  // precovenda|desconto|vldesconto|total once confirmed
    } cases[] = {
        {"DescontoP", "2.5", "10|2,5|0,25|9,75"},
        {"DescontoR", "0.50", "10|5|0,5|9,5"},
        {"AcrescimoTotal", "2.50", "12,5|0|0|12,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        TBalcao* b = panelOn(10);
        ASSERT_NE(b, nullptr);
        QLineEdit* field = w<QLineEdit>(b, c.field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QLatin1String(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed).replace(QLatin1Char('.'), QLatin1Char(',')));
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        if (w<QFrame>(b, "PnDesconto")->isVisible())
            typeInto(w<QLineEdit>(b, "AcrescimoTotal"), QStringLiteral("0"));
        EXPECT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
        EXPECT_EQ(rows(QStringLiteral("select precovenda+0, coalesce(desconto,0)+0, coalesce(vldesconto,0)+0, total+0 from itbalcao")),
                  QStringList{QLatin1String(c.row)});
        delete Balcao();
        exec(QStringLiteral("delete from estoque"));
    }
}

// The per-unit surcharge typed in its value field is sold with the line:
// 3 x (10,00 + 1,00).
TEST_F(ItemDiscounts, ASurchargeValueTypedInThePanelIsSoldWithTheLine)
{
    TBalcao* b = panelOn(10, 3);
    ASSERT_NE(b, nullptr);
    QLineEdit* value = w<QLineEdit>(b, "AcrescimoR");
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("1.00"));
    EXPECT_EQ(value->text(), QStringLiteral("1,00"));
    QTest::keyClick(value, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(row(b, "VLACRESCIMO"), 1);
    ASSERT_TRUE(w<QLineEdit>(b, "AcrescimoTotal")->hasFocus());
    QTest::keyClick(w<QLineEdit>(b, "AcrescimoTotal"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
    EXPECT_EQ(rows(QStringLiteral("select precovenda+0, qtde+0, vlacrescimo+0, total+0 from itbalcao")),
              QStringList{QStringLiteral("10|3|1|33")});
}

// Enter takes a field and moves on: a percent given skips its value, the
// unit price is on the way only where it may change, the row surcharge
// confirms.
TEST_F(ItemDiscounts, EnterMovesThroughThePanelInItsOrder)
{
    const struct {
        const char* from;
        const char* typed;  // none: Enter alone
        bool priceEditable;
        const char* to;  // none: the panel confirmed
        bool surchargesEditable = true;  // read-only with a fiscal printer
    } cases[] = {
        {"DbQuantidade", nullptr, false, "DescontoP"},
        {"DbQuantidade", nullptr, true, "DbDescontoUnitario"},
        {"DbDescontoUnitario", nullptr, true, "DescontoP"},
        {"DescontoP", "0", false, "DescontoR"},
        {"DescontoP", "10", false, "AcrescimoP"},
        {"DescontoR", "1", false, "AcrescimoP"},
        {"AcrescimoP", "0", false, "AcrescimoR"},
        {"AcrescimoP", "10", false, "AcrescimoTotal"},
        {"AcrescimoR", "1", false, "AcrescimoTotal"},
        {"AcrescimoTotal", "0", false, nullptr},
        // The surcharges a fiscal printer keeps read-only are passed over.
        {"DescontoP", "0", false, "DescontoR", false},
        {"DescontoR", "1", false, nullptr, false},
        {"DescontoP", "10", false, nullptr, false},
    };
    TBalcao* b = panelOn(10);
    ASSERT_NE(b, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + (c.typed ? c.typed : ""));
        if (!w<QFrame>(b, "PnDesconto")->isVisible())
            key(b, Qt::Key_F10);
        ASSERT_TRUE(w<QFrame>(b, "PnDesconto")->isVisible());
        w<QLineEdit>(b, "DbDescontoUnitario")->setReadOnly(!c.priceEditable);
        for (const char* name : {"AcrescimoP", "AcrescimoR", "AcrescimoTotal"})
            w<QLineEdit>(b, name)->setReadOnly(!c.surchargesEditable);
        QLineEdit* from = w<QLineEdit>(b, c.from);
        from->setFocus();
        if (c.typed) {
            typeInto(from, QLatin1String(c.typed));
        } else {
            QTest::keyClick(from, Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
        if (c.to) {
            const QWidget* focused = QApplication::focusWidget();
            EXPECT_EQ(focused ? focused->objectName() : QString(), QLatin1String(c.to));
        } else {
            EXPECT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
        }
    }
}

} // namespace

namespace {

class ItemPrice : public ItemDiscounts {
protected:
    // The cashier may change prices; the register holds a minimum of 8,00.
    TBalcao* priceable(double price, int quantity)
    {
        h().ListaDireitos << QStringLiteral("caixaalterarpreco");
        TBalcao* b = panelOn(price, quantity);
        exec(QStringLiteral("update estoque set precominimo=8"));
        return b;
    }
    static void typeKeys(QLineEdit* field, const QString& keys)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }
};

// The unit price field shows the line's price and takes a price typed
// there, as the grid does: the minimum of the register holds, and the line
// total follows the new price.
TEST_F(ItemPrice, APriceTypedInThePanelIsTheLinesPrice)
{
    TBalcao* b = priceable(10, 3);
    ASSERT_NE(b, nullptr);
    QLineEdit* price = w<QLineEdit>(b, "DbDescontoUnitario");
    ASSERT_FALSE(price->isReadOnly());
    EXPECT_EQ(price->text(), QStringLiteral("10,00"));

    // Below the minimum: refused, the field shows the price again and keeps
    // the focus.
    typeKeys(price, QStringLiteral("7.50"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, Valor não pode ser menor que o Mínimo definido no cadastro do Produto !!")});
    ui::MessageBoxScript::clear();
    EXPECT_DOUBLE_EQ(row(b, "PRECOVENDA"), 10);
    EXPECT_EQ(price->text(), QStringLiteral("10,00"));
    EXPECT_TRUE(price->hasFocus());

    // Taken: the point is the decimal comma, Enter goes on to the discount.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("9.50"));
    EXPECT_EQ(price->text(), QStringLiteral("9,50"));
    QTest::keyClick(price, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_TRUE(w<QLineEdit>(b, "DescontoP")->hasFocus());
    EXPECT_DOUBLE_EQ(row(b, "PRECOVENDA"), 9.5);
    EXPECT_EQ(w<QLineEdit>(b, "DbValorTotal")->text(), QStringLiteral("28,50"));
    typeInto(w<QLineEdit>(b, "AcrescimoTotal"), QStringLiteral("0"));
    EXPECT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
    EXPECT_EQ(rows(QStringLiteral("select precovenda+0, qtde+0, total+0 from itbalcao")),
              QStringList{QStringLiteral("9,5|3|28,5")});
}

// Esc leaves the panel from each of its fields the same way: what was typed
// there is not sold, the line keeps what it had.
TEST_F(ItemPrice, EscLeavesThePanelFromEveryField)
{
    for (const char* name : {"DbDescontoUnitario", "DescontoP", "DescontoR", "AcrescimoP", "AcrescimoR", "AcrescimoTotal"}) {
        SCOPED_TRACE(name);
        TBalcao* b = priceable(10, 3);
        ASSERT_NE(b, nullptr);
        QLineEdit* field = w<QLineEdit>(b, name);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("9"));
        QTest::keyClick(field, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
        EXPECT_TRUE(w<QLineEdit>(b, "DEntrada")->hasFocus());
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(rows(QStringLiteral("select precovenda+0, qtde+0, coalesce(desconto,0)+0, coalesce(vlacrescimo,0)+0, total+0 from itbalcao")),
                  QStringList{QStringLiteral("10|3|0|0|30")});
        // Opened again, the panel shows the line as it is.
        key(b, Qt::Key_F10);
        EXPECT_EQ(w<QLineEdit>(b, "DescontoP")->text(), QStringLiteral("0,00"));
        EXPECT_EQ(w<QLineEdit>(b, "AcrescimoP")->text(), QStringLiteral("0,00"));
        delete Balcao();
        exec(QStringLiteral("delete from estoque"));
        h().ListaDireitos.clear();
    }

    // With a fiscal printer the panel's new item, not yet printed, goes;
    // the item on the coupon stays.
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 10);
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    ASSERT_EQ(items(), QStringList{QStringLiteral("00123|1|10|*")});
    key(b, Qt::Key_F10);
    ui::MessageBoxScript::clear();
    ASSERT_TRUE(w<QLineEdit>(b, "DbCodigo")->hasFocus());
    typeInto(w<QLineEdit>(b, "DbCodigo"), QStringLiteral("123"));
    EXPECT_EQ(w<QLineEdit>(b, "DbDescontoUnitario")->text(), QStringLiteral("10,00"));
    QTest::keyClick(w<QLineEdit>(b, "AcrescimoTotal"), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w<QFrame>(b, "PnDesconto")->isVisible());
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items(), QStringList{QStringLiteral("00123|1|10|*")});
}

} // namespace
