// The counter's choosers: the kit chooser of the Kit button, the customer
// picked with F3 (what the sale then knows of him), and the payment panel's
// form table and calculator.
#include "sale_fixture.h"
#include "stock/stock_api.h"
#include "shell/components/calculadora.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3sql.h"
#include "counterwidgets.h"
#include <QMouseEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>

using namespace pos_testing;
using namespace testing_support;

namespace {

// Drives the counter's choosers and payment panel by keys and clicks, then checks what each choice
// leaves in the sale, the hub's settings and the combos. Each test fills the tables, opens the
// counter with start(), and hands whenShown the steps to run inside a dialog before the click or
// key that opens it, because that call returns once the dialog has closed. The kit helpers find
// the open chooser by object name and read its grid as text. Settings, rights and the table opener
// outlive a test, so SetUp and TearDown reset several of them.
class Choosers : public SaleTest {
protected:
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        // SetUp deletes from recpag before each test, so the table has to exist from here on.
        ensure(QStringLiteral("recpag"), false);
    }
    void SetUp() override
    {
        SaleTest::SetUp();
        // The Kit button opens the stock area's chooser, as in the program.
        if (!shell::Screens::has(QStringLiteral("TKitTmpForm.MontarKit")))
            shell::Screens::registerOpener(QStringLiteral("TKitTmpForm.MontarKit"),
                                           [](const shell::ScreenRequest& r) { stock::MontarKit(r.hub, r.parent); });
        // The available credit is worked out from this table, so a leftover row could change the
        // 700,00 expected below.
        exec(QStringLiteral("delete from recpag"));
        // Blanked so that a value found after F3 must have been written during that test.
        for (const char* s : {"LimiteCredito", "LimiteDisponivel", "LimiteRestante", "VencimentoFidelidade",
                              "ClienteCodigo", "AtividadeCliente"})
            h().setSetting(QLatin1String(s), QString());
    }
    void TearDown() override
    {
        // The payment test's opener captures a list local to its body by reference. That list is
        // gone once the body returns, so the opener is dropped first.
        shell::setLookupTableScreenOpener({});
        h().ListaDireitos.clear();
        SaleTest::TearDown();
    }
    static void component(const char* kit, const char* description, const char* product, int quantity, double value,
                          const char* priceType)
    {
        // arg() fills the lowest number still open: the strings go in together as %1 to %3, then
        // quantity, value and price type take %4, %5 and %6, so the calls must keep this order.
        exec(QStringLiteral("insert into kit (KitCodigo,Descricao,CODIGOPRODUTO,KITQTDE,VALOR,tipopreco,Empresa) values "
                             "('%1','%2','%3',%4,%5,'%6','LOJA')")
                 .arg(QLatin1String(kit), QLatin1String(description), QLatin1String(product))
                 .arg(quantity)
                 .arg(value)
                 .arg(QLatin1String(priceType)));
    }
    // The kit chooser's filter and grid, found by their names.
    struct Chooser {
        // Borrowed pointers into the program's dialog, looked up anew for each opening.
        QWidget* window;
        QLineEdit* DescricaoProduto;
        QTableWidget* DbgKit;
        bool isVisible() const { return window->isVisible(); }
        QPixmap grab() const { return window->grab(); }
    };
    // Gives nothing for a null window or one with another object name, so a wrong dialog fails at
    // ASSERT_TRUE(found). The two children are whatever findChild returns, null for a name it does
    // not find.
    static std::optional<Chooser> chooserOf(QWidget* window)
    {
        if (!window || window->objectName() != QStringLiteral("KitTmpForm"))
            return std::nullopt;
        return Chooser{window, window->findChild<QLineEdit*>(QStringLiteral("DescricaoProduto")),
                       window->findChild<QTableWidget*>(QStringLiteral("DbgKit"))};
    }
    // code|description|value of the rows the chooser lists.
    static QStringList listed(const Chooser* chooser)
    {
        QStringList list;
        // Rows are read in grid order, so comparing the list also checks the sort.
        for (int r = 0; r < chooser->DbgKit->rowCount(); ++r)
            list << chooser->DbgKit->item(r, 0)->text() + QLatin1Char('|') + chooser->DbgKit->item(r, 1)->text()
                        + QLatin1Char('|') + chooser->DbgKit->item(r, 2)->text();
        return list;
    }
    static std::optional<Chooser> current() { return chooserOf(QApplication::activeModalWidget()); }
};

