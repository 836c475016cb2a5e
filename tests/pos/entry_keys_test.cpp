// The cashier's keys at the counter: a code sent to a sale that has no
// customer or seller yet, a seller the register does not hold, what the next
// keys find after a refusal, F10 on the item on screen, and the discounts the
// counter shows by the workstation's option. Nothing typed or scanned is
// lost.
#include "sale_fixture.h"
#include "data/genericodb.h"
#include "pos/payment/previa.h"
#include "shell/dialogs/f3sql.h"
#include "counterwidgets.h"
#include "shell/hub/schemaengine.h"

using namespace pos_testing;
using namespace testing_support;

namespace {

class EntryKeys : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    }
    void TearDown() override
    {
        shell::Screens::unregisterOpener(QStringLiteral("TVidaCliente.VidaMostrar"));
        SaleTest::TearDown();
    }
    // The account window chooses `name` (nobody when empty); counts its openings.
    void accountChooses(const QString& name)
    {
        shell::Screens::registerOpener(QStringLiteral("TVidaCliente.VidaMostrar"),
                                       [this, name](const shell::ScreenRequest& r) {
                                           ++accountOpened;
                                           r.hub.setSetting(QStringLiteral("VidaCliente"), name);
                                       });
    }
    // The seller list, once it shows, takes the seller typed.
    static void sellerListChooses(const QString& name, int* shown)
    {
        whenShown([name, shown] {
            ASSERT_NE(shell::F3AjudaSql, nullptr);
            ++*shown;
            QTest::keyClicks(shell::F3AjudaSql->EditF2, name);
            QTest::keyClick(shell::F3AjudaSql->EditF2, Qt::Key_Return);
        });
    }
    static QStringList codes() { return rows(QStringLiteral("select codigo from itbalcao order by recno")); }
    static bool refusedTextSelected(TBalcao* b, const QString& text)
    {
        return w<QLineEdit>(*b, "DEntrada")->text() == text && w<QLineEdit>(*b, "DEntrada")->selectedText() == text;
    }

    int accountOpened = 0;
};

TEST_F(EntryKeys, AScanIntoASaleWithoutCustomerAndSellerIsEnteredOnceBothAreChosen)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // A sale whose default customer and seller are not configured.
    w<QLabel>(*b, "NomeCliente")->setText(QStringLiteral(" "));
    w<QLabel>(*b, "NomeVendedor")->setText(QStringLiteral(" "));

    // The account window left without a customer: the code waits, selected.
    accountChooses(QString());
    type(b, QStringLiteral("123"));
    EXPECT_EQ(accountOpened, 1);
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_TRUE(refusedTextSelected(b, QStringLiteral("123")));

    // The same scan again: customer, then seller, then the item.
    accountChooses(QStringLiteral("MARIA"));
    int sellerList = 0;
    sellerListChooses(QStringLiteral("PEDRO"), &sellerList);
    type(b, QStringLiteral("123"));
    EXPECT_EQ(accountOpened, 2);
    EXPECT_EQ(sellerList, 1);
    EXPECT_EQ(w<QLabel>(*b, "NomeCliente")->text(), QStringLiteral(" MARIA"));
    EXPECT_EQ(w<QLabel>(*b, "NomeVendedor")->text(), QStringLiteral(" PEDRO"));
    EXPECT_EQ(codes(), QStringList{QStringLiteral("00123")});
    EXPECT_TRUE(w<QLineEdit>(*b, "DEntrada")->text().isEmpty());

    // Both known: the next scan asks nothing.
    type(b, QStringLiteral("123"));
    EXPECT_EQ(accountOpened, 2);
    EXPECT_EQ(codes().size(), 2);
}

TEST_F(EntryKeys, ARefusedCodeIsSelectedSoTheNextScanReplacesIt)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("999"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, Código do produto não Existe, Verifique !!!")});
    EXPECT_TRUE(refusedTextSelected(b, QStringLiteral("999")));
    type(b, QStringLiteral("123"));
    EXPECT_EQ(codes(), QStringList{QStringLiteral("00123")});
}

