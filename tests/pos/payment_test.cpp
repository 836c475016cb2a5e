// The till payment as the cashier works it: the payment panel opened by F5,
// its keys, the discount on the whole sale, the payment-form and credit
// rules, the change and the cash-book rows of a sale.
#include "counter_fixture.h"
#include "sourcedir.h"
#include "data/posting.h"
#include "platform/ui/quietabort.h"
#include "pos/payment/pagamento.h"
#include "pos/utilities/pnutil.h"
#include "pos/api/tillpanels.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace pos_testing;
using namespace testing_support;
using pos::internal::PaymentPanel;

namespace {

// Plays a cashier's payment from F5 to the cash-book rows. SetUp empties the tables and reseeds
// forms and settings; a test puts lines into itbalcao, opens the till with cashier() and presses
// f5(), in that order, because the opening takes up the lines it finds. Input goes through
// widgets, and results are read from the panel, the cfbalcao block, the scripted message boxes, or
// the pagartmp and caixa tables. Supervisor releases and slip printing are replaced through the
// panel's authorize and printSlip hooks. Some rules are called directly, under runGuarded where
// they may abort.
class Payment : public CounterTest {
protected:
    // Runs once for the whole suite; SetUp then only has to delete rows before each test.
    static void SetUpTestSuite()
    {
        CounterTest::SetUpTestSuite();
        for (const char* t : {"estoque", "vendedor", "recpag", "caixapaf"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        CounterTest::SetUp();
        // Leftover rows would change results: open recpag amounts, for example, count against a
        // customer's credit limit.
        for (const char* t : {"estoque", "vendedor", "cliente", "recpag", "caixapaf", "formapag"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // PRAZO is the one form listed in FormaPagamentoDias, which is why the day fields appear
        // for it and not for CARTAO. The blank CaixaForma values leave slots 2 to 4 without a
        // configured form.
        exec(QStringLiteral("update configgrl set caixacliente='CONSUMIDOR', caixavendedor='PEDRO', "
                            "FormaPagamentoDias='(PRAZO)', CaixaForma2='', CaixaForma3='', CaixaForma4=''"));
        // Order: Descricao, Administracao, Dias, MaxDias, Avista, Promocao. Two rows matter by
        // their limits: CARTAO has MaxDias 30, which the due-date test runs into, and CHEQUE has
        // Avista N, which closes it to lines at the normal price.
        for (const char* f : {"('DINHEIRO',0,0,0,'S','S')", "('CARTAO',0,30,30,'S','S')", "('PRAZO',0,30,0,'S','S')",
                              "('CHEQUE',0,0,0,'N','S')", "('VISA',3,30,0,'S','S')"})
            exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,MaxDias,Avista,Promocao) values ")
                 + QLatin1String(f));
        h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        // With 0 the discounts typed in most tests pass without a release; the tests about
        // releases set 10 before they open the till.
        h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("0"));
        h().setSetting(QStringLiteral("NomePrecoVenda"), QStringLiteral("R$ Venda"));
        h().setSetting(QStringLiteral("LastBuy"), QString());
        for (const char* s : {"LimiteCredito", "LimiteDisponivel", "VencimentoFidelidade", "FormaPagFidelidade"})
            h().setSetting(QLatin1String(s), QString());
    }

    // The cashier, the opening amount declined; the lines already in the
    // workstation's sale table are the sale (as after a stop).
    TBalcao* cashier()
    {
        // With this flag the opening keeps the lines a test has already inserted, so item() calls
        // come before cashier().
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
        // The answer is queued before open() because the question comes up during the opening. The
        // clear() after it drops the opening's messages, so texts() later holds only what the test
        // provoked.
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        TBalcao* b = open(QStringLiteral("CAIXA"));
        ui::MessageBoxScript::clear();
        if (b) {
            // F5 refuses a sale without a seller, so one is filled in here; the refusal test
            // blanks it again.
            w<QLabel>(b, "NomeVendedor")->setText(QStringLiteral(" PEDRO"));
            // Focus checks and key presses depend on the window being active.
            b->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(b));
        }
        return b;
    }
    // Can be called before the first F5, as the release tests do to hook authorize in time. To ask
    // whether the panel exists yet, use PaymentPanel::made, which returns null until then.
    static PaymentPanel& panel(TBalcao* b) { return *PaymentPanel::of(*b); }
    // F5: the counter's payment button.
    static void f5(TBalcao* b)
    {
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
    }
    // Reads one column of the sale's block in the workstation database. -1 stands for no row, so a
    // missing block is not mistaken for an amount of 0. The column name is pasted into the SQL, so
    // pass a literal.
    static double block(const char* column)
    {
        db::Query q(&h().ZivaraLocal);
        q.open(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from cfbalcao"));
        return q.isEmpty() ? -1 : q.field(0).asFloat();
    }
    // Texts of the boxes shown since the last clear(), in the order shown; comparing the whole
    // list also catches an extra message.
    static QStringList texts()
    {
        QStringList list;
        for (const ui::ShownMessageBox& box : ui::MessageBoxScript::shown())
            list << box.text;
        return list;
    }
    // A sale line with an item discount.
    static void discountedItem(double total, double discount)
    {
        exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu,"
                            "VlDesconto,VlAcrescimo,Altura) values ('9','DESCONTADO','UN',1,%1,%1,'C','N',%2,0,0)")
                 .arg(QString::number(total), QString::number(discount)));
    }
};

// ------------------------------------------------------------ the panel

// The panel is made at its first F5, after the opening: it carries what
// the opening set on it (captions, the quote key, the forms, the items'
// discount, the calculator), not the bare state it is made with.
TEST_F(Payment, ThePanelMadeAtItsFirstShowCarriesWhatTheOpeningSet)
{
    const QStringList options = h().ListaConfigLocal;
    // The options matter only while the till opens. They are put back before F5, so the captions
    // and the quote button checked below must come from what the opening kept, and before the
    // ASSERT, so a failed opening cannot leak them into other tests.
    h().ListaConfigLocal = {QStringLiteral("delivery"), QStringLiteral("caixaemitirorcamento")};
    discountedItem(90, 10);
    TBalcao* b = cashier();
    h().ListaConfigLocal = options;
    ASSERT_NE(b, nullptr);
    // The opening alone must not build the panel.
    EXPECT_EQ(PaymentPanel::made(*b), nullptr);
    f5(b);
    ASSERT_NE(PaymentPanel::made(*b), nullptr);
    PaymentPanel& p = panel(b);
    EXPECT_TRUE(p.PnForma->isVisible());
    EXPECT_EQ(p.LbObservacao->text(), QStringLiteral("Referência:"));
    EXPECT_TRUE(p.ObservacaoCupom->isVisible());
    EXPECT_TRUE(p.BtEmitirOrcamento->isVisible());
    // Five forms are seeded, and DINHEIRO is left out: 5 - 1 = 4.
    EXPECT_EQ(p.Forma3->count(), 4);  // the forms but cash
    // The 10 taken off the item inserted above.
    EXPECT_EQ(p.DescontoConcedido->text(), QStringLiteral("10,00"));
    EXPECT_EQ(w<QPushButton>(b, "Maquina")->parentWidget(), p.PnForma);
    b->close();
}

