// The price and margin rules while a product is typed.
#include "product_fixture.h"

namespace product_test {

// The tests type into a field through type(), which runs the rules of that field, and then read
// the derived fields of the same row with number(). What type() returns tells whether the text was
// accepted.
class ProductPrices : public ProductTest {
protected:
    // Stands on an edited product with the stored prices given.
    void editWith(const QString& prices)
    {
        // The zero sale price comes first so that a test can name precovenda again in its own
        // list: the later assignment wins, as with "precovenda=7", where 7 is what the field
        // holds.
        product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"),
                QStringLiteral("precovenda=0,") + prices);
        openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
        alter();
    }
};

// The margin goes over the larger of cost and purchase price, 10 * 1.25 = 12.5 and not 8 * 1.25,
// and with the option over the cost with its IPI, 10 * 1.1 * 1.3 = 14.3. On another tab the margin
// is accepted but the sale price stays at the 0 it was stored with.
TEST_F(ProductPrices, ATypedMarginGivesTheSalePriceOnTheDetailsTab)
{
    const struct {
        const char* name;
        const char* stored;
        bool ipiOption;
        const char* tab;
        const char* margin;
        double sale;
    } cases[] = {
        {"over the cost", "precocusto=10", false, "1 - Dados Complementares", "30", 13},
        {"with the IPI", "precocusto=10,ipi=10", true, "1 - Dados Complementares", "30", 14.3},
        {"over the larger purchase price", "precocusto=8,precocompra=10", false, "1 - Dados Complementares", "25", 12.5},
        {"on another tab", "precocusto=10", false, "2 - Fiscal", "30", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores the same company and code again, so the row of the case before has to
        // go first.
        exec(QStringLiteral("delete from estoque"));
        // Assigned in each pass, also when empty, so that the option of one case does not reach
        // the next.
        hub().ListaConfigRede = c.ipiOption ? QStringList{QStringLiteral("estoquelucroipi")} : QStringList{};
        makeModule();
        form.tab = QString::fromUtf8(c.tab);
        editWith(QString::fromLatin1(c.stored));
        EXPECT_TRUE(type(QStringLiteral("MARGEMLUCRO"), QString::fromLatin1(c.margin)));
        EXPECT_NEAR(number(QStringLiteral("PRECOVENDA")), c.sale, 1e-9);
    }
}

// The margin is worked out backwards from the price and rounded to two decimals: 13.33 over 10 is
// 33.3, and 13.33 over 12 is 11.0833, kept as 11.08. The purchase price serves as the base when
// the cost is 0. Answering "NAO" keeps the margin but still accepts the price.
TEST_F(ProductPrices, ATypedSalePriceRecomputesTheMarginWhenAsked)
{
    const struct {
        const char* name;
        const char* stored;
        const char* answer;
        double margin;
    } cases[] = {
        {"over the cost", "precocusto=10,margemlucro=5", "SIM", 33.3},
        {"over the purchase price", "precocusto=0,precocompra=12,margemlucro=5", "SIM", 11.08},
        {"not wanted", "precocusto=10,margemlucro=5", "NAO", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from estoque"));
        editWith(QString::fromLatin1(c.stored));
        // Queued before the typing, because the question comes up while type() is still running.
        answer(QString::fromLatin1(c.answer));
        EXPECT_TRUE(type(QStringLiteral("PRECOVENDA"), QStringLiteral("13,33")));
        EXPECT_EQ(lastMessage(), QStringLiteral("ANA, Deseja que recalcule o Valor da Margem de Lucro ? "));
        EXPECT_NEAR(number(QStringLiteral("MARGEMLUCRO")), c.margin, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("PRECOVENDA")), 13.33, 1e-9);
        EXPECT_EQ(number(QStringLiteral("precovendaantigo")), 0);
        // Ends the edit, so that the next pass can delete the row and open the product afresh with
        // the same module.
        module->Cancelar();
    }
}

// Both the typed field and the derived one are checked, so a point read one way by the rule and
// another by the field would show. 30.5 over a cost of 10 gives 13.05, and 1.250,00 over 1000
// gives a margin of 25.
TEST_F(ProductPrices, APointTypedInAnAmountIsItsDecimalCommaForTheFieldAndItsRules)
{
    // A point with no comma is the decimal comma (as the point key types it);
    // beside a comma it is a thousands mark. The field keeps the number the
    // rule computed with.
    const struct {
        const char* name;
        const char* stored;
        const char* field;
        const char* typed;
        const char* answer;
        const char* derived;
        double value, derivedValue;
    } cases[] = {
        {"a margin gives the sale price", "precocusto=10", "MARGEMLUCRO", "30.5", "", "PRECOVENDA", 30.5, 13.05},
        {"a sale price gives the margin", "precocusto=10,margemlucro=5", "PRECOVENDA", "13.50", "SIM", "MARGEMLUCRO", 13.5, 35},
        {"a resale margin gives the resale price", "precocusto=10", "MARGEMLUCROREVENDA", "20.5", "", "PRECOREVENDA", 20.5,
         12.05},
        {"a cost gives the margin", "precocusto=10,precovenda=15", "PRECOCUSTO", "12.5", "SIM", "MARGEMLUCRO", 12.5, 20},
        {"a thousands point beside the comma", "precocusto=1000,margemlucro=5", "PRECOVENDA", "1.250,00", "SIM", "MARGEMLUCRO",
         1250, 25},
    };
    // A typed margin gives the sale price only on this tab; without it the first case would stay
    // at 0.
    form.tab = QStringLiteral("1 - Dados Complementares");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from estoque"));
        editWith(QString::fromLatin1(c.stored));
        // An empty answer marks a field typed without a question to reply to.
        if (*c.answer)
            answer(QString::fromLatin1(c.answer));
        EXPECT_TRUE(type(QString::fromLatin1(c.field), QString::fromLatin1(c.typed)));
        EXPECT_NEAR(number(QString::fromLatin1(c.field)), c.value, 1e-9);
        EXPECT_NEAR(number(QString::fromLatin1(c.derived)), c.derivedValue, 1e-9);
        module->Cancelar();
    }
    // Two points cannot be a decimal comma: refused, the price kept.
    exec(QStringLiteral("delete from estoque"));
    editWith(QStringLiteral("precovenda=7"));
    EXPECT_FALSE(type(QStringLiteral("PRECOVENDA"), QStringLiteral("1.234.5")));
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA Preço de Venda está Incorreto, o Valor Padrão deve ser do tipo [312875,34] sem "
                                            "pontos e virgula apenas nos centavos, por favor Verifique."));
    EXPECT_EQ(number(QStringLiteral("PRECOVENDA")), 7);
}

