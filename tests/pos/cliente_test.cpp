// F3 and F8 at the counter: the customer with his price type, tax rate and
// credit, and the seller among the active salespeople of the company.
#include "sale_fixture.h"
#include "shell/dialogs/f3sql.h"

using namespace pos_testing;
using namespace testing_support;

namespace {

class SaleParties : public SaleTest {
protected:
    void TearDown() override
    {
        shell::Screens::unregisterOpener(QStringLiteral("TVidaCliente.VidaMostrar"));
        SaleTest::TearDown();
    }
    // The account window chooses this customer with this credit.
    void accountChooses(const QString& name, const QString& limit, const QString& left)
    {
        shell::Screens::registerOpener(QStringLiteral("TVidaCliente.VidaMostrar"),
                                       [name, limit, left](const shell::ScreenRequest& r) {
                                           r.hub.setSetting(QStringLiteral("VidaCliente"), name);
                                           r.hub.setSetting(QStringLiteral("LimiteDisponivel"), limit);
                                           r.hub.setSetting(QStringLiteral("LimiteRestante"), left);
                                       });
    }
};

TEST_F(SaleParties, CustomerBringsPriceTypeTaxRateAndCredit)
{
    h().setSetting(QStringLiteral("Preco3"), QStringLiteral("Atacado"));
    exec(QStringLiteral("insert into estado (codigo,ICMSVENDA) values ('SE',12)"));
    exec(QStringLiteral("insert into cliente (Fantasia,preco,CGC,INSCRICAOESTADUAL,UF) values "
                        "('MERCADO BOM','3','12345678000195','123','SE')"));
    h().ListaConfigLocal = {QStringLiteral("exibirlimite")};
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 250);
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    ASSERT_EQ(w<QLabel>(b, "TotalDisplay")->text(), QStringLiteral("250,00"));
    const int chosenBefore = b->settings().TipoPrecoEscolhido;

    accountChooses(QStringLiteral("MERCADO BOM"), QStringLiteral("2.000,00"), QStringLiteral("1.000,00"));
    key(b, Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" MERCADO BOM"));
    EXPECT_EQ(value(QStringLiteral("select cliente from cfbalcao")), QStringLiteral("MERCADO BOM"));
    EXPECT_EQ(w<QComboBox>(b, "CbTipoPreco")->currentIndex(), 3);
    EXPECT_EQ(b->settings().TipoPrecoEscolhido, chosenBefore);
    EXPECT_DOUBLE_EQ(b->customerStateRate(), 12);
    EXPECT_EQ(w<QLabel>(b, "PnSaldo")->text(), QStringLiteral("Saldo = 750,00"));
    EXPECT_EQ(h().setting(QStringLiteral("LimiteRestante")), QStringLiteral("750,00"));

    // A customer without credit hides the balance; one not registered
    // leaves the rate at 0.
    accountChooses(QStringLiteral("JOAO"), QStringLiteral("0"), QStringLiteral("0"));
    key(b, Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" JOAO"));
    EXPECT_FALSE(w<QLabel>(b, "PnSaldo")->isVisible());
    EXPECT_DOUBLE_EQ(b->customerStateRate(), 0);
}

TEST_F(SaleParties, SellerListHoldsOnlyActiveSalespeopleOfTheCompany)
{
    exec(QStringLiteral("insert into vendedor (Empresa,Nome,Demissao,tipo) values ('LOJA','ANTIGO','2020-01-01',''),"
                        "('OUTRA','ALHEIO',null,''),('LOJA','CAIXA2',null,'funcionario'),(null,'LIVRE',null,null),"
                        "('LOJA','ZECA',null,'vendedor')"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    QStringList listed;
    whenShown([&] {
        ASSERT_NE(shell::F3AjudaSql, nullptr);
        const ui::QueryGridModel* m = shell::F3AjudaSql->DsQuery;
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->text(r, m->columnOf(QStringLiteral("nome")));
        QTest::keyClicks(shell::F3AjudaSql->EditF2, QStringLiteral("ZE"));
        QTest::keyClick(shell::F3AjudaSql->EditF2, Qt::Key_Return);
    });
    key(b, Qt::Key_F8);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("LIVRE"), QStringLiteral("PEDRO"), QStringLiteral("ZECA")}));
    EXPECT_EQ(w<QLabel>(b, "NomeVendedor")->text(), QStringLiteral(" ZECA"));
    EXPECT_EQ(value(QStringLiteral("select vendedor from cfbalcao")), QStringLiteral("ZECA"));

    // Leaving the list changes nothing.
    whenShown([&] { QTest::keyClick(shell::F3AjudaSql->EditF2, Qt::Key_Escape); });
    key(b, Qt::Key_F8);
    EXPECT_EQ(w<QLabel>(b, "NomeVendedor")->text(), QStringLiteral(" ZECA"));
}

} // namespace