TEST_F(Payment, F5ShowsTheNetTotalInCashKeepsASplitAndANewLineResetsIt)
{
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 50);
    item(QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("FEIJAO"), 37.5);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    f5(b);
    PaymentPanel& p = panel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnForma")->isVisible());
    EXPECT_EQ(p.ValorTotal->text(), QStringLiteral("Total R$ 87,50"));
    // On a first F5 the whole 50 + 37,50 is proposed as cash.
    EXPECT_DOUBLE_EQ(block("Pagamento1"), 87.5);
    EXPECT_EQ(b->focusWidget(), p.DbDesconto);
    keepPicture(w<QFrame>(b, "PnForma"), QStringLiteral("pagamento_painel.png"));

    // 50 in cash: the card slot takes the rest; Esc and F5 again keep it.
    w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("CARTAO")));
    // The two discount fields come before the cash in the panel's key order; passing them empty
    // leaves the total at 87,50.
    typeInto(p.DbDesconto, QString());
    typeInto(p.DescontoPercentual, QString());
    typeInto(w<QLineEdit>(b, "Valor1"), QStringLiteral("50"));
    EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, "Valor2"));
    // The rest is proposed by itself: 87,50 - 50 = 37,50.
    EXPECT_EQ(w<QLineEdit>(b, "Valor2")->text(), QStringLiteral("37,50"));
    QTest::keyClick(w<QLineEdit>(b, "Valor2"), Qt::Key_Escape);
    EXPECT_FALSE(w<QFrame>(b, "PnForma")->isVisible());
    f5(b);
    // Escape hides the panel without dropping the split, and a second F5 with the same total shows
    // it again.
    EXPECT_DOUBLE_EQ(block("Pagamento1"), 50);
    EXPECT_DOUBLE_EQ(block("Pagamento2"), 37.5);
    QTest::keyClick(p.DbDesconto, Qt::Key_Escape);

    // The new line makes the total 97,50, which the old split of 87,50 no longer covers, so the
    // next F5 puts all of it back in cash and empties slot 2.
    item(QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("OLEO"), 10);
    f5(b);
    EXPECT_DOUBLE_EQ(block("Pagamento1"), 97.5);
    EXPECT_DOUBLE_EQ(block("Pagamento2"), 0);
    EXPECT_EQ(p.ValorTotal->text(), QStringLiteral("Total R$ 97,50"));
}

TEST_F(Payment, F5RefusesASaleWithoutSellerOrLines)
{
    // Each case lacks one thing only, so the message tells which rule stopped F5.
    const struct {
        bool seller, lines;
        const char* message;
    } cases[] = {{false, true, "ANA, Nome do Vendedor não pode ficar em Branco !!!  Verifique Por Favor."},
                 {true, false, "ANA, O Total a Pagar está Zerado!!!  Verifique Por Favor."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        exec(QStringLiteral("delete from itbalcao"));
        if (c.lines)
            item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        // A single blank counts as no seller; it undoes the name set by cashier().
        if (!c.seller)
            w<QLabel>(b, "NomeVendedor")->setText(QStringLiteral(" "));
        ui::MessageBoxScript::clear();
        f5(b);
        EXPECT_FALSE(w<QFrame>(b, "PnForma")->isVisible());
        EXPECT_EQ(texts(), QStringList{u8(c.message)});
        // Every round opens a till of its own, so the old one has to go first.
        delete b;
    }
}

TEST_F(Payment, KeysWalkThePanelTypeACommaAndEscDropsTheDiscount)
{
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    f5(b);
    PaymentPanel& p = panel(b);
    // The order in which Return moves the focus. Slot 2 is walked amount, form, first date,
    // instalments before slot 3 is reached.
    const QList<QWidget*> walk{p.DbDesconto, p.DescontoPercentual, w<QLineEdit>(b, "Valor1"),    w<QLineEdit>(b, "Valor2"), w<QComboBox>(b, "Forma2"),
                               p.Contagem[0], p.Parcelas[0],        w<QLineEdit>(b, "Valor3")};
    // Stops one short of the end, because each step checks the field it stands in and then presses
    // Return to reach the next; the last one is checked after the loop.
    for (int i = 0; i + 1 < walk.size(); ++i) {
        ASSERT_EQ(b->focusWidget(), walk[i]) << i;
        QTest::keyClick(walk[i], Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(b->focusWidget(), walk.last());

    w<QLineEdit>(b, "Valor1")->setFocus();
    w<QLineEdit>(b, "Valor1")->clear();
    // Sent key by key, since setText would skip the key handling that turns the dot into a comma.
    QTest::keyClicks(w<QLineEdit>(b, "Valor1"), QStringLiteral("12.5"));
    EXPECT_EQ(w<QLineEdit>(b, "Valor1")->text(), QStringLiteral("12,5"));

    // A discount typed, then Esc: the panel goes and the discount is 0.
    p.DbDesconto->setFocus();
    typeInto(p.DbDesconto, QStringLiteral("5"));
    // 5 off a total of 100 is also 5 %, so the percentage field follows with 5,00.
    EXPECT_DOUBLE_EQ(block("Desconto"), 5);
    EXPECT_EQ(p.DescontoPercentual->text(), QStringLiteral("5,00"));
    QTest::keyClick(p.DescontoPercentual, Qt::Key_Escape);
    EXPECT_FALSE(w<QFrame>(b, "PnForma")->isVisible());
    // Unlike a split between slots, a discount does not survive Escape.
    EXPECT_DOUBLE_EQ(block("Desconto"), 0);
    EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, "DEntrada"));
}

TEST_F(Payment, F2FinishesFromAnyFieldButNotOverThePreview)
{
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    f5(b);
    PaymentPanel& p = panel(b);
    // F2 ends in a click of this button, so the spy counts how often a payment was started.
    QSignalSpy finished(w<QPushButton>(b, "ExecutarPagamentoNormal"), &QPushButton::clicked);
    // Leaves the focus in the percentage field, from which F2 is then pressed.
    typeInto(p.DbDesconto, QStringLiteral("10"));
    QTest::keyClick(p.DescontoPercentual, Qt::Key_F2);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(p.DescontoPercentual->text(), QStringLiteral("10,00"));
    // The sale is finished: the next one.
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
    f5(b);
    // While the preview frame is visible F2 must do nothing; the count stays at 1 until the frame
    // is hidden again.
    w<QFrame>(b, "PnPrevia")->show();
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    EXPECT_EQ(finished.count(), 1);
    w<QFrame>(b, "PnPrevia")->hide();
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    EXPECT_EQ(finished.count(), 2);

    // Every field the cashier can stand in, "Obs. Balcão" included.
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
    f5(b);
    // Collects the fields from the panel itself, so one added later is tested too. Only named,
    // visible, enabled line edits, combos and check boxes that take the focus are kept.
    QList<QWidget*> fields;
    for (QWidget* field : p.PnForma->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) || qobject_cast<QCheckBox*>(field))
            && field->focusPolicy() != Qt::NoFocus && field->isVisible() && field->isEnabled()
            && !field->objectName().isEmpty())
            fields << field;
    // Guards the filter above: if it came up without this field, the loop would prove less than it
    // says.
    ASSERT_TRUE(fields.contains(p.ObservaBalcao));
    // Starts at 2, the payments counted so far, and goes up by one per field.
    int expected = finished.count();
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        // A finished payment closes the panel, so the next field needs a new sale and another F5.
        if (!p.PnForma->isVisible()) {
            item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
            f5(b);
        }
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_F2);
        EXPECT_EQ(finished.count(), ++expected);
    }
}

