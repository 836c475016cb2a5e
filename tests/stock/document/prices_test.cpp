// The price choice of a document line and the shop's formulas run from the
// document screen.
#include "document_fixture.h"
#include "platform/ui/quietabort.h"
#include "stock/movement/screen/pricechoice.h"
#include "shell/hub/sqlhelpers.h"
#include <QLabel>

namespace document_test {

// Covers how a document line gets its price and how the shop's formulas rewrite product prices.
// The first tests double-click the price cell and check the line after the price was taken at
// once, picked in the panel or converted from dollars. The others set formulas and run them over
// the document's products, from the button or by posting a purchase line, and then read estoque.
// SetUp clears the rates, the customer's price list and the formulas, so a test sees no price
// source but its own.
class DocumentPrices : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        db::Query q;
        // A query for zero rows, enough to make sure the table opens before it is emptied.
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from dolar limit 0"_s, false));
        exec(u"delete from dolar"_s);
        hub().setSetting(u"PrecoCliente"_s, QString());
        // An empty formula means that there is none, which is the state the refusal test starts
        // from.
        for (const char* s : {"FormulaCalculo", "FormulaCalculoPro", "FormulaCalculoProRev"})
            hub().setSetting(QString::fromLatin1(s), QString());
    }
    // The columns and values are pasted into the SQL as they come, so they must match in number
    // and order, and text values must bring their own quotes.
    static void product(const QString& code, const QString& columns, const QString& values)
    {
        exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto,"_s + columns + u") values ("_s + db::quote(code)
             + u",'LOJA',"_s + db::quote(u"PRODUTO "_s + code) + u",'Produto',"_s + values + u')');
    }
    // The double click on the price of the first line.
    void doubleClickPrice()
    {
        QTableView* g = linesGrid(*screen);
        // The column is looked up by field name, so the helper does not depend on the grid's
        // column order.
        const QModelIndex at = linesModel(*screen)->index(0, linesModel(*screen)->columnOf(u"PRECOVENDA"_s));
        g->setFocus();
        // The cell is made current before the signal, as a real double click would do. It also
        // puts the detail query on the first line, which linePrice() and lineTotal() read.
        g->setCurrentIndex(at);
        emit g->doubleClicked(at);
    }
    double linePrice() const { return screen->documentModule().Detalhe().fieldByName(u"PRECOVENDA"_s).asFloat(); }
    double lineTotal() const { return screen->documentModule().Detalhe().fieldByName(u"TOTAL"_s).asFloat(); }
};

TEST_F(DocumentPrices, TheCustomerListOrTheOnlyPriceOfferedIsTakenAtOnce)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=20"_s});
    line(u"VN-1"_s, u"P1"_s);
    exec(u"update vendadet set qtde=2, total=20"_s);
    // Six different prices, so the value that reaches the line tells which column it came from.
    product(u"P1"_s, u"precovenda,precorevenda,precopromocao,precopromocaorevenda,precocusto,precocompra"_s, u"10,8,7,6,5,4"_s);
    // With converterdolar in the list the price is taken as it stands, and no dollar rate is
    // needed. The conversion test leaves this entry out.
    hub().ListaConfigRede = {u"converterdolar"_s, u"visivelprecovenda"_s, u"visivelprecorevenda"_s};
    TEstoqueSaida& s = open();
    // The module clears the customer's list when the list moves.
    linesGrid(s)->setFocus();
    struct Case {
        const char* list;
        // Lists 1 to 4 stand for precovenda, precopromocao, precorevenda and precopromocaorevenda.
        // List 1 comes after a price of 7, so its 10 has to be written anew. Lists 2 and 4 work
        // although their prices are not among the visible ones.
        double price;
    } cases[] = {{"3", 8}, {"2", 7}, {"1", 10}, {"4", 6}};
    for (const Case& c : cases) {
        hub().setSetting(u"PrecoCliente"_s, QString::fromLatin1(c.list));
        doubleClickPrice();
        EXPECT_DOUBLE_EQ(linePrice(), c.price) << c.list;
        // The quantity is 2, so taking a price must also recalculate the line: 8 gives 16.
        EXPECT_DOUBLE_EQ(lineTotal(), 2 * c.price) << c.list;
        EXPECT_FALSE(shown(u"PnEscolherPreco"_s)) << c.list;
    }
    // Without a list, one price offered is applied at once.
    hub().setSetting(u"PrecoCliente"_s, QString());
    // The cost price is now the one visible price, so there is nothing to choose and the panel
    // stays shut.
    hub().ListaConfigRede = {u"converterdolar"_s, u"visivelprecocusto"_s};
    doubleClickPrice();
    EXPECT_DOUBLE_EQ(linePrice(), 5);
    EXPECT_FALSE(shown(u"PnEscolherPreco"_s));
}

