// The kit chooser behind the document screen's "&Kit": the kits with their
// values, the stock check, and the chosen kit's components as lines.
#include "document_fixture.h"
#include "fixtures.h"
#include "shell/hub/sqlhelpers.h"
#include <QTableWidget>

namespace document_test {
namespace {

// Sets up products and kits in the database, opens the chooser from the document screen and drives
// it by keyboard. Rows go in through product() and component(); the open chooser is read through
// listed(), and the stored result through lines(). The chooser is modal, so what happens inside it
// is given to whenShown() before the click that opens it, and the results are checked after that
// click returns.
class DocumentKit : public DocumentTest {
protected:
    static void SetUpTestSuite()
    {
        DocumentTest::SetUpTestSuite();
        db::Query q;
        // A query limited to zero rows reads no data; it makes sure both tables can be opened
        // before SetUp empties them.
        for (const QString& t : {u"kit"_s, u"unidade"_s})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + t + u" limit 0"_s, false));
    }
    void SetUp() override
    {
        // The base fixture goes first, as the statements below need the database and hub it
        // prepares. The two tables are then emptied so that kits of an earlier test cannot add to
        // the totals.
        DocumentTest::SetUp();
        exec(u"delete from kit"_s);
        exec(u"delete from unidade"_s);
        exec(u"insert into unidade (descricao,relacao) values ('UN',1)"_s);
        exec(u"insert into cliente (fantasia,nome,empresa,limitecredito) values ('CLIENTE A','CLIENTE A','LOJA',0)"_s);
        hub().ListaConfigRede << u"converterdolar"_s;  // prices in the local currency
    }
    static void product(const char* code, double price, double balance)
    {
        // The two-argument arg() fills %1 and %2 in one pass, then each further call takes the
        // lowest place left: %3 is the price and %4 the balance.
        exec(u"insert into estoque (codigo,empresa,descricao,precovenda,ativo,unidade,saldo,tipoproduto) values (%1,'LOJA',%2,%3,'S','UN',%4,'Produto')"_s
                 .arg(db::quote(QLatin1String(code)), db::quote(u"PRODUTO "_s + QLatin1String(code)))
                 .arg(price)
                 .arg(balance));
    }
    // A kit has no row of its own: it is the set of rows sharing a code, one per component, so
    // code and description repeat in each.
    static void component(const char* kit, const char* description, const char* product, int quantity, double value,
                          const char* priceType)
    {
        exec(u"insert into kit (kitcodigo,descricao,codigoproduto,kitqtde,valor,tipopreco,empresa) values (%1,%2,%3,%4,%5,%6,'LOJA')"_s
                 .arg(db::quote(QLatin1String(kit)), db::quote(QLatin1String(description)), db::quote(QLatin1String(product)))
                 .arg(quantity)
                 .arg(value)
                 .arg(db::quote(QLatin1String(priceType))));
    }
    // The chooser's grid: code|description|value of each row.
    static QStringList listed()
    {
        QWidget* w = QApplication::activeModalWidget();
        // With no dialog open the grid is null and the loop does not run, so the caller gets an
        // empty list instead of a crash.
        auto* grid = w ? w->findChild<QTableWidget*>(u"DbgKit"_s) : nullptr;
        QStringList rows;
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            rows << grid->item(r, 0)->text() + u'|' + grid->item(r, 1)->text() + u'|' + grid->item(r, 2)->text();
        return rows;
    }
    // Has no such guard, so call it only while the chooser is on screen.
    static QWidget* kitGrid() { return QApplication::activeModalWidget()->findChild<QTableWidget*>(u"DbgKit"_s); }
    static QStringList lines()
    {
        // The casts drop the decimal places, so a quantity reads "2" in the expected text;
        // ordering by code keeps the comparison stable.
        return testing_support::queryRows(hub().ZivaraRede,
                                          u"select codigo,cast(qtde as double),cast(precovenda as double) from vendadet "
                                          u"where numero='VN-1' order by codigo"_s);
    }
};

// The same kit is picked twice, first refused for lack of stock and then accepted once negative
// stock is allowed.
TEST_F(DocumentKit, AChosenKitBecomesOneLinePerComponentOnceTheStockHoldsIt)
{
    product("A", 10, 10);
    product("B", 7, 0);
    // Price type "1" with value 0 takes the product's own price, 10 for A; the blank type in the
    // next row uses the value stored in the kit, 5 for B, not the product's 7.
    component("K1", "CESTA", "A", 2, 0, "1");
    component("K1", "CESTA", "B", 1, 5, "");
    document(u"VN-1"_s, u"1"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s), {u"total=0"_s});
    TEstoqueSaida& s = open();

    // B has no balance: refused, the chooser stays; Esc leaves nothing.
    QStringList shown;
    bool stayed = false;
    // Registered before the click, and writes to the outer variables by reference so they can be
    // checked after the dialog has closed.
    testing_support::whenShown([&] {
        shown = listed();
        QTest::keyClick(kitGrid(), Qt::Key_Return);
        stayed = QApplication::activeModalWidget() != nullptr;
        testing_support::keepPicture(QApplication::activeModalWidget(), u"document_kit_chooser.png"_s);
        // Return did not close the chooser, so Esc must, or the click that opened it would not
        // come back.
        QTest::keyClick(kitGrid(), Qt::Key_Escape);
    });
    click(u"Kit"_s);
    // The kit's value is 2 x 10 + 1 x 5 = 25, shown with a decimal comma.
    EXPECT_EQ(shown, QStringList{u"K1|CESTA|25,00"_s});
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(messages().contains(u"JOAO o saldo do produto [B] está insuficiente !!!  Verifique Por Favor."_s))
        << qPrintable(messages().join(u'\n'));
    // A refused kit must leave no trace: neither the code handed over in this setting nor a line,
    // not even for A, which has enough stock.
    EXPECT_TRUE(hub().setting(u"Produto"_s).isEmpty());
    EXPECT_TRUE(lines().isEmpty());

    // With negative stock allowed the kit is taken: a line per component,
    // the stock moved and the document's total.
    hub().ListaConfigRede << u"estoquenegativo"_s;
    // Only Return this time, as accepting the kit closes the chooser.
    testing_support::whenShown([&] { QTest::keyClick(kitGrid(), Qt::Key_Return); });
    click(u"Kit"_s);
    EXPECT_EQ(hub().setting(u"Produto"_s), u"K1"_s);
    EXPECT_EQ(lines(), (QStringList{u"A|2|10"_s, u"B|1|5"_s})) << qPrintable(messages().join(u'\n'));
    // A goes from 10 to 8 and B from 0 to -1, each by its quantity in the kit.
    EXPECT_EQ(value(u"select group_concat(cast(saldo as double) order by codigo) from estoque"_s), u"8,-1"_s);
    EXPECT_EQ(value(u"select total+0 from venda where numero='VN-1'"_s), u"25"_s);
    // The screen's own dataset holds the new lines without being reopened.
    EXPECT_EQ(s.documentModule().Detalhe().recordCount(), 2);
}

}  // namespace
}  // namespace document_test