TEST_F(Payment, TheFuelScreensF5PaysTheShownTotalInCash)
{
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("GASOLINA"), 150);
    // Same preparation as cashier(), which cannot be used here because it opens the CAIXA screen.
    h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    TBalcao* b = open(QStringLiteral("PETRAX"));
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    // The line was put straight into the table, so the total is summed before F5 is pressed.
    b->SomaTotal();
    f5(b);
    PaymentPanel& p = panel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnForma")->isVisible());
    EXPECT_TRUE(p.PnPagPetrax->isVisible());
    // The focus starts at the cash amount here, not at the discount as on the counter, and Escape
    // leads back to the nozzle field instead of DEntrada.
    EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, "Valor1"));
    EXPECT_DOUBLE_EQ(block("Pagamento1"), 150);
    EXPECT_EQ(p.ValorTotal->text(), QStringLiteral("Total R$ 150,00"));
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_Escape);
    EXPECT_FALSE(w<QFrame>(b, "PnForma")->isVisible());
    EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, "EdBico"));
}

TEST_F(Payment, ReturnsPayingExactlyForTheGoodsAskForAnExchange)
{
    // Goods of 30 sold and 30 returned leave nothing to pay, so F5 asks instead of showing the
    // panel. NAO ends there; SIM starts the payment once.
    for (const char* answer : {"NAO", "SIM"}) {
        SCOPED_TRACE(answer);
        exec(QStringLiteral("delete from itbalcao"));
        item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("CAMISA"), 30);
        item(QStringLiteral("D"), QStringLiteral("2"), QStringLiteral("CALCA"), 30);
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        QSignalSpy finished(w<QPushButton>(b, "ExecutarPagamentoNormal"), &QPushButton::clicked);
        // Queued before F5, since the question comes up during it.
        ui::MessageBoxScript::queue(QLatin1String(answer));
        f5(b);
        EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, Confirma Geração de Troca ?")});
        EXPECT_FALSE(w<QFrame>(b, "PnForma")->isVisible());
        EXPECT_EQ(finished.count(), QLatin1String(answer) == QLatin1String("SIM") ? 1 : 0);
        // Neither answer may leave a PRODUTO row in the cash book.
        EXPECT_EQ(value(QStringLiteral("select count(*) from caixa where NumeroDocumento='PRODUTO'")), QStringLiteral("0"));
        delete b;
    }
}

// A form listed for release asks the supervisor only where its slot pays:
// shown in a slot without an amount it pays nothing, and the sale is paid.
TEST_F(Payment, AListedFormAsksTheReleaseOnlyWhereItsSlotPays)
{
    // CHEQUE is on the list of forms that need a release; the other seeded forms are not.
    exec(QStringLiteral("update configgrl set FormaPagamentoSenha='CHEQUE,BOLETO'"));
    // The slot shows CHEQUE in both rounds and only its amount differs: 100 cash + 0, then 60 cash
    // + 40.
    for (const char* cheque : {"0", "40"}) {
        SCOPED_TRACE(cheque);
        const bool released = QLatin1String(cheque) != QLatin1String("0");
        exec(QStringLiteral("delete from itbalcao"));
        item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
        // Taken before the payment, because SetUp does not empty venda; only the difference
        // counts.
        const QString sales = value(QStringLiteral("select count(*) from venda"));
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        f5(b);
        w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("CHEQUE")));
        typeInto(w<QLineEdit>(b, "Valor1"), released ? QStringLiteral("60") : QStringLiteral("100"));
        w<QLineEdit>(b, "Valor2")->setText(QLatin1String(cheque));
        ui::MessageBoxScript::clear();
        QTest::keyClick(w<QLineEdit>(b, "Valor2"), Qt::Key_F2);
        // The release frame and a new sale exclude each other: with 40 on the cheque the frame
        // waits and nothing is written, with 0 the sale goes through.
        EXPECT_EQ(w<QFrame>(b, "PnExcluir")->isVisible(), released) << qPrintable(texts().join(u'|'));
        EXPECT_EQ(value(QStringLiteral("select count(*) from venda")) != sales, !released);
        delete b;
    }
}

TEST_F(Payment, DayFieldsShowOnlyForADayFormWithAnAmount)
{
    // Both conditions are taken away in turn. Cash 40 of 100 leaves 60 for slot 2 and shows the
    // days; cash 100 leaves it 0; CARTAO has an amount but is not in FormaPagamentoDias.
    const struct {
        const char* form;
        const char* cash;
        bool shown;
    } cases[] = {{"PRAZO", "40", true}, {"PRAZO", "100", false}, {"CARTAO", "40", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.cash);
        exec(QStringLiteral("delete from itbalcao"));
        item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        f5(b);
        w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QLatin1String(c.form)));
        PaymentPanel& p = panel(b);
        w<QLineEdit>(b, "Valor1")->setFocus();
        typeInto(w<QLineEdit>(b, "Valor1"), QLatin1String(c.cash));
        // Return on the amount and then on the form takes the cashier's path through slot 2, after
        // which the day fields are either there or not.
        QTest::keyClick(w<QLineEdit>(b, "Valor2"), Qt::Key_Return);
        QTest::keyClick(w<QComboBox>(b, "Forma2"), Qt::Key_Return);
        EXPECT_EQ(p.P[0]->isVisible(), c.shown);
        EXPECT_EQ(p.LbP[9]->isVisible(), c.shown);
        delete b;
    }
}