TEST_F(DocumentPrices, ThePanelOffersTheVisiblePricesByTheirKeys)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=10"_s});
    line(u"VN-1"_s, u"P1"_s);
    // 1234.5 is used to show both the thousands point and the two decimals in the panel's text.
    product(u"P1"_s, u"precovenda,precorevenda,precocusto"_s, u"1234.5,8,5"_s);
    hub().ListaConfigRede = {u"converterdolar"_s, u"visivelprecovenda"_s, u"visivelprecorevenda"_s};
    // The shop's own names for the prices become the captions in the panel.
    hub().setSetting(u"NomePrecoVenda"_s, u"Varejo"_s);
    hub().setSetting(u"NomePrecoRevenda"_s, u"Atacado"_s);
    TEstoqueSaida& s = open();
    const stock::internal::PriceChoice& choice = *stock::internal::featureOf<stock::internal::PriceChoice>(s);
    doubleClickPrice();
    ASSERT_TRUE(shown(u"PnEscolherPreco"_s));
    EXPECT_EQ(choice.priceLine(0).text(), u"1 - Varejo = 1.234,50"_s);
    EXPECT_EQ(choice.priceLine(1).text(), u"2 - Atacado = 8,00"_s);
    // The third price is not set as visible, so its line is hidden; its key still answers, as
    // tried below.
    EXPECT_TRUE(choice.priceLine(2).isHidden());
    EXPECT_EQ(QApplication::focusWidget(), &choice.choiceField());
    testing_support::keepPicture(&s, u"estoquesaida-preco.png"_s);
    QTest::keyClick(&choice.choiceField(), Qt::Key_2);
    EXPECT_DOUBLE_EQ(linePrice(), 8);
    EXPECT_FALSE(shown(u"PnEscolherPreco"_s));
    // Focus goes back to the grid, so the user can carry on with the lines from the keyboard.
    EXPECT_EQ(QApplication::focusWidget(), linesGrid(s));
    // The key of a price not offered gives the line no price; Esc keeps it.
    doubleClickPrice();
    QTest::keyClick(&choice.choiceField(), Qt::Key_3);
    EXPECT_DOUBLE_EQ(linePrice(), 0);
    doubleClickPrice();
    QTest::keyClick(&choice.choiceField(), Qt::Key_Escape);
    // The line already stood at 0 from the key before, so Esc has to leave 0 and not bring back
    // the 8.
    EXPECT_DOUBLE_EQ(linePrice(), 0);
    EXPECT_FALSE(shown(u"PnEscolherPreco"_s));
}

TEST_F(DocumentPrices, ThePriceIsConvertedByTheDollarRateOfTheDocumentDate)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=10"_s});
    line(u"VN-1"_s, u"P1"_s);
    product(u"P1"_s, u"precovenda"_s, u"10"_s);
    // Without converterdolar the product's price counts as dollars and is multiplied by the rate.
    hub().ListaConfigRede = {u"visivelprecovenda"_s};
    open();
    // No rate (or a rate of 0) for the day: refused, the price kept.
    exec(u"insert into dolar (data,valor) values ('2026-12-13',4.9),('2026-12-14',0)"_s);
    doubleClickPrice();
    // The rate of 4.9 from the day before is not used in its place: the document's own date must
    // have a rate above 0.
    EXPECT_TRUE(lastMessage().contains(u"não foi encontrada a Data [14/12/26] na Tabela de Conversão do Dolar"_s))
        << qPrintable(lastMessage());
    EXPECT_DOUBLE_EQ(linePrice(), 10);
    exec(u"update dolar set valor=5.2 where data='2026-12-14'"_s);
    doubleClickPrice();
    // 10 dollars at 5.2 give 52.
    EXPECT_DOUBLE_EQ(linePrice(), 52);
}

