// The product register's listings: the catalogue, the print panel and its
// company check, and the text of each family of listings over a small set
// of products.
#include "product_fixture.h"
#include "printing/printing_api.h"
#include "platform/print/pages.h"
#include "stock/product/listings.h"
#include "stock/product/screen/estoquecadastro.h"
#include "reportfit.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace product_test {

using namespace Qt::StringLiterals;
using stock::internal::ListingContext;
using stock::internal::ProductListings;
using stock::internal::TEstoqueCadastro;

// Checks the small expression language that report columns are computed with: a text is compiled
// once into a formula, which is then run against a query row and gives its result as text.
TEST_F(ProductTest, ReportExpressionsReadFieldsNumbersOperationsAndIf)
{
    db::Query row(&hub().ZivaraRede);
    // Constants serve as the row, so no table has to be filled. Texto holds a number written with
    // a decimal comma.
    ASSERT_TRUE(row.open(u"select 10 as PrecoVenda, 4 as PrecoCusto, 0 as Zero, '2,5' as Texto"_s));
    // Field names ignore case, and products come before differences: 10 - 4 * 2 is 2. The margin
    // over cost is (10 / 4 - 1) * 100 = 150. Dividing by Zero gives 0 instead of an error, a
    // missing field counts as 0, and 2,5 times 2 is 5. A table prefix such as MoviTot. does not
    // stop the field from being found, and a false comparison gives 0.
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"PrecoVenda*2", "20"},
        {"precovenda - precocusto * 2", "2"},
        {"(PrecoVenda-PrecoCusto)/PrecoVenda*100", "60"},
        {"if(PrecoCusto>0,((PrecoVenda/PrecoCusto)-1)*100,0)", "150"},
        {"if(Zero>0,PrecoVenda/Zero,-1)", "-1"},
        {"if(precovenda=0,0,1)+if(zero=0,10,0)", "11"},
        {"PrecoVenda/Zero", "0"},
        {"Texto*2", "5"},
        {"Ausente+1", "1"},
        {"MoviTot.PrecoVenda <> 10", "0"},
    };
    for (const auto& c : cases) {
        QString error;
        const report::Formula f = report::expression(QString::fromLatin1(c.text), &error);
        // A formula that did not compile is empty, and calling it would end the test run, so the
        // case stops here with the parser's message.
        ASSERT_TRUE(bool(f)) << c.text << " " << qPrintable(error);
        EXPECT_EQ(f(row), QString::fromLatin1(c.value)) << c.text;
    }
    // An if without its third part, an open bracket, a missing operand and an unknown sign. Each
    // must give an empty formula and also a text saying why.
    for (const char* bad : {"if(1,2)", "(1+2", "1 +", "2 $ 3"}) {
        QString error;
        EXPECT_FALSE(bool(report::expression(QString::fromLatin1(bad), &error))) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

// Prepares what the listings print from: the extra tables, the user's rights, the company settings
// and four known products. A test calls fixture() to seed them, opened() to get the screen, and
// then either builds a listing directly through listing() or works the print panel as a user
// would. Previews are closed on both sides of a test, because several tests count them.
class Listings : public ProductTest {
protected:
    static void SetUpTestSuite()
    {
        // The base prepares the shared ground first; the tables that just the listings read are
        // added after it.
        ProductTest::SetUpTestSuite();
        for (const char* table : {"serie", "validade", "tributo"})
            ensure(QString::fromLatin1(table));
    }
    void SetUp() override
    {
        // Runs first, so the rights and settings below are laid over the base's and not replaced
        // by them.
        ProductTest::SetUp();
        // Replaces the whole list of rights, so a test does not depend on what an earlier one left
        // there.
        hub().ListaDireitos = {u"estalterarestoque"_s, u"estincluirestoque"_s, u"estimprimirestoque"_s, u"vercustos"_s};
        hub().setSetting(u"GlobalMoeda"_s, u"R$"_s);
        // This name is the second line of the listings compared below; changing it changes all
        // those texts.
        hub().setSetting(u"NomeEmpresa"_s, u"LOJA DO TESTE LTDA"_s);
        hub().setSetting(u"LogoEmpresa"_s, QString());
        hub().ListaConfigRede = {u"converterdolar"_s};
        // Tests insert serials, expiry dates and tax codes of their own, and rows from an earlier
        // test would print in the next one's listings.
        for (const char* table : {"serie", "validade", "tributo"})
            exec(u"delete from "_s + QString::fromLatin1(table));
        // A test that stopped early may have left a preview open, which would upset the counts of
        // open previews.
        for (QDialog* d : printing::openPreviews())
            d->close();
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        // No event loop runs between tests, so pending deleteLater calls would wait. They are
        // carried out here, before the base takes its own ground away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProductTest::TearDown();
    }
    // Four products: one without group, cost or location, one without
    // supplier.
    static void fixture()
    {
        // The complete product: 001 has each figure the listings print, and a tax code that has
        // its own row. Its minimum of 12 is above its balance of 10.
        product(u"LOJA1"_s, u"001"_s, u"PARAFUSO"_s,
                u"saldo=10,precocusto=4,customedio=3.5,precovenda=8,precorevenda=7,precocompra=3,grupo='FERRAGEM',"
                "subgrupo='FIXACAO',fornecedor='ACME',codigofornecedor='P-1',localizacao='A1',peso=0.5,minimo=12,"
                "tributaria='T1',classificacaofiscal='7318'"_s);
        // The cost of 0 tests the margins that would divide by it. T9 has no row in tributo, but
        // the product has a rate of its own, 12.
        product(u"LOJA1"_s, u"002"_s, u"PORCA"_s,
                u"saldo=4,precocusto=0,customedio=0,precovenda=2,precorevenda=1.5,precocompra=0,grupo='FERRAGEM',"
                "subgrupo='FIXACAO',fornecedor='ACME',peso=0.1,tributaria='T9',icms=12"_s);
        // The quote in the subgroup tests queries that look products up by that key. T9 and no
        // rate of its own leave this product without a tax rate, and it has no supplier.
        product(u"LOJA1"_s, u"003"_s, u"TINTA"_s,
                u"saldo=2,precocusto=30,customedio=28,precovenda=50,precorevenda=45,precocompra=25,grupo='PINTURA',"
                "subgrupo=\"D'AGUA\",peso=3.6,tributaria='T9'"_s);
        // No group, subgroup, resale price, purchase price or weight, so blanks show in those
        // columns.
        product(u"LOJA1"_s, u"004"_s, u"AVULSO"_s, u"saldo=1,precovenda=5,precocusto=2,customedio=2,fornecedor='ZETA'"_s);
        // T1 is the one tax code on file; its rate of 18 belongs to products with T1 and no rate
        // of their own.
        exec(u"insert into tributo (Codigo,Descricao,Icms,CodigoFiscal) values ('T1','TRIBUTADO',18,'T18')"_s);
    }
    // A listing built over the register's list, as its text.
    static QString listing(TEstoqueCadastro& s, const QString& code)
    {
        const stock::internal::BuiltListing built = s.listings->build(code, s.listingContext());
        // A listing that was not built comes back as a fixed word, so the comparison fails with a
        // readable text and no null report is read.
        return built.report ? built.report->text() : u"<none>"_s;
    }
    static std::unique_ptr<TEstoqueCadastro> opened()
    {
        auto s = std::make_unique<TEstoqueCadastro>(hub());
        // The screen is prepared before it is shown, and the buttons and lists the tests use are
        // reached after both.
        s->prepare();
        s->show();
        // Keyboard focus needs an active window; without it the tests that send keys or read
        // focusWidget() could not rely on the result.
        QApplication::setActiveWindow(s.get());
        return s;
    }
};

// Fixes the order and number of the listings. The other tests depend on it, since they choose a
// listing by its row: row 25 is Tipo 26.
TEST_F(Listings, ThePanelOffersTheThirtyNineListingsInOrderWithTheRegistersCaptions)
{
    fixture();
    auto s = opened();
    s->buttons.value(u"Imprimir"_s)->click();
    ASSERT_TRUE(s->PnImprimir->isVisible());
    // An ASSERT, because the loop below reads 39 items and a missing one would be a null pointer.
    ASSERT_EQ(s->CbTipoListagem->count(), 39);
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(s->CbTipoListagem->item(i)->text().left(7), u"Tipo %1"_s.arg(i + 1, 2, 10, QLatin1Char('0')));
    // The panel opens with the first listing chosen.
    EXPECT_EQ(s->CbTipoListagem->currentRow(), 0);
    EXPECT_EQ(s->CbTipoListagem->item(1)->text(),
              u"Tipo 02 ( Código + Cód Fab + Descrição + Und + R$ Custo + R$ Venda + R$ Revenda + Margem % )"_s);
    EXPECT_EQ(s->CbTipoListagem->item(29)->text(),
              u"Tipo 30 [por Grupo] ( Código + Descrição + Und R$ Custo  R$ Venda R$ Promoção % Icms + Cod Fiscal )"_s);
    // One company: no company box. Esc closes the panel.
    EXPECT_TRUE(s->CbEmpresaPreview->isHidden());
    // The key goes to the list, which has to pass Esc on to the panel that holds it.
    QTest::keyClick(s->CbTipoListagem, Qt::Key_Escape);
    EXPECT_FALSE(s->PnImprimir->isVisible());
    s->close();
}

// Every listing over products whose figures take their columns' whole
// width: no text leaves its box or the page.
TEST_F(Listings, EveryListingsFiguresFitTheirColumns)
{
    fixture();
    // Long texts and large amounts, with an 11-character code, the longest the register accepts. A
    // column too narrow for its figures shows up here and not in the short products of fixture().
    product(u"LOJA1"_s, u"88888888888"_s, u"DESCRICAO LONGA DE PRODUTO PARA OCUPAR TODA A COLUNA DA LISTAGEM"_s,
            u"saldo=12345.5,precocusto=98765.43,customedio=98765.43,precovenda=123456.78,precorevenda=99999.99,"
            "precocompra=87654.32,grupo='MATERIAL ELETRICO',subgrupo='INSTALACOES',fornecedor='FORNECEDOR DE NOME LONGO',"
            "codigofornecedor='7896006716112',localizacao='CORREDOR 12',peso=1234.5,minimo=999,tributaria='T1',icms=12,"
            "classificacaofiscal='85444900',unidade='UND'"_s);
    auto s = opened();
    // The catalogue is taken from the same context the listings are built with, so a new entry is
    // measured without touching the loop. The count below must then be changed with it.
    const QStringList catalogue = stock::internal::listingCatalogue(s->listingContext().captions);
    ASSERT_EQ(catalogue.size(), 39);
    for (const QString& entry : catalogue) {
        const QString code = entry.left(7);
        const stock::internal::BuiltListing built = s->listings->build(code, s->listingContext());
        // A code for which no report is built has nothing to measure and is passed over.
        if (!built.report)
            continue;
        // The misfits are joined into one text and compared with an empty one, so a failure prints
        // them together with the listing's code.
        EXPECT_EQ(testing_support::reportMisfits(*built.report).join(u'\n'), QString()) << qPrintable(code);
    }
    s->close();
}

// Compares whole pages of text, so column widths, blanks and rounding are all part of what is
// checked. A change to one column's width moves the expected lines here.
TEST_F(Listings, ColumnListingsPrintTheirColumnsExpressionsAndTotals)
{
    fixture();
    auto s = opened();
    // Margins differ between listings. Tipo 02 takes them over cost: 8 / 4 - 1 gives 100 and 50 /
    // 30 - 1 gives 66,67. Tipo 39 takes them over the sale price: (8 - 4) / 8 gives 50, and a cost
    // of 0 gives 100.
    const struct {
        // The seven characters by which build() picks the listing.
        const char* code;
        // In Tipo 03 the fifth column is minimum less balance, 12 - 10 = 2, and the next is weight
        // times balance, 10 * 0,5 = 5. Tipo 39 totals its prices times the balance: purchase 3 *
        // 10 + 25 * 2 = 80, and sale 80 + 8 + 100 + 5 = 193. Tipo 27 does not, and just adds 8 + 2
        // + 50 + 5 = 65.
        const char* text;
    } cases[] = {
        // The margin follows the seventh column; 0 for a cost of 0.
        {"Tipo 02", "Margem de Lucro por Produto\n"
                    "LOJA DO TESTE LTDA\n"
                    "Código    Cód Fábrica Descrição do Produto                 Und R$ Cust  R$ Venda R$ Revend Margem\n"
                    "001       P-1         PARAFUSO                             UN     4,00      8,00      7,00  100,00\n"
                    "002                   PORCA                                UN     0,00      2,00      1,50    0,00\n"
                    "003                   TINTA                                UN    30,00     50,00     45,00   66,67\n"
                    "004                   AVULSO                               UN     2,00      5,00            150,00\n"},
        {"Tipo 03", "Listagem de Peso x Saldo\n"
                    "LOJA DO TESTE LTDA\n"
                    "Código     Cód Fábrica Descrição do Produto                    Und   Saldo  MIN-SL Peso x   Peso\n"
                    "001        P-1         PARAFUSO                                UN    10,00    2,00    5,00  0,50\n"
                    "002                    PORCA                                   UN     4,00   -4,00    0,40  0,10\n"
                    "003                    TINTA                                   UN     2,00   -2,00    7,20  3,60\n"
                    "004                    AVULSO                                  UN     1,00   -1,00    0,00\n"
                    "                       Total...:                                     17,00   -5,00   12,60\n"},
        {"Tipo 04", "Lista de Estoque para Contagem\n"
                    "LOJA DO TESTE LTDA\n"
                    "Grupo     Código     Código Fab    Descrição do Produto                               Saldo Conta\n"
                    "FERRAGEM  001        P-1           PARAFUSO (A1)\n"
                    "FERRAGEM  002                      PORCA\n"
                    "PINTURA   003                      TINTA\n"
                    "          004                      AVULSO\n"},
        // The totals add unit prices.
        {"Tipo 27", "Listagem de Custos de Estoque\n"
                    "LOJA DO TESTE LTDA\n"
                    "Código    Descrição do Produto                    R$ Venda R$ Revend  R$ Custo R$ Custo Mé\n"
                    "001       PARAFUSO                                    8,00      7,00      4,00        3,50\n"
                    "002       PORCA                                       2,00      1,50      0,00        0,00\n"
                    "003       TINTA                                      50,00     45,00     30,00       28,00\n"
                    "004       AVULSO                                      5,00                2,00        2,00\n"
                    "                                     Total...:       65,00     53,50     36,00       33,50\n"},
        {"Tipo 39", "Listagem de Produtos por Preço de Compra\n"
                    "LOJA DO TESTE LTDA\n"
                    "Código    Cód Fábric Descrição do Produto          Und    Saldo R$ Comp R$ Cust   R$ Venda  Margem\n"
                    "001       P-1        PARAFUSO                      UN     10,00    3,00    4,00       8,00   50,00\n"
                    "002                  PORCA                         UN      4,00    0,00    0,00       2,00  100,00\n"
                    "003                  TINTA                         UN      2,00   25,00   30,00      50,00   40,00\n"
                    "004                  AVULSO                        UN      1,00            2,00       5,00   60,00\n"
                    "                                      Total...:          17,00     80,00    102,00     193,00\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listing(*s, QString::fromLatin1(c.code)), QString::fromUtf8(c.text)) << c.code;

    // The monthly count sheet: landscape, February wider, empty boxes.
    const stock::internal::BuiltListing sheet = s->listings->build(u"Tipo 28"_s, s->listingContext());
    // Stops here if nothing was built, since the lines below read the report.
    ASSERT_TRUE(sheet.report);
    EXPECT_EQ(sheet.report->orientation, QPageLayout::Landscape);
    const QStringList lines = sheet.report->text().split(u'\n');
    EXPECT_EQ(lines.value(2), u"Código Descrição do Produto       Jan       Fev           Mar       Abr       Mai       Jun       Jul       "
                              "Ago       Set       Out       Nov       Dez"_s);
    EXPECT_EQ(lines.value(3), u"001    PARAFUSO                   [       ] [           ] [       ] [       ] [       ] [       ] [       ] "
                              "[       ] [       ] [       ] [       ] [       ]"_s);
    // Guards the two indexes below: code and description come first, then January at 2 and
    // February at 3.
    ASSERT_GE(sheet.report->columns.size(), 4u);
    // Widths may be scaled to the page, so the proportion of 100 to 70 is checked and not the
    // widths themselves.
    EXPECT_NEAR(sheet.report->columns[3].width / sheet.report->columns[2].width, 100.0 / 70.0, 1e-9);

    // The analytic listing: three lines a product, the sort line as third
    // title.
    const QStringList analytic = listing(*s, u"Tipo 01"_s).split(u'\n');
    // The first six lines are the three titles and the three lines of product 001. An empty field
    // such as Extra1 keeps its label.
    EXPECT_EQ(analytic.mid(0, 6),
              (QStringList{u"Listagem Analítica de Estoque"_s, u"LOJA DO TESTE LTDA"_s, u"Todo o Arquivo Ordenado por Codigo"_s,
                           u"001        -- PARAFUSO                                                  Grupo: FERRAGEM              Sub-Grupo: FIXACAO"_s,
                           u"Fornec   ACME                          Localização A1           Extra1:                  Extra2:               Extra3:"_s,
                           u"Cod Fab: P-1               R$ Custo:     4,00 R$ Compra:     3,00 R$ Venda      8,00                   Mínimo:  12,00 Saldo:   10,00"_s}));
    // The list stays on its product, its controls back.
    EXPECT_EQ(s->module->Estoque.recNo(), 1);
    // A build walks through the register's own list, so the scroll handler must be in place
    // afterwards, or the legend and warnings would stop following the cursor.
    EXPECT_TRUE(bool(s->module->Estoque.events.afterScroll));
    s->close();
}

TEST_F(Listings, TaxAndSerialListingsReadEachProductsOwnValues)
{
    fixture();
    // S9 has the same product code but belongs to LOJA2, so a lookup by code alone would wrongly
    // print it.
    exec(u"insert into serie (Codigo,Empresa,CodigoBarra) values ('001','LOJA1','S1'),('001','LOJA1','S2'),('001','LOJA2','S9')"_s);
    // S1 alone has an expiry date: it prints as (S1 31/12/26) and S2 prints with no date after it.
    exec(u"insert into validade (numeroserie,validade) values ('S1','2026-12-31')"_s);
    auto s = opened();
    // A tax code without its row gives blanks, never the product before's.
    EXPECT_EQ(listing(*s, u"Tipo 29"_s),
              u"Lista de Produtos com Tributação\n"
              "LOJA DO TESTE LTDA\n"
              "Código Descrição do Produto                                   Icms Código Trib Classificação Fis\n"
              "001    PARAFUSO                                              18,00     T1            7318\n"
              "002    PORCA                                                 12,00     T9\n"
              "003    TINTA                                                           T9\n"
              "004    AVULSO\n"_s);
    const QStringList taxes = listing(*s, u"Tipo 25"_s).split(u'\n');
    // Product 001 has no rate of its own, so both the 18 and the fiscal code T18 come from the T1
    // row.
    EXPECT_EQ(taxes.value(3), u"001     PARAFUSO                                             18,    T18         8,00"_s);
    // Index 5 is the third product, after three heading lines. T9 has no row, so rate and fiscal
    // code stay blank, and neither product 002's 12 nor 001's 18 carries down.
    EXPECT_EQ(taxes.value(5), u"003     TINTA                                                                  50,00"_s);
    // One line a product with serials, the serials under it.
    EXPECT_EQ(listing(*s, u"Tipo 31"_s),
              u"Listagem de Produtos com Serial disponível\n"
              "LOJA DO TESTE LTDA\n"
              "Código        Descrição do Produto                                 Saldo   R$ Compra      R$ Total\n"
              "001           PARAFUSO                                             10,00        3,00         30,00\n"
              "(S1 31/12/26) (S2)\n"
              "                                                                                     Total ..:   30,00\n"_s);
    // The serial listing above shows one product, as the other three have no serials. Its total is
    // the balance times the purchase price, 10 * 3 = 30.
    s->close();
}

// A work table that refuses the products stops the listing with the
// server's answer: no listing prints without them and with wrong totals.
TEST_F(Listings, AWorkTableRefusingTheProductsPrintsNothing)
{
    fixture();
    auto s = opened();
    // Tipo 11 fills two work tables, one with products and one with groups, and a refusal by
    // either must stop it.
    const struct {
        const char* code;
        const char* table;
    } cases[] = {{"Tipo 29", "moviment"}, {"Tipo 11", "moviment"}, {"Tipo 11", "movitot"}};
    // A trigger can be set only on a table that exists, so both work tables are prepared before
    // the loop.
    for (const char* table : {"Moviment", "MoviTot"})
        hub().sql().ClearWorkTable(QLatin1String(table), u"Tmp"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.table);
        // Makes the server refuse each insert with a known text, which must then reach the user
        // inside the message. SQLSTATE 45000 is the general code for an error raised by the user's
        // own SQL.
        ASSERT_TRUE(testing_support::serverExec(
            u"create trigger `%1`.listagemrecusada before insert on `%1`.`%2` for each row "
            "signal sqlstate '45000' set message_text='gravação recusada'"_s.arg(tmp(), QLatin1String(c.table))));
        ui::MessageBoxScript::clear();
        // Declared outside the guarded call, so that it can be checked after the build has been
        // refused.
        stock::internal::BuiltListing built;
        const bool ran = runs([&] { built = s->listings->build(QLatin1String(c.code), s->listingContext()); });
        // The trigger goes as soon as the build has run. The next case creates one with the same
        // name, and the last check needs the table to take rows again.
        ASSERT_TRUE(testing_support::serverExec(u"drop trigger `%1`.listagemrecusada"_s.arg(tmp())));
        EXPECT_FALSE(ran);
        // The caller is left with no report at all, so there is nothing half filled that could be
        // printed.
        EXPECT_FALSE(built.report);
        EXPECT_EQ(lastMessage(), u"ANA, não foi possível montar a Listagem, a tabela de trabalho ("_s + QLatin1String(c.table)
                                     + u") recusou os produtos: gravação recusada. Nada foi impresso, tente novamente !!!"_s);
    }
    // The table taking them again, the listing prints.
    EXPECT_NE(listing(*s, u"Tipo 29"_s), u"<none>"_s);
    s->close();
}

TEST_F(Listings, MultiCompanyListingsAskForTheCompanyUnlessFiltered)
{
    {
        db::Query q;
        // The plain statements below need the table to be there, so it is first opened through the
        // retrying helper; limit 0 because its rows are not wanted.
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().Tmp, u"select * from empresav limit 0"_s, false));
    }
    exec(u"delete from `%1`.empresav"_s.arg(tmp()));
    // Two companies, so that there is a choice to make.
    exec(u"insert into `%1`.empresav (descricao) values ('LOJA1'),('LOJA2')"_s.arg(tmp()));
    // Set before the screen is opened, and together with the two companies it brings up the
    // company box that the one-company test finds hidden.
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    fixture();
    // The one product of LOJA2: a listing of that company must have a single row, and one of both
    // companies five.
    product(u"LOJA2"_s, u"900"_s, u"SO NA LOJA2"_s, u"saldo=3"_s);
    auto s = opened();
    s->buttons.value(u"Imprimir"_s)->click();
    ASSERT_FALSE(s->CbEmpresaPreview->isHidden());
    s->CbTipoListagem->setCurrentRow(25);  // Tipo 26
    // No company has been chosen, so the listing must be refused before a preview is made.
    s->findChild<QPushButton*>(u"SigaImprimir"_s)->click();
    EXPECT_EQ(messages(), QStringList{u"ANA, você esta usando o Sistema como Multi Empresa, Portanto é necessario definir "
                                      "primeiro qual a empresa que você quer imprimir no Filtro !!!"_s});
    // The refusal takes the user to the box that has to be filled in.
    EXPECT_EQ(QApplication::focusWidget(), s->CbEmpresaPreview);
    EXPECT_TRUE(printing::openPreviews().isEmpty());
    // "Tipo 03" runs without a company; a column listing has no third title.
    s->CbTipoListagem->setCurrentRow(2);
    // The same empty company box, with a listing that does not need it.
    s->findChild<QPushButton*>(u"SigaImprimir"_s)->click();
    EXPECT_EQ(printing::openPreviews().size(), 1);
    ASSERT_TRUE(s->lastListing);
    EXPECT_EQ(s->lastListing->title, u"Listagem de Peso x Saldo"_s);
    EXPECT_TRUE(s->lastListing->thirdTitle.isEmpty());
    // The four products of LOJA1 and the one of LOJA2.
    EXPECT_EQ(s->lastListing->rowCount(), 5);
    // A company chosen: that company's products, the filter's description.
    s->CbTipoListagem->setCurrentRow(25);
    // Typed in lower case, and still found as LOJA2.
    s->CbEmpresaPreview->setEditText(u"loja2"_s);
    s->findChild<QPushButton*>(u"SigaImprimir"_s)->click();
    EXPECT_EQ(s->lastListing->title, u"Listagem de Saldo"_s);
    EXPECT_EQ(s->lastListing->rowCount(), 1);
    // The paper has to say which products were chosen, so the filter's description becomes the
    // third title.
    EXPECT_FALSE(s->lastListing->thirdTitle.isEmpty());
    EXPECT_EQ(s->LegendaFiltro, s->lastListing->thirdTitle);
    // The panel stays open after a listing, ready for the next one.
    EXPECT_TRUE(s->PnImprimir->isVisible());
    testing_support::keepPicture(s.get(), u"estoquelistagens.png"_s);
    // The last preview opened is that of the LOJA2 listing; the one for Tipo 03 is still open
    // before it.
    testing_support::keepPicture(printing::openPreviews().constLast(), u"estoquelistagem-preview.png"_s);
    s->close();
}

