// The product search list of the sales screens, typed into as a user would.
#include "product_fixture.h"
#include "platform/ui/querygridmodel.h"
#include "stock/product/screen/listaprodutoscaixa.h"
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QCheckBox>
#include <QTableWidget>
#include <QTest>

namespace product_test {

using namespace Qt::StringLiterals;
using stock::internal::TListaProdutosCaixa;

// Each test starts with no local options, a known SistemaAtivo and a product left over from
// before. Some tests change these settings before they build a further list.
class SearchList : public ProductTest {
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        // The option buscaotimizadainternet is looked for in this list and makes the search wait
        // for Enter; the tests that expect a search at each key need it absent.
        hub().ListaConfigLocal.clear();
        // The value decides what Enter on a row does: with this one the list closes and hands the
        // product back, with the other one used below it shows the choice panel first.
        hub().setSetting(u"SistemaAtivo"_s, u"Zivara"_s);
        // A leftover value, so that a test can see prepare() empty it.
        hub().setSetting(u"Produto"_s, u"OLD"_s);
    }
    // The extra text is a list of column assignments as SQL writes them, parted by commas, such as
    // cobraricms='T',tributaria='17'. Text values bring their own quotes.
    static void stock(const QString& company, const QString& code, const QString& description, const QString& extra = {})
    {
        product(company, code, description, extra);
    }
    // Reads column 0 from the top row down, so a comparison checks the order of the list as well
    // as its content.
    static QStringList codes(const TListaProdutosCaixa& l)
    {
        QStringList out;
        for (int r = 0; r < l.model->rowCount(); ++r)
            out << l.model->text(r, 0);
        return out;
    }
};

// Of the five rows three drop out: C3 by the caller's condition, C4 as inactive and C5 by its
// company. The other two come by description, ACUCAR before CAFE, hence C2 before C1.
TEST_F(SearchList, OpensOnTheCompanysActiveProductsThatMeetTheCondition)
{
    stock(u"01"_s, u"C1"_s, u"CAFE"_s);
    stock(u"01"_s, u"C2"_s, u"ACUCAR"_s);
    stock(u"01"_s, u"C3"_s, u"COPO"_s, u"tipoproduto='Consumo'"_s);
    stock(u"01"_s, u"C4"_s, u"BOLO"_s, u"ativo='N'"_s);
    stock(u"02"_s, u"C5"_s, u"ARROZ"_s);
    TListaProdutosCaixa l(hub());
    l.prepare(u"01"_s, u"ZIVARA"_s, u"tipoproduto<>'Consumo'"_s);
    EXPECT_EQ(codes(l), (QStringList{u"C2"_s, u"C1"_s}));
    EXPECT_EQ(l.EstoqueCx.sql, u"select * from estoque where Empresa='01' and Ativo<>'N' and tipoproduto<>'Consumo' order by descricao limit 0,50"_s);
    // The product left from before is gone as soon as the list is prepared, so a list closed
    // without a choice cannot pass for one that chose it.
    EXPECT_EQ(hub().setting(u"Produto"_s), QString());

    // With no condition, C1, C2 and C3 count as well, so 63 active rows of company 01 match and
    // the limit of 50 has something to cut.
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << u"('01','M%1','MAIS %1','S','Produto')"_s.arg(i);
    exec(u"insert into estoque (empresa,codigo,descricao,ativo,tipoproduto) values "_s + many.join(u','));
    TListaProdutosCaixa full(hub());
    full.prepare(u"01"_s, u"ZIVARA"_s, {});
    EXPECT_EQ(full.model->rowCount(), 50);
}