TEST_F(EntryKeys, ASellerTheRegisterDoesNotHoldStopsTheItem)
{
    exec(QStringLiteral("insert into vendedor (Empresa,Nome,PERCENTUAL) values ('OUTRA','ALHEIO',0),(null,'LIVRE',0),"
                        "('','GERAL',0)"));
    const struct {
        const char* seller;
        bool sells;
    } cases[] = {{"FULANO", false}, {"ALHEIO", false}, {"PEDRO", true}, {"LIVRE", true}, {"GERAL", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seller);
        exec(QStringLiteral("delete from itbalcao"));
        TBalcao* b = start();
        ASSERT_NE(b, nullptr);
        w<QLabel>(*b, "NomeVendedor")->setText(QStringLiteral(" ") + QLatin1String(c.seller));
        ui::MessageBoxScript::clear();
        type(b, QStringLiteral("123"));
        if (c.sells) {
            EXPECT_FALSE(texts().join(u'\n').contains(u8("não Encontrado"))) << qPrintable(texts().join(u'\n'));
            EXPECT_EQ(rows(QStringLiteral("select vendedor from itbalcao")), QStringList{QLatin1String(c.seller)});
        } else {
            EXPECT_EQ(texts(), QStringList{QStringLiteral("Vendedor [") + QLatin1String(c.seller)
                                           + QStringLiteral("] Empresa [LOJA] não Encontrado !!! Cadestre na Tabela de "
                                                            "Vendedores !!!")});
            EXPECT_TRUE(codes().isEmpty());
            EXPECT_TRUE(refusedTextSelected(b, QStringLiteral("00123")));
        }
        delete b;
    }
}

TEST_F(EntryKeys, TheSellerSeededOnANewInstallSells)
{
    // A new install: the register is built before any company is chosen.
    h().setSetting(QStringLiteral("EmpresaPadrao"), QString());
    exec(QStringLiteral("drop table vendedor"));
    h().schema().forgetSchemaCache();
    hub->dataModule()->runBuilder(QStringLiteral("vendedor"), false);
    EXPECT_EQ(rows(QStringLiteral("select Nome, Empresa is null from vendedor order by Nome")),
              (QStringList{u8("GARÇOM|0"), QStringLiteral("VENDEDOR|0")}));
    // The company chosen, the till sells with the seeded seller.
    h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    w<QLabel>(*b, "NomeVendedor")->setText(QStringLiteral(" VENDEDOR"));
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("123"));
    EXPECT_FALSE(texts().join(u'\n').contains(u8("não Encontrado"))) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select codigo, vendedor from itbalcao")), QStringList{QStringLiteral("00123|VENDEDOR")});
}

TEST_F(EntryKeys, TheItemPanelShowsItsDiscountSelected)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    key(b, Qt::Key_F10);
    ASSERT_TRUE(w<QFrame>(*b, "PnDesconto")->isVisible());
    ASSERT_TRUE(w<QLineEdit>(*b, "DescontoP")->hasFocus());
    EXPECT_EQ(w<QLineEdit>(*b, "DescontoP")->selectedText(), w<QLineEdit>(*b, "DescontoP")->text());
    // What is typed replaces the "0,00" instead of joining it.
    QTest::keyClicks(w<QLineEdit>(*b, "DescontoP"), QStringLiteral("10"));
    QTest::keyClick(w<QLineEdit>(*b, "DescontoP"), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(b->CaixaDb()->ItBalcao.fieldByName(QStringLiteral("DESCONTO")).asFloat(), 10);
    ASSERT_TRUE(w<QLineEdit>(*b, "AcrescimoP")->hasFocus());
    EXPECT_EQ(w<QLineEdit>(*b, "AcrescimoP")->selectedText(), w<QLineEdit>(*b, "AcrescimoP")->text());
}