// The register lists the first hundred products: a price table printed
// from it says so on the paper rather than pass them for the whole file;
// a filter that lists them all prints them all, unsaid.
TEST_F(Listings, APriceTableOfTheFirstHundredSaysItIsCut)
{
    QStringList values;
    // Codes are padded to three digits, 001 to 207, so that sorting them as text follows their
    // numbers. The one argument fills both %1 places, in the code and in the description.
    for (int i = 1; i <= 207; ++i)
        values << u"('LOJA1','%1','PRODUTO %1',5)"_s.arg(i, 3, 10, QLatin1Char('0'));
    // One statement for all rows, in place of 207 separate inserts.
    exec(u"insert into estoque (empresa,codigo,descricao,precovenda) values "_s + values.join(u','));
    auto s = opened();
    // Checks the ground for this test: 207 products on file and 100 of them in the list.
    ASSERT_EQ(s->module->Estoque.recordCount(), 100);
    const stock::internal::BuiltListing cut = s->listings->build(u"Tipo 07"_s, s->listingContext());
    ASSERT_TRUE(cut.report);
    // The listing prints the rows of the list, not those of the table.
    EXPECT_EQ(cut.report->rowCount(), 100);
    EXPECT_TRUE(cut.report->text().contains(u"Somente os 100 primeiros produtos: use o Filtro para listar todos"_s))
        << qPrintable(cut.report->text().left(300));

    // A query given explicitly is opened without the cut at a hundred, as a filter would be. The
    // table has not changed, so the difference below comes from the list.
    s->module->openProducts(u"select * from estoque order by codigo"_s);
    ASSERT_EQ(s->module->Estoque.recordCount(), 207);
    const stock::internal::BuiltListing all = s->listings->build(u"Tipo 07"_s, s->listingContext());
    ASSERT_TRUE(all.report);
    EXPECT_EQ(all.report->rowCount(), 207);
    // The notice depends on the list being cut, not on the number of rows: 207 rows print without
    // it.
    EXPECT_FALSE(all.report->text().contains(u"Somente os"_s));
    s->close();
}

