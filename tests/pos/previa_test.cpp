// The counter's preview of the payment: the plan worked out from the slots,
// and the panel worked by keys as the salesperson works it.
#include "sale_fixture.h"
#include "datetext.h"
#include "pos/payment/previa.h"
#include "fixtures.h"
#include "shell/routines/conversions.h"
#include <QPlainTextEdit>
#include <QPushButton>

using namespace pos_testing;
using pos::internal::PaymentPanel;
using pos::internal::PreviewInput;
using pos::internal::PreviewPanel;

namespace {

// due|value|paid|form|document
QStringList renderRows(const std::vector<pos::internal::InstalmentRow>& rows)
{
    QStringList list;
    // Amounts pass through QString::number, which keeps six significant digits, so a sum with a
    // binary residue still reads 33.34. A dash stands for an instalment with no paid value.
    for (const auto& r : rows)
        list << QStringList{r.vencimento.toString(QStringLiteral("dd/MM/yyyy")), QString::number(r.valorPrevisto),
                            r.valorReal ? QString::number(*r.valorReal) : QStringLiteral("-"), r.forma, r.documento}
                    .join(QLatin1Char('|'));
    return list;
}

PreviewInput sale(double total, double cash)
{
    // A fixed working date keeps the expected due dates independent of the day the test runs.
    PreviewInput in;
    in.workingDate = d("10/03/2025");
    in.totalProdutos = total;
    in.pagamento1 = cash;
    return in;
}

void slot(PreviewInput& in, int n, const char* forma, double amount, int count, int days = 30,
          const char* first = "10/03/2025")
{
    // Slot 1 is the cash in pagamento1, so the array begins with slot 2 at index 0; n must not be
    // below 2.
    auto& s = in.paymentSlots[n - 2];
    s.forma = QString::fromLatin1(forma);
    s.amount = amount;
    s.count = count;
    s.formDays = days;
    s.first = d(first);
}

} // namespace

