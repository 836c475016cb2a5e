// Copies of products from the register's clone panel, driven by its keys:
// runs of codes, every company, the listed products into a company, and the
// price copy between companies.
#include "product_fixture.h"
#include "platform/ui/querygridmodel.h"
#include "stock/product/clone.h"
#include "stock/product/screen/estoquecadastro.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace product_test {

using namespace Qt::StringLiterals;
using stock::internal::TEstoqueCadastro;

TEST(CloneCodes, CountOnFromTheTypedCodeKeepingItsLength)
{
    // The typed length is a minimum width: 0099 counts on to 0100 and keeps four digits, while 99
    // grows to 100. Blanks around the code are cut and a text is put in capitals. An empty list
    // means a refusal.
    const struct {
        const char* typed;
        int quantity;
        QStringList codes;
    } cases[] = {
        {"0099", 3, {u"0099"_s, u"0100"_s, u"0101"_s}},
        {"99", 3, {u"99"_s, u"100"_s, u"101"_s}},
        {" 0007 ", 1, {u"0007"_s}},
        {"abc", 1, {u"ABC"_s}},   // a text is kept as a single copy
        {"0", 1, {u"0"_s}},
        {"000", 2, {u"000"_s, u"001"_s}},
        {"ABC", 2, {}},           // never "000" and "001" of a text
        {"12A", 3, {}},
    };
    for (const auto& c : cases) {
        QString refusal;
        EXPECT_EQ(stock::internal::cloneCodes(QString::fromLatin1(c.typed), c.quantity, &refusal), c.codes) << c.typed;
        // A refusal text comes exactly when there are no codes, so the two results must agree in
        // each case.
        EXPECT_EQ(refusal.isEmpty(), !c.codes.isEmpty()) << c.typed;
    }
}

// Three companies are offered, and the user may add and alter products and see costs. Tests build
// the register screen, open the panel with openPanel(), run it by Return or the SigaClone button,
// and then read the database.
class Clone : public ProductTest {
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        hub().ListaDireitos = {u"estalterarestoque"_s, u"estincluirestoque"_s, u"vercustos"_s};
        hub().ListaConfigRede = {};
        {
            // Opening the work table without reading a row checks that it is there to be filled.
            // The block ends the query before the table is rewritten.
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().Tmp, u"select * from empresav limit 0"_s, false));
        }
        exec(u"delete from `%1`.empresav"_s.arg(tmp()));
        exec(u"insert into `%1`.empresav (descricao) values ('LOJA1'),('LOJA2'),('LOJA3')"_s.arg(tmp()));
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProductTest::TearDown();
    }
    // Opens the panel with Alt+N and types into it as a user would.
    static void openPanel(TEstoqueCadastro& s)
    {
        // Keyboard focus belongs to the active window, and the tests type into the panel's fields
        // and check where the focus is.
        QApplication::setActiveWindow(&s);
        s.buttons.value(u"BtEstoqueClonar"_s)->click();
    }
    static void typeInto(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // Selects the old text so that the keys replace it: typing 3 over the default 1 gives 3
        // and not 13.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // A company missing from the list gives index -1, which leaves the box with nothing chosen.
    static void chooseCompany(QComboBox* c, const QString& company) { c->setCurrentIndex(c->findText(company)); }
    // Igualar Preços from the company, run from the panel.
    static void copyPricesFrom(TEstoqueCadastro& s, const QString& company)
    {
        openPanel(s);
        s.CkIgualarPreco->setChecked(true);
        chooseCompany(s.CbEmpresaPreco, company);
        s.findChild<QPushButton*>(u"SigaClone"_s)->click();
    }
    static QString codes(const QString& company)
    {
        return rows(u"select codigo from estoque where empresa='%1' order by codigo"_s.arg(company)).join(u' ');
    }
};

