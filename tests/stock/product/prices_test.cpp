// The price and margin rules while a product is typed.
#include "product_fixture.h"

namespace product_test {

class ProductPrices : public ProductTest {
protected:
    // Stands on an edited product with the stored prices given.
    void editWith(const QString& prices)
    {
        product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"),
                QStringLiteral("precovenda=0,") + prices);
        openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
        alter();
    }
};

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
        exec(QStringLiteral("delete from estoque"));
        hub().ListaConfigRede = c.ipiOption ? QStringList{QStringLiteral("estoquelucroipi")} : QStringList{};
        makeModule();
        form.tab = QString::fromUtf8(c.tab);
        editWith(QString::fromLatin1(c.stored));
        EXPECT_TRUE(type(QStringLiteral("MARGEMLUCRO"), QString::fromLatin1(c.margin)));
        EXPECT_NEAR(number(QStringLiteral("PRECOVENDA")), c.sale, 1e-9);
    }
}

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
        answer(QString::fromLatin1(c.answer));
        EXPECT_TRUE(type(QStringLiteral("PRECOVENDA"), QStringLiteral("13,33")));
        EXPECT_EQ(lastMessage(), QStringLiteral("ANA, Deseja que recalcule o Valor da Margem de Lucro ? "));
        EXPECT_NEAR(number(QStringLiteral("MARGEMLUCRO")), c.margin, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("PRECOVENDA")), 13.33, 1e-9);
        EXPECT_EQ(number(QStringLiteral("precovendaantigo")), 0);
        module->Cancelar();
    }
}

TEST_F(ProductPrices, ANewCostKeepsThePreviousOneAndGivesTheMinimumPrice)
{
    hub().setSetting(QStringLiteral("PercentualMenorPreco"), QStringLiteral("10"));
    editWith(QStringLiteral("precocusto=10,precovenda=15,margemlucro=50"));
    answer(QStringLiteral("NAO"));
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("12")));
    EXPECT_EQ(number(QStringLiteral("PRECOCUSTO")), 12);
    EXPECT_EQ(number(QStringLiteral("precocustoantigo")), 10);
    EXPECT_EQ(number(QStringLiteral("MARGEMLUCRO")), 50);
    EXPECT_NEAR(number(QStringLiteral("PRECOMINIMO")), 13.2, 1e-9);
    // The same cost again leaves the previous one.
    answer(QStringLiteral("NAO"));
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("12")));
    EXPECT_EQ(number(QStringLiteral("precocustoantigo")), 10);
    EXPECT_TRUE(type(QStringLiteral("PRECOCUSTO"), QStringLiteral("20")));
    EXPECT_NEAR(number(QStringLiteral("PRECOMINIMO")), 22, 1e-9);
}

TEST_F(ProductPrices, ThePurchasePriceOfANewProductGivesCostAndSalePrice)
{
    ASSERT_TRUE(module->openProducts());
    ASSERT_TRUE(runs([&] { module->Incluir(); }));
    EXPECT_TRUE(type(QStringLiteral("MARGEMLUCRO"), QStringLiteral("50")));
    EXPECT_TRUE(type(QStringLiteral("PRECOCOMPRA"), QStringLiteral("20")));
    EXPECT_EQ(number(QStringLiteral("PRECOCUSTO")), 20);
    EXPECT_EQ(number(QStringLiteral("PRECOVENDA")), 30);
}

TEST_F(ProductPrices, TheVideoRentalEditionDerivesTheCostFromTheSalePrice)
{
    hub().setSetting(QStringLiteral("NomeModulo"), QStringLiteral("CINELAR"));
    editWith(QStringLiteral("margemlucro=40"));
    EXPECT_TRUE(type(QStringLiteral("PRECOVENDA"), QStringLiteral("10")));
    EXPECT_EQ(number(QStringLiteral("PRECOCUSTO")), 6);
    EXPECT_EQ(number(QStringLiteral("PRECOCOMPRA")), 6);
}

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_FALSE(type(QString::fromLatin1(c.field), QString::fromLatin1(c.typed)));
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(number(QString::fromLatin1(c.field)), c.kept);
    }
}

TEST_F(ProductPrices, ACommissionIsAPercentageOrAnAmount)
{
    editWith(QStringLiteral("comissaovalorproduto=2"));
    EXPECT_TRUE(type(QStringLiteral("COMISSAOPRODUTO"), QStringLiteral("5")));
    EXPECT_EQ(field(QStringLiteral("COMISSAOVALORPRODUTO")), QString());
    EXPECT_TRUE(type(QStringLiteral("COMISSAOVALORPRODUTO"), QStringLiteral("0")));
    EXPECT_EQ(number(QStringLiteral("COMISSAOPRODUTO")), 5);
}

} // namespace product_test
