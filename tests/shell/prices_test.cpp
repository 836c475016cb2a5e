// The hub's price choice and the sale helpers around it.
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "shell/routines/conversions.h"
#include "shell/components/sortgrid.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace shell;

namespace {

// The suite shares one hub and one database, filled once with product, payment, rate and customer
// rows, and the tests read those rows without changing them. ChoosePrice hands its answer over in
// the PrecoEscolhido setting, so choose() runs it on an open product query and then reads that
// setting. SetUp puts "old" there first, which makes a call that stored nothing show up as "old".
class Prices : public ::testing::Test {
protected:
    static TestHub* hub;
    static QString db;

    static void SetUpTestSuite()
    {
        // The hub must come first, because the database name used in the statements below is taken
        // from its folder.
        hub = new TestHub(QStringLiteral("pr"), false);
        db = (*hub).folder().base();
        // The %1 in each statement becomes the database name. A statement that fails ends the
        // setup at once, since ASSERT_TRUE returns from this function, so the settings further
        // down would stay unset.
        for (const QString& sql : {
                 // The product rows are picked by how many prices are above zero: 1 has only the
                 // sale price, 2 has four, 3 has only the resale price and 4 has sale and
                 // promotion.
                 QStringLiteral("create table %1.produto (codigo int primary key, PrecoVenda decimal(12,3), PrecoPromocao decimal(12,3), "
                                "PrecoRevenda decimal(12,3), PrecoPromocaoRevenda decimal(12,3))"),
                 QStringLiteral("insert into %1.produto values (1, 10, 0, 0, 0), (2, 10, 9, 12.345, 11), (3, 0, 0, 8.5, 0), "
                                "(4, 10, 9, 0, 0)"),
                 QStringLiteral("drop table if exists %1.formapag"),
                 QStringLiteral("create table %1.formapag (Descricao varchar(30), Administracao decimal(6,2))"),
                 QStringLiteral("insert into %1.formapag values ('AAA', 7), ('CARTAO', 5), ('LOUCO', 100)"),
                 QStringLiteral("drop table if exists %1.dolar"),
                 QStringLiteral("create table %1.dolar (Data date, Valor decimal(10,4))"),
                 QStringLiteral("insert into %1.dolar values ('2008-01-10', 2), ('2008-02-01', 2.5), ('2008-03-01', 0)"),
                 QStringLiteral("drop table if exists %1.cliente"),
                 QStringLiteral("create table %1.cliente (fantasia varchar(40), Preco char(1))"),
                 QStringLiteral("insert into %1.cliente values ('MERCADO BOM', '3')"),
             })
            ASSERT_TRUE(serverExec(sql.arg(db))) << sql.toStdString();
        (*hub)->setSetting(QStringLiteral("NomePrecoVenda"), QStringLiteral("Venda"));
        (*hub)->setSetting(QStringLiteral("NomePrecoPromocao"), QStringLiteral("Promoção"));
        (*hub)->setSetting(QStringLiteral("NomePrecoRevenda"), QStringLiteral("Revenda"));
        (*hub)->setSetting(QStringLiteral("NomePrecoPromocaoRevenda"), QStringLiteral("Promoção Revenda"));
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("Ana"));
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        // The record of shown message boxes outlives a test, so it is emptied here to let a test
        // count only its own.
        ui::MessageBoxScript::clear();
        (*hub)->setSetting(QStringLiteral("PrecoEscolhido"), QStringLiteral("old"));
    }

    // The first star gives the TestHub and the second gives the context it holds.
    shell::HubContext& h() { return **hub; }
    // Without act nobody answers a window, so leave it out only where the price is fixed and no
    // choice is expected.
    QString choose(int product, const QString& code, std::function<void()> act = {})
    {
        db::Query q(&h().ZivaraRede);
        EXPECT_TRUE(q.open(QStringLiteral("select * from produto where codigo=%1").arg(product)));
        // The action is registered before ChoosePrice because it has to run while that call is
        // still waiting on its window; afterwards the grid is already closed.
        if (act)
            whenShown(act);
        h().prices().ChoosePrice(q, code);
        return h().setting(QStringLiteral("PrecoEscolhido"));
    }
    // The grid is looked up by object name, so renaming DbgPreco in the window breaks this helper
    // and the lookups below.
    void key(const QString& k) { QTest::keyClicks(h().hubWindow().findChild<shell::TSortGrid*>(QStringLiteral("DbgPreco")), k); }
};
TestHub* Prices::hub = nullptr;
QString Prices::db;