// planPreview is called alone, with neither counter nor database. Cash that fits within the sale
// takes F01 and pushes the other forms to F02 onwards; cash that gives change takes F00 and leaves
// F01 to the first of them.
TEST(PreviewPlan, EachSlotAddsUpToItsAmountWithItsDatesAndDocuments)
{
    struct Case {
        const char* name;
        PreviewInput in;
        QStringList rows;
    };
    std::vector<Case> cases;
    {
        PreviewInput in = sale(100, 0);
        // Instalments fall 30, 60 and 90 days after 15/03: 14/04, 14/05 and 13/06. 100 / 3 rounds
        // to 33.33, and the last one takes what is missing, 100 - 2 x 33.33 = 33.34.
        slot(in, 2, "CARTAO", 100, 3, 30, "15/03/2025");
        cases.push_back({"slot 2 in three", in,
                         {"14/04/2025|33.33|-|CARTAO|F01", "14/05/2025|33.33|-|CARTAO|F02",
                          "13/06/2025|33.34|-|CARTAO|F03"}});
    }
    {
        PreviewInput in = sale(200, 0);
        // 200 / 3 rounds up to 66.67, and three of those would be 200.01. The last instalment
        // gives the cent back and is 66.66.
        slot(in, 2, "CARTAO", 200, 3);
        cases.push_back({"a remainder below zero", in,
                         {"09/04/2025|66.67|-|CARTAO|F01", "09/05/2025|66.67|-|CARTAO|F02",
                          "08/06/2025|66.66|-|CARTAO|F03"}});
    }
    {
        PreviewInput in = sale(150, 50);
        // Slot 2 is left unused: it adds no row and uses up no document number, so the cheques
        // follow the cash from F02.
        slot(in, 3, "CHEQUE", 100, 3);
        cases.push_back({"slot 3 after cash", in,
                         {"10/03/2025|50|50|DINHEIRO|F01", "09/04/2025|33.33|-|CHEQUE|F02",
                          "09/05/2025|33.33|-|CHEQUE|F03", "08/06/2025|33.34|-|CHEQUE|F04"}});
    }
    {
        PreviewInput in = sale(90, 0);
        slot(in, 2, "PRAZO", 90, 1);
        // Typed days win over the slot's count: one instalment was asked for, but two days give
        // two of 45, due 10 and 40 days after 10/03.
        in.dayOffsets = {10, 40};
        cases.push_back({"days typed", in, {"20/03/2025|45|-|PRAZO|F01", "19/04/2025|45|-|PRAZO|F02"}});
    }
    {
        PreviewInput in = sale(110, 10);
        slot(in, 2, "PRAZO", 100, 1);
        slot(in, 3, "CHEQUE", 0.5, 1, 0);
        // The typed days split only the PRAZO slot. The cheque has no days, so it stays one
        // instalment, due and paid on 10/03, and the numbering carries on to F04.
        in.dayOffsets = {10, 20, 30};
        // Half a unit over the sale: the cash hands it back as change.
        cases.push_back({"days after cash, numbered on", in,
                         {"10/03/2025|9.5|9.5|DINHEIRO|F00", "20/03/2025|33.33|-|PRAZO|F01",
                          "30/03/2025|33.33|-|PRAZO|F02", "09/04/2025|33.34|-|PRAZO|F03",
                          "10/03/2025|0.5|0.5|CHEQUE|F04"}});
    }
    // 50 handed over for a sale of 40 is planned as 40; the change never enters the plan.
    cases.push_back({"cash with change", sale(40, 50), {"10/03/2025|40|40|DINHEIRO|F00"}});
    {
        // Cash with change keeps what the other forms leave of the sale.
        PreviewInput in = sale(120, 150);
        // 150 + 30 is 60 above the sale, and the change comes out of the cash: 120 - 30 = 90.
        slot(in, 2, "CARTAO", 30, 1, 0);
        cases.push_back({"cash with change beside a card", in, {"10/03/2025|90|90|DINHEIRO|F00", "10/03/2025|30|30|CARTAO|F01"}});
        PreviewInput covered = sale(100, 120);
        // The card covers all 100, so nothing is left for the cash. It gets no row at all, and the
        // card still starts at F01.
        slot(covered, 2, "CARTAO", 100, 1, 0);
        cases.push_back({"a card that pays it all beside cash", covered, {"10/03/2025|100|100|CARTAO|F01"}});
    }
    {
        PreviewInput in = sale(80, 0);
        slot(in, 2, "CARTAO", 80, 8);
        // The first three instalments use the days set: 15, 45 and 75 after 10/03. An empty place
        // falls back on 30 days for each instalment so far, so the fourth is due after 4 x 30 =
        // 120 days, on 08/07. The seventh and eighth lie beyond the six places and follow the same
        // rule, up to 240 days.
        in.parcelaDias = {QStringLiteral("15"), QStringLiteral("45"), QStringLiteral("75"), QString(), QString(),
                          QString()};
        cases.push_back({"the settings' days, then 30 a month", in,
                         {"25/03/2025|10|-|CARTAO|F01", "24/04/2025|10|-|CARTAO|F02",
                          "24/05/2025|10|-|CARTAO|F03", "08/07/2025|10|-|CARTAO|F04",
                          "07/08/2025|10|-|CARTAO|F05", "06/09/2025|10|-|CARTAO|F06",
                          "06/10/2025|10|-|CARTAO|F07", "05/11/2025|10|-|CARTAO|F08"}});
    }
    {
        PreviewInput in = sale(60, 0);
        // Three ways a single instalment can end: a form of 30 days is due later and unpaid; one
        // without days is due on the working date and counts as paid; one without days but with a
        // later first date stays unpaid until then.
        slot(in, 2, "BOLETO", 20, 1, 30);
        slot(in, 3, "DEBITO", 20, 1, 0);
        slot(in, 4, "CHEQUE", 20, 1, 0, "20/03/2025");
        cases.push_back({"single instalments", in,
                         {"09/04/2025|20|-|BOLETO|F01", "10/03/2025|20|20|DEBITO|F02", "20/03/2025|20|-|CHEQUE|F03"}});
    }
    {
        PreviewInput in = sale(100, 0);
        // An amount alone plans nothing: without a form the slot is passed over. On the counter
        // the same gap is refused with a message.
        slot(in, 2, "", 100, 1);
        cases.push_back({"a slot without a form", in, {}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(renderRows(pos::internal::planPreview(c.in)), c.rows);
    }
}

namespace {

// Runs the panel on a real counter. preview() opens it over one item, fill, choose and makePlan
// work it by keys, and the outcome is read from the messages, the focus and the tables behind
// localRows and plan.
class CounterPreview : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        exec(QStringLiteral("update configgrl set CaixaForma2='', CaixaForma3='', CaixaForma4=''"));
        // CARTAO has 30 days and PRAZO none, so a PRAZO slot becomes credit only through a later
        // first date, which the limit test relies on.
        for (const char* f : {"('DINHEIRO',0,0,'S')", "('CARTAO',0,30,'S')", "('PRAZO',0,0,'S')"})
            exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista) values ") + QLatin1String(f));
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        // Emptied so that no days set elsewhere shift the instalments; the plan then counts 30
        // days for each.
        for (int i = 1; i <= 6; ++i)
            h().setSetting(QStringLiteral("Parcela") + QString::number(i), QString());
        product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 100);
        h().ListaConfigRede = {QStringLiteral("converterdolar")};
    }
    void TearDown() override
    {
        PostingTest::TearDown();
        h().ListaConfigRede.clear();
    }
    // A counter with one item of 100,00 and its preview open.
    TBalcao* preview()
    {
        // Gives null when the counter does not open, so a caller has to check it before asking for
        // the panel. The panel itself may still be closed if F5 was refused.
        TBalcao* b = start(QStringLiteral("BALCAO"));
        if (!b)
            return nullptr;
        type(b, QStringLiteral("123"));
        key(b, Qt::Key_F5);
        return b;
    }
    // Looked up from the counter at each call. The reference is valid only as long as that counter
    // lives.
    static PreviewPanel& panel(TBalcao* b) { return *PreviewPanel::of(*b); }
    // Types the text into the field (its text replaced) and leaves it by Enter.
    static void fill(QWidget* field, const QString& text)
    {
        // The panel reacts to fields being entered and left, so the focus is really moved and
        // Enter really pressed; setting the text alone would skip those handlers. Events are
        // processed last, so work they put off is done before a check.
        field->setFocus(Qt::OtherFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }
    static void choose(QComboBox* combo, const QString& text)
    {
        // findText gives -1 for a form that is not in the list, which leaves the combo empty. A
        // form missing from formapag then shows up as the refusal for a slot without a form.
        combo->setFocus(Qt::OtherFocusReason);
        combo->setCurrentIndex(combo->findText(text));
        QTest::keyClick(combo, Qt::Key_Return);
        QApplication::processEvents();
    }
    static void makePlan(TBalcao* b)
    {
        panel(b).SigaPrevia->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(panel(b).SigaPrevia, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QStringList localRows()
    {
        // Reads the counter's local items and not the hub's. An item at its normal price may have
        // a null mark, which is read as empty.
        return testing_support::queryRows(h().ZivaraLocal,
                                          QStringLiteral("select PrecoVenda+0, coalesce(TipoPreco,'') from itbalcao"));
    }
    static QStringList plan()
    {
        // The plan as it was written to the temporary database. Sorting by document puts the rows
        // in the order they were numbered.
        return testing_support::queryRows(
            h().Tmp, QStringLiteral("select ValorPrevisto+0, FormaPagamento, Documento from pagartmp order by Documento"));
    }
};

// No item was typed, so there is nothing to pay: F5 answers with the message and the panel never
// shows.
TEST_F(CounterPreview, AZeroTotalKeepsThePanelClosed)
{
    TBalcao* b = start(QStringLiteral("BALCAO"));
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F5);
    EXPECT_EQ(texts(), QStringList{u8("ANA, O Total a Pagar está Zerado!!!  Verifique Por Favor.")});
    EXPECT_FALSE(w<QFrame>(b, "PnPrevia")->isVisible());
}

TEST_F(CounterPreview, F5OpensThePreviewAndThePlanIsBuiltByKeys)
{
    TBalcao* b = preview();
    ASSERT_NE(b, nullptr);
    PreviewPanel& p = panel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnPrevia")->isVisible());
    EXPECT_EQ(p.PreviaTotal->text(), QStringLiteral("100,00"));
    EXPECT_EQ(p.PreviaLiquido->text(), QStringLiteral("100,00"));
    // The panel opens on the counter's number, and sending stays blocked until a plan has been
    // made.
    EXPECT_EQ(QApplication::focusWidget(), p.NumeroBalcao);
    EXPECT_FALSE(p.EnviarCaixa->isEnabled());

    // 10 in cash and 90 on the card make the 100. Since the cash gives no change it takes F01, and
    // 90 in three gives 30 each as F02 to F04.
    fill(w<QLineEdit>(b, "PreviaValor1"), QStringLiteral("10"));
    fill(w<QLineEdit>(b, "PreviaValor2"), QStringLiteral("90"));
    choose(w<QComboBox>(b, "PreviaForma2"), QStringLiteral("CARTAO"));
    fill(p.PreviaQ[0], QStringLiteral("3"));
    makePlan(b);
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(plan(), (QStringList{QStringLiteral("10|DINHEIRO|F01"), QStringLiteral("30|CARTAO|F02"), QStringLiteral("30|CARTAO|F03"),
                                   QStringLiteral("30|CARTAO|F04")}));
    // Taken from the server's date, as the plan is, so a differing clock on the testing machine
    // does not matter.
    const QString first = shell::FormatDateText(pos::internal::serverDate(h()).addDays(30));
    EXPECT_TRUE(p.PreviaPagamento->toPlainText().contains(QStringLiteral("R$ 30,00 -  ") + first + QStringLiteral(" - F02 - CARTAO")))
        << qPrintable(p.PreviaPagamento->toPlainText());
    EXPECT_TRUE(p.EnviarCaixa->isEnabled());
    // The focus moves on to the sending button, so the next Enter sends.
    EXPECT_EQ(QApplication::focusWidget(), p.EnviarCaixa);
    testing_support::keepPicture(b->window(), QStringLiteral("previa.png"));

    // A field entered again takes the sending back until the next plan.
    w<QLineEdit>(b, "PreviaValor1")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(p.EnviarCaixa->isEnabled());
    QTest::keyClick(w<QLineEdit>(b, "PreviaValor1"), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w<QFrame>(b, "PnPrevia")->isVisible());
}

// The refusals are met one after another on the same panel, each starting from the values the step
// before left. Messages are cleared in between, so each check sees only its own.
TEST_F(CounterPreview, RefusalsLeaveThePanelOnTheirField)
{
    // The shop shows the discount at the counter.
    h().ListaConfigLocal << QStringLiteral("balcaoverdesconto");
    TBalcao* b = preview();
    ASSERT_NE(b, nullptr);
    PreviewPanel& p = panel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnPrevia")->isVisible());

    // Payments short of the total by a cent.
    fill(w<QLineEdit>(b, "PreviaValor1"), QStringLiteral("99,99"));
    makePlan(b);
    EXPECT_EQ(texts(), QStringList{u8("ANA, A Soma dos valores Pagos pelo Cliente tem que ser igual ou maior que o "
                                      "valor da Conta, por favor verifique !!!")});
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "PreviaValor1"));
    EXPECT_FALSE(p.EnviarCaixa->isEnabled());

    // A slot's amount without its form; a first date that is no date.
    ui::MessageBoxScript::clear();
    // With 99,99 still in slot 1 the payments now pass the total, so the sum no longer stops the
    // plan and the missing form is what it meets next.
    fill(w<QLineEdit>(b, "PreviaValor2"), QStringLiteral("50"));
    w<QComboBox>(b, "PreviaForma2")->setCurrentIndex(-1);
    makePlan(b);
    EXPECT_EQ(texts(), QStringList{u8("ANA, Informe qual a forma de pagamento 2.")});
    ui::MessageBoxScript::clear();
    choose(w<QComboBox>(b, "PreviaForma2"), QStringLiteral("CARTAO"));
    // Written straight into the field, so it is the making of the plan that has to notice that
    // February has no 31st.
    p.PreviaData[0]->setText(QStringLiteral("31/02/2025"));
    makePlan(b);
    EXPECT_EQ(texts(), QStringList{u8("ANA, A data Inicial para Contagem de Pré-Datado não é uma data válida.")});
    EXPECT_EQ(QApplication::focusWidget(), p.PreviaData[0]);

    // The discount amount above the total.
    ui::MessageBoxScript::clear();
    // This one is refused on leaving the field, without a plan being asked for: 150 is above the
    // 100 of the sale, the amount goes back to zero and the focus lands on the percentage.
    fill(p.PreviaDescontoReal, QStringLiteral("150"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, O desconto oferecido é maior que o valor da Compra. Verifique !!!")});
    EXPECT_EQ(captions(), QStringList{u8("Dados Incorretos")});
    EXPECT_EQ(p.PreviaDescontoReal->text(), QStringLiteral("0,00"));
    EXPECT_EQ(QApplication::focusWidget(), p.PreviaDescontoPercentual);
}

TEST_F(CounterPreview, APercentageAboveTheMaximumRefusedEmptiesThePlan)
{
    // The shop shows the discount at the counter.
    h().ListaConfigLocal << QStringLiteral("balcaoverdesconto");
    h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    TBalcao* b = preview();
    ASSERT_NE(b, nullptr);
    PreviewPanel& p = panel(b);
    int asked = 0;
    // Takes the place of the release prompt: it counts the requests, checks which permission is
    // asked for and refuses each one.
    PaymentPanel::of(*b)->authorize = [&asked](const QString&, const QString& key, const QString&, bool, double) {
        ++asked;
        EXPECT_EQ(key, QStringLiteral("CaixaDesconto"));
        return false;
    };
    // A plan has to exist first, or its emptying by the refusal could not be seen. No payment is
    // typed for it: the panel opens with the total already covered.
    makePlan(b);
    ASSERT_FALSE(p.PreviaPagamento->toPlainText().isEmpty());
    // 12 is above the maximum of 10, so one release is asked. Its refusal clears percentage,
    // amount and plan together, so no plan is left for a discount that was not granted.
    fill(p.PreviaDescontoPercentual, QStringLiteral("12"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(p.PreviaDescontoPercentual->text(), QStringLiteral("0,00"));
    EXPECT_EQ(p.PreviaPagamento->toPlainText(), QString());
    EXPECT_EQ(p.PreviaDescontoReal->text(), QStringLiteral("0,00"));

    // Within the maximum: the net follows.
    fill(p.PreviaDescontoPercentual, QStringLiteral("5"));
    // Still one request: 5 is within the maximum. The amount becomes 5 % of 100 and the net 95.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(p.PreviaDescontoReal->text(), QStringLiteral("5,00"));
    EXPECT_EQ(p.PreviaLiquido->text(), QStringLiteral("95,00"));
}

// The percentage the amount writes is its rounding: leaving it as it is keeps
// the amount typed (10,00 of 30,00 shows 33,33, which is 9,99 of it).
TEST_F(CounterPreview, LeavingThePercentageTheAmountWroteKeepsTheAmount)
{
    // The larger price makes a loss plain: 33,33 % of 3.000 is 999,90, so working the amount out
    // again from the percentage would take ten cents off the 1.000 typed.
    const struct {
        const char* price;
        const char* amount;
        const char* percent;
        const char* net;
    } cases[] = {{"30", "10", "33,33", "20,00"}, {"3000", "1000", "33,33", "2.000,00"}};
    h().ListaConfigLocal << QStringLiteral("balcaoverdesconto");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        // Changed before the counter opens, because preview() types the item and the item takes
        // its price then.
        exec(QStringLiteral("update estoque set PrecoVenda=") + QLatin1String(c.price));
        TBalcao* b = preview();
        ASSERT_NE(b, nullptr);
        PreviewPanel& p = panel(b);
        fill(p.PreviaDescontoReal, QLatin1String(c.amount));
        EXPECT_EQ(p.PreviaDescontoPercentual->text(), QLatin1String(c.percent));
        // Left twice without a change, since the second pass must be as harmless as the first.
        for (int twice = 0; twice < 2; ++twice) {
            p.PreviaDescontoPercentual->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(p.PreviaDescontoPercentual, Qt::Key_Return);
            QApplication::processEvents();
        }
        // Compared as numbers, because the field shows the amount formatted while the case holds
        // the plain digits.
        EXPECT_DOUBLE_EQ(shell::ParseFloatText(p.PreviaDescontoReal->text()), QString::fromLatin1(c.amount).toDouble());
        EXPECT_EQ(p.PreviaLiquido->text(), QLatin1String(c.net));
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(QLatin1Char('\n')));
        // Each round needs a new counter that reads the new price. From here on b and p point to
        // nothing and must not be used.
        delete Balcao();
    }
}

// The first click reprices the items already on the counter to 80 and marks them P; the second
// brings back 100 and removes the mark. The total and the button's caption follow the state.
TEST_F(CounterPreview, ThePromotionSwitchGoesToPromotionPricesAndBack)
{
    exec(QStringLiteral("update estoque set PrecoPromocao=80 where Codigo='00123'"));
    h().ListaConfigLocal << QStringLiteral("balcaoalternapreco");
    TBalcao* b = preview();
    ASSERT_NE(b, nullptr);
    w<QPushButton>(b, "DescontoEspecial")->click();
    QApplication::processEvents();
    EXPECT_EQ(localRows(), QStringList{QStringLiteral("80|P")});
    EXPECT_EQ(panel(b).PreviaTotal->text(), QStringLiteral("80,00"));
    EXPECT_EQ(w<QPushButton>(b, "DescontoEspecial")->text(), QStringLiteral("&Acrescimo"));
    w<QPushButton>(b, "DescontoEspecial")->click();
    QApplication::processEvents();
    EXPECT_EQ(localRows(), QStringList{QStringLiteral("100|")});
    EXPECT_EQ(panel(b).PreviaTotal->text(), QStringLiteral("100,00"));
}

} // namespace