// Opened from the counter the columns share the grid as it is drawn, not the
// few pixels the grid had before it showed.
TEST_F(SearchList, TheColumnsShareTheGridItIsShownIn)
{
    stock(u"01"_s, u"C1"_s, u"AGUA MINERAL"_s);
    TListaProdutosCaixa l(hub());
    l.prepare(u"01"_s, u"ZIVARA"_s, {});
    l.show();
    // The grid gets its drawn width when the window is laid out on the screen; measured earlier,
    // the room would be that of the grid before it showed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
    const int room = l.DbgProduto->viewport()->width();
    // The shares below mean little in a narrow grid, so the test stops here if the window came up
    // too small.
    ASSERT_GT(room, 600);
    int used = 0;
    for (int c = 0; c < l.model->columnCount(); ++c) {
        if (l.DbgProduto->isColumnHidden(c))
            continue;
        EXPECT_GE(l.DbgProduto->columnWidth(c), 40) << c;
        used += l.DbgProduto->columnWidth(c);
    }
    // With a room of 1000 pixels, column 3 needs at least 250 and the visible columns together at
    // least 800. The second sum multiplies before it divides, so whole numbers lose less.
    EXPECT_GE(l.DbgProduto->columnWidth(3), room / 4);
    EXPECT_GE(used, room * 8 / 10);
}