TEST_F(Prices, FixedPricesNeedNoChoice)
{
    struct Case {
        int product;
        const char* code;
        const char* price;
    };
    // Codes 1 to 4 pick PrecoVenda, PrecoPromocao, PrecoRevenda and PrecoPromocaoRevenda. For
    // product 2 that is 10, 9, 12.345 and 11; the third separates cutting (12,34) from rounding
    // (12,35). A zero price counts as no price, so product 1 with code 3 falls back to 10,00.
    const Case cases[] = {
        {1, "0", "10,00"}, {1, "3", "10,00"}, {1, "", "10,00"},  // only a sale price
        {2, "3", "12,34"},                                        // cut, not rounded
        {2, "1", "10,00"}, {2, "2", "9,00"}, {2, "4", "11,00"},
        {2, "7", "10,00"},  // an unknown list gives the sale price, not an earlier product's
        {3, "0", "8,50"},   // one price to choose from: that one
        {2, "", "10,00"},   // no list at all: the sale price
    };
    for (const Case& c : cases) {
        // SetUp ran only once for the whole loop, so without this reset a case that stored nothing
        // could pass on the price of the case before.
        h().setSetting(QStringLiteral("PrecoEscolhido"), QStringLiteral("old"));
        EXPECT_EQ(choose(c.product, QLatin1String(c.code)), QLatin1String(c.price)) << c.product << " " << c.code;
        EXPECT_FALSE(h().hubWindow().isVisible());
    }
}

TEST_F(Prices, TheGridListsThePricesAndKeysChoose)
{
    // Filled inside the action, since the grid's rows are there to read while the choice is open,
    // and compared after it closes.
    QStringList rows;
    // Code 0 with more than one price above zero is what opens the grid; product 3 above, with a
    // single price, got it without a window.
    const QString resale = choose(2, QStringLiteral("0"), [&] {
        EXPECT_TRUE(h().hubWindow().findChild<QFrame*>(QStringLiteral("PnPreco"))->isVisible());
        // RowCount includes the heading in row 0, so four prices make five rows. Cells takes the
        // column first, then the row.
        for (int r = 0; r < h().hubWindow().findChild<shell::TSortGrid*>(QStringLiteral("DbgPreco"))->RowCount(); ++r)
            rows << h().hubWindow().findChild<shell::TSortGrid*>(QStringLiteral("DbgPreco"))->Cells(0, r) + QLatin1Char('|') + h().hubWindow().findChild<shell::TSortGrid*>(QStringLiteral("DbgPreco"))->Cells(1, r) + QLatin1Char('|')
                    + h().hubWindow().findChild<shell::TSortGrid*>(QStringLiteral("DbgPreco"))->Cells(2, r);
        key(QStringLiteral("3"));
    });
    // Prices are padded on the left to ten characters: five spaces before 10,00 and six before
    // 9,00.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Tipo|Nome|Preço"), QStringLiteral("1|Venda|     10,00"),
                                 QStringLiteral("2|Promoção|      9,00"), QStringLiteral("3|Revenda|     12,34"),
                                 QStringLiteral("4|Promoção Revenda|     11,00")}));
    // Compared as a number, so this check does not depend on padding in the stored text.
    EXPECT_EQ(ParseFloatText(resale), 12.34);
    EXPECT_FALSE(h().hubWindow().isVisible());

    // Enter takes the current row; Esc takes row 1; the "Esc" button
    // leaves the earlier price.
    EXPECT_EQ(ParseFloatText(choose(2, QStringLiteral("0"), [&] {
                  // One Down reaches price 2, the promotion at 9, which shows that the choice
                  // starts on row 1.
                  QTest::keyClick(h().hubWindow().findChild<shell::TSortGrid*>(QStringLiteral("DbgPreco")), Qt::Key_Down);
                  QTest::keyClick(h().hubWindow().findChild<shell::TSortGrid*>(QStringLiteral("DbgPreco")), Qt::Key_Return);
              })),
              9.0);
    EXPECT_EQ(ParseFloatText(choose(2, QStringLiteral("0"), [&] { QTest::keyClick(h().hubWindow().findChild<shell::TSortGrid*>(QStringLiteral("DbgPreco")), Qt::Key_Escape); })), 10.0);
    // The Esc key has just stored 10, so "old" must be put back to show that the button stores
    // nothing.
    h().setSetting(QStringLiteral("PrecoEscolhido"), QStringLiteral("old"));
    EXPECT_EQ(choose(2, QStringLiteral("0"), [&] { h().hubWindow().findChild<QPushButton*>(QStringLiteral("SaidaPreco"))->click(); }), QStringLiteral("old"));
}