// Opens the chooser three times: with the stock check on, with negative stock allowed, and left
// with Esc. The order matters, as the last opening must clear the K2 that the second one left in
// Produto.
TEST_F(Choosers, KitChooserListsFiltersChecksTheStockAndEntersTheKit)
{
    product(QStringLiteral("00001"), QStringLiteral("COPO"), 10);
    product(QStringLiteral("00002"), QStringLiteral("PRATO"), 8);
    // K2 takes 3 of 00002, one more than these 2, which brings its refusal.
    exec(QStringLiteral("update estoque set saldo=2 where codigo='00002'"));
    component("K1", "ALMOCO", "00001", 2, 0, "1");
    // 00003 is not among the products created, yet K1 lists at 25,00: 2 x 10 from the product's
    // own price, as the kit value of 00001 is 0, plus 1 x 5 given here.
    component("K1", "ALMOCO", "00003", 1, 5, "");
    component("K2", "ALMOFADA", "00002", 3, 4, "");
    // 00009 has neither a product nor a kit value, so K3 lists at 0,00.
    component("K3", "BANHO", "00009", 1, 0, "1");
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);

    // Listed by description with their totals; typing filters on the start
    // of the description; a kit short of stock is refused and the window
    // stays; Enter on the grid takes the kit.
    QStringList all, afterAlmoc, afterAlmof;
    QStringList refusals;
    // The steps fill the lists declared above, which are compared after the click returns. A
    // failing ASSERT in here leaves the lambda, not the test.
    whenShown([&] {
        const std::optional<Chooser> found = current();
        ASSERT_TRUE(found);
        const Chooser* c = &*found;
        all = listed(c);
        // Typed in lower case, it still has to find ALMOCO.
        QTest::keyClicks(c->DescricaoProduto, QStringLiteral("almoc"));
        afterAlmoc = listed(c);
        c->DescricaoProduto->clear();
        QTest::keyClicks(c->DescricaoProduto, QStringLiteral("ALMOF"));
        afterAlmof = listed(c);
        QTest::keyClick(c->DescricaoProduto, Qt::Key_Return);
        QTest::keyClick(c->DbgKit, Qt::Key_Return);
        // Copied while the K2 refusal is alone in it; the K1 attempt adds a second message, read
        // below as texts().value(1).
        refusals = texts();
        keepPicture(c->window, QStringLiteral("kit_chooser.png"));
        EXPECT_TRUE(c->isVisible());
        c->DescricaoProduto->clear();
        // AL matches both ALMOCO and ALMOFADA; sorted by description, row 0 is K1.
        QTest::keyClicks(c->DescricaoProduto, QStringLiteral("AL"));
        c->DbgKit->selectRow(0);
        QTest::keyClick(c->DbgKit, Qt::Key_Return);
        EXPECT_TRUE(c->isVisible());
        // Both refusals left the window open, so it is closed here to let the button's click
        // return.
        QTest::keyClick(c->DbgKit, Qt::Key_Escape);
    });
    w<QPushButton>(*b, "Kit")->click();
    EXPECT_EQ(all, (QStringList{QStringLiteral("K1|ALMOCO|25,00"), QStringLiteral("K2|ALMOFADA|12,00"),
                                QStringLiteral("K3|BANHO|0,00")}));
    EXPECT_EQ(afterAlmoc, QStringList{QStringLiteral("K1|ALMOCO|25,00")});
    EXPECT_EQ(afterAlmof, QStringList{QStringLiteral("K2|ALMOFADA|12,00")});
    EXPECT_EQ(refusals, QStringList{u8("ANA o saldo do produto [00002] está insuficiente !!!  Verifique Por Favor.")});
    // K1 has a component missing from the stock: refused by code and company.
    EXPECT_EQ(texts().value(1),
              u8("ANA o código [00003] e Empresa [LOJA] não foi encontrado no arquivo de Estoque !!!  Verifique Por Favor."));
    EXPECT_EQ(items().size(), 0);

    // With negative stock allowed the kit is taken and entered.
    h().ListaConfigRede = {QStringLiteral("estoquenegativo")};
    ui::MessageBoxScript::clear();
    whenShown([&] {
        const std::optional<Chooser> found = current();
        ASSERT_TRUE(found);
        const Chooser* c = &*found;
        QTest::keyClicks(c->DescricaoProduto, QStringLiteral("ALMOF"));
        QTest::keyClick(c->DbgKit, Qt::Key_Return);
    });
    w<QPushButton>(*b, "Kit")->click();
    // The setting holds the kit's code, while the sale holds its component: 3 of 00002 at the
    // kit's 4 make 12.
    EXPECT_EQ(h().setting(QStringLiteral("Produto")), QStringLiteral("K2"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("00002|3|12|N")}) << qPrintable(texts().join(u'\n'));

    // Esc leaves nothing to enter.
    whenShown([&] { QTest::keyClick(current()->DbgKit, Qt::Key_Escape); });
    w<QPushButton>(*b, "Kit")->click();
    // K2 was here from the opening before, so Esc has to empty the setting, not just leave it
    // alone.
    EXPECT_TRUE(h().setting(QStringLiteral("Produto")).isEmpty());
    EXPECT_EQ(items().size(), 1);
    // The TearDown above clears the rights list but not this one.
    h().ListaConfigRede.clear();
}