// The listing chosen in the print panel has to survive closing it, because the filter's Preview
// button runs that choice.
TEST_F(Listings, TheFiltersPreviewRunsTheSelectedListingOnTheFilteredProducts)
{
    fixture();
    auto s = opened();
    s->buttons.value(u"Imprimir"_s)->click();
    s->CbTipoListagem->setCurrentRow(25);  // Tipo 26
    // Closes the print panel with Tipo 26 still selected.
    QTest::keyClick(s->CbTipoListagem, Qt::Key_Escape);
    s->buttons.value(u"FiltroOff"_s)->click();
    ASSERT_TRUE(s->PnFiltro->isVisible());
    QLineEdit* description = s->filterEdits.value(u"DescricaoFiltro"_s);
    // With the search method untouched the text matches the beginning of the description: PARAFUSO
    // and PORCA, but not TINTA or AVULSO.
    description->setText(u"P"_s);
    s->findChild<QPushButton*>(u"Preview"_s)->click();
    ASSERT_TRUE(s->lastListing);
    EXPECT_EQ(s->lastListing->title, u"Listagem de Saldo"_s);
    EXPECT_EQ(s->lastListing->rowCount(), 2);  // PARAFUSO and PORCA
    // The third title tells the reader of the paper which filter was used.
    EXPECT_EQ(s->lastListing->thirdTitle, s->LegendaFiltro);
    // Printing from the filter does not bring the print panel back.
    EXPECT_FALSE(s->PnImprimir->isVisible());
    EXPECT_EQ(printing::openPreviews().size(), 1);
    s->close();
}

} // namespace product_test