TEST_F(DocumentPrices, TheFormulasRecalculateTheProductsOfTheDocument)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s});
    line(u"VN-1"_s, u"P1"_s);
    line(u"VN-1"_s, u"P2"_s);
    line(u"VN-1"_s, u"P3"_s);
    // GONE has no product row. The run must pass over it and still price the others.
    line(u"VN-1"_s, u"GONE"_s);
    line(u"VN-1"_s, u"NEW"_s);
    line(u"VN-1"_s, u"NEW"_s);
    product(u"P1"_s, u"precocusto,precovenda,precorevenda,precovendaantigo"_s, u"10,12,11,9"_s);
    product(u"P2"_s, u"precocusto,precovenda,precorevenda,precovendaantigo"_s, u"0,12,11,0"_s);
    product(u"P3"_s, u"precocusto,precovenda,precorevenda,precovendaantigo"_s, u"4,12,11,0"_s);
    // OTHER is a product but not on the document, so its prices must come out unchanged.
    product(u"OTHER"_s, u"precocusto,precovenda"_s, u"10,12"_s);
    product(u"NEW"_s, u"precocusto,precovenda,precorevenda,precovendaantigo"_s, u"10,0,0,0"_s);
    TEstoqueSaida& s = open();
    // Joins the sale, resale, old and promotion prices in that order. A column that was never
    // filled reads as 0.
    const auto prices = [](const QString& code) {
        db::Query q(&hub().ZivaraRede);
        EXPECT_TRUE(q.open(u"select precovenda,precorevenda,precovendaantigo,precopromocao from estoque where codigo="_s + db::quote(code)));
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << QString::number(q.field(i).asFloat());
        return out.join(u'/');
    };
    // No formula: nothing is touched.
    click(u"CalcularPreco"_s);
    EXPECT_EQ(lastMessage(), u"JOAO essa função só pode ser executada se você definir no cadastro de Estoque a Fórmula de Calculo Personalizada."_s);
    EXPECT_EQ(prices(u"P1"_s), u"12/11/9/0"_s);

    // The formulas mix a decimal comma and a decimal point, and both must be understood.
    hub().setSetting(u"FormulaCalculo"_s, u"V=C*1,5;R=C*1.3"_s);
    hub().setSetting(u"FormulaCalculoPro"_s, u"X=C*1.2"_s);
    click(u"CalcularPreco"_s);
    EXPECT_EQ(lastMessage(), u"JOAO Calculo de Preço de Produtos Realizado com Sucesso!!!"_s);
    // From the cost of 10 come 15 for sale, 13 for resale and 12 for promotion. The old price
    // becomes 12, the sale price before the run, in place of 9.
    EXPECT_EQ(prices(u"P1"_s), u"15/13/12/12"_s);
    // A result of 0 leaves the price as it was (the old price too).
    EXPECT_EQ(prices(u"P2"_s), u"12/11/0/0"_s);
    // From the cost of 4: 4 x 1.5 = 6, 4 x 1.3 = 5.2 and 4 x 1.2 = 4.8, with the former 12 kept as
    // the old price.
    EXPECT_EQ(prices(u"P3"_s), u"6/5.2/12/4.8"_s);
    EXPECT_EQ(prices(u"OTHER"_s), u"12/0/0/0"_s);
    // A product on two lines is priced once: its first price has no old one.
    EXPECT_EQ(prices(u"NEW"_s), u"15/13/0/12"_s);

    // The resale formula alone writes the resale price only.
    hub().setSetting(u"FormulaCalculo"_s, u"R=C*2"_s);
    hub().setSetting(u"FormulaCalculoPro"_s, QString());
    s.CalcularPrecoClick(false);
    // The resale price becomes 10 x 2 = 20. The sale price was not recalculated, so the old price
    // stays at 12 too.
    EXPECT_EQ(prices(u"P1"_s), u"15/20/12/12"_s);
}

TEST_F(DocumentPrices, APostedPurchaseLinePricesItsProductWhenTheShopSaysSo)
{
    db::Query q;
    ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from unidade limit 0"_s, false));
    exec(u"delete from unidade"_s);
    // A single unit with a relation of 1, so the unit does not alter the figures of the purchase
    // line.
    exec(u"insert into unidade (descricao,relacao) values ('UN',1)"_s);
    // The supplier is given the name CLIENTE A, the party name these documents are written with.
    exec(u"insert into fornec (fantasia) values ('CLIENTE A')"_s);
    document(u"CP-1"_s, u"2"_s, u"2026-12-14"_s, {u"total=10"_s});
    line(u"CP-1"_s, u"P1"_s, {u"unidade='UN'"_s});
    product(u"P1"_s, u"precocusto,precovenda,unidade"_s, u"10,12,'UN'"_s);
    // The formula is in place before the first post, so the setting added later is the one thing
    // that differs between the two posts.
    hub().setSetting(u"FormulaCalculo"_s, u"V=C*2"_s);
    hub().ListaDireitos << u"compraalterar"_s << u"compravalor"_s;
    TEstoqueSaida& s = open();
    choose(Kind::Compra);
    db::Query& d = s.documentModule().Detalhe();
    ASSERT_EQ(d.textOf(u"CODIGO"_s), u"P1"_s);
    // Edits the current line and posts it, the same both times.
    const auto post = [&] {
        ui::runGuarded([&] {
            d.edit();
            s.documentModule().setFieldText(d, u"QTDE"_s, u"2"_s);
            d.post();
        });
    };
    post();
    // Without compracalculavenda the purchase leaves the product's sale price at 12.
    EXPECT_EQ(value(u"select precovenda from estoque where codigo='P1'"_s).toDouble(), 12) << qPrintable(lastMessage());
    hub().ListaConfigRede << u"compracalculavenda"_s;
    post();
    // The same post now applies the formula: the cost of 10 doubled gives 20.
    EXPECT_EQ(value(u"select precovenda from estoque where codigo='P1'"_s).toDouble(), 20) << qPrintable(lastMessage());
}

} // namespace document_test