// A block a counter composed fills the cashier's panel: forms, first dates
// (a slot without one emptied), instalments (one at least), the days form's
// days, the bank and card as typed and no cheque for none.
TEST_F(Payment, TheBlockAStationComposedFillsThePanel)
{
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    // What a counter sent, recalled into the workstation's block.
    b->saleHeader().cancel();
    // Every odd value has its check below: a null date, an instalment count of 0, a null third
    // day, a bank with a leading blank and a cheque number 0.
    exec(QStringLiteral("update cfbalcao set TipoVenda='Balcão',Pagamento1=0,Pagamento2=100,Forma2='PRAZO',"
                        "Data2='2025-04-10',Q2=3,Forma3='CHEQUE',Data3=null,Q3=0,P1=10,P2=40,P3=null,Banco=' 001',"
                        "Agencia='0123',NumeroCheque=0,NumeroCartao='5555'"));
    // The row was changed by SQL, so the header is opened again to read it; that is also why it
    // was cancelled first.
    b->saleHeader().open();
    f5(b);
    PaymentPanel& p = panel(b);
    ASSERT_TRUE(p.PnForma->isVisible()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(p.Forma2->currentText(), QStringLiteral("PRAZO"));
    EXPECT_EQ(p.formaCombo(3)->currentText(), QStringLiteral("CHEQUE"));
    EXPECT_EQ(p.Contagem[0]->text(), QStringLiteral("10/04/2025"));
    // A null date leaves only the separators, without a proposed day.
    EXPECT_EQ(p.Contagem[1]->text(), QStringLiteral("//"));
    // QLineEdit::setText resets the modified flag, so true means the panel sets it after filling
    // in the date: a date that came with the block counts as typed, an empty one does not.
    EXPECT_TRUE(p.Contagem[0]->isModified());
    EXPECT_FALSE(p.Contagem[1]->isModified());
    EXPECT_EQ(p.Parcelas[0]->text(), QStringLiteral("3"));
    // A stored count of 0 is shown as 1, the least a slot accepts.
    EXPECT_EQ(p.Parcelas[1]->text(), QStringLiteral("1"));
    EXPECT_EQ((QStringList{p.P[0]->text(), p.P[1]->text(), p.P[2]->text()}),
              (QStringList{QStringLiteral("10"), QStringLiteral("40"), QString()}));
    EXPECT_EQ(p.Banco->text(), QStringLiteral("001"));
    EXPECT_EQ(p.Agencia->text(), QStringLiteral("0123"));
    // Cheque number 0 means none and is shown empty, not as "0".
    EXPECT_EQ(p.Doc->text(), QString());
    EXPECT_EQ(p.NumeroCartao->text(), QStringLiteral("5555"));
}

// ------------------------------------------------------------ discounts

TEST_F(Payment, ADiscountAboveTheMaximumAsksAReleaseAndARefusalUndoesIt)
{
    // The 4 already given on the item counts towards the maximum of 10: 7 more goes over it and
    // asks, 6 more does not. With a returned line in the sale even 50 is not asked.
    const struct {
        const char* percent;
        bool returns;
        bool asked;
    } cases[] = {{"7", false, true}, {"6", false, false}, {"50", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        exec(QStringLiteral("delete from itbalcao"));
        discountedItem(96, 4);  // 4 % already given on the items
        if (c.returns)
            item(QStringLiteral("D"), QStringLiteral("2"), QStringLiteral("VOLTOU"), 10);
        h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        // The panel is fetched before F5 so that the hook is in place before any discount is
        // typed.
        PaymentPanel& p = panel(b);
        QStringList asked;
        // Stands in for the supervisor: notes what was asked and refuses. It writes to asked by
        // reference, so the till is deleted before that list goes out of scope.
        p.authorize = [&](const QString& caption, const QString& key, const QString&, bool, double) {
            asked << caption + QStringLiteral("|") + key;
            return false;
        };
        f5(b);
        ASSERT_TRUE(w<QFrame>(b, "PnForma")->isVisible());
        p.DescontoPercentual->setFocus();
        typeInto(p.DescontoPercentual, QLatin1String(c.percent));
        // The returned line is taken off: 96 - 10 = 86.
        const double net = c.returns ? 86 : 96;
        if (c.asked) {
            EXPECT_EQ(asked, QStringList{QStringLiteral("Liberação de Desconto|CaixaDesconto")});
            // A refusal undoes the discount completely: the stored value, the field, and the cash,
            // which is the full net amount again.
            EXPECT_DOUBLE_EQ(block("Desconto"), 0);
            EXPECT_EQ(p.DescontoPercentual->text(), QStringLiteral("0,00"));
            EXPECT_DOUBLE_EQ(block("Pagamento1"), net);
        } else {
            EXPECT_TRUE(asked.isEmpty());
            const double percent = QString::fromLatin1(c.percent).toDouble();
            // The discount is cut to whole cents, not rounded. For 6 % of 96: 96 * 6 = 576, so
            // 5,76.
            EXPECT_DOUBLE_EQ(block("Desconto"), std::trunc(net * percent) / 100);
        }
        delete b;
    }
}

// An amount above the maximum is released as a percentage is, however the
// cashier leaves it; a release refused leaves no discount, and F2 over a
// refused one pays nothing. A release given is not asked again.
TEST_F(Payment, AnAmountAboveTheMaximumIsReleasedAndARefusalStopsTheF2)
{
    // The refused cases differ in when the question comes. An amount is judged as the field is
    // left, so the discount is already gone when F2 pays the full price. A percentage is judged by
    // the F2 itself, and the refusal stops that payment.
    const struct {
        const char* name;
        bool amount;   // typed as an amount (left by a click on the cash), else as a percentage (F2)
        bool granted;
        int finished;  // F2 then pays
        double discount;
    } cases[] = {
        {"amount refused", true, false, 1, 0},
        {"amount granted", true, true, 1, 50},
        {"percentage refused", false, false, 0, 0},
    };
    h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from itbalcao"));
        item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        PaymentPanel& p = panel(b);
        int asked = 0;
        p.authorize = [&](const QString&, const QString&, const QString&, bool, double) {
            ++asked;
            return c.granted;
        };
        f5(b);
        QSignalSpy finished(w<QPushButton>(b, "ExecutarPagamentoNormal"), &QPushButton::clicked);
        QLineEdit* field = c.amount ? p.DbDesconto : p.DescontoPercentual;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("50"));
        if (c.amount) {
            // Leaving by mouse sends no Return, so this covers the way out that typeInto does not
            // take.
            QTest::mouseClick(p.Valor1, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(asked, 1);
            EXPECT_DOUBLE_EQ(block("Desconto"), c.discount);
            // Back in the field with the question already answered: the F2 below must not ask a
            // second time.
            p.DbDesconto->setFocus(Qt::OtherFocusReason);
        }
        // Goes to whichever field has the focus: the amount field returned to above, or the
        // percentage still being typed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(finished.count(), c.finished);
        delete b;
    }
}

TEST_F(Payment, AFiscalPrinterRefusesAnotherDiscountOnDiscountedItems)
{
    const char* refusal = "ANA, Já foi  concedido desconto nos itens de forma individual, não é permitido fornecer mais "
                          "descontos na nota geral pois a impressora Fiscal não aceita tal operação.";
    // The first model takes a percentage but no amount, the second takes both and the third
    // neither, once items carry a discount of their own.
    const struct {
        const char* model;
        bool amount;  // typed in DbDesconto, else as a percentage
        bool refused;
    } cases[] = {{"Daruma FS345", false, false}, {"Daruma FS345", true, true}, {"Sweda IF ST100", false, false},
                 {"Sweda IF ST100", true, false}, {"Bematech MP-2100 TH FI", false, true},
                 {"Bematech MP-2100 TH FI", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.amount ? " amount" : " percent"));
        exec(QStringLiteral("delete from itbalcao"));
        discountedItem(100, 5);
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        f5(b);
        PaymentPanel& p = panel(b);
        // Set after F5 and cleared at the end of the round, so the model is in force only while
        // the discount is typed.
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QLatin1String(c.model));
        ui::MessageBoxScript::clear();
        if (c.amount) {
            typeInto(p.DbDesconto, QStringLiteral("10"));
        } else {
            typeInto(p.DbDesconto, QString());
            typeInto(p.DescontoPercentual, QStringLiteral("10"));
        }
        EXPECT_EQ(texts(), c.refused ? QStringList{u8(refusal)} : QStringList{});
        // One expectation serves both ways of typing, because 10 % of 100 is 10.
        EXPECT_DOUBLE_EQ(block("Desconto"), c.refused ? 0 : 10);
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QString());
        delete b;
    }
}