TEST_F(EntryKeys, F10DiscountsTheItemOnScreenWhileItCanStillChange)
{
    product(QStringLiteral("00456"), QStringLiteral("PORCA"), 3);
    // Without a printer, and at the counter whose items the printer never
    // takes: the item on screen is the one discounted, no unit is added.
    for (const bool printer : {false, true}) {
        SCOPED_TRACE(printer);
        exec(QStringLiteral("delete from itbalcao"));
        // The counter gives item discounts where the shop shows them there.
        h().ListaConfigLocal = {QStringLiteral("balcaoverdesconto")};
        TBalcao* b = printer ? cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"),
                                                 QStringLiteral("BALCAO"))
                             : start();
        ASSERT_NE(b, nullptr);
        type(b, QStringLiteral("123"));
        type(b, QStringLiteral("456"));
        key(b, Qt::Key_F10);
        ASSERT_TRUE(w<QFrame>(*b, "PnDesconto")->isVisible());
        EXPECT_EQ(w<QLineEdit>(*b, "DbCodigo")->text(), QStringLiteral("00456"));
        EXPECT_TRUE(w<QLineEdit>(*b, "DbCodigo")->isReadOnly());
        QTest::keyClicks(w<QLineEdit>(*b, "DescontoP"), QStringLiteral("10"));
        QTest::keyClick(w<QLineEdit>(*b, "DescontoP"), Qt::Key_Return);
        enterToConfirm(b);
        EXPECT_FALSE(w<QFrame>(*b, "PnDesconto")->isVisible());
        EXPECT_EQ(rows(QStringLiteral("select codigo, ifnull(desconto,0)+0 from itbalcao order by recno")),
                  (QStringList{QStringLiteral("00123|0"), QStringLiteral("00456|10")}));
        // Esc on the panel leaves the item as it was: no row goes.
        key(b, Qt::Key_F10);
        QTest::keyClick(w<QLineEdit>(*b, "DescontoP"), Qt::Key_Escape);
        EXPECT_EQ(codes().size(), 2);
        delete b;
    }
}

// At the counter the item discount keys and the preview's discount fields
// are there only where the workstation shows the discount; the cashier
// keeps them whatever the option says.
TEST_F(EntryKeys, TheCounterShowsItsDiscountsOnlyWhereTheWorkstationDoes)
{
    struct Case {
        const char* mode;
        bool option;
        bool discount;
    };
    const Case cases[] = {
        {"BALCAO", false, false},
        {"BALCAO", true, true},
        {"CAIXA", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.option ? " on" : " off"));
        exec(QStringLiteral("delete from itbalcao"));
        h().ListaConfigLocal = c.option ? QStringList{QStringLiteral("balcaoverdesconto")} : QStringList{};
        TBalcao* b = start(QLatin1String(c.mode));
        ASSERT_NE(b, nullptr);
        for (const char* name : {"Desconto", "DescontoItemImp"})
            EXPECT_EQ(w<QPushButton>(*b, name)->isEnabled(), c.discount) << name;
        // F10 of the entry line is the key's: it opens the item panel only
        // while the key is on.
        type(b, QStringLiteral("123"));
        key(b, Qt::Key_F10);
        EXPECT_EQ(w<QFrame>(*b, "PnDesconto")->isVisible(), c.discount);
        if (c.discount)
            QTest::keyClick(w<QLineEdit>(*b, "DescontoP"), Qt::Key_Escape);
        // The preview is the counter's (F5); the cashier's panel is only made.
        const bool counter = QLatin1String(c.mode) == QLatin1String("BALCAO");
        const auto* preview = pos::internal::PreviewPanel::of(*b);
        if (counter) {
            key(b, Qt::Key_F5);
            ASSERT_TRUE(preview->PnPrevia->isVisible());
        }
        for (const char* name : {"PreviaDescontoReal", "LbPreviaDescontoReal", "PreviaDescontoPercentual",
                                 "LbPreviaDescontoPercentual"}) {
            const QWidget* field = w<QWidget>(*b, name);
            EXPECT_EQ(counter ? field->isVisible() : !field->isHidden(), c.discount) << name;
        }
        delete b;
    }
}

} // namespace

namespace {

// A caption's "&" marks its key letter: a label that shows one has the
// control it leads to, so the letter is underlined instead of printed.
TEST_F(EntryKeys, EveryLabelWithAKeyLetterLeadsToItsControl)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    for (const QLabel* l : b->findChildren<QLabel*>()) {
        const QString text = QString(l->text()).remove(QStringLiteral("&&"));
        if (text.contains(u'&') && l->textFormat() != Qt::RichText) {
            EXPECT_NE(l->buddy(), nullptr) << qPrintable(l->objectName() + QStringLiteral(": ") + l->text());
        }
    }
}

} // namespace