TEST_F(Clone, ARunOfCodesCopiesTheProductWithoutStockOrPictureAndSkipsACodeTaken)
{
    // Stock and picture are filled so that finding them empty in the copies proves something; the
    // other values must be carried over.
    product(u"LOJA1"_s, u"0050"_s, u"PARAFUSO"_s,
            u"saldo=7,precocusto=4.5,precovenda=9.9,grupo='FERRAGEM',subgrupo='FIXACAO',fotoproduto='BM123',"
            "localfotoproduto='/srv/fotos/x.bmp',imfast=3"_s);
    product(u"LOJA1"_s, u"0100"_s, u"PORCA"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    ASSERT_TRUE(s.module->Estoque.locate(u"CODIGO"_s, {u"0050"_s}));
    openPanel(s);
    ASSERT_TRUE(s.PnClonar->isVisible());
    EXPECT_EQ(s.EdClone->text(), u"1"_s);
    typeInto(s.EdClone, u"3"_s);
    typeInto(s.EdCodigoClone, u"0099"_s);
    // Three copies from 0099 ask for 0099, 0100 and 0101. PORCA already has 0100, so that code is
    // reported and passed by, and the run goes on to 0101 without a substitute for it.
    QTest::keyClick(s.EdCodigoClone, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{u"ANA, Código 0100 já existe !!!"_s});
    EXPECT_EQ(codes(u"LOJA1"_s), u"0050 0099 0100 0101"_s);
    // concat_ws leaves nulls out together with their bar, so the picture columns go through
    // coalesce to keep their place. Both copies must give the same text, hence a list of two equal
    // rows.
    EXPECT_EQ(rows(u"select concat_ws('|',saldo,precocusto,precovenda,grupo,subgrupo,descricao,imfast,"
                   "coalesce(fotoproduto,''),coalesce(localfotoproduto,'')) from estoque "
                   "where codigo in ('0099','0101') order by codigo"_s),
              QStringList(2, u"0.0000|4.5000|9.9000|FERRAGEM|FIXACAO|PARAFUSO|3||"_s));
    EXPECT_EQ(value(u"select descricao from estoque where codigo='0100'"_s), u"PORCA"_s);
    EXPECT_FALSE(s.PnClonar->isVisible());
    // The cursor is still on the product the copies came from, not on the last one made.
    EXPECT_EQ(s.module->Estoque.textOf(u"CODIGO"_s), u"0050"_s);
    // The list shows the copies.
    EXPECT_TRUE(s.module->Estoque.locate(u"CODIGO"_s, {u"0101"_s}));
    s.close();
}

// The clone saves a pending change first and reads the list again: when
// the product left it (a filter), nothing is copied, least of all the first
// product listed.
TEST_F(Clone, NothingIsCopiedWhenTheSavedProductLeftTheList)
{
    product(u"LOJA1"_s, u"0001"_s, u"CERVEJA"_s);
    product(u"LOJA1"_s, u"0002"_s, u"SUCO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    // The condition on the price is what makes the product leave: 0002 is listed now, and will not
    // be at a price of 5.
    ASSERT_TRUE(s.module->openProducts(u"select * from estoque where precovenda>=10 order by codigo"_s));
    s.model->reload();
    ASSERT_TRUE(s.module->Estoque.locate(u"CODIGO"_s, {u"0002"_s}));
    ASSERT_TRUE(runs([&] { s.module->Alterar(true); }));
    // The price is typed but not saved, so the clone has the saving to do. The 5 must be in the
    // table at the end although nothing was copied.
    ASSERT_TRUE(runs([&] { s.module->setFieldText(u"PRECOVENDA"_s, u"5"_s); }));
    openPanel(s);
    typeInto(s.EdClone, u"3"_s);
    typeInto(s.EdCodigoClone, u"0099"_s);
    ui::MessageBoxScript::clear();
    QTest::keyClick(s.EdCodigoClone, Qt::Key_Return);
    EXPECT_TRUE(lastMessage().startsWith(u"ANA, o Produto foi gravado, mas não está mais na lista"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(codes(u"LOJA1"_s), u"0001 0002"_s);
    EXPECT_EQ(value(u"select precovenda*1e0 from estoque where codigo='0002'"_s), u"5"_s);
    s.close();
}

TEST_F(Clone, RefusalsKeepThePanelOpenWithTheFocusOnTheFieldAndWriteNothing)
{
    product(u"LOJA1"_s, u"0050"_s, u"PARAFUSO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    // Each case names the field the focus must end on. A quantity of X counts as not above 0, and
    // ABC is refused because two copies cannot be counted on from a text.
    const struct {
        const char* quantity;
        const char* code;
        const char* message;
        const char* focus;
    } cases[] = {
        {"3", "  ", "ANA, informe o Código destino !!!", "EdCodigoClone"},
        {"0", "0060", "ANA, a quantidade de Clones tem que ser maior que 0 !!!", "EdClone"},
        {"X", "0060", "ANA, a quantidade de Clones tem que ser maior que 0 !!!", "EdClone"},
        {"2", "ABC", "ANA, o Código ABC não é numérico: para mais de um Clone informe um Código numérico !!!", "EdCodigoClone"},
    };
    openPanel(s);
    for (const auto& c : cases) {
        ui::MessageBoxScript::clear();
        typeInto(s.EdClone, QString::fromLatin1(c.quantity));
        typeInto(s.EdCodigoClone, QString::fromLatin1(c.code));
        // Return is pressed in the code field in each case, so a wrong quantity has to move the
        // focus to EdClone.
        QTest::keyClick(s.EdCodigoClone, Qt::Key_Return);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)}) << c.code;
        EXPECT_TRUE(s.PnClonar->isVisible());
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  QString::fromLatin1(c.focus));
    }
    // The other modes want their company.
    ui::MessageBoxScript::clear();
    // No company is chosen for either mode. The script is not emptied between the two runs, so
    // both refusals are compared in order.
    s.CkClonarEmpresa->setChecked(true);
    s.findChild<QPushButton*>(u"SigaClone"_s)->click();
    s.CkIgualarPreco->setChecked(true);
    s.findChild<QPushButton*>(u"SigaClone"_s)->click();
    EXPECT_EQ(messages(), (QStringList{u"ANA, Para Clonar uma Empresa é necessário definir o Nome da Empresa Destino !!!"_s,
                                       u"ANA, Para Igualar Preço é necessário definir o Nome da Empresa Origem !!!"_s}));
    EXPECT_EQ(value(u"select count(*) from estoque"_s), u"1"_s);
    QTest::keyClick(s.EdClone, Qt::Key_Escape);
    EXPECT_FALSE(s.PnClonar->isVisible());
    s.close();
}

TEST_F(Clone, AnEmptyListOpensNoPanel)
{
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    openPanel(s);
    EXPECT_EQ(messages(), QStringList{u"ANA, não existem Produtos Para Clonar !!!"_s});
    EXPECT_FALSE(s.PnClonar->isVisible());
    s.close();
}

TEST_F(Clone, EveryCompanyAndTheListedProductsIntoOneCompanyAddOnlyWhatIsMissing)
{
    // The setting comes before the module and the screen are made, and the mode for all companies
    // must then be enabled.
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    makeModule();
    // LOJA2 has none of the products, and LOJA3 has its own 00001 and 00003, which must keep their
    // descriptions.
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s, u"saldo=5"_s);
    product(u"LOJA3"_s, u"00001"_s, u"PARAFUSO VELHO"_s);
    product(u"LOJA1"_s, u"00002"_s, u"PORCA"_s);
    product(u"LOJA1"_s, u"00003"_s, u"ARRUELA"_s);
    product(u"LOJA3"_s, u"00003"_s, u"ARRUELA DA LOJA3"_s);
    product(u"LOJA1"_s, u"00004"_s, u"PREGO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    ASSERT_TRUE(s.CkClonarTodas->isEnabled());
    // The list holds several companies, so the code alone could find another company's row.
    ASSERT_TRUE(s.module->Estoque.locate(u"EMPRESA;CODIGO"_s, {u"LOJA1"_s, u"00001"_s}));
    openPanel(s);
    s.CkClonarTodas->setChecked(true);
    typeInto(s.EdClone, u"0"_s);  // no quantity is asked in this mode
    QTest::keyClick(s.EdClone, Qt::Key_Return);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
    // LOJA2 gets a copy with zero stock, LOJA3's older row is left as it was, and LOJA1 keeps its
    // 5.
    EXPECT_EQ(rows(u"select concat(empresa,' ',descricao,' ',round(saldo)) from estoque where codigo='00001' order by empresa"_s),
              (QStringList{u"LOJA1 PARAFUSO 5"_s, u"LOJA2 PARAFUSO 0"_s, u"LOJA3 PARAFUSO VELHO 0"_s}));

    // The list filtered to three products of LOJA1, copied into LOJA3.
    s.module->openProducts(u"select * from estoque where empresa='LOJA1' and codigo<>'00004' order by codigo"_s);
    s.model->reload();
    openPanel(s);
    s.CkClonarEmpresa->setChecked(true);
    chooseCompany(s.CbEmpresaClone, u"LOJA3"_s);
    s.findChild<QPushButton*>(u"SigaClone"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, Clonagem Concluída com Sucesso !!!"_s);
    EXPECT_EQ(codes(u"LOJA3"_s), u"00001 00002 00003"_s);
    EXPECT_EQ(value(u"select descricao from estoque where empresa='LOJA3' and codigo='00003'"_s), u"ARRUELA DA LOJA3"_s);
    EXPECT_EQ(value(u"select saldo from estoque where empresa='LOJA3' and codigo='00002'"_s), u"0"_s);
    s.close();
}

// A product whose new code is typed but not yet saved: the copy into a
// company saves it first and copies it under that code.
TEST_F(Clone, TheListedProductsIntoACompanyTakeTheCodeJustTyped)
{
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    makeModule();
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    ASSERT_TRUE(s.module->Estoque.locate(u"EMPRESA;CODIGO"_s, {u"LOJA1"_s, u"00001"_s}));
    ASSERT_TRUE(runs([&] { s.module->Alterar(true); }));
    // The new code is in the edit alone and the table still has 00001. Copying the stored row
    // without saving first would give LOJA2 the old code.
    ASSERT_TRUE(runs([&] { s.module->setFieldText(u"CODIGO"_s, u"00010"_s); }));
    openPanel(s);
    s.CkClonarEmpresa->setChecked(true);
    chooseCompany(s.CbEmpresaClone, u"LOJA2"_s);
    s.findChild<QPushButton*>(u"SigaClone"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, Clonagem Concluída com Sucesso !!!"_s);
    EXPECT_EQ(rows(u"select concat(empresa,':',codigo) from estoque order by empresa"_s),
              (QStringList{u"LOJA1:00010"_s, u"LOJA2:00010"_s}));
    EXPECT_FALSE(s.PnClonar->isVisible());
    s.close();
}

TEST_F(Clone, ThePriceCopyChangesTheSameCodesOfTheOtherCompaniesAndMakesNoRow)
{
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    // The changed rows are stamped with this day: 14/12/2026 is read back as 2026-12-14.
    hub().setSetting(u"DataDisplay"_s, u"14/12/2026"_s);
    makeModule();
    // The prices have different numbers, so two columns swapped by the copy would show. The cost
    // of 6 is there to prove that it does not travel.
    const QString carried =
        u"grupo='G1',subgrupo='S1',unidade='CX',peso=2,fornecedor='ACME',precocompra=1,precovenda=2,precopromocao=3,"
        "precorevenda=4,precopromocaorevenda=5,precocusto=6"_s;
    product(u"LOJA1"_s, u"00001"_s, u"PARAFUSO"_s, carried);
    product(u"LOJA2"_s, u"00001"_s, u"PARAFUSO L2"_s, u"precocusto=9,saldo=8,atualizado='2020-01-01'"_s);
    product(u"LOJA3"_s, u"00001"_s, u"PARAFUSO L3"_s);
    product(u"LOJA2"_s, u"00009"_s, u"SO NA LOJA2"_s, u"precovenda=77,atualizado='2020-01-01'"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    copyPricesFrom(s, u"LOJA1"_s);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
    const QString columns =
        u"select concat_ws('|',empresa,descricao,grupo,subgrupo,unidade,peso,fornecedor,precocompra,precovenda,"
        "precopromocao,precorevenda,precopromocaorevenda,precocusto,saldo,date(atualizado)) from estoque "_s;
    // LOJA2 keeps its description, cost 9 and stock 8 and takes the rest from LOJA1. concat_ws
    // leaves nulls out, so LOJA3 has one value fewer before the date.
    EXPECT_EQ(rows(columns + u"where codigo='00001' and empresa<>'LOJA1' order by empresa"_s),
              (QStringList{u"LOJA2|PARAFUSO L2|G1|S1|CX|2.0000|ACME|1.0000|2.0000|3.0000|4.0000|5.0000|9.0000|8.0000|2026-12-14"_s,
                           u"LOJA3|PARAFUSO L3|G1|S1|CX|2.0000|ACME|1.0000|2.0000|3.0000|4.0000|5.0000|0.0000|2026-12-14"_s}));
    // LOJA1 has no 00009, so there is no price to copy: the 77 and the 2020 date stay.
    EXPECT_EQ(rows(columns + u"where codigo='00009'"_s),
              QStringList{u"LOJA2|SO NA LOJA2|UN|77.0000|0.0000|2020-01-01"_s});
    // These are the four products stored above; a code that a company lacks is not created there.
    EXPECT_EQ(value(u"select count(*) from estoque"_s), u"4"_s);
    s.close();
}

// A user who may see only some of the group's companies changes only
// their prices.
TEST_F(Clone, ThePriceCopyKeepsToTheCompaniesTheUserMaySee)
{
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    const QStringList group{u"LOJA1"_s, u"LOJA2"_s, u"LOJA3"_s};
    // The group list is put back right after the copy, so the changed one does not reach later
    // tests.
    const QStringList kept = dm().EmpresaGrupo;
    dm().EmpresaGrupo = group;
    // LOJA3 is in the group but not among the visible companies. The filter is made from the same
    // list, so the two are set together, before the module.
    hub().prices().EmpresaVisivel = {u"LOJA1"_s, u"LOJA2"_s};
    dm().FiltroEmpresaVisivel = data::TGenericoDb::CompanyFilter(hub().prices().EmpresaVisivel);
    makeModule();
    for (const QString& company : group)
        product(company, u"00001"_s, u"PARAFUSO"_s, company == u"LOJA1"_s ? u"precovenda=2"_s : u"precovenda=9"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.show();
    copyPricesFrom(s, u"LOJA1"_s);
    dm().EmpresaGrupo = kept;
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
    // LOJA2 takes the 2 and LOJA3 keeps its 9. Multiplying by 1e0 makes the price a floating
    // number, read as 2 and not 2.0000.
    EXPECT_EQ(rows(u"select concat(empresa,'|',precovenda*1e0) from estoque order by empresa"_s),
              (QStringList{u"LOJA1|2"_s, u"LOJA2|2"_s, u"LOJA3|9"_s}));
    s.close();
}

} // namespace product_test
