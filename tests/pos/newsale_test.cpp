// The till around its sales: what every new sale sets up (the default
// customer's state tax rate, with no failing statement in the audit log) and
// the opening amount the cashier types at the first opening of the day.
#include "sale_fixture.h"
#include "counterwidgets.h"
#include "shell/hub/auditlog.h"
#include <QPushButton>

using namespace pos_testing;
using namespace testing_support;

namespace {

// Adds to the posting fixture a cash form of payment and the currency, both in place before a
// counter is started, and a way to read the audit log after the sales.
class NewSale : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista) values ('DINHEIRO',0,0,'S')"));
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
    }
    static QStringList failedStatements()
    {
        return rows(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName()
                    + QStringLiteral(" where Operacao like 'system open%'"));
    }
};

TEST_F(NewSale, EverySaleTakesTheDefaultCustomersStateRateWithoutAFailingStatement)
{
    // The state sells at 12 and tax code 00 is set to 17 further down, so the rate found on a sale
    // line tells which of the two was used.
    exec(QStringLiteral("insert into estado (codigo,ICMSVENDA) values ('SE',12)"));
    // Both customers are in SE, but only MERCADO BOM has a CGC and a state registration, and only
    // that one is expected to get the state's 12.
    exec(QStringLiteral("insert into cliente (Fantasia,CGC,INSCRICAOESTADUAL,UF) values "
                        "('MERCADO BOM','12345678000195','123','SE'),('CONSUMIDOR','','','SE')"));
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 10);
    // With Icms at 0 the product brings no rate of its own that could be mistaken for 12 or 17.
    exec(QStringLiteral("update estoque set CobrarIcms='T', Icms=0"));
    exec(QStringLiteral("update tributo set ICMS=17 where codigo='00'"));
    const struct {
        const char* customer;
        const char* rate;
    } cases[] = {{"MERCADO BOM", "12"}, {"CONSUMIDOR", "17"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        exec(QStringLiteral("update configgrl set caixacliente=") + db::quote(QLatin1String(c.customer)));
        // Sales posted by the previous case would upset the count, which must read 1 and then 2.
        exec(QStringLiteral("delete from venda"));
        TBalcao* b = start();
        ASSERT_NE(b, nullptr);
        // Two sales: the start's and the one after the first is paid.
        for (int sale = 1; sale <= 2; ++sale) {
            type(b, QStringLiteral("123"));
            // One row is expected in both sales, so the line of the paid sale must be gone before
            // the second is typed.
            EXPECT_EQ(rows(QStringLiteral("select ICMS+0 from itbalcao")), QStringList{QLatin1String(c.rate)});
            w<QPushButton>(*b, "ComoPagar")->click();
            // Lets whatever the click queued run before the payment field is looked up.
            QApplication::processEvents();
            QTest::keyClick(w<QLineEdit>(*b, "Valor1"), Qt::Key_F2);
            QApplication::processEvents();
            EXPECT_EQ(count(QStringLiteral("venda")), QString::number(sale));
        }
        EXPECT_EQ(failedStatements(), QStringList{});
        // This counter goes before the next case changes the default customer and starts another.
        delete b;
    }
}

TEST_F(NewSale, TheNextCouponTakesTheTaxTableAsItIsThen)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 10);
    exec(QStringLiteral("update estoque set CobrarIcms='T', Icms=0"));
    exec(QStringLiteral("update tributo set ICMS=17 where codigo='00'"));
    exec(QStringLiteral("update vendedor set PERCENTUAL=3 where Nome='PEDRO'"));
    exec(QStringLiteral("delete from venda"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    // Rounding drops the decimals, so tax and commission can be compared as one text: 17|3 now,
    // 12|5 after the change.
    EXPECT_EQ(rows(QStringLiteral("select concat(round(ICMS),'|',round(comissao)) from itbalcao")),
              QStringList{QStringLiteral("17|3")});
    // The tax and the seller's commission changed while the first coupon is
    // open, paid after.
    exec(QStringLiteral("update tributo set ICMS=12 where codigo='00'"));
    exec(QStringLiteral("update vendedor set PERCENTUAL=5 where Nome='PEDRO'"));
    w<QPushButton>(*b, "ComoPagar")->click();
    QApplication::processEvents();
    QTest::keyClick(w<QLineEdit>(*b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();
    // Unless the first coupon has been posted, the row read next could still be its own.
    ASSERT_EQ(count(QStringLiteral("venda")), QStringLiteral("1"));
    // The counter has not been reopened, so the new values must be picked up between two sales of
    // the same session.
    type(b, QStringLiteral("123"));
    EXPECT_EQ(rows(QStringLiteral("select concat(round(ICMS),'|',round(comissao)) from itbalcao")),
              QStringList{QStringLiteral("12|5")});
    delete b;
}

TEST_F(NewSale, TheOpeningAmountRefusesAnythingButAnAmount)
{
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    TBalcao* b = open(QStringLiteral("CAIXA"));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(w<QFrame>(*b, "PnReceber")->isVisible());
    // Drops the opening question, so that the texts counted below come from the typed amounts
    // alone.
    ui::MessageBoxScript::clear();
    const QString opening = QStringLiteral("select Valor+0 from caixa where FormaPagamento=' CAIXA INICIAL'");
    // The second text begins like an amount: a conversion that stopped at the first bad character
    // would accept it as 12,3.
    for (const char* typed : {"abc", "12,3x"}) {
        SCOPED_TRACE(typed);
        w<QLineEdit>(*b, "ValorReceber")->clear();
        QTest::keyClicks(w<QLineEdit>(*b, "ValorReceber"), QLatin1String(typed));
        QTest::keyClick(w<QLineEdit>(*b, "ValorReceber"), Qt::Key_Return);
        // A refusal is one message, with the panel still open, the typed text kept for correction
        // and no row written.
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_TRUE(texts().first().contains(QStringLiteral("o Valor do Saldo Inicial está Incorreto")));
        EXPECT_TRUE(w<QFrame>(*b, "PnReceber")->isVisible());
        EXPECT_EQ(w<QLineEdit>(*b, "ValorReceber")->text(), QLatin1String(typed));
        EXPECT_TRUE(rows(opening).isEmpty());
        ui::MessageBoxScript::clear();
    }
    w<QLineEdit>(*b, "ValorReceber")->clear();
    QTest::keyClicks(w<QLineEdit>(*b, "ValorReceber"), QStringLiteral("1250,50"));  // a point typed is a comma
    QTest::keyClick(w<QLineEdit>(*b, "ValorReceber"), Qt::Key_Return);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // The entry is added first because setCurrentText on a combo that is not editable can select
    // only an existing item.
    w<QComboBox>(*b, "FormaReceber")->addItem(QStringLiteral("DINHEIRO"));
    w<QComboBox>(*b, "FormaReceber")->setCurrentText(QStringLiteral("DINHEIRO"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));  // the question of the entry
    QTest::keyClick(w<QComboBox>(*b, "FormaReceber"), Qt::Key_Return);
    EXPECT_FALSE(w<QFrame>(*b, "PnReceber")->isVisible());
    // 1250,50 reads back as 1250,5, a number without its trailing zero.
    EXPECT_EQ(rows(opening), QStringList{QStringLiteral("1250,5")});
}

} // namespace