TEST_F(Payment, DiscountsBeyondTheSaleOrNegativeAreRefused)
{
    // The two fields word the same limit differently, hence the separate messages. A null
    // percentAfter means the percentage and the stored discount are not checked for that case.
    const struct {
        bool amount;
        const char* typed;
        const char* message;
        const char* percentAfter;
    } cases[] = {{true, "120", "ANA, Desconto não pode ser maior que o Total da Venda.", nullptr},
                 {false, "150", "ANA, o desconto não pode ser maior que o total da venda.", "0,00"},
                 {false, "-5", "ANA, não são permitidos valores negativos !!!", "0,00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        exec(QStringLiteral("delete from itbalcao"));
        item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 100);
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        f5(b);
        PaymentPanel& p = panel(b);
        ui::MessageBoxScript::clear();
        // An empty amount is passed first, to move on to the percentage field the way a cashier
        // does.
        if (!c.amount)
            typeInto(p.DbDesconto, QString());
        typeInto(c.amount ? p.DbDesconto : p.DescontoPercentual, QLatin1String(c.typed));
        EXPECT_EQ(texts(), QStringList{u8(c.message)});
        if (c.percentAfter) {
            EXPECT_EQ(p.DescontoPercentual->text(), QLatin1String(c.percentAfter));
            EXPECT_DOUBLE_EQ(block("Desconto"), 0);
        }
        delete b;
    }
}

// OLEO's discount of each unit is above its promotion price: it keeps its
// price, and the cashier is told so once, the line named.
TEST_F(Payment, ThePromotionSwitchPressedTwiceRestoresEveryPrice)
{
    // Normal and promotion prices: ARROZ 10 and 8, FEIJAO 5 and 4,50, OLEO 7 and 5.
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,PrecoVenda,PrecoPromocao) values "
                        "('1','LOJA','ARROZ',10,8),('2','LOJA','FEIJAO',5,4.5),('3','LOJA','OLEO',7,5)"));
    // OLEO carries a discount of 6 per unit; at the promotion price of 5 the line would fall to
    // -1, so it cannot be switched.
    exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Qtde,PrecoVenda,VlDesconto,Total,Tipo,Imprimiu,Comissao,TipoPreco) "
                        "values ('1','ARROZ',2,10,0,20,'C','N',10,''),('2','FEIJAO',1,5,0,5,'C','N',0,''),"
                        "('3','OLEO',1,7,6,1,'C','N',0,'')"));
    h().ListaConfigLocal << QStringLiteral("caixaalternapreco");  // the switch is offered
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    f5(b);
    // One string per line: code, price, total, price kind and commission. A null price kind reads
    // as empty, so null and '' compare alike.
    auto lines = [] {
        db::Query q(&h().ZivaraLocal);
        q.open(QStringLiteral("select Codigo,PrecoVenda,Total,coalesce(TipoPreco,''),VlComissao from itbalcao order by Codigo"));
        QStringList list;
        for (q.first(); !q.eof(); q.next())
            list << q.field(0).asString() + QLatin1Char('|') + QString::number(q.field(1).asFloat()) + QLatin1Char('|')
                        + QString::number(q.field(2).asFloat()) + QLatin1Char('|') + q.field(3).asString()
                        + QLatin1Char('|') + QString::number(q.field(4).asFloat());
        return list;
    };
    ui::MessageBoxScript::clear();
    w<QPushButton>(b, "DescontoEspecialCaixa")->click();
    EXPECT_EQ(texts(), QStringList{u8("ANA, estes itens ficaram com o preço que tinham, porque o desconto de cada unidade "
                                      "não cabe no novo preço:\n3 - OLEO: desconto de R$ 6,00 por unidade, novo preço R$ "
                                      "5,00\nPara dar o novo preço a eles, diminua o desconto do item na tecla F10 "
                                      "(Desconto) e troque os preços outra vez.")});
    // ARROZ: 2 * 8 = 16, and its commission of 10 % follows the new total with 1,6. The P marks a
    // line now at its promotion price; OLEO stays without it.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1|8|16|P|1.6"), QStringLiteral("2|4.5|4.5|P|0"),
                                    QStringLiteral("3|7|1||0")}));
    EXPECT_EQ(w<QPushButton>(b, "DescontoEspecialCaixa")->text(), QStringLiteral("&Acrescimo"));
    // 16 + 4,50 + 1 = 21,50; the total shown and the cash proposed are both renewed by the switch.
    EXPECT_EQ(panel(b).ValorTotal->text(), QStringLiteral("Total R$ 21,50"));
    EXPECT_DOUBLE_EQ(block("Pagamento1"), 21.5);
    ui::MessageBoxScript::clear();
    w<QPushButton>(b, "DescontoEspecialCaixa")->click();
    // No message on the way back: OLEO was never switched, so nothing has to be restored for it.
    EXPECT_EQ(texts(), QStringList{});
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1|10|20||2"), QStringLiteral("2|5|5||0"), QStringLiteral("3|7|1||0")}));
    EXPECT_EQ(w<QPushButton>(b, "DescontoEspecialCaixa")->text(), QStringLiteral("&Desconto"));
}