TEST_F(Choosers, ThePickedCustomerBringsHisCodeActivityAndCredit)
{
    exec(QStringLiteral("insert into cliente (Fantasia,Codigo,Atividade,LimiteCredito,Vencimento) values "
                        "('MERCADO BOM','000123','VAREJO',1000,5)"));
    // Just the 300 counts against the limit: the 200 is of type 4 and the 50 is another
    // customer's, so 1000 - 300 = 700.
    exec(QStringLiteral("insert into recpag (Documento,Cliente,Tipo,ValorPrevisto) values "
                        "('1-F01','MERCADO BOM','2',300),('1-F02','MERCADO BOM','4',200),('2-F01','OUTRO','2',50)"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // F3AjudaSql is a global pointer read when the steps run, not when they are queued, so it need
    // not be set before the key.
    whenShown([] {
        ASSERT_NE(shell::F3AjudaSql, nullptr);
        QTest::keyClicks(shell::F3AjudaSql->EditF2, QStringLiteral("MERC"));
        QTest::keyClick(shell::F3AjudaSql->EditF2, Qt::Key_Return);
    });
    key(b, Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(*b, "NomeCliente")->text(), QStringLiteral(" MERCADO BOM"));
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"ClienteCodigo", "000123"},   {"AtividadeCliente", "VAREJO"},    {"LimiteCredito", "1.000,00"},
                    {"LimiteDisponivel", "700,00"}, {"LimiteRestante", "700,00"},     {"VencimentoFidelidade", "05"}};
    // One line checks six settings, so the key is added to tell which failed. Vencimento 5 comes
    // back with two digits, as 05.
    for (const auto& e : expected)
        EXPECT_EQ(h().setting(QLatin1String(e.key)), QLatin1String(e.value)) << e.key;

    // Leaving the list keeps the customer and what was known of him.
    whenShown([] { QTest::keyClick(shell::F3AjudaSql->EditF2, Qt::Key_Escape); });
    key(b, Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(*b, "NomeCliente")->text(), QStringLiteral(" MERCADO BOM"));
    EXPECT_EQ(h().setting(QStringLiteral("ClienteCodigo")), QStringLiteral("000123"));
}