TEST_F(ProductPrices, ANewCostKeepsThePreviousOneAndGivesTheMinimumPrice)
{
    hub().setSetting(QStringLiteral("PercentualMenorPreco"), QStringLiteral("10"));
    editWith(QStringLiteral("precocusto=10,precovenda=15,margemlucro=50"));
    answer(QStringLiteral("NAO"));
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("12")));
    EXPECT_EQ(number(QStringLiteral("PRECOCUSTO")), 12);
    EXPECT_EQ(number(QStringLiteral("precocustoantigo")), 10);
    // With "NAO" the stored margin stays, although a sale price of 15 over the new cost of 12
    // would make it 25.
    EXPECT_EQ(number(QStringLiteral("MARGEMLUCRO")), 50);
    EXPECT_NEAR(number(QStringLiteral("PRECOMINIMO")), 13.2, 1e-9);
    // The same cost again leaves the previous one.
    answer(QStringLiteral("NAO"));
    // If the same cost counted as a change, the previous cost would become 12 and the real one,
    // 10, would be lost.
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("12")));
    EXPECT_EQ(number(QStringLiteral("precocustoantigo")), 10);
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("20")));
    EXPECT_NEAR(number(QStringLiteral("PRECOMINIMO")), 22, 1e-9);
}

// A price worked out from a percentage is the money it charges: rounded to
// the money decimals as shown, in the row and once saved (a third over 10
// is 13,33, so three units are 39,99).
TEST_F(ProductPrices, PricesFromAPercentageAreRoundedToTheMoneyDecimals)
{
    // All three prices are 10 * 1.3333 = 13.333 before rounding. The cost case types the 10
    // already stored, so the minimum price has to be worked out even when the cost does not
    // change.
    const struct {
        const char* field;
        const char* typed;
        const char* minimumAbove;
        const char* price;
    } cases[] = {
        {"MARGEMLUCRO", "33,33", "0", "PRECOVENDA"},
        {"MARGEMLUCROREVENDA", "33,33", "0", "PRECOREVENDA"},
        {"PRECOCUSTO", "10", "33,33", "PRECOMINIMO"},
    };
    form.tab = QStringLiteral("1 - Dados Complementares");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        exec(QStringLiteral("delete from estoque"));
        hub().setSetting(QStringLiteral("PercentualMenorPreco"), QLatin1String(c.minimumAbove));
        editWith(QStringLiteral("precocusto=10,precovenda=20"));
        EXPECT_TRUE(type(QLatin1String(c.field), QLatin1String(c.typed)));
        // Checked in the row before saving, so the rounding cannot be left to the database column.
        EXPECT_NEAR(number(QLatin1String(c.price)), 13.33, 1e-9);
        EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
        // Multiplying by 1e0 makes the value a floating-point number, so its text carries no
        // trailing zeros from the column's scale, while a third decimal left in it would still
        // show.
        EXPECT_EQ(value(QStringLiteral("select concat(%1*1e0) from estoque").arg(QLatin1String(c.price))), QStringLiteral("13.33"));
    }
}