// Only the goods sold go to promotion and back: SABAO has no promotion price
// and keeps its 50,00 (it does not go free), the returned ARROZ keeps the
// promotion price it came back at, and the cancelled line stays as printed.
TEST_F(Payment, ThePromotionSwitchLeavesReturnsCancelledLinesAndProductsWithoutPromotion)
{
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,PrecoVenda,PrecoPromocao) values "
                        "('1','LOJA','ARROZ',100,80),('4','LOJA','SABAO',50,0)"));
    // Product 1 appears three times, as sold, returned (Tipo D) and cancelled (Imprimiu E), so the
    // switch cannot choose its lines by code alone.
    exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Qtde,PrecoVenda,VlDesconto,Total,Tipo,Imprimiu,Comissao,TipoPreco) "
                        "values ('1','ARROZ',1,100,0,100,'C','N',0,''),('4','SABAO',1,50,0,50,'C','N',0,''),"
                        "('1','ARROZ',1,80,0,80,'D','N',0,'P'),('1','ARROZ',1,100,0,100,'C','E',0,'')"));
    h().ListaConfigLocal << QStringLiteral("caixaalternapreco");
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    f5(b);
    // Code, Tipo and Imprimiu run together at the start, so 1CN is product 1, sold, not printed.
    // The order is by recno because the codes repeat.
    auto lines = [] {
        db::Query q(&h().ZivaraLocal);
        q.open(QStringLiteral("select Codigo,Tipo,Imprimiu,PrecoVenda,Total,coalesce(TipoPreco,'') from itbalcao "
                              "order by recno"));
        QStringList list;
        for (q.first(); !q.eof(); q.next())
            list << q.field(0).asString() + q.field(1).asString() + q.field(2).asString() + QLatin1Char('|')
                        + QString::number(q.field(3).asFloat()) + QLatin1Char('|')
                        + QString::number(q.field(4).asFloat()) + QLatin1Char('|') + q.field(5).asString();
        return list;
    };
    w<QPushButton>(b, "DescontoEspecialCaixa")->click();
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1CN|80|80|P"), QStringLiteral("4CN|50|50|"),
                                    QStringLiteral("1DN|80|80|P"), QStringLiteral("1CE|100|100|")}));
    w<QPushButton>(b, "DescontoEspecialCaixa")->click();
    // The returned line still has its P and its 80: the way back must not restore a line just
    // because it is marked P.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1CN|100|100|"), QStringLiteral("4CN|50|50|"),
                                    QStringLiteral("1DN|80|80|P"), QStringLiteral("1CE|100|100|")}));
}

// ------------------------------------------------------------ forms and credit

TEST_F(Payment, AFormClosedToAPriceKindIsRefusedAndAnUnknownOnePasses)
{
    const char* refusal = "ANA, a Forma de Pagamento [CHEQUE] não esta liberada para Preços de [R$ Venda] e existem "
                          "produto(s) na venda com este tipo de Preço !!!";
    // CHEQUE is seeded with Avista N and Promocao S: the line marked P is accepted and the one
    // without a price kind is not. FIADO is not in formapag, so no rule applies to it.
    const struct {
        const char* form;
        bool normalLine;
        bool refused;
    } cases[] = {{"CHEQUE", true, true}, {"CHEQUE", false, false}, {"FIADO", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        exec(QStringLiteral("delete from itbalcao"));
        exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo,Imprimiu,TipoPreco) "
                            "values ('1','A',1,5,5,'C','N','P')"));
        if (c.normalLine)
            exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo,Imprimiu,TipoPreco) "
                                "values ('2','B',1,5,5,'C','N',null)"));
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        ui::MessageBoxScript::clear();
        // runGuarded returns false when the call inside it aborts and true when it runs to its
        // end; a refusal is seen here as an abort with one message.
        const bool passed = ui::runGuarded([&] { pos::internal::PermiteForma(*b, QLatin1String(c.form)); });
        EXPECT_EQ(passed, !c.refused);
        EXPECT_EQ(texts(), c.refused ? QStringList{u8(refusal)} : QStringList{});
        delete b;
    }
}

TEST_F(Payment, CreditAboveTheAvailableAsksAReleaseWithinTheTolerance)
{
    // Limit 1000, 950 open: 50 available.
    exec(QStringLiteral("insert into cliente (Fantasia,Nome,LimiteCredito,Vencimento) values ('MARIA','MARIA',1000,10)"));
    exec(QStringLiteral("insert into recpag (Empresa,Tipo,Cliente,ValorPrevisto,Documento) values "
                        "('LOJA','2','MARIA',950,'VN-1-F01')"));
    const QDate today = QDate::currentDate();
    // Taken as a percentage of the limit, 10 adds 100 to the 50 available: 120 stays under 150 and
    // asks, 160 goes over and is refused outright. With tolerance 0 there is no such ceiling and
    // 60 only asks; 50 is exactly what is available and passes. Cash is not credit and passes at
    // 500, while a cheque due tomorrow asks.
    const struct {
        double tolerance;
        const char* form;
        double amount;
        int firstInDays;
        const char* outcome;  // "pass", "ask" or "refuse"
    } cases[] = {{10, "CARTAO", 120, 0, "ask"},  {10, "CARTAO", 160, 0, "refuse"}, {0, "CARTAO", 60, 0, "ask"},
                 {0, "CARTAO", 50, 0, "pass"},   {0, "DINHEIRO", 500, 0, "pass"},  {0, "CHEQUE", 500, 1, "ask"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.amount));
        exec(QStringLiteral("delete from itbalcao"));
        item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 500);
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        w<QLabel>(b, "NomeCliente")->setText(QStringLiteral(" MARIA"));
        // Set on the open till, after the opening and before the check reads it.
        b->settings().PerLiberacaoLimiteCredito = c.tolerance;
        f5(b);
        PaymentPanel& p = panel(b);
        QStringList asked;
        // The release is refused too, so an "ask" case ends as not passed; the count of questions
        // tells it from "refuse", which asks nobody.
        p.authorize = [&](const QString& caption, const QString&, const QString&, bool, double) {
            asked << caption;
            return false;
        };
        ui::MessageBoxScript::clear();
        const bool passed = ui::runGuarded([&] {
            // The check gets its one slot directly, with form, amount and first due date, so what
            // F5 put in the panel plays no part.
            pos::internal::LiberaCredito(*b, {{.combo = w<QComboBox>(b, "Forma2"), .forma = QLatin1String(c.form),
                                               .amount = c.amount, .start = today.addDays(c.firstInDays)}});
        });
        const QString outcome = QLatin1String(c.outcome);
        EXPECT_EQ(passed, outcome == QLatin1String("pass"));
        EXPECT_EQ(asked.size(), outcome == QLatin1String("ask") ? 1 : 0);
        if (outcome == QLatin1String("refuse")) {
            EXPECT_EQ(captions(), QStringList{QStringLiteral("Limite Estourado !!!")});
        }
        delete b;
    }
}