TEST_F(Choosers, PaymentPanelEditsTheFormTableAndOpensTheCalculator)
{
    exec(QStringLiteral("delete from formapag"));
    // Of these four, CARTAO alone is expected in the combos.
    for (const char* f : {"DINHEIRO", "CARTAO", "TROCA", "SANGRIA CAIXA"})
        exec(QStringLiteral("insert into formapag (Descricao) values ('%1')").arg(QLatin1String(f)));
    h().ListaConfigLocal = {QStringLiteral("calculadoravisivel")};
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    auto* picture = w<QFrame>(*b, "PnForma")->findChild<QLabel*>(QStringLiteral("ImForma"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->toolTip(), QStringLiteral("Click aqui para Editar a Tabela de Forma de Pagamento"));
    EXPECT_EQ(w<QPushButton>(*b, "Maquina")->parentWidget(), w<QFrame>(*b, "PnForma"));
    EXPECT_EQ(w<QPushButton>(*b, "Maquina")->text(), u8("F6 Cálculo"));

    // The table gains a form while its editor is open: the three combos
    // list it afterwards, without cash, exchange and withdrawals.
    QStringList opened;
    // Takes the place of the table editor: it notes what was asked for and adds PIX, which the
    // combos can list only if they are filled again after it returns.
    shell::setLookupTableScreenOpener([&](const QString& operation, const QString& mode, const QString&) {
        opened << operation + QLatin1Char('|') + mode;
        exec(QStringLiteral("insert into formapag (Descricao) values ('PIX')"));
    });
    h().ListaDireitos = {QStringLiteral("FormaPagamentoVer")};
    // Emptied so that the forms found in it below prove a reload.
    w<QComboBox>(*b, "Forma3")->clear();
    // sendEvent delivers the event at once and does not take ownership, so the same stack object
    // can be sent again further down.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), picture->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &up);
    EXPECT_EQ(opened, QStringList{QStringLiteral("EditarFormaPag|M")});
    for (QComboBox* combo : {w<QComboBox>(*b, "Forma2"), w<QComboBox>(*b, "Forma3"), w<QComboBox>(*b, "Forma4")}) {
        QStringList forms;
        for (int i = 0; i < combo->count(); ++i)
            forms << combo->itemText(i);
        EXPECT_EQ(forms, (QStringList{QStringLiteral("CARTAO"), QStringLiteral("PIX")})) << qPrintable(combo->objectName());
    }

    // Without the right to see the table the combos stay as they were.
    opened.clear();
    h().ListaDireitos.clear();
    // A reload would fill it again, so the count of 0 below shows that the refused click caused
    // none.
    w<QComboBox>(*b, "Forma3")->clear();
    QApplication::sendEvent(picture, &up);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w<QComboBox>(*b, "Forma3")->count(), 0);
    // The refusal is the one message so far; the permitted edit gave none.
    EXPECT_EQ(texts().size(), 1);

    // The panel as the cashier sees it.
    product(QStringLiteral("00001"), QStringLiteral("COPO"), 10);
    type(b, QStringLiteral("00001"));
    w<QPushButton>(*b, "ComoPagar")->click();
    QApplication::processEvents();
    EXPECT_TRUE(w<QFrame>(*b, "PnForma")->isVisible());
    keepPicture(b, QStringLiteral("payment_panel.png"));

    // The panel's calculator button and the counter's open the one calculator.
    for (QPushButton* button : {w<QPushButton>(*b, "Maquina"), w<QPushButton>(*b, "Calcular")}) {
        bool calculator = false;
        whenShown([&] {
            // The pointer may be null, so it is tested before use. Closing the calculator lets
            // click() return.
            calculator = shell::Calculadora && QApplication::activeModalWidget() == shell::Calculadora;
            if (shell::Calculadora)
                shell::Calculadora->close();
        });
        button->click();
        EXPECT_TRUE(calculator) << qPrintable(button->objectName());
    }
}

} // namespace
