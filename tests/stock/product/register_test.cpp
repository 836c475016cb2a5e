// The product register driven as a user would: opened from the menu or on
// one product, typed into its fields, its calculators clicked.
#include "product_fixture.h"
#include "dropdowncases.h"
#include "painting.h"
#include "screenstate.h"
#include "platform/ui/querygridmodel.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/menu/screens.h"
#include "stock/product/screen/estoquecadastro.h"
#include "stock/stock_api.h"
#include "shell/hub/sqlhelpers.h"
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace product_test {

using namespace Qt::StringLiterals;
using stock::internal::TEstoqueCadastro;

// Each test builds its own TEstoqueCadastro and works through that screen's `s.module`. The base
// fixture's `module` and `form` are made as well, but these tests check the screen's.
class Register : public ProductTest {
protected:
    void SetUp() override
    {
        // The base goes first because it writes its own ListaConfigRede, which is replaced below.
        // Rights and options set here reach the screens, since each test builds its screen
        // afterwards.
        ProductTest::SetUp();
        hub().ListaDireitos = {u"estalterarestoque"_s, u"estincluirestoque"_s, u"estexcluirestoque"_s, u"vercustos"_s};
        hub().ListaConfigRede = {u"converterdolar"_s};
        hub().setSetting(u"GlobalMoeda"_s, u"R$"_s);
        // The hub outlives a test, so the formula settings are emptied to keep one test's formulas
        // from reaching the next.
        hub().setSetting(u"FormulaCalculo"_s, QString());
        hub().setSetting(u"FormulaCalculoPro"_s, QString());
        hub().setSetting(u"FormulaCalculoProRev"_s, QString());
    }
    void TearDown() override
    {
        // Objects handed to deleteLater would otherwise wait for an event loop to run; they are
        // destroyed here, while the base fixture is still complete.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProductTest::TearDown();
    }
    static void products(int count)
    {
        QStringList values;
        // arg pads the number to five digits and fills each %1 with it: 7 gives code 00007,
        // PRODUTO 00007 and a change time 7 minutes after the common start. A higher code is
        // therefore always a more recent product.
        for (int i = 1; i <= count; ++i)
            values << u"('LOJA1','%1','PRODUTO %1','UN','Produto','S',10,0,'2026-01-01 00:00:00' + interval %1 minute)"_s.arg(i, 5, 10, QLatin1Char('0'));
        exec(u"insert into estoque (empresa,codigo,descricao,unidade,tipoproduto,ativo,precovenda,saldo,atualizado) values "_s
             + values.join(u','));
    }
    // Types into a field of a tab and leaves it.
    static void typeField(TEstoqueCadastro& s, const QString& name, const QString& text)
    {
        QLineEdit* e = s.findChild<QLineEdit*>(name);
        ASSERT_TRUE(e) << qPrintable(name);
        // A field on a hidden page cannot take the focus, so its own tab is brought forward first.
        s.Pagina->setCurrentWidget(e->parentWidget());
        e->setFocus();
        // Selecting everything makes the typed text replace the old value instead of being added
        // to it.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        // Covers the case where Return has not moved the focus on: the field is left either way,
        // and leaving it is part of what is being tested.
        e->clearFocus();
    }
    // Types into the grid cell of the current product and presses Enter.
    static void typeCell(TEstoqueCadastro& s, const QString& field, const QString& text)
    {
        QTableView* grid = s.DbgEstoque;
        grid->setFocus();
        // recNo counts from 1 and the model's rows from 0, hence the minus one.
        grid->setCurrentIndex(s.model->index(s.module->Estoque.recNo() - 1, s.model->columnOf(field)));
        // An editor the grid closed earlier may still be waiting for its deletion. It is removed
        // now so that findChild below meets the new editor and not the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell is taken once the grid has closed its editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    static QString captionOf(TEstoqueCadastro& s, const QString& field)
    {
        // Captions are found through the label's buddy, so a label tied to no field is passed
        // over. The name compared is the object name of the edit, which differs between tabs for
        // the same column: PRECOVENDA and ComplementoPRECOVENDA are two edits.
        for (QLabel* l : s.findChildren<QLabel*>())
            if (l->buddy() && l->buddy()->objectName() == field)
                return l->text();
        return u"<none>"_s;
    }
    static const QString kHead;
};

const QString Register::kHead = u"Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  "_s;

TEST_F(Register, TheFirstListShowsAHundredProductsAtMostAndSaysHowManyThereAre)
{
    // Exactly the limit: with 100 products the title gives the plain count, without the hint to
    // use the filter.
    products(100);
    {
        TEstoqueCadastro s(hub());
        s.prepare();
        EXPECT_EQ(s.windowTitle(), kHead + u"100 Registro(s)"_s);
        EXPECT_EQ(s.module->Estoque.recordCount(), 100);
    }
    // The change time is what decides. This product is older than the hundred made above, so as
    // number 101 it is the one left out, although it was inserted last.
    exec(u"insert into estoque (empresa,codigo,descricao,ativo,atualizado) values ('LOJA1','ANTIGO','ANTIGO','S','2020-01-01')"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    // The title counts what is stored, 101, while the dataset holds the 100 that are listed.
    EXPECT_EQ(s.windowTitle(), kHead + u"101 Registro(s) Mostrado últimos 100 - Use Filtro"_s);
    EXPECT_EQ(s.module->Estoque.recordCount(), 100);
    EXPECT_FALSE(s.module->Estoque.locate(u"CODIGO"_s, {u"ANTIGO"_s}));
    // One company: no company column.
    EXPECT_TRUE(s.DbgEstoque->isColumnHidden(s.model->columnOf(u"EMPRESA"_s)));
}

TEST_F(Register, TheDocumentScreenOpensOneProductOnThePriceTabWithTheCostFocused)
{
    products(101);
    stock::registerScreens();
    QString caption, tab, focused;
    int rows = 0;
    // Set up before the screen is opened, because the callback looks at the screen and closes it
    // again. What it sees is copied into the locals above and compared once open has returned and
    // the screen is gone.
    testing_support::whenShown([&] {
        auto* s = shell::Screens::openOf<TEstoqueCadastro>();
        ASSERT_TRUE(s);
        caption = s->windowTitle();
        tab = s->activeTab();
        focused = s->property("focusedControl").toString();
        rows = s->module->Estoque.recordCount();
        s->close();
    });
    // The two arguments are company and code. They pick one product out of 101, so a single row is
    // listed and the title says so instead of giving a count.
    shell::Screens::open({hub(), u"TEstoqueCadastro.EditarProduto"_s, {u"LOJA1"_s, u"00007"_s}});
    EXPECT_EQ(caption, kHead + u"Registro Específico"_s);
    EXPECT_EQ(tab, u"5 - Calcular Preço"_s);
    EXPECT_EQ(focused, u"CalcularPrecoPRECOCUSTO"_s);
    EXPECT_EQ(rows, 1);

    // From the menu, modeless; a second opening reloads the open one.
    shell::Screens::open({hub(), u"TEstoqueCadastro"_s, {u"N"_s}});
    auto* open = shell::Screens::openOf<TEstoqueCadastro>();
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->module->Estoque.recordCount(), 100);
    exec(u"delete from estoque where codigo<>'00001'"_s);
    shell::Screens::open({hub(), u"TEstoqueCadastro"_s, {u"N"_s}});
    // Comparing the pointers shows that no second window was made.
    EXPECT_EQ(shell::Screens::openOf<TEstoqueCadastro>(), open);
    open->close();
}

TEST_F(Register, RightsDecideWhichFieldsTakeATypedValue)
{
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s, u"minimo=1,precocusto=5"_s);
    // Without estalterarestoque a stored product may not be changed, but estincluirestoque still
    // allows a new one. The list is replaced before the screen is built.
    hub().ListaDireitos = {u"estincluirestoque"_s, u"vercustos"_s};
    {
        TEstoqueCadastro s(hub());
        s.prepare();
        s.show();
        typeField(s, u"PESO"_s, u"3"_s);
        EXPECT_EQ(lastMessage(), u"ANA, você não pode Alterar este campo !!!"_s);
        // Cleared between the two fields: both refusals read the same, so an old message would
        // pass for the second one.
        ui::MessageBoxScript::clear();
        typeField(s, u"PRECOVENDA"_s, u"12"_s);
        EXPECT_EQ(lastMessage(), u"ANA, você não pode Alterar este campo !!!"_s);
        s.buttons.value(u"Cancelar"_s)->click();
        // A new product takes every field.
        ui::MessageBoxScript::clear();
        s.buttons.value(u"Incluir"_s)->click();
        typeField(s, u"PESO"_s, u"3"_s);
        EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
        EXPECT_EQ(s.module->Estoque.textOf(u"PESO"_s), u"3"_s);
        s.buttons.value(u"Cancelar"_s)->click();
        s.close();
    }
    // These rights open just the price and the minimum of a stored product. The block above has
    // ended, so the earlier screen is gone before the rights change.
    hub().ListaDireitos = {u"estalterarpreco"_s, u"estalterarminimo"_s, u"vercustos"_s};
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    ui::MessageBoxScript::clear();
    answer(u"NAO"_s);  // the margin stays
    typeField(s, u"ComplementoPRECOVENDA"_s, u"12.5"_s);  // the full stop is the decimal comma
    typeCell(s, u"MINIMO"_s, u"4"_s);
    // The whole list is compared and not just the last message, so a refusal for either field
    // would show up here. The margin question comes from the price; the minimum typed in the grid
    // adds none.
    EXPECT_EQ(messages(), QStringList{u"ANA, Deseja que recalcule o Valor da Margem de Lucro ? "_s});
    EXPECT_NEAR(s.module->Estoque.fieldByName(u"PRECOVENDA"_s).asFloat(), 12.5, 1e-9);
    EXPECT_NEAR(s.module->Estoque.fieldByName(u"MINIMO"_s).asFloat(), 4, 1e-9);
    typeField(s, u"PESO"_s, u"3"_s);
    EXPECT_EQ(lastMessage(), u"ANA, você não pode Alterar este campo !!!"_s);
    s.buttons.value(u"Cancelar"_s)->click();
    s.close();
}

TEST_F(Register, KeysMoveBetweenTabsAndNeverDeleteARow)
{
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    // The digit is not the number in the tab's title: Alt+2 opens "2 - Fiscal", but Alt+3 opens "5
    // - Calcular Preço" and puts the focus on the cost.
    QTest::keyClick(s.DbgEstoque, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(s.activeTab(), u"2 - Fiscal"_s);
    QTest::keyClick(s.DbgEstoque, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(s.activeTab(), u"5 - Calcular Preço"_s);
    EXPECT_EQ(s.property("focusedControl").toString(), u"CalcularPrecoPRECOCUSTO"_s);
    // Qt users may expect Ctrl+Delete to remove a grid row; the count shows that the product is
    // still stored.
    QTest::keyClick(s.DbgEstoque, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(value(u"select count(*) from estoque"_s), u"1"_s);
    // Return walks the grid from column to column, and the last but one is its final stop. From
    // columns - 3 it goes to columns - 2, and the next Return leaves the grid for the first field
    // of the first tab.
    const int columns = s.model->columnCount();
    s.DbgEstoque->setCurrentIndex(s.model->index(0, columns - 3));
    QTest::keyClick(s.DbgEstoque, Qt::Key_Return);
    EXPECT_EQ(s.DbgEstoque->currentIndex().column(), columns - 2);
    QTest::keyClick(s.DbgEstoque, Qt::Key_Return);
    EXPECT_EQ(s.activeTab(), u"&0 - Cinelar"_s);
    EXPECT_EQ(s.property("focusedControl").toString(), u"CATEGORIA"_s);
    // Tab on the balance goes to the product's type.
    s.DbgEstoque->setCurrentIndex(s.model->index(0, s.model->columnOf(u"SALDO"_s)));
    QTest::keyClick(s.DbgEstoque, Qt::Key_Tab);
    EXPECT_EQ(s.property("focusedControl").toString(), u"ComplementoTIPOPRODUTO"_s);
    // A key writes the keyboard's locks over what the panels held (the
    // test machine has no lock lights: small letters, no NUM).
    s.Status[1]->setText(u"X"_s);
    s.Status[2]->setText(u"X"_s);
    QTest::keyClick(s.DbgEstoque, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(s.Status[1]->text(), u"minúsculas"_s);
    EXPECT_EQ(s.Status[2]->text(), QString());
    testing_support::keepPicture(&s, u"estoquecadastro.png"_s);
}

TEST_F(Register, TheFilterPanelNarrowsTheListAndSaysSo)
{
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s, u"precovenda=5"_s);
    product(u"LOJA1"_s, u"00002"_s, u"PORCA"_s, u"ativo='N',precovenda=20"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    // The two buttons take turns: FiltroOff is shown while no filter is on and FiltroOn while one
    // is. Either opens the panel, so the test has to click the one showing at that moment.
    QPushButton* on = s.buttons.value(u"FiltroOn"_s);
    QPushButton* off = s.buttons.value(u"FiltroOff"_s);
    off->click();
    ASSERT_TRUE(s.PnFiltro->isVisible());
    // Esc inside the panel closes the panel alone; the screen behind it stays open.
    QTest::keyClick(s.filterEdits.value(u"CodigoFiltro"_s), Qt::Key_Escape);
    EXPECT_FALSE(s.PnFiltro->isVisible());
    EXPECT_TRUE(s.isVisible());

    off->click();
    testing_support::keepPicture(&s, u"estoquefiltro.png"_s);
    // Applied with nothing typed, the panel still filters on active products, so PORCA with
    // ativo='N' drops out and one item is left.
    s.findChild<QPushButton*>(u"FiltroSiga"_s)->click();
    EXPECT_EQ(s.WhereEstoque(), u" where Ativo='S'"_s);
    EXPECT_EQ(s.module->Estoque.recordCount(), 1);
    EXPECT_FALSE(on->isHidden());
    EXPECT_TRUE(off->isHidden());
    EXPECT_EQ(s.windowTitle(), kHead + u"1 Itens"_s);

    // A wrong amount filters nothing.
    on->click();
    s.FiltroAtivo->setCurrentText(u"Ambos"_s);
    // The thousands point together with a decimal comma is not taken as an amount. The filter
    // stays as it was, Ativo='S', although Ambos has already been chosen in the panel.
    s.filterEdits.value(u"VendaMenor"_s)->setText(u"1.234,5"_s);
    s.findChild<QPushButton*>(u"FiltroSiga"_s)->click();
    EXPECT_TRUE(lastMessage().startsWith(u"ANA O Menor Valor do Preço de Venda está Incorreto"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(s.WhereEstoque(), u" where Ativo='S'"_s);
    s.filterEdits.value(u"VendaMenor"_s)->setText(u"10"_s);
    s.findChild<QPushButton*>(u"FiltroSiga"_s)->click();
    // Ambos adds no condition on Ativo, which leaves the price alone. Of the prices 5 and 20 just
    // the second reaches 10, and that product is the inactive one the first filter hid.
    EXPECT_EQ(s.WhereEstoque(), u" where PrecoVenda>='10'"_s);
    EXPECT_EQ(s.module->Estoque.textOf(u"CODIGO"_s), u"00002"_s);
    // A title click keeps the filter.
    s.DbgEstoque->horizontalHeader()->sectionClicked(s.model->columnOf(u"DESCRICAO"_s));
    EXPECT_EQ(s.module->Estoque.recordCount(), 1);
    EXPECT_TRUE(s.module->Estoque.sql.contains(u"PrecoVenda>='10' order by DESCRICAO"_s)) << qPrintable(s.module->Estoque.sql);

    // Both, nothing else: every product, the filter off.
    on->click();
    // LimpaCampos has to empty the price typed above; left in place, it would keep the filter on
    // and the list at one product.
    s.findChild<QPushButton*>(u"LimpaCampos"_s)->click();
    s.FiltroAtivo->setCurrentText(u"Ambos"_s);
    s.findChild<QPushButton*>(u"FiltroSiga"_s)->click();
    EXPECT_EQ(s.module->Estoque.recordCount(), 2);
    EXPECT_FALSE(off->isHidden());
    EXPECT_TRUE(on->isHidden());
}

// A filter matching many products: the grid reads the rows it shows, and
// choosing the last row moves to the last product, its row read when shown.
TEST_F(Register, AFilterAmongManyProductsReadsTheRowsTheGridShows)
{
    // The grid reads the rows it paints.
    testing_support::WindowsPainted painted;
    // More than the hundred of the unfiltered list and far more than the window can show, so that
    // rows counted and rows read come out clearly apart.
    products(300);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    s.buttons.value(u"FiltroOff"_s)->click();
    s.FiltroAtivo->setCurrentText(u"Ambos"_s);
    s.filterEdits.value(u"DescricaoFiltro"_s)->setText(u"PRODUTO"_s);
    s.findChild<QPushButton*>(u"FiltroSiga"_s)->click();
    // The model knows its 300 rows before having read them. After a repaint it has read some, but
    // fewer than 100: those the grid painted, not the whole result.
    ASSERT_EQ(s.model->rowCount(), 300);
    EXPECT_EQ(s.windowTitle(), kHead + u"300 Itens"_s);
    s.DbgEstoque->viewport()->repaint();
    EXPECT_GT(s.model->rowsRead(), 0);
    EXPECT_LT(s.model->rowsRead(), 100);
    // Rows count from 0, so 299 is the last product, 00300. Moving there places the dataset on it,
    // and asking the model for its text reads that row.
    s.DbgEstoque->setCurrentIndex(s.model->index(299, s.model->columnOf(u"CODIGO"_s)));
    EXPECT_EQ(s.module->Estoque.textOf(u"CODIGO"_s), u"00300"_s);
    EXPECT_EQ(s.model->text(299, s.model->columnOf(u"CODIGO"_s)), u"00300"_s);
    EXPECT_EQ(s.model->text(299, s.model->columnOf(u"PRECOVENDA"_s)), u"10,00"_s);
}

TEST_F(Register, ColoursAndCaptionsFollowTheSettings)
{
    // One product for each colour rule: a balance of -2 is negative and gets white on red, while 2
    // is merely below the minimum of 5 and gets red on white. Negative takes precedence, as -2 is
    // below the minimum as well.
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s, u"saldo=-2,minimo=5"_s);
    product(u"LOJA1"_s, u"00002"_s, u"PORCA"_s, u"saldo=2,minimo=5"_s);
    hub().setSetting(u"PercentualMenorPreco"_s, u"10"_s);
    // Takes away converterdolar, which SetUp had put in. The captions of the sale and resale
    // prices then read US$, while purchase and cost stay in R$.
    hub().ListaConfigRede.clear();
    TEstoqueCadastro s(hub());
    s.prepare();
    const int balance = s.model->columnOf(u"SALDO"_s);
    const QModelIndex negative = s.model->index(0, balance), low = s.model->index(1, balance);
    EXPECT_EQ(s.model->data(negative, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(s.model->data(negative, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(s.model->data(low, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(s.model->data(low, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Searched by the "field" property because object names carry a tab's prefix. With
    // PercentualMenorPreco at 10 the minimum price cannot be typed: it is read-only and the Tab
    // key passes it by.
    for (QLineEdit* e : s.findChildren<QLineEdit*>())
        if (e->property("field").toString() == u"PRECOMINIMO"_s) {
            EXPECT_TRUE(e->isReadOnly());
            EXPECT_EQ(e->focusPolicy(), Qt::NoFocus);
        }
    EXPECT_EQ(captionOf(s, u"PRECOVENDA"_s), u"US$ Venda"_s);
    EXPECT_EQ(captionOf(s, u"PRECOPROMOCAO"_s), u"US$ Promoção"_s);
    EXPECT_EQ(captionOf(s, u"PRECOREVENDA"_s), u"US$ Revenda"_s);
    EXPECT_EQ(captionOf(s, u"PRECOPROMOCAOREVENDA"_s), u"US$ Promo Revenda"_s);
    EXPECT_EQ(captionOf(s, u"PRECOCOMPRA"_s), u"R$ Compra"_s);
    EXPECT_EQ(captionOf(s, u"PRECOCUSTO"_s), u"R$ Custo"_s);
}

// Prices read as money in the fields and in the list, with the configured
// decimals and right-aligned, and the list is titled by the captions; a
// price only shown with its decimals is no change to store.
TEST_F(Register, PricesReadAsMoneyAndTheListIsTitledByTheCaptions)
{
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s, u"precovenda=7.5,precocusto=3"_s);
    struct Case {
        const char* decimals;
        const char* price;
        const char* cost;
    };
    // The stored values are the same in both rounds and just the setting changes: 7.5 reads 7,50
    // with two decimals and 7,500 with three. Each round builds a new screen after writing the
    // setting.
    for (const Case& c : {Case{"2", "7,50", "3,00"}, Case{"3", "7,500", "3,000"}}) {
        SCOPED_TRACE(c.decimals);
        hub().setSetting(u"Decimais"_s, QString::fromLatin1(c.decimals));
        TEstoqueCadastro s(hub());
        s.prepare();
        ASSERT_FALSE(s.module->Estoque.isEmpty());
        QLineEdit* price = s.findChild<QLineEdit*>(u"PRECOVENDA"_s);
        ASSERT_TRUE(price);
        EXPECT_EQ(price->text(), QString::fromLatin1(c.price));
        EXPECT_EQ(price->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        const int venda = s.model->columnOf(u"PRECOVENDA"_s), custo = s.model->columnOf(u"PRECOCUSTO"_s);
        EXPECT_EQ(s.model->text(0, venda), QString::fromLatin1(c.price));
        EXPECT_EQ(s.model->text(0, custo), QString::fromLatin1(c.cost));
        EXPECT_EQ(s.model->data(s.model->index(0, venda), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        const auto title = [&s](const char* field) {
            return s.model->headerData(s.model->columnOf(QLatin1String(field)), Qt::Horizontal, Qt::DisplayRole).toString();
        };
        EXPECT_EQ(title("EMPRESABAIXA"), u"Empresa Estoque"_s);
        // The label carries the mark of its Alt key, which a column title does not show, so it is
        // taken out before comparing.
        EXPECT_EQ(title("PRECOVENDA"), captionOf(s, u"PRECOVENDA"_s).remove(u'&'));
        EXPECT_EQ(title("CODIGOFORNECEDOR"), u"Código Fornecedor"_s);
        // Whole titles, not cut.
        QHeaderView* titles = s.DbgEstoque->horizontalHeader();
        // Measured in bold, which is wider, plus 8 pixels of margin, so that a title that passes
        // here also fits in a lighter face.
        QFont bold = titles->font();
        bold.setBold(true);
        for (const char* field : {"EMPRESABAIXA", "CODIGOFORNECEDOR", "PRECOPROMOCAOREVENDA"})
            EXPECT_GT(titles->sectionSize(s.model->columnOf(QLatin1String(field))),
                      QFontMetrics(bold).horizontalAdvance(title(field)) + 8)
                << field;
        if (qstrcmp(c.decimals, "2") == 0) {
            s.show();
            testing_support::keepPicture(&s, u"produtos-precos.png"_s);
        }

        price->setFocus();
        // Leaving the field without typing compares "7,50" with the stored 7.5. That must count as
        // unchanged: the dataset stays in Browse and nothing is asked.
        emit price->editingFinished();
        EXPECT_EQ(s.module->Estoque.state(), db::DatasetState::Browse);
        EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    }
    hub().setSetting(u"Decimais"_s, u"2"_s);
}

TEST_F(Register, ThePhotoTabWaitsForTheProductToBeSaved)
{
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    s.buttons.value(u"Incluir"_s)->click();
    // Choosing the page is refused while the new product is unsaved, and the screen goes to the
    // complementary data instead of staying where it was.
    s.Pagina->setCurrentWidget(s.findChild<QWidget*>(u"PgAdicional"_s));
    EXPECT_EQ(lastMessage(), u"ANA, Necessário Incluir ou Gravar o Registro antes Acessar essa Aba !!!"_s);
    EXPECT_EQ(s.activeTab(), u"1 - Dados Complementares"_s);
    s.buttons.value(u"Cancelar"_s)->click();
    s.close();
}

TEST_F(Register, TheCalculatorsAndFormulasWriteTheProductsPrices)
{
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s,
            u"precocusto=100,custofrete=10,ipi=5,creditoicms=12,margemlucro=20,margemlucrorevenda=10"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    s.buttons.value(u"CalcularPreco1"_s)->click();
    // Both prices rest on the same base of 102.40: with the margin of 20 it gives 102.40 x 1.20 =
    // 122.88, and with the resale margin of 10 it gives 102.40 x 1.10 = 112.64. Multiplying by 1e0
    // turns the column into a double, so concat writes 15 and not 15.00 whatever its scale.
    EXPECT_EQ(value(u"select concat(precovenda*1e0,'|',precorevenda*1e0) from estoque"_s), u"122.88|112.64"_s);

    // A charge of 100 % is refused by name.
    exec(u"update estoque set custooperacional=100"_s);
    // The cost was changed by SQL behind the screen's back, so the list is read again before the
    // calculator uses it. The same holds for the later update of the cost.
    s.reloadList();
    ui::MessageBoxScript::clear();
    s.buttons.value(u"CalcularPreco1"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, O Campo (% Operacional) deve ser Menor que 100 !!!"_s);
    EXPECT_EQ(value(u"select concat(precovenda*1e0,'|',precorevenda*1e0) from estoque"_s), u"122.88|112.64"_s);

    // The shop's formulas, applied; results of nothing change nothing.
    exec(u"update estoque set precocusto=10,custooperacional=0"_s);
    s.reloadList();
    // Small letters and spaces are accepted. The result is zero, and a zero is not written: the
    // prices of the calculator stay.
    s.MemoFormula[0]->setPlainText(u"v = c*0"_s);
    s.GravarFormulaClick();
    s.buttons.value(u"FormulaPersonalizada"_s)->click();
    EXPECT_EQ(value(u"select concat(precovenda*1e0,'|',precorevenda*1e0) from estoque"_s), u"122.88|112.64"_s);
    // One memo may hold several formulas, parted by a semicolon. With a cost of 10, V gives 15, R
    // gives 12 and X in the second memo gives 1000000.
    s.MemoFormula[0]->setPlainText(u"V=C*1.5;R=C*1.2"_s);
    s.MemoFormula[1]->setPlainText(u"X=C*100000"_s);
    s.findChild<QPushButton*>(u"TestarFormula0"_s)->click();
    // The results have fixed places: 0 for V, 1 for R and 2 for X.
    EXPECT_EQ(s.Resultado[0]->text(), u"15,00"_s);
    EXPECT_EQ(s.Resultado[1]->text(), u"12,00"_s);
    s.buttons.value(u"FormulaPersonalizada"_s)->click();
    EXPECT_EQ(value(u"select concat(precovenda*1e0,'|',precorevenda*1e0,'|',precopromocao*1e0) from estoque"_s),
              u"15|12|1000000"_s);
    EXPECT_EQ(s.Resultado[2]->text(), u"1.000.000,00"_s);
    // What is shown is what is written: rounded to the money decimals.
    s.MemoFormula[0]->setPlainText(u"V=C/0,7"_s);
    s.MemoFormula[1]->setPlainText(u"X=C*100000/0,7"_s);
    s.GravarFormulaClick();
    s.buttons.value(u"FormulaPersonalizada"_s)->click();
    EXPECT_EQ(s.Resultado[0]->text(), u"14,29"_s);
    EXPECT_EQ(value(u"select concat(precovenda*1e0,'|',precopromocao*1e0) from estoque"_s), u"14.29|1428571.43"_s);

    // Prices the server refuses are told, naming the table, and none is written.
    exec(u"create trigger formularecusada before update on estoque for each row "
         "begin if new.precovenda<>old.precovenda then signal sqlstate '45000' set message_text='recusado'; end if; end"_s);
    // The destructor also runs when an assertion ends the test early. SetUp empties tables but
    // drops no trigger, so one left behind would refuse price changes in later tests.
    struct DropTrigger {
        ~DropTrigger() { exec(u"drop trigger if exists formularecusada"_s); }
    } dropTrigger;
    s.MemoFormula[0]->setPlainText(u"V=C*3"_s);
    s.MemoFormula[1]->setPlainText(u"X=C*2"_s);
    s.GravarFormulaClick();
    ui::MessageBoxScript::clear();
    s.buttons.value(u"FormulaPersonalizada"_s)->click();
    EXPECT_EQ(lastMessage(),
              u"ANA, não foi possível gravar a tabela (estoque) do servidor: os preços da Fórmula Personalizada não foram gravados !!!"_s);
    // The formulas would have given 30 and 20. Neither is there, so the refusal of the one price
    // held back the other too.
    EXPECT_EQ(value(u"select concat(precovenda*1e0,'|',precopromocao*1e0) from estoque"_s), u"14.29|1428571.43"_s);
}

// Lists the products of a sale price of 10 or more, as the filter panel does.
static void filterBySalePrice(TEstoqueCadastro& s)
{
    // Clicks the button that is shown while no filter is on, so the helper expects a screen not
    // yet filtered. Its final assertion leaves just the helper, not the calling test.
    s.buttons.value(u"FiltroOff"_s)->click();
    s.FiltroAtivo->setCurrentText(u"Ambos"_s);
    s.filterEdits.value(u"VendaMenor"_s)->setText(u"10"_s);
    s.findChild<QPushButton*>(u"FiltroSiga"_s)->click();
    ASSERT_EQ(s.WhereEstoque(), u" where PrecoVenda>='10'"_s);
}

// The calculator saves a pending change first and reads the list again: a
// product the filter now leaves out stops it, and the first product listed
// never takes its prices.
TEST_F(Register, ACalculatorStopsWhenTheSavedProductLeftTheList)
{
    // Both products keep the default price of 10, so both pass the filter, and CERVEJA comes first
    // in the list. It is the one that would take the prices if the calculator went on from
    // wherever the list stood.
    product(u"LOJA1"_s, u"00001"_s, u"CERVEJA"_s);
    product(u"LOJA1"_s, u"00002"_s, u"SUCO"_s,
            u"precocusto=100,custofrete=10,ipi=5,creditoicms=12,margemlucro=20,margemlucrorevenda=10"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    filterBySalePrice(s);
    ASSERT_TRUE(s.module->Estoque.locate(u"CODIGO"_s, {u"00002"_s}));
    ASSERT_TRUE(runs([&] { s.module->Alterar(true); }));
    // The new price of 5 falls below the filter's 10, so saving it is what removes SUCO from the
    // list.
    ASSERT_TRUE(runs([&] { s.module->setFieldText(u"PRECOVENDA"_s, u"5"_s); }));
    ui::MessageBoxScript::clear();
    s.buttons.value(u"CalcularPreco1"_s)->click();
    EXPECT_TRUE(lastMessage().startsWith(u"ANA, o Produto foi gravado, mas não está mais na lista"_s)) << qPrintable(lastMessage());
    // The typed 5 was stored and no price was calculated: SUCO's costs would have given 122.88. A
    // resale price that was not set is read as 0 through coalesce.
    EXPECT_EQ(rows(u"select concat(codigo,'|',precovenda*1e0,'|',coalesce(precorevenda,0)*1e0) from estoque order by codigo"_s),
              (QStringList{u"00001|10|0"_s, u"00002|5|0"_s}));
    EXPECT_EQ(s.module->Estoque.state(), db::DatasetState::Browse);
    s.close();
}

// A list read again while a product is edited asks first: saved, its new
// code reaches its sales; dropped, nothing of the edit is left for the next
// product's save to carry (A's sales became B's).
TEST_F(Register, ATitleClickAsksForThePendingEditAndLeavesNothingOfItBehind)
{
    for (const char* reply : {"NAO", "SIM"}) {
        SCOPED_TRACE(reply);
        // The two rounds share one database, so the first round's products and sale are removed
        // before the second stores its own.
        exec(u"delete from estoque"_s);
        exec(u"delete from vendadet"_s);
        product(u"LOJA1"_s, u"00007"_s, u"PARAFUSO"_s);
        product(u"LOJA1"_s, u"00020"_s, u"PORCA"_s);
        exec(u"insert into vendadet (empresa,codigo,numero) values ('LOJA1','00007','VN-1')"_s);
        const bool saved = QLatin1String(reply) == u"SIM"_s;
        TEstoqueCadastro s(hub());
        s.prepare();
        s.show();
        ASSERT_TRUE(s.module->Estoque.locate(u"CODIGO"_s, {u"00007"_s}));
        ASSERT_TRUE(runs([&] { s.module->Alterar(true); }));
        // Changing the code is the telling case, because the sale stored above refers to the
        // product by its code and has to follow it.
        ASSERT_TRUE(runs([&] { s.module->setFieldText(u"CODIGO"_s, u"00070"_s); }));
        ui::MessageBoxScript::clear();
        answer(QLatin1String(reply));
        s.DbgEstoque->horizontalHeader()->sectionClicked(s.model->columnOf(u"DESCRICAO"_s));
        EXPECT_EQ(messages().value(0), u"ANA, Deseja Gravar as Alterações ?"_s);
        EXPECT_TRUE(s.module->Estoque.sql.endsWith(u"order by DESCRICAO"_s)) << qPrintable(s.module->Estoque.sql);
        // The expected code for the product and its sale alike: 00070 when the change was saved,
        // 00007 when it was dropped. The list is sorted again in both cases.
        const QString a = saved ? u"00070"_s : u"00007"_s;
        EXPECT_EQ(value(u"select codigo from estoque where descricao='PARAFUSO'"_s), a);
        EXPECT_EQ(value(u"select codigo from vendadet"_s), a);

        ASSERT_TRUE(s.module->Estoque.locate(u"CODIGO"_s, {u"00020"_s}));
        ASSERT_TRUE(runs([&] { s.module->Alterar(true); }));
        // An edit of another product that leaves its code alone. Were the old code of the first
        // edit still remembered, this save would move the sale away from PARAFUSO; the check after
        // it expects the sale where it was.
        ASSERT_TRUE(runs([&] { s.module->setFieldText(u"DESCRICAO"_s, u"PORCA 3MM"_s); }));
        EXPECT_TRUE(runs([&] { s.module->Gravar(); })) << qPrintable(messages().join(u'\n'));
        EXPECT_EQ(value(u"select codigo from vendadet"_s), a);
        EXPECT_EQ(rows(u"select concat(codigo,'|',descricao) from estoque order by descricao"_s),
                  (QStringList{a + u"|PARAFUSO"_s, u"00020|PORCA 3MM"_s}));
        s.close();
    }
}

// The shop's formula reads the product as stored: a typed cost is saved
// first, or dropped, never left behind a price worked out from it.
TEST_F(Register, TheShopsFormulaSavesOrDropsAPendingCostFirst)
{
    const struct {
        const char* reply;
        const char* stored;
    } cases[] = {{"SIM", "20|30"}, {"NAO", "10|15"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        exec(u"delete from estoque"_s);
        product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s, u"precocusto=10"_s);
        TEstoqueCadastro s(hub());
        s.prepare();
        s.show();
        s.MemoFormula[0]->setPlainText(u"V=C*1.5"_s);
        s.GravarFormulaClick();
        ASSERT_TRUE(runs([&] { s.module->Alterar(true); }));
        ASSERT_TRUE(runs([&] { s.module->setFieldText(u"PRECOCUSTO"_s, u"20"_s); }));
        ui::MessageBoxScript::clear();
        answer(QLatin1String(c.reply));
        s.buttons.value(u"FormulaPersonalizada"_s)->click();
        EXPECT_EQ(messages().value(0), u"ANA, Deseja Gravar as Alterações ?"_s);
        EXPECT_EQ(value(u"select concat(precocusto*1e0,'|',precovenda*1e0) from estoque"_s), QLatin1String(c.stored));
        s.close();
    }
}

TEST_F(Register, ClassificationFieldsOpenTheirListsAndTheSubgroupListFollowsTheGroup)
{
    for (const char* table : {"grupo", "subgrupo", "grusub"}) {
        ensure(QString::fromLatin1(table));
        exec(u"delete from "_s + QString::fromLatin1(table));
    }
    exec(u"insert into subgrupo (descricao) values ('S1'),('S2'),('S3')"_s);
    // Just one pair is stored, G1 with S2, so a product of group G1 is offered one of the three
    // subgroups.
    exec(u"insert into grusub (grupo,subgrupo) values ('G1','S2')"_s);
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s, u"grupo='G1'"_s);
    product(u"LOJA1"_s, u"00002"_s, u"PORCA"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    QApplication::setActiveWindow(&s);
    // Focus events reach a window that is active, and the list opens on such an event, so the test
    // waits for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QLineEdit* subgroup = s.edits.value(u"SUBGRUPO"_s);
    // Moves to the product, brings the field's page forward and enters the field as the Tab key
    // would, then collects the first column of the list that opened. An empty result means no list
    // is showing.
    const auto listOn = [&](int row) {
        s.DbgEstoque->setCurrentIndex(s.model->index(row, 0));
        s.Pagina->setCurrentWidget(subgroup->parentWidget());
        subgroup->setFocus(Qt::TabFocusReason);
        QStringList shown;
        if (shell::F3ComboSql && shell::F3ComboSql->isVisible())
            for (int r = 0; r < shell::F3ComboSql->DsQuery->rowCount(); ++r)
                shown << shell::F3ComboSql->DsQuery->text(r, 0);
        return shown;
    };
    ASSERT_EQ(s.module->Estoque.textOf(u"CODIGO"_s), u"00001"_s);
    ASSERT_EQ(listOn(0), QStringList{u"S2"_s});
    // The choice is the product's, after the edit's question.
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::runGuarded([] { shell::F3ComboSql->DbgF3DblClick(); });
    EXPECT_EQ(s.module->Estoque.textOf(u"SUBGRUPO"_s), u"S2"_s);
    s.buttons.value(u"Gravar"_s)->click();
    EXPECT_EQ(value(u"select subgrupo from estoque where codigo='00001'"_s), u"S2"_s);
    // Giving the focus to a field that already has it raises no event, so without this the list
    // would not open for the second product.
    subgroup->clearFocus();
    // A product without a group lists every subgroup.
    EXPECT_EQ(listOn(1), (QStringList{u"S1"_s, u"S2"_s, u"S3"_s}));
    if (shell::F3ComboSql)
        shell::F3ComboSql->close();
}

TEST_F(Register, F3OnTheCompanyColumnChoosesAGroupCompanyWithoutTheEditsQuestion)
{
    {
        // The read is there to have the company table made in the temporary database. The braces
        // close the query before the rows are replaced.
        db::Query q;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().Tmp, u"select * from empresav limit 0"_s, false));
    }
    exec(u"delete from `%1`.empresav"_s.arg(tmp()));
    exec(u"insert into `%1`.empresav (descricao) values ('LOJA2')"_s.arg(tmp()));
    // With several companies in use the grid shows the company column, which this test needs to
    // stand on.
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    const int company = s.model->columnOf(u"EMPRESA"_s);
    ASSERT_GE(company, 0);
    s.DbgEstoque->setCurrentIndex(s.model->index(0, company));
    int chosen = 0;
    // The key press below does not return until the choice has been made, so the choice has to
    // come from a timer that runs in the meantime. It waits for the list to be visible, stops
    // itself first and then picks, so it picks once.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &chosen] {
        if (!shell::F3AjudaSql || !shell::F3AjudaSql->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        ++chosen;
        ui::runGuarded([] { shell::F3AjudaSql->DbgF3DblClick(); });
    });
    poll->start();
    // Counted before the key press: an equal count afterwards shows that no question was asked.
    const int asked = int(messages().size());
    QTest::keyClick(s.DbgEstoque, Qt::Key_F3);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(int(messages().size()), asked);
    EXPECT_EQ(s.module->Estoque.textOf(u"EMPRESA"_s), u"LOJA2"_s);
    // The question is back for the next edit.
    EXPECT_TRUE(bool(s.module->Estoque.events.beforeEdit));
}

TEST_F(Register, AWrongFilterDateKeepsTheFocusWithTheMessage)
{
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.FiltroOffClick();
    QLineEdit* start = s.filterEdits.value(u"AtualizadoInicio"_s);
    start->setFocus();
    // The digits stand for day 32, which no month has. The check runs when the field is left, so
    // the focus is moved to the end date to set it off.
    QTest::keyClicks(start, u"32012025"_s);
    s.filterEdits.value(u"AtualizadoFim"_s)->setFocus();
    EXPECT_EQ(lastMessage(), u"ANA a Data está Incorreta, por favor Verifique."_s);
}

TEST_F(Register, EscClosesTheSerialPanelBeforeTheScreen)
{
    ensure(u"serie"_s);
    exec(u"delete from serie"_s);
    // The first two serials belong to the product shown; the third has the same code but another
    // company, so the panel has to list two.
    exec(u"insert into serie (empresa,codigo,codigobarra,numero) values ('LOJA1','00001','789','S-1'),"
         "('LOJA1','00001','790','S-2'),('LOJA2','00001','791','S-3')"_s);
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    s.buttons.value(u"BtSerie"_s)->click();
    ASSERT_TRUE(s.PnSerie->isVisible());
    EXPECT_EQ(s.DbgSerie->model()->rowCount(), 2);
    QTest::keyClick(s.DbgSerie, Qt::Key_Escape);
    EXPECT_FALSE(s.PnSerie->isVisible());
    EXPECT_TRUE(s.isVisible());
    // Closing the panel hands the keyboard back to the grid, on its second column. That is why the
    // next Esc, sent to the grid, closes the screen.
    EXPECT_EQ(s.DbgEstoque->currentIndex().column(), 1);
    QTest::keyClick(s.DbgEstoque, Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
}

TEST_F(Register, TheVideoShopsFilterTabFillsTheGeneralFieldsItShares)
{
    ensure(u"extra1"_s);
    exec(u"delete from extra1"_s);
    exec(u"insert into extra1 (descricao) values ('KUBRICK'),('LEONE')"_s);
    product(u"LOJA1"_s, u"00001"_s, u"ODISSEIA"_s, u"estoqueextra1='KUBRICK',titulooriginal='SPACE ODYSSEY'"_s);
    product(u"LOJA1"_s, u"00002"_s, u"ERA UMA VEZ"_s, u"estoqueextra1='LEONE'"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    s.FiltroOffClick();
    // The second page of the filter panel, with the fields worded for a video shop.
    s.FiltroPaginas->setCurrentIndex(1);
    QComboBox* director = s.cinelarCombos.value(u"DiretorCinelar"_s);
    // As many entries as rows in the table: the list adds no blank one, and having nothing chosen
    // is index -1.
    ASSERT_EQ(director->count(), 2);
    director->setCurrentText(u"KUBRICK"_s);
    s.filterEdits.value(u"TituloOriginalCinelar"_s)->setText(u"SPACE"_s);
    // Applying copies the page's choices into the general fields, so the director turns up in
    // Extra1Filtro. The original title is matched from its beginning, so SPACE finds SPACE
    // ODYSSEY.
    s.FiltroSigaClick();
    EXPECT_EQ(s.filterEdits.value(u"Extra1Filtro"_s)->text(), u"KUBRICK"_s);
    EXPECT_TRUE(s.WhereEstoque().contains(u"TituloOriginal like 'SPACE%'"_s)) << qPrintable(s.WhereEstoque());
    EXPECT_EQ(s.module->Estoque.recordCount(), 1);
    EXPECT_EQ(s.module->Estoque.textOf(u"CODIGO"_s), u"00001"_s);
    s.FiltroOffClick();
    s.findChild<QPushButton*>(u"LimpaCampos"_s)->click();
    EXPECT_EQ(director->currentIndex(), -1);
    EXPECT_TRUE(s.filterEdits.value(u"TituloOriginalCinelar"_s)->text().isEmpty());
    testing_support::keepPicture(&s, u"estoquefiltrocinelar.png"_s);
}

TEST_F(Register, AClassificationListStoresTheChoiceAndDeleteEmptiesIt)
{
    ensure(u"extra1"_s);
    exec(u"delete from extra1"_s);
    exec(u"insert into extra1 (descricao) values ('KUBRICK'),('LEONE')"_s);
    product(u"LOJA1"_s, u"00001"_s, u"ODISSEIA"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    QLineEdit* director = s.findChild<QLineEdit*>(u"ESTOQUEEXTRA1"_s);
    ASSERT_TRUE(director);
    // The list belonging to an edit is looked up by the edit itself.
    QComboBox* list = s.fieldLists.value(director);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    ui::MessageBoxScript::queue(u"SIM"_s);
    // Entry 1 is LEONE, since the entries count from 0. Choosing it writes to the product at once,
    // but the table gets it with Gravar.
    list->setCurrentIndex(1);
    EXPECT_EQ(s.module->Estoque.textOf(u"ESTOQUEEXTRA1"_s), u"LEONE"_s);
    s.buttons.value(u"Gravar"_s)->click();
    EXPECT_EQ(value(u"select estoqueextra1 from estoque"_s), u"LEONE"_s);
    // Gravar ended the edit, so emptying the field starts a new one and needs its own answer.
    ui::MessageBoxScript::queue(u"SIM"_s);
    QTest::keyClick(director, Qt::Key_Delete);
    EXPECT_EQ(s.module->Estoque.textOf(u"ESTOQUEEXTRA1"_s), QString());
}

TEST_F(Register, AScreenClosedWithATypedFieldFocusedStoresNothingAfterItsList)
{
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s);
    {
        // The screen is destroyed at the closing brace with A1 typed but the field not left.
        // Losing the focus during that destruction must not write to a list that is already gone.
        TEstoqueCadastro s(hub());
        s.prepare();
        s.show();
        QApplication::setActiveWindow(&s);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
        QLineEdit* place = s.edits.value(u"LOCALIZACAO"_s);
        s.Pagina->setCurrentWidget(place->parentWidget());
        place->setFocus();
        QTest::keyClicks(place, u"A1"_s);
    }
    EXPECT_EQ(value(u"select localizacao from estoque"_s), QString());
}

TEST_F(Register, DeleteTakesAFilterChoiceAwayAndEachDateHasItsCalendar)
{
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    s.FiltroOffClick();
    s.FiltroTipo->setCurrentText(u"Serviço"_s);
    QTest::keyClick(s.FiltroTipo, Qt::Key_Delete);
    // Index -1 is no choice at all, so the product type takes no part in the filter.
    EXPECT_EQ(s.FiltroTipo->currentIndex(), -1);
    for (const char* date : {"AtualizadoInicio", "AtualizadoFim", "CompraInicio", "CompraFim"})
        EXPECT_TRUE(s.findChild<QWidget*>(u"Cal"_s + QString::fromLatin1(date))) << date;
}

} // namespace product_test

namespace product_test {

TEST_F(Register, TheUnitAndGroupListsBehaveAsEveryFieldsList)
{
    for (const char* table : {"grupo", "subgrupo", "grusub", "unidade"}) {
        ensure(QString::fromLatin1(table));
        exec(u"delete from "_s + QString::fromLatin1(table));
    }
    exec(u"insert into unidade (descricao) values ('UN'),('CX'),('KG'),('KIT')"_s);
    exec(u"insert into grupo (descricao) values ('FERRAGENS'),('FERRAMENTAS'),('PINTURA')"_s);
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    // A plain field beside the list's, away from any list.
    const auto beside = [&](QLineEdit* field) -> QWidget* {
        for (auto it = s.edits.begin(); it != s.edits.end(); ++it)
            if (it.value() != field && it.value()->parentWidget() == field->parentWidget() && !it.value()->isReadOnly()
                && it.value()->isEnabled()
                && !QStringList{u"UNIDADE"_s, u"GRUPO"_s, u"SUBGRUPO"_s, u"FORNECEDOR"_s, u"EMPRESABAIXA"_s}.contains(it.key()))
                return it.value();
        return nullptr;
    };
    // The video shop's page and the general one both show the unit and the
    // group; each offers its list and moves on within its own page.
    QLineEdit* unit = s.edits.value(u"UNIDADE"_s);
    QLineEdit* group = s.edits.value(u"GRUPO"_s);
    // Fields on the general page carry the prefix Complemento, while the plain names UNIDADE and
    // GRUPO are those of the video shop's page, as asserted below.
    const auto on = [&](const char* name) { return s.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    QLineEdit* generalUnit = on("ComplementoUNIDADE");
    QLineEdit* generalGroup = on("ComplementoGRUPO");
    ASSERT_TRUE(generalUnit && generalGroup && on("TIPOPRODUTO") && on("ComplementoSUBGRUPO"));
    ASSERT_EQ(unit->parentWidget()->objectName(), u"PgCinelar"_s);
    // The inner function keeps its own copy of the pointer, because the parameter is gone by the
    // time the function is called.
    const auto page = [&](QLineEdit* e) { return [&s, e] { s.Pagina->setCurrentWidget(e->parentWidget()); }; };
    // The partial texts fit one entry each: KI begins KIT but not KG, and FERRAM begins
    // FERRAMENTAS but not FERRAGENS, which shares the first five letters. Every field also brings
    // a function that shows its page, since it could not take the focus otherwise.
    const testing_support::DropDownField fields[] = {
        // (The unit's named next field is on the general page only: on the
        // video shop's page the focus goes to the field after it there.)
        {"Unidade", unit, on("TIPOPRODUTO"), beside(unit), u"KI"_s, u"KIT"_s, u"CX"_s, page(unit)},
        {"Grupo", group, s.edits.value(u"SUBGRUPO"_s), beside(group), u"FERRAM"_s, u"FERRAMENTAS"_s, u"PINTURA"_s, page(group)},
        {"Unidade geral", generalUnit, s.edits.value(u"OBSERVACAO"_s), beside(generalUnit), u"KI"_s, u"KIT"_s, u"CX"_s,
         page(generalUnit)},
        {"Grupo geral", generalGroup, on("ComplementoSUBGRUPO"), beside(generalGroup), u"FERRAM"_s, u"FERRAMENTAS"_s,
         u"PINTURA"_s, page(generalGroup)},
    };
    for (const testing_support::DropDownField& f : fields)
        testing_support::checkDropDown(f);
    // The list is a window of its own behind a global pointer, so it is closed while the screen it
    // served still exists.
    if (shell::F3ComboSql)
        shell::F3ComboSql->close();
}

TEST_F(Register, TotalOpensTheCalculatorAndDataTheCalendarOfNoField)
{
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    s.activateWindow();
    QPushButton* total = s.buttons.value(u"Calculadora"_s);
    QPushButton* date = s.buttons.value(u"Calendario"_s);
    ASSERT_TRUE(total && date);
    EXPECT_EQ(total->text(), u"&Total"_s);
    EXPECT_EQ(date->text(), u"&Data"_s);
    EXPECT_TRUE(testing_support::calculatorOpenedBy([&] { QTest::mouseClick(total, Qt::LeftButton); },
                                                    u"estoquecadastro-total.png"_s));
    // The calendar writes its date into no field of the register.
    QStringList before;
    for (const QLineEdit* e : s.findChildren<QLineEdit*>())
        before << e->text();
    EXPECT_TRUE(testing_support::centredCalendarOpenedBy([&] { QTest::mouseClick(date, Qt::LeftButton); },
                                                         u"estoquecadastro-data.png"_s));
    QStringList after;
    for (const QLineEdit* e : s.findChildren<QLineEdit*>())
        after << e->text();
    EXPECT_EQ(after, before);
    // The stored product is looked at as well, beyond what the fields show.
    EXPECT_EQ(value(u"select descricao from estoque where codigo='00001'"_s), u"PARAFUSO"_s);
}

} // namespace product_test