// ------------------------------------------------------------ change and instalments

TEST_F(Payment, CashAboveTheTotalShowsTheChangeAndOkPrintsTheSlip)
{
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 87.5);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("NomeEmpresa"), QStringLiteral("Padaria São João"));
    // Switches on the printed slip; it is switched off again at the end of the test.
    b->options().caixaimprimetroco = true;
    f5(b);
    PaymentPanel& p = panel(b);
    QByteArray printed;
    // Catches the bytes that would go to the printer.
    p.printSlip = [&](const QByteArray& bytes) { printed = bytes; };
    w<QLineEdit>(b, "Valor1")->setFocus();
    typeInto(w<QLineEdit>(b, "Valor1"), QStringLiteral("100"));
    pos::internal::PagarAVistaClick(*b);
    // The two frames change places: the payment closes and the change of 100 - 87,50 = 12,50 is
    // shown.
    EXPECT_FALSE(w<QFrame>(b, "PnForma")->isVisible());
    EXPECT_TRUE(w<QFrame>(b, "PnTroco")->isVisible());
    EXPECT_EQ(p.TrocoTexto->text(), QStringLiteral("Troco = 12,50"));
    EXPECT_EQ(pos::internal::TextoTroco(*b), QStringLiteral("12,50"));
    keepPicture(w<QFrame>(b, "PnTroco"), QStringLiteral("pagamento_troco.png"));
    // One row: the net due, paid now.
    db::Query q(&h().Tmp);
    // The row holds the 87,50 due and not the 100 handed over, since the change is no payment.
    q.open(QStringLiteral("select Documento,ValorPrevisto,ValorReal,FormaPagamento from pagartmp"));
    ASSERT_EQ(q.recordCount(), 1);
    // The same instalment as the cash book's row of the cash kept.
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("-F01"));
    EXPECT_DOUBLE_EQ(q.field(1).asFloat(), 87.5);
    EXPECT_DOUBLE_EQ(q.field(2).asFloat(), 87.5);

    // The slip is printed by this click, not when the change appears.
    p.TrocoOk->click();
    EXPECT_FALSE(w<QFrame>(b, "PnTroco")->isVisible());
    EXPECT_EQ(printed, pos::internal::changeSlip(QStringLiteral("Padaria São João"), h().setting(QStringLiteral("DataDisplay")),
                                                 QStringLiteral("R$"), 12.5));
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa where FormaPagamento<>' CAIXA INICIAL'")), QStringLiteral("0"));  // the posting writes it
    b->options().caixaimprimetroco = false;
}

TEST_F(Payment, ThePaymentStaysUnderTheUtilitiesAndTheChangeOutlastsTheCountersPanels)
{
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 87.5);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    f5(b);
    // Leaving the utilities closes their panels, not the payment.
    pos::internal::SaidaClick(*b);
    EXPECT_TRUE(w<QFrame>(b, "PnForma")->isVisible());
    // The counter's own closing of its panels closes it.
    b->SomePanel();
    EXPECT_FALSE(w<QFrame>(b, "PnForma")->isVisible());

    // The change stays shown until its OK.
    f5(b);
    w<QLineEdit>(b, "Valor1")->setFocus();
    typeInto(w<QLineEdit>(b, "Valor1"), QStringLiteral("100"));
    pos::internal::PagarAVistaClick(*b);
    ASSERT_TRUE(w<QFrame>(b, "PnTroco")->isVisible());
    // Neither way may hide the change, or the cashier would lose the amount to give back; only
    // TrocoOk does.
    b->SomePanel();
    pos::internal::SaidaClick(*b);
    EXPECT_TRUE(w<QFrame>(b, "PnTroco")->isVisible());
    panel(b).TrocoOk->click();
    EXPECT_FALSE(w<QFrame>(b, "PnTroco")->isVisible());
}

TEST_F(Payment, TheChangeSlipKeepsItsBytes)
{
    QFile golden(testing_support::testSourceDir() + QStringLiteral("/pos/golden/troco.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Name, date, currency and amount are fixed, so the result depends on no clock or setting. The
    // file is opened without text mode, so line ends are compared byte for byte.
    EXPECT_EQ(pos::internal::changeSlip(QStringLiteral("Padaria São João"), QStringLiteral("10/03/2025"),
                                        QStringLiteral("R$"), 1234.5),
              golden.readAll());
}

// A card at a negative fee raises its amount once: previews before the
// payment leave the typed 100,00 as it is, the payment raises it to 110,00.
TEST_F(Payment, PreviewsOfACardAtANegativeFeeRaiseItsAmountOnce)
{
    // A fee of -10 adds 10 %: 100 becomes 110.
    exec(QStringLiteral("update formapag set Administracao=-10 where Descricao='CARTAO'"));
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("TV"), 100);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    f5(b);
    w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("CARTAO")));
    w<QLineEdit>(b, "Valor1")->setText(QStringLiteral("0,00"));
    w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("100,00"));
    // The amount due on the card in the instalment table. -1 is returned when the query does not
    // open, so that cannot pass for a sum.
    const auto due = [] {
        db::Query q(&h().Tmp);
        return q.open(QStringLiteral("select round(sum(ValorPrevisto),2) from pagartmp where FormaPagamento='CARTAO'"))
                   ? q.field(0).asFloat()
                   : -1.0;
    };
    // Two previews are needed to see the error this guards against: had the first written 110 back
    // to the field, the second would give 121. If rows were added instead of replaced, the sum
    // would be 220.
    for (int preview = 1; preview <= 2; ++preview) {
        SCOPED_TRACE(preview);
        pos::internal::PagarAVistaClick(*b, true);
        EXPECT_EQ(w<QLineEdit>(b, "Valor2")->text(), QStringLiteral("100,00"));
        EXPECT_DOUBLE_EQ(due(), 110);
    }
    // Without the preview flag the raised amount is written to the field, and the table still
    // shows a single raise.
    pos::internal::PagarAVistaClick(*b);
    EXPECT_EQ(w<QLineEdit>(b, "Valor2")->text(), QStringLiteral("110,00"));
    EXPECT_DOUBLE_EQ(due(), 110);
    exec(QStringLiteral("update formapag set Administracao=0 where Descricao='CARTAO'"));
}

