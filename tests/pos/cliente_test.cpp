// F3 and F8 at the counter: the customer with his price type, tax rate and
// credit, and the seller among the active salespeople of the company.
#include "sale_fixture.h"
#include "finance/finance_api.h"
#include "pos/api/customerpick.h"
#include "shell/dialogs/f3sql.h"
#include <QPushButton>
#include <QTableView>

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

// F3 with the customer account window: a name that finds one customer is
// taken at its Enter; in a list "Selecionar" takes the row; leaving a
// customer looked at says the sale keeps its customer.
TEST_F(SaleParties, TheCustomerIsTakenByOneEnterOrSelecionarOnARow)
{
    finance::registerScreens();
    exec(QStringLiteral("insert into cliente (Fantasia,Nome,limitecredito) values ('BETA','Beta Ltda',0),"
                        "('ALFA','Alfa Ltda',0),('BETO','Beto',0)"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // The account window of F3, worked by keys once it shows.
    const auto onAccount = [](const std::function<void(QDialog&, QLineEdit&)>& keys) {
        whenShown([keys] {
            auto* account = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(account, nullptr);
            auto* name = account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            name->selectAll();
            keys(*account, *name);
            if (account->isVisible())
                account->reject();
        });
    };
    const auto enter = [](QDialog& account) {
        QTest::keyClick(account.focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    int enters = 0;
    onAccount([&](QDialog& account, QLineEdit& name) {
        QTest::keyClicks(&name, QStringLiteral("BETA"));
        for (; account.isVisible() && enters < 5; ++enters)
            enter(account);
        testing_support::keepPicture(account.grab(), QStringLiteral("f3_conta.png"));
    });
    key(b, Qt::Key_F3);
    EXPECT_EQ(enters, 1) << "the name's Enter takes the one customer found";
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" BETA"));

    // "Selecionar" on the row the cashier went to in a list of two, its
    // account not looked at.
    onAccount([&](QDialog& account, QLineEdit& name) {
        QTest::keyClicks(&name, QStringLiteral("BET"));
        enter(account);
        ASSERT_TRUE(account.isVisible());
        QTest::keyClick(account.focusWidget(), Qt::Key_Down);
        account.findChild<QPushButton*>(QStringLiteral("Selecionar"))->click();
    });
    key(b, Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" BETO"));

    // A name of two customers lists them; Esc after looking at one keeps
    // the sale's customer, and says so.
    ui::MessageBoxScript::clear();
    onAccount([&](QDialog& account, QLineEdit& name) {
        QTest::keyClicks(&name, QStringLiteral("BET"));
        enter(account);  // BETA and BETO listed
        auto* list = account.findChild<QTableView*>(QStringLiteral("DbgCliente"));
        ASSERT_EQ(list->model()->rowCount(), 2);
        ASSERT_EQ(account.focusWidget(), list);
        QTest::keyClick(list, Qt::Key_F5);  // on BETA: its account
        ASSERT_TRUE(account.isVisible());
        QTest::keyClick(account.focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    });
    key(b, Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" BETO"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, o Cliente [BETA] não foi escolhido: a venda continua com o Cliente [BETO]. Para escolhê-lo, tecle F3, procure-o pelo nome e tecle Enter na linha dele.")});

    // One Enter on a row of the list takes that customer and closes.
    onAccount([&](QDialog& account, QLineEdit& name) {
        QTest::keyClicks(&name, QStringLiteral("BET"));
        enter(account);
        enter(account);
        EXPECT_FALSE(account.isVisible());
    });
    key(b, Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" BETA"));
}

// A lookup opens the account window for its own area, not the sale's: the
// name's Enter lists the one customer found, whose account one more Enter
// shows and another takes; leaving after looking at one says nothing of a
// sale.
TEST_F(SaleParties, ALookupsPickIsNotTheSalesChoice)
{
    finance::registerScreens();
    exec(QStringLiteral("insert into cliente (Fantasia,Nome,limitecredito) values ('BETA','Beta Ltda',0),('ALFA','Alfa',0)"));
    const pos::CustomerPick lookup{.defaultCustomer = QStringLiteral("CONSUMIDOR"), .caller = QStringLiteral("Cinelar")};
    // The name typed and its Enter, then the keys given; the window is left
    // when they leave it open.
    bool openAfterEnter = false;
    const auto pick = [&](const QString& typed, const QList<Qt::Key>& then) {
        whenShown([&, typed, then] {
            auto* account = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(account, nullptr);
            auto* name = account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente"));
            name->setFocus();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
            QApplication::processEvents();
            openAfterEnter = account->isVisible();
            for (const Qt::Key k : then) {
                if (!account->isVisible())
                    break;
                QTest::keyClick(account->focusWidget(), k);
                QApplication::processEvents();
            }
            if (account->isVisible())
                account->reject();
        });
        return pos::pickCustomer(h(), lookup).name;
    };
    EXPECT_EQ(pick(QStringLiteral("BETA"), {Qt::Key_Return, Qt::Key_Return}), QStringLiteral("BETA"));
    EXPECT_TRUE(openAfterEnter);

    ui::MessageBoxScript::clear();
    EXPECT_EQ(pick(QStringLiteral("ALFA"), {Qt::Key_Return, Qt::Key_Escape}), QString());
    EXPECT_EQ(texts(), QStringList{});
}

} // namespace