TEST_F(Prices, AZeroOrMissingRowCannotBeChosen)
{
    // Two prices: "4" names no row; the grid stays until a valid choice.
    bool stillOpen = false;
    // Product 4 has 10 and 9 above zero and no resale prices, so 1 and 2 are its only valid keys.
    const QString price = choose(4, QStringLiteral("0"), [&] {
        key(QStringLiteral("4"));
        // Read inside the action: once choose() returns the window is closed in either case.
        stillOpen = h().hubWindow().isVisible();
        // A valid key has to follow, or ChoosePrice would go on waiting.
        key(QStringLiteral("2"));
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ParseFloatText(price), 9.0);
    // Exactly one box: the refused 4 gives it and the accepted 2 adds none. The text opens with
    // the ApelidoUsuario set for the suite.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, QStringLiteral("Ana Valor escolhido não é válido !!!"));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Atenção"));
}

TEST_F(Prices, CardFeeDollarsCustomerListAndCompanies)
{
    // The fee is a share of the final amount, not of the given one: 95 / (1 - 5/100) = 100, where
    // adding 5% to 95 would give 99.75.
    EXPECT_DOUBLE_EQ(h().prices().AddAdministrationFee(QStringLiteral("CARTAO"), QStringLiteral("rede"), 95), 100.0);
    // A form of payment without a row leaves the amount alone. Falling back to the first row, at
    // 7%, would give about 102.15.
    EXPECT_DOUBLE_EQ(h().prices().AddAdministrationFee(QStringLiteral("DINHEIRO"), QStringLiteral("rede"), 95), 95.0);
    EXPECT_DOUBLE_EQ(h().prices().AddAdministrationFee(QString(), QStringLiteral("rede"), 95), 95.0);
    // A fee of 100% would make the divisor 1 - 100/100 = 0, so the amount comes back unchanged.
    EXPECT_DOUBLE_EQ(h().prices().AddAdministrationFee(QStringLiteral("LOUCO"), QStringLiteral("rede"), 95), 95.0);

    EXPECT_DOUBLE_EQ(h().prices().ConvertToDollars(100, QDate(2008, 1, 9)), 0.0);   // before the first rate
    // The rate used is the latest one dated on or before the day asked: 100 / 2 from 10 January
    // here, 100 / 2.5 from 1 February below.
    EXPECT_DOUBLE_EQ(h().prices().ConvertToDollars(100, QDate(2008, 1, 31)), 50.0);
    EXPECT_DOUBLE_EQ(h().prices().ConvertToDollars(100, QDate(2008, 2, 20)), 40.0);
    // The zero rate of 1 March is the one in force; the answer is 0, with no division and no
    // return to February's 2.5.
    EXPECT_DOUBLE_EQ(h().prices().ConvertToDollars(100, QDate(2008, 3, 5)), 0.0);   // a rate of 0

    QString code = QStringLiteral("x");
    h().prices().GetClientPriceList(QStringLiteral("MERCADO BOM"), code);
    EXPECT_EQ(code, QStringLiteral("3"));
    // The code still holds "3" from the call before, so this shows that an unknown customer clears
    // it.
    h().prices().GetClientPriceList(QStringLiteral("NINGUEM"), code);
    EXPECT_EQ(code, QString());

    ASSERT_TRUE(serverExec(QStringLiteral("create table %1.itens (Empresa varchar(10), nome varchar(10))").arg(db)));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.itens values ('A','a1'),('B','b1'),('C','c1'),('A','a2')").arg(db)));
    // The list must be set before the filter runs. With A and C visible, a1, c1 and a2 remain of
    // the four rows and b1 drops out.
    h().prices().EmpresaVisivel = QStringList{QStringLiteral("A"), QStringLiteral("C")};
    db::Query items(&h().ZivaraRede);
    ASSERT_TRUE(items.open(QStringLiteral("select * from itens")));
    h().prices().FilterVisibleCompanies(items);
    EXPECT_EQ(items.recordCount(), 3);

    QStringList seen;
    // With no opener registered for the confirmation window the answer is 0, the same as a
    // refusal.
    EXPECT_EQ(h().prices().ConfirmProduct(QStringLiteral("123"), QStringLiteral("ARROZ"), QString(), QStringLiteral("5,00"),
                                 QStringLiteral("LOJA")),
              0);
    QString answer = QStringLiteral("1");
    {
        // The opener takes the place of the window only inside this block. It notes the arguments
        // and writes the answer, which ConfirmProduct returns as a number; both variables live
        // outside the block because the lambda holds them by reference.
        const shell::ScopedOpener dialog(QStringLiteral("TConfirmaProduto"), [&](const shell::ScreenRequest& r) {
            seen = r.args;
            *r.answer = answer;
        });
        EXPECT_EQ(h().prices().ConfirmProduct(QStringLiteral("123"), QStringLiteral("ARROZ"), QString(), QStringLiteral("5,00"),
                                     QStringLiteral("LOJA")),
                  1);
        // Company, product, code, no supplier code (its panel hidden), price.
        EXPECT_EQ(seen, (QStringList{QStringLiteral("LOJA"), QStringLiteral(" ARROZ"), QStringLiteral(" 123"), QString(),
                                     QStringLiteral(" R$ 5,00")}));
        answer = QStringLiteral("0");
        EXPECT_EQ(h().prices().ConfirmProduct(QStringLiteral("9"), QStringLiteral("FEIJAO"), QStringLiteral("F9"),
                                     QStringLiteral("7,00"), QStringLiteral("LOJA")),
                  0);
        // The fourth argument is the supplier code. It gets a leading space when there is one and
        // stays empty otherwise, as in the call above.
        EXPECT_EQ(seen.value(3), QStringLiteral(" F9"));
    }
}

} // namespace