TEST_F(Payment, ADueDateBeyondTheFormsDaysStopsTheTable)
{
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("TV"), 500);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    f5(b);
    w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("CARTAO")));
    PaymentPanel& p = panel(b);
    w<QLineEdit>(b, "Valor1")->setFocus();
    // Cash of 100 out of 500 leaves 400 on the card, so its slot has something to spread.
    typeInto(w<QLineEdit>(b, "Valor1"), QStringLiteral("100"));
    // The first date is 10 days ahead and two instalments run on from there. The limit is CARTAO's
    // MaxDias of 30, the number quoted in the message.
    p.Contagem[0]->setText(shell::FormatDateText(QDate::currentDate().addDays(10)));
    p.Parcelas[0]->setText(QStringLiteral("2"));
    ui::MessageBoxScript::clear();
    // The table is abandoned through an abort, so runGuarded gives false.
    EXPECT_FALSE(ui::runGuarded([&] { pos::internal::PagarAVistaClick(*b); }));
    EXPECT_EQ(texts(), QStringList{u8("A quantidade de Dias pra Receber esta maior que a Definida na Forma de "
                                      "Pagamento [ CARTAO=30 dia(s) ] Impossível Continuar !!!")});
}

// ------------------------------------------------------------ the cash book

TEST_F(Payment, TheCashBookTakesTheChangeOffOnceInsideTheCallersTransaction)
{
    using pos::internal::CashBookPosting;
    // paid holds the cash and then slots 2 to 4. With cash alone the change is taken off its row:
    // 100 - 20 = 80. With a card as well the cash stays whole and a negative T0 row follows: 80 +
    // 20 - 12,50 = 87,50. The F numbers count the rows written and not the slots, so a card
    // without cash is F01. Nothing paid writes no row.
    const struct {
        const char* name;
        const char* kind;
        double total;
        std::array<double, 4> paid;
        double change;
        QStringList rows;
    } cases[] = {
        {"cash over the total", "PRODUTO", 80, {100, 0, 0, 0}, 20, {QStringLiteral("VN-7-F01|DINHEIRO|80|PEDRO")}},
        {"cash and card", "PRODUTO", 80, {50, 30, 0, 0}, 0,
         {QStringLiteral("VN-7-F01|DINHEIRO|50|PEDRO"), QStringLiteral("VN-7-F02|CARTAO|30|PEDRO")}},
        {"cash and card with change", "PRODUTO", 87.5, {80, 20, 0, 0}, 12.5,
         {QStringLiteral("VN-7-F01|DINHEIRO|80|PEDRO"), QStringLiteral("VN-7-F02|CARTAO|20|PEDRO"),
          QStringLiteral("VN-7-T0|( - ) Troco|-12,5|DINHEIRO")}},
        {"cash alone over with a card", "PRODUTO", 120, {150, 30, 0, 0}, 60,
         {QStringLiteral("VN-7-F01|DINHEIRO|150|PEDRO"), QStringLiteral("VN-7-F02|CARTAO|30|PEDRO"),
          QStringLiteral("VN-7-T0|( - ) Troco|-60|DINHEIRO")}},
        {"card only", "PRODUTO", 80, {0, 80, 0, 0}, 0, {QStringLiteral("VN-7-F01|CARTAO|80|PEDRO")}},
        {"exchange voucher", "VALE TROCA", 30, {-30, 0, 0, 0}, 0, {QStringLiteral("VN-7-F01|VALE TROCA|-30|PEDRO")}},
        {"exchange voucher, nothing paid", "VALE TROCA", 30, {0, 0, 0, 0}, 0, {}},
    };
    // Recno keeps the order of writing, so the change row must come last. In that row the Vendedor
    // column holds DINHEIRO instead of the seller.
    auto cashRows = [] {
        return rows(QStringLiteral("select Documento,FormaPagamento,Valor,Vendedor from caixa order by Recno"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from caixa"));
        exec(QStringLiteral("delete from caixapaf"));
        CashBookPosting in;
        in.kind = QLatin1String(c.kind);
        in.total = c.total;
        in.pagamentos = c.paid;
        in.formas = {QStringLiteral("CARTAO"), QString(), QString()};
        // Filled only for the exchange voucher; an ordinary sale leaves it at 0.
        in.valeTroca = in.kind == QLatin1String("VALE TROCA") ? c.total : 0;
        in.troco = c.change;
        in.saleNumber = QStringLiteral("VN-7");
        in.customer = QStringLiteral(" MARIA ");
        // The leading blank, as the till's labels carry it, must not reach the table: the rows
        // expect PEDRO.
        in.seller = QStringLiteral(" PEDRO");
        in.tillNumber = QStringLiteral("01");
        // The caller owns the transaction. It is opened after the deletes, so the rollback below
        // undoes only what LancarCaixa wrote.
        exec(QStringLiteral("start transaction"));
        EXPECT_TRUE(pos::internal::LancarCaixa(h(), in, fiscal::LeituraCaixaPAF(h())));
        // Still open after the posting: LancarCaixa may neither commit nor roll back by itself.
        EXPECT_TRUE(db::WriteTransaction::open(h().ZivaraRede));
        EXPECT_EQ(cashRows(), c.rows);
        // Each cash-book row has its counterpart in caixapaf, the change row included.
        EXPECT_EQ(value(QStringLiteral("select count(*) from caixapaf")), QString::number(c.rows.size()));
        exec(QStringLiteral("rollback"));
        // Were anything committed inside the call, its rows would outlive the rollback and show up
        // here.
        EXPECT_TRUE(cashRows().isEmpty());
    }
}

} // namespace