namespace product_test {

// Compares grouped listings block by block. They differ in three ways: whether groups come as met
// in the list or in key order, whether products without a key are kept, and whether inventory is
// valued at sale price or at cost.
TEST_F(Listings, GroupedListingsPrintBlocksWithTheirHeadingsAndTotals)
{
    fixture();
    // Met first in the list, last by key.
    product(u"LOJA1"_s, u"000"_s, u"ZARCAO"_s, u"saldo=1,precovenda=10,precocusto=6,customedio=5,grupo='ZINCO',subgrupo='ZZ'"_s);
    auto s = opened();
    // Tipo 11 leaves out 004, so its balances add 1 + 10 + 4 + 2 = 17. The values are sale 10 + 80
    // + 8 + 100 = 198, cost 6 + 40 + 0 + 60 = 106 and average cost 5 + 35 + 0 + 56 = 96; the gross
    // profit is 198 - 96 = 102. Tipo 33 keeps 004 and comes to 18, 203, 108, 98 and 105.
    const struct {
        const char* code;
        // In Tipo 37 the 0,60 is 0,50 + 0,10, with no balance in it. Tipo 22 values its stock at
        // average cost, 10 * 3,5 + 0 + 1 * 2 = 37, although the column beside it shows the plain
        // cost of 4,00 and 2,00.
        const char* text;
    } cases[] = {
        // By group as met, the product without group left out; the totals
        // add balances and the stock's values.
        {"Tipo 11", "Listagem por Grupo com Custo\n"
                    "LOJA DO TESTE LTDA\n"
                    "Todo o Arquivo Ordenado por Codigo\n"
                    "Código     Descrição do Produto                         Saldo   R$ Venda  Custo M  R$ Cust Inventá\n"
                    "Grupo        ZINCO\n"
                    "000        ZARCAO                                        1,00      10,00     5,00     6,00   10,00\n"
                    "Grupo        FERRAGEM\n"
                    "001        PARAFUSO                                     10,00       8,00     3,50     4,00   80,00\n"
                    "002        PORCA                                         4,00       2,00     0,00     0,00    8,00\n"
                    "Grupo        PINTURA\n"
                    "003        TINTA                                         2,00      50,00    28,00    30,00  100,00\n"
                    "                                              Qtde It    17 Est.Valor     198,00 Custo 106,00\n"
                    "                                                           Est.Valor Cus  96,00 Lucro Bruto  102,00\n"},
        // By subgroup in key order, the empty one first; the inventory at
        // cost; a key with a quote reads its own products.
        {"Tipo 33", "Listagem por SubGrupo com Custo\n"
                    "LOJA DO TESTE LTDA\n"
                    "Todo o Arquivo Ordenado por Codigo\n"
                    "Código     Descrição do Produto                         Saldo   R$ Venda  Custo M  R$ Cust Inventá\n"
                    "SubGrupo\n"
                    "004        AVULSO                                        1,00       5,00     2,00     2,00    2,00\n"
                    "SubGrupo     D'AGUA\n"
                    "003        TINTA                                         2,00      50,00    28,00    30,00   60,00\n"
                    "SubGrupo     FIXACAO\n"
                    "001        PARAFUSO                                     10,00       8,00     3,50     4,00   40,00\n"
                    "002        PORCA                                         4,00       2,00     0,00     0,00    0,00\n"
                    "SubGrupo     ZZ\n"
                    "000        ZARCAO                                        1,00      10,00     5,00     6,00    6,00\n"
                    "                                              Qtde It    18 Est.Valor     203,00 Custo 108,00\n"
                    "                                                           Est.Valor Cus  98,00 Lucro Bruto  105,00\n"},
        {"Tipo 24", "Lista de Preço por Grupo\n"
                    "LOJA DO TESTE LTDA\n"
                    "Todo o Arquivo Ordenado por Codigo\n"
                    "Código     Descrição do Produto                                                       R$ Venda\n"
                    "Grupo:\n"
                    "004        AVULSO                                                                         5,00\n"
                    "Grupo:       FERRAGEM\n"
                    "001        PARAFUSO                                                                       8,00\n"
                    "002        PORCA                                                                          2,00\n"
                    "Grupo:       PINTURA\n"
                    "003        TINTA                                                                         50,00\n"
                    "Grupo:       ZINCO\n"
                    "000        ZARCAO                                                                        10,00\n"},
        // The block totals add unit weights.
        {"Tipo 37", "Listagem por Sub Grupo com Peso\n"
                    "LOJA DO TESTE LTDA\n"
                    "Todo o Arquivo Ordenado por Codigo\n"
                    "Código     Descrição do Produto                         Peso  R$ Custo R$ Reve R$ Vend   Saldo\n"
                    "Sub Grupo\n"
                    "004        AVULSO                                       0,00      2,00    0,00    5,00    1,00\n"
                    "                                                         0,00\n"
                    "Sub Grupo    D'AGUA\n"
                    "003        TINTA                                        3,60     30,00   45,00   50,00    2,00\n"
                    "                                                         3,60\n"
                    "Sub Grupo    FIXACAO\n"
                    "001        PARAFUSO                                     0,50      4,00    7,00    8,00   10,00\n"
                    "002        PORCA                                        0,10      0,00    1,50    2,00    4,00\n"
                    "                                                         0,60\n"
                    "Sub Grupo    ZZ\n"
                    "000        ZARCAO                                       0,00      6,00    0,00   10,00    1,00\n"
                    "                                                         0,00\n"
                    "                                                         4,20\n"},
        // Only products with a supplier.
        {"Tipo 22", "Listagem por Fornecedor\n"
                    "LOJA DO TESTE LTDA\n"
                    "Todo o Arquivo Ordenado por Codigo\n"
                    "Código     Descrição do Produto                        Saldo Und    R$ Venda Preço Cu Total R$\n"
                    "Fornecedor   ACME\n"
                    "001        PARAFUSO                                    10,00 UN         8,00     4,00    80,00\n"
                    "002        PORCA                                        4,00 UN         2,00     0,00     8,00\n"
                    "Fornecedor   ZETA\n"
                    "004        AVULSO                                       1,00 UN         5,00     2,00     5,00\n"
                    "   Qtde Itens:             15,00   Est.Valor        93,00          Est.Valor        37,00\n"},
    };
    for (const auto& c : cases) {
        const stock::internal::BuiltListing b = s->listings->build(QString::fromLatin1(c.code), s->listingContext());
        // An ASSERT, as the text is read from the report on the next line.
        ASSERT_TRUE(b.report) << c.code;
        EXPECT_EQ(b.report->text(), QString::fromUtf8(c.text)) << c.code;
        // Among these, Tipo 22 and Tipo 37 go to the second print engine, which decides the
        // preview they open in. QByteArray makes this a comparison of text; two plain char
        // pointers would compare addresses.
        EXPECT_EQ(b.secondEngine, QByteArray(c.code) == "Tipo 22" || QByteArray(c.code) == "Tipo 37") << c.code;
    }
    // "Tipo 23" starts each group on a page; "Tipo 24" runs them on.
    EXPECT_EQ(s->listings->build(u"Tipo 23"_s, s->listingContext()).report->pageCount(), 3);
    // The whole price list fits one page when its groups run on. The 3 pages of Tipo 23 match the
    // three named groups, so the product without a group adds no page.
    EXPECT_EQ(s->listings->build(u"Tipo 24"_s, s->listingContext()).report->pageCount(), 1);
    // The tax list by group takes each product's own rate or its code's.
    const QStringList taxes = s->listings->build(u"Tipo 30"_s, s->listingContext()).report->text().split(u'\n');
    // Skips three titles, the column headings and the two lines of the block without a group. 001
    // has no rate of its own and takes the 18 of T1; 002 keeps its own 12, though T9 has no row.
    EXPECT_EQ(taxes.mid(6, 4), (QStringList{u"Grupo:       FERRAGEM"_s,
                                             u"001        PARAFUSO                                UN         4,00      8,00      0,00 18,  T1"_s,
                                             u"002        PORCA                                   UN         0,00      2,00      0,00 12,  T9"_s,
                                             u"Grupo:       PINTURA"_s}));
    // With neither its own rate nor a row for T9, the product prints a blank rate and still shows
    // its code.
    EXPECT_EQ(taxes.value(10), u"003        TINTA                                   UN        30,00     50,00      0,00      T9"_s);
    // The work tables keep the last listing's rows.
    EXPECT_EQ(rows(u"select concat(descricao,' ',round(saldo)) from `%1`.movitot order by recno"_s.arg(tmp())),
              (QStringList{u"ZINCO 1"_s, u"FERRAGEM 14"_s, u"PINTURA 2"_s}));
    s->close();
}

// The two print engines have different previews. Tipo 22 opens one that printing::openPreviews()
// lists, while Tipo 11 uses the single print::previewWindow().
TEST_F(Listings, ThePanelShowsAGroupedListingInItsEnginesPreview)
{
    fixture();
    auto s = opened();
    s->buttons.value(u"Imprimir"_s)->click();
    s->CbTipoListagem->setCurrentRow(21);  // Tipo 22
    // Return on the list prints just as the panel's button does.
    QTest::keyClick(s->CbTipoListagem, Qt::Key_Return);
    EXPECT_EQ(printing::openPreviews().size(), 1);
    ASSERT_TRUE(s->lastListing);
    EXPECT_EQ(s->lastListing->title, u"Listagem por Fornecedor"_s);
    s->CbTipoListagem->setCurrentRow(10);  // Tipo 11, first engine
    // Set inside the callback alone, so it stays false if no window comes up.
    bool shown = false;
    // Has to be registered before the click, because the callback runs while the preview is up and
    // closes it; nobody else would.
    testing_support::whenShown([&] {
        shown = print::previewWindow()->isVisible();
        testing_support::keepPicture(print::previewWindow(), u"estoquelistagem-grupo.png"_s);
        print::previewWindow()->close();
    });
    s->findChild<QPushButton*>(u"SigaImprimir"_s)->click();
    EXPECT_TRUE(shown);
    // lastListing follows the newest listing, whichever engine shows it.
    EXPECT_EQ(s->lastListing->title, u"Listagem por Grupo com Custo"_s);
    // Both listings walked through the list, and it still holds the four products of fixture().
    EXPECT_EQ(s->module->Estoque.recordCount(), 4);
    s->close();
}

} // namespace product_test