// The preview checks the customer's credit as the pay key does: its slots
// on credit together, a form without days counted when its first date is
// later (limit 90: 50 on CARTAO and 50 on PRAZO in ten days ask the release).
TEST_F(CounterPreview, TheSlotsOnCreditAreCheckedTogetherAgainstTheLimit)
{
    exec(QStringLiteral("insert into cliente (Fantasia,Nome,LimiteCredito,Vencimento) values ('MARIA','MARIA',90,10)"));
    TBalcao* b = preview();
    ASSERT_NE(b, nullptr);
    // The name is put on the label directly, without the customer search; the credit check finds
    // MARIA and her limit through it.
    w<QLabel>(b, "NomeCliente")->setText(QStringLiteral("MARIA"));
    PreviewPanel& p = panel(b);
    QStringList asked;
    PaymentPanel::of(*b)->authorize = [&asked](const QString& caption, const QString&, const QString&, bool, double) {
        asked << caption;
        return false;
    };
    // The cash is set to zero so that the whole 100 falls on the two slots. Each 50 alone is below
    // the limit of 90, and only their sum goes above it.
    fill(w<QLineEdit>(b, "PreviaValor1"), QStringLiteral("0"));
    fill(w<QLineEdit>(b, "PreviaValor2"), QStringLiteral("50"));
    choose(w<QComboBox>(b, "PreviaForma2"), QStringLiteral("CARTAO"));
    fill(w<QLineEdit>(b, "PreviaValor3"), QStringLiteral("50"));
    choose(w<QComboBox>(b, "PreviaForma3"), QStringLiteral("PRAZO"));
    // Index 1 is the first date of slot 3. PRAZO has no days of its own, so without this later
    // date its 50 would not count as credit and the limit would hold.
    p.PreviaData[1]->setText(shell::FormatDateText(pos::internal::serverDate(h()).addDays(10)));
    ui::MessageBoxScript::clear();
    makePlan(b);
    // One request for both slots together, not one for each. Once refused, the focus returns to
    // the first form on credit and sending stays blocked.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Libera Limite Estourado")});
    EXPECT_EQ(texts(), QStringList{u8("ANA, o Pagamento [100,00] estoura o Limite de crédito !!! será ncessário entrar com "
                                      "Senha de Liberação !!!")});
    EXPECT_EQ(QApplication::focusWidget(), w<QComboBox>(b, "PreviaForma2"));
    EXPECT_FALSE(p.EnviarCaixa->isEnabled());
}