// The margin is typed first, with no cost to apply it to yet. The purchase price then fills the
// empty cost with 20, and the margin over it gives 20 * 1.5 = 30.
TEST_F(ProductPrices, ThePurchasePriceOfANewProductGivesCostAndSalePrice)
{
    ASSERT_TRUE(module->openProducts());
    ASSERT_TRUE(runs([&] { module->Incluir(); }));
    EXPECT_TRUE(type(QStringLiteral("MARGEMLUCRO"), QStringLiteral("50")));
    EXPECT_TRUE(type(QStringLiteral("PRECOCOMPRA"), QStringLiteral("20")));
    EXPECT_EQ(number(QStringLiteral("PRECOCUSTO")), 20);
    EXPECT_EQ(number(QStringLiteral("PRECOVENDA")), 30);
}

// Here the margin is taken off the sale price, 10 * (1 - 0.40) = 6, and not divided out of it,
// which would give 7.14. The purchase price gets the same amount as the cost.
TEST_F(ProductPrices, TheVideoRentalEditionDerivesTheCostFromTheSalePrice)
{
    hub().setSetting(QStringLiteral("NomeModulo"), QStringLiteral("CINELAR"));
    editWith(QStringLiteral("margemlucro=40"));
    EXPECT_TRUE(type(QStringLiteral("PRECOVENDA"), QStringLiteral("10")));
    EXPECT_EQ(number(QStringLiteral("PRECOCUSTO")), 6);
    EXPECT_EQ(number(QStringLiteral("PRECOCOMPRA")), 6);
}

// The typed texts cover a minus sign, a letter O in place of a zero, and plain letters. A refusal
// makes type() return false and leaves the field as it was; the margin, never stored here, stays
// at 0.
TEST_F(ProductPrices, NegativeAndUnreadablePricesAreRefusedAndKept)
{
    editWith(QStringLiteral("precovenda=7,precopromocao=5"));
    const struct {
        const char* field;
        const char* typed;
        const char* message;
        double kept;
    } cases[] = {
        {"PRECOVENDA", "-1", "Não são permitidos valores negativos !!!", 7},
        {"PRECOPROMOCAO", "-1", "Não são permitidos valores negativos !!!", 5},
        {"PRECOVENDA", "1O,5", "ANA Preço de Venda está Incorreto, o Valor Padrão deve ser do tipo [312875,34] sem pontos e "
                               "virgula apenas nos centavos, por favor Verifique.", 7},
        {"MARGEMLUCRO", "abc", "ANA Margem de Lucro está Incorreto, o Valor Padrão deve ser do tipo [312875,34] sem pontos e "
                               "virgula apenas nos centavos, por favor Verifique.", 0},
    };
    // The cases share one edit with no cancel between them, so a refusal must also leave the
    // product open for the next entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_FALSE(type(QString::fromLatin1(c.field), QString::fromLatin1(c.typed)));
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(number(QString::fromLatin1(c.field)), c.kept);
    }
}

// Percentage and amount exclude each other: typing 5 percent empties the stored amount of 2. An
// amount of 0 counts as none, so it leaves the percentage alone.
TEST_F(ProductPrices, ACommissionIsAPercentageOrAnAmount)
{
    editWith(QStringLiteral("comissaovalorproduto=2"));
    EXPECT_TRUE(type(QStringLiteral("COMISSAOPRODUTO"), QStringLiteral("5")));
    // Compared as text, since number() could not be relied on here to tell an emptied field from
    // one holding 0.
    EXPECT_EQ(field(QStringLiteral("COMISSAOVALORPRODUTO")), QString());
    EXPECT_TRUE(type(QStringLiteral("COMISSAOVALORPRODUTO"), QStringLiteral("0")));
    EXPECT_EQ(number(QStringLiteral("COMISSAOPRODUTO")), 5);
}

} // namespace product_test