// The first list searches at each key; the second is built with the option that waits for Enter,
// and has to keep its query until then.
TEST_F(SearchList, EveryKeySearchesAtOnceUnlessTheSearchWaitsForEnter)
{
    stock(u"01"_s, u"C1"_s, u"D'ÁGUA"_s, u"codigofornecedor='F1'"_s);
    stock(u"01"_s, u"C2"_s, u"ABACATE"_s, u"codigofornecedor='F2'"_s);
    TListaProdutosCaixa l(hub());
    l.prepare(u"01"_s, u"ZIVARA"_s, {});
    l.show();
    // Puts a wildcard before the text as well as after it. It acts on the description: the
    // supplier code typed further down still gives 'F%'.
    l.CkBuscaQualquerLugar->setChecked(true);
    QTest::keyClick(l.DescricaoProduto, Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(l.EstoqueCx.sql.contains(u"Descricao like '%a%'"_s)) << qPrintable(l.EstoqueCx.sql);
    QTest::keyClick(l.DescricaoProduto, Qt::Key_B, Qt::NoModifier);
    EXPECT_TRUE(l.EstoqueCx.sql.contains(u"Descricao like '%ab%'"_s)) << qPrintable(l.EstoqueCx.sql);
    // ABACATE holds "ab" and D'ÁGUA does not, so one row is left.
    EXPECT_EQ(codes(l), QStringList{u"C2"_s});
    testing_support::keepPicture(&l, u"listaprodutos.png"_s);
    // The test key arrives as a small f, while the query has a capital F: this search turns its
    // text into capitals and the description search does not.
    QTest::keyClick(l.CodFornecedor, Qt::Key_F, Qt::NoModifier);
    EXPECT_TRUE(l.EstoqueCx.sql.contains(u"CodigoFornecedor like 'F%'"_s)) << qPrintable(l.EstoqueCx.sql);
    // A quote and a wildcard are text to find.
    l.DescricaoProduto->clear();
    // The quote has to be escaped on its way into the SQL text, or it would end the string early
    // and the query would fail.
    QTest::keyClicks(l.DescricaoProduto, u"D'"_s);
    EXPECT_EQ(codes(l), QStringList{u"C1"_s});
    l.DescricaoProduto->setText(u"AB"_s);
    // Taken as a wildcard, the added sign would still find ABACATE by its AB. An empty list shows
    // that it is searched for as a plain character.
    QTest::keyClick(l.DescricaoProduto, Qt::Key_Percent, Qt::NoModifier);
    EXPECT_TRUE(codes(l).isEmpty());

    hub().ListaConfigLocal = {u"buscaotimizadainternet"_s};
    TListaProdutosCaixa waits(hub());
    waits.prepare(u"01"_s, u"ZIVARA"_s, {});
    waits.show();
    // Kept before typing, so that an unchanged text proves that no key has started a search.
    const QString first = waits.EstoqueCx.sql;
    QTest::keyClicks(waits.DescricaoProduto, u"ab"_s);
    EXPECT_EQ(waits.EstoqueCx.sql, first);
    QTest::keyClick(waits.DescricaoProduto, Qt::Key_Return);
    // The box for searching anywhere is not ticked in this list, so the text has to stand at the
    // beginning: 'ab%'. This Enter searches and leaves the list open.
    EXPECT_TRUE(waits.EstoqueCx.sql.contains(u"Descricao like 'ab%'"_s)) << qPrintable(waits.EstoqueCx.sql);
    EXPECT_TRUE(waits.isVisible());
}

TEST_F(SearchList, EnterHandsTheProductBackOrShowsTheChoice)
{
    stock(u"01"_s, u"C1"_s, u"CAFE"_s);
    stock(u"01"_s, u"C2"_s, u"ACUCAR"_s, u"cobraricms='T',tributaria='17'"_s);
    exec(u"insert into tributo (codigo,icms) values ('17',17)"_s);
    {
        TListaProdutosCaixa l(hub());
        l.prepare(u"01"_s, u"ZIVARA"_s, {});
        l.show();
        // The column joins a letter and a rate. ACUCAR is charged and its code 17 has a rate of 17
        // in tributo, giving "T 17"; CAFE has no such values set and shows "I 00".
        EXPECT_EQ(l.model->text(0, 4), u"T 17"_s);
        EXPECT_EQ(l.model->text(1, 4), u"I 00"_s);
        // A code that is not the current row's, among several.
        QTest::keyClicks(l.CodProduto, u"X"_s);
        // Typing X has already searched and found no product. Opening the query by hand brings
        // both rows back while X stays in the box, which is the state that the message is for.
        l.EstoqueCx.open(u"select * from estoque where empresa='01' order by descricao"_s);
        l.model->reload();
        QTest::keyClick(l.CodProduto, Qt::Key_Return);
        EXPECT_EQ(lastMessage(), u"ANA, O Código (X) não existe !!! Tecle (Enter)."_s);
        EXPECT_TRUE(l.isVisible());
        // With X still in the box the refusal could come again; the next Enter is meant for the
        // current row of the grid, which is the first one, C2.
        l.CodProduto->clear();
        l.DbgProduto->setFocus();
        QTest::keyClick(l.DbgProduto, Qt::Key_Return);
        EXPECT_FALSE(l.isVisible());
        EXPECT_EQ(hub().setting(u"Produto"_s), u"C2"_s);
    }
    hub().setSetting(u"SistemaAtivo"_s, u"Rezoru ro Zoved"_s);
    TListaProdutosCaixa l(hub());
    l.prepare(u"01"_s, u"ZIVARA"_s, {});
    l.show();
    l.DbgProduto->setFocus();
    QTest::keyClick(l.DbgProduto, Qt::Key_Return);
    EXPECT_TRUE(l.PnEscolha->isVisible());
    EXPECT_EQ(l.choice.value(u"Produto"_s)->text(), u" ACUCAR"_s);
    // Ok on the panel closes the list without handing over a product: Produto stays empty, as
    // prepare() left it.
    l.findChild<QPushButton*>(u"PnEscolhaOk"_s)->click();
    EXPECT_FALSE(l.isVisible());
    EXPECT_EQ(hub().setting(u"Produto"_s), QString());
}

// Both rows have the supplier ACME and would match "AC". C2 is kept out by the condition given to
// prepare(), which the supplier search has to add to and not replace.
TEST_F(SearchList, TheSupplierFilterKeepsTheCallersCondition)
{
    stock(u"01"_s, u"C1"_s, u"CAFE"_s, u"fornecedor='ACME'"_s);
    stock(u"01"_s, u"C2"_s, u"COPO"_s, u"fornecedor='ACME',tipoproduto='Consumo'"_s);
    TListaProdutosCaixa l(hub());
    l.prepare(u"01"_s, u"ZIVARA"_s, u"tipoproduto<>'Consumo'"_s);
    l.show();
    l.EdFornecedor->setFocus();
    QTest::keyClicks(l.EdFornecedor, u"AC"_s);
    QTest::keyClick(l.EdFornecedor, Qt::Key_Return);
    EXPECT_EQ(codes(l), QStringList{u"C1"_s});
    EXPECT_TRUE(l.Filtro.contains(u"tipoproduto<>'Consumo'"_s)) << qPrintable(l.Filtro);
}

TEST_F(SearchList, ThePriceByPaymentFormTakesTheResalePriceOnlyWhereThereIsOne)
{
    ensure(u"formapag"_s);
    // Leaves the two forms inserted next as the whole table, so the price grid has CARTAO in row 0
    // and DINHEIRO in row 1.
    exec(u"delete from formapag"_s);
    exec(u"insert into formapag (descricao,percentualpreco) values ('CARTAO',10),('DINHEIRO',0)"_s);
    stock(u"01"_s, u"C1"_s, u"CAFE"_s, u"precovenda=10,precorevenda=0"_s);
    stock(u"01"_s, u"C2"_s, u"CHA"_s, u"precovenda=10,precorevenda=8"_s);
    // Plays one choice from start to end: a list narrowed to a single code, Enter to bring up the
    // prices, the keys of the caller, then the transfer. It returns column 1 of the first two
    // rows, the sale price under each form. The settings in the hub outlive the list, so the
    // caller checks them afterwards.
    const auto chooseOn = [&](const QString& code, const std::function<void(TListaProdutosCaixa&)>& keys) {
        TListaProdutosCaixa l(hub());
        l.PnPrecoEnabled = true;
        l.prepare(u"01"_s, u"ZIVARA"_s, u"codigo='"_s + code + u"'"_s);
        l.show();
        l.DbgProduto->setFocus();
        QTest::keyClick(l.DbgProduto, Qt::Key_Return);
        EXPECT_TRUE(l.PnPreco->isVisible());
        EXPECT_TRUE(l.isVisible());
        keys(l);
        // Escape closes the list without showing this panel, so the button is pressed only where
        // the panel came up.
        if (l.PnEscolha->isVisible())
            l.findChild<QPushButton*>(u"PnEscolhaTranfere"_s)->click();
        EXPECT_FALSE(l.isVisible());
        return l.DbgPreco->rowCount() ? l.DbgPreco->item(0, 1)->text() + u" "_s + l.DbgPreco->item(1, 1)->text() : QString();
    };
    // The form's percentage raises both prices; "2" without a resale price
    // sells at the sale price.
    EXPECT_EQ(chooseOn(u"C1"_s, [](TListaProdutosCaixa& l) {
                  // C1 has a resale price of 0, so "2" falls back to the sale price: 10 plus 10
                  // per cent is 11,00. The row is still CARTAO, as no key has moved it.
                  QTest::keyClick(l.DbgPreco, Qt::Key_2);
                  EXPECT_EQ(l.choice.value(u"Preco"_s)->text(), u" R$ 11,00"_s);
              }),
              u"11,00 10,00"_s);
    EXPECT_EQ(hub().setting(u"FormaPagamento"_s), u"CARTAO"_s);
    EXPECT_EQ(hub().setting(u"PrecoVenda"_s), u"11,00"_s);
    EXPECT_EQ(hub().setting(u"Produto"_s), u"C1"_s);
    // A letter moves to the form it begins; Enter on the resale column takes it.
    chooseOn(u"C2"_s, [](TListaProdutosCaixa& l) {
        // D goes to DINHEIRO, whose percentage is 0, so the resale price of C2 stays at 8,00. On
        // the row of CARTAO it would have been 8,80.
        QTest::keyClick(l.DbgPreco, Qt::Key_D);
        l.DbgPreco->setCurrentCell(l.DbgPreco->currentRow(), 2);
        QTest::keyClick(l.DbgPreco, Qt::Key_Return);
    });
    EXPECT_EQ(hub().setting(u"FormaPagamento"_s), u"DINHEIRO"_s);
    EXPECT_EQ(hub().setting(u"PrecoVenda"_s), u"8,00"_s);
    EXPECT_EQ(hub().setting(u"Produto"_s), u"C2"_s);
    // Esc gives nothing back.
    chooseOn(u"C2"_s, [](TListaProdutosCaixa& l) { QTest::keyClick(l.DbgPreco, Qt::Key_Escape); });
    // The choice before left DINHEIRO and 8,00 in the settings; both have to be emptied, or the
    // caller would take them for a new choice.
    EXPECT_EQ(hub().setting(u"FormaPagamento"_s), QString());
    EXPECT_EQ(hub().setting(u"PrecoVenda"_s), QString());
}

// C1 exists in three companies and has a balance in 02 alone, while C9 exists just in 01. The list
// is opened for 01, which is not offered as a source for its own product.
TEST_F(SearchList, TheCaptureOffersTheOtherCompaniesThatHoldTheProduct)
{
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    hub().setSetting(u"SistemaAtivo"_s, u"Rezoru ro Zoved"_s);
    stock(u"01"_s, u"C1"_s, u"CAFE"_s, u"saldo=0"_s);
    stock(u"02"_s, u"C1"_s, u"CAFE"_s, u"saldo=5"_s);
    stock(u"03"_s, u"C1"_s, u"CAFE"_s, u"saldo=0"_s);
    stock(u"01"_s, u"C9"_s, u"SO AQUI"_s);
    TListaProdutosCaixa l(hub());
    l.prepare(u"01"_s, u"ZIVARA"_s, {});
    l.show();
    // The capture works on the current row of the query, so the row is set before each first click
    // on a product.
    ASSERT_TRUE(l.EstoqueCx.locate(u"CODIGO"_s, {u"C9"_s}));
    l.Captura->click();
    // The brackets hold the description of the product, not its code C9.
    EXPECT_EQ(lastMessage(), u"ANA, O Código (SO AQUI) não existe Disponível em outras Empresas !!! Tecle (Enter)."_s);
    EXPECT_FALSE(l.PnCaptura->isVisible());

    // Without negative stock only a company with a balance can give it.
    ASSERT_TRUE(l.EstoqueCx.locate(u"CODIGO"_s, {u"C1"_s}));
    l.Captura->click();
    ASSERT_TRUE(l.PnCaptura->isVisible());
    EXPECT_EQ(l.capturaModel->rowCount(), 1);
    EXPECT_EQ(l.capturaModel->text(0, 0), u"02"_s);
    QTest::keyClick(l.DbgCaptura, Qt::Key_Escape);
    EXPECT_FALSE(l.PnCaptura->isVisible());
    EXPECT_EQ(hub().setting(u"EmpresaCaptura"_s), QString());

    // Once negative stock is allowed, the balance of 0 in company 03 no longer keeps it out, so 02
    // and 03 are both offered.
    hub().ListaConfigRede << u"estoquenegativo"_s;
    l.Captura->click();
    EXPECT_EQ(l.capturaModel->rowCount(), 2);
    l.DbgCaptura->setCurrentIndex(l.capturaModel->index(0, 0));
    QTest::keyClick(l.DbgCaptura, Qt::Key_Return);
    EXPECT_TRUE(l.PnEscolha->isVisible());
    EXPECT_EQ(l.choice.value(u"Empresa"_s)->text(), u"02"_s);
    // Both settings are written when the company is picked, before the transfer is confirmed. That
    // is why going back to the search has to undo them.
    EXPECT_EQ(hub().setting(u"EmpresaCaptura"_s), u"02"_s);
    EXPECT_EQ(hub().setting(u"EmpresaBaixa"_s), u"02"_s);
    l.findChild<QPushButton*>(u"PnEscolhaTranfere"_s)->click();
    EXPECT_EQ(hub().setting(u"Produto"_s), u"C1"_s);

    // Captured from 02, then the search redone and another product chosen,
    // shown in its own company: the counter takes it from there, not from 02.
    TListaProdutosCaixa again(hub());
    again.prepare(u"01"_s, u"ZIVARA"_s, {});
    again.show();
    ASSERT_TRUE(again.EstoqueCx.locate(u"CODIGO"_s, {u"C1"_s}));
    again.Captura->click();
    again.DbgCaptura->setCurrentIndex(again.capturaModel->index(0, 0));
    QTest::keyClick(again.DbgCaptura, Qt::Key_Return);
    ASSERT_EQ(hub().setting(u"EmpresaCaptura"_s), u"02"_s);
    // Goes back to the search with company 02 already captured; the choice that follows is for C9,
    // which 02 does not have.
    again.findChild<QPushButton*>(u"PnEscolhaRefazer"_s)->click();
    ASSERT_TRUE(again.EstoqueCx.locate(u"CODIGO"_s, {u"C9"_s}));
    again.SigaProdutosClick();
    ASSERT_TRUE(again.PnEscolha->isVisible());
    EXPECT_EQ(again.choice.value(u"Empresa"_s)->text(), u"01"_s);
    again.findChild<QPushButton*>(u"PnEscolhaTranfere"_s)->click();
    EXPECT_EQ(hub().setting(u"Produto"_s), u"C9"_s);
    // Left at 02, these would make the sale look for C9 in a company that has no such product.
    EXPECT_EQ(hub().setting(u"EmpresaCaptura"_s), QString());
    EXPECT_EQ(hub().setting(u"EmpresaBaixa"_s), QString());
}

// C2 has a balance of 1 under its minimum of 5 and gets red text, the service gets white on blue,
// and C3 with a balance of 9 keeps the plain look.
TEST_F(SearchList, RowsTakeTheColoursOfTheirKindAndATitleOrdersTheList)
{
    stock(u"01"_s, u"C2"_s, u"AAA"_s, u"saldo=1,minimo=5"_s);
    stock(u"01"_s, u"C1"_s, u"BBB"_s, u"tipoproduto='Serviço',saldo=3"_s);
    stock(u"01"_s, u"C3"_s, u"CCC"_s, u"saldo=9"_s);
    TListaProdutosCaixa l(hub());
    l.prepare(u"01"_s, u"ZIVARA"_s, {});
    l.show();
    ASSERT_EQ(codes(l), (QStringList{u"C2"_s, u"C1"_s, u"C3"_s}));
    // Reads one colour of a row at column 3 through the model, so the check does not depend on
    // what is painted.
    const auto colour = [&](int row, int role) { return l.model->data(l.model->index(row, 3), role).value<QColor>(); };
    EXPECT_EQ(colour(0, Qt::ForegroundRole), QColor(255, 0, 0));
    EXPECT_EQ(colour(1, Qt::BackgroundRole), QColor(138, 138, 255));
    EXPECT_EQ(colour(1, Qt::ForegroundRole), QColor(Qt::white));
    // An invalid value means that the model sets no background and the view uses its own.
    EXPECT_FALSE(l.model->data(l.model->index(2, 3), Qt::BackgroundRole).isValid());
    QCoreApplication::processEvents();
    testing_support::keepPicture(&l, u"listaprodutos-cores.png"_s);

    l.DbgProdutoTitleClick(0);
    EXPECT_EQ(codes(l), (QStringList{u"C1"_s, u"C2"_s, u"C3"_s}));
    EXPECT_TRUE(l.EstoqueCx.sql.endsWith(u"order by codigo limit 0,50"_s)) << qPrintable(l.EstoqueCx.sql);
    // With the fullest first, every click orders by balance before the column.
    hub().ListaConfigRede << u"listaprodutosaldomaior"_s;
    TListaProdutosCaixa fullest(hub());
    fullest.prepare(u"01"_s, u"ZIVARA"_s, {});
    // The click on column 3 leaves no trace in the final order: the second click replaces the
    // column and keeps the balance in front. Balances of 9, 3 and 1 give C3, C1, C2, where the
    // code alone would give C1, C2, C3.
    fullest.DbgProdutoTitleClick(3);
    fullest.DbgProdutoTitleClick(0);
    EXPECT_TRUE(fullest.EstoqueCx.sql.endsWith(u"order by saldo desc,codigo limit 0,50"_s)) << qPrintable(fullest.EstoqueCx.sql);
    EXPECT_EQ(codes(fullest), (QStringList{u"C3"_s, u"C1"_s, u"C2"_s}));
}

} // namespace product_test
