// The payment slots 2 to 4 of the till: how many instalments a slot takes,
// and the forms the forecourt's slots start with.
#include "sale_fixture.h"
#include "pos/payment/pagamento.h"

using namespace pos_testing;
using pos::internal::InstalmentInput;
using pos::internal::PaymentPanel;

namespace {

// Checks how the second, third and fourth payment slots of a till accept an instalment count, a
// first due date and a form. SetUp blanks the configured forms and seeds formapag, so a slot holds
// only what a test puts there. Three tests go through the open till: a sale line first, then the
// ComoPagar button, then fields and keys, with results read from the widgets, the message script
// or the database. The instalment table test instead fills an InstalmentInput by hand and calls
// planInstalments, so it opens no till.
class PaymentSlots : public PostingTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the blanks and forms below are written over whatever it
        // sets up.
        PostingTest::SetUp();
        exec(QStringLiteral("update configgrl set CaixaForma2='', CaixaForma3='', CaixaForma4=''"));
        // Each string is one row in the order of the column list: ('AMERICAN',3,30,'S') is
        // Administracao 3, Dias 30, Avista S.
        for (const char* f : {"('DINHEIRO',0,0,'S')", "('AMERICAN',3,30,'S')", "('PRAZO',0,30,'S')", "('VISA',3,30,'S')"})
            exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista) values ") + QLatin1String(f));
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 10);
    }
};

TEST_F(PaymentSlots, AnInstalmentCountAbove99IsRefusedAtThePayKeyAndKept)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    w<QPushButton>(b, "ComoPagar")->click();
    QApplication::processEvents();
    PaymentPanel& p = *PaymentPanel::of(*b);
    // setText emits neither textEdited nor editingFinished, so both amounts are handed over by the
    // storeTypedAmounts call below before F2 is pressed. Cash is 0,00 so that slot 2 carries the
    // whole 10,00.
    w<QLineEdit>(b, "Valor1")->setText(QStringLiteral("0,00"));
    w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("PRAZO")));
    w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("10,00"));
    pos::internal::storeTypedAmounts(*b);
    // Counts on both sides of the accepted range 1 to 99, with the message each brings; the
    // eight-digit one shows that a long number gets the same answer as 100.
    const struct {
        const char* count;
        const char* message;  // after the nickname
    } cases[] = {{"100", ", A Quantidade de Parcelas tem que ser no máximo = 99 ."},
                 {"99999999", ", A Quantidade de Parcelas tem que ser no máximo = 99 ."},
                 {"0", ", A Quantidade de Parcelas tem que ser no mínimo = 1 ."}};
    // One open till serves the three cases, which works because a refusal leaves the panel and the
    // sale as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        ui::MessageBoxScript::clear();
        // Parcelas starts at slot 2: index 0 goes with Forma2 and Valor2.
        p.Parcelas[0]->setText(QLatin1String(c.count));
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_EQ(texts(), QStringList{u8("ANA") + u8(c.message)});
        // The refused count stays in the field as typed; it is not cut to 99 or raised to 1.
        EXPECT_EQ(p.Parcelas[0]->text(), QLatin1String(c.count));
        EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
    }
    // 99 is a plan: the sale goes with its 99 instalments.
    ui::MessageBoxScript::clear();
    p.Parcelas[0]->setText(QStringLiteral("99"));
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();
    // Exactly one sale: the three refused tries before it wrote none.
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("1")) << qPrintable(texts().join(u'\n'));
}

// Choosing a form proposes its instalments and the first due date; a date
// typed over it is the first instalment's due date.
TEST_F(PaymentSlots, TheFormsInstalmentsAreProposedAndTheFirstDateIsTheFirstDue)
{
    exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista,qtdediv,p1,p2,p3) values "
                        "('CREDIARIO',0,0,'S',3,30,60,90)"));
    h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico")};  // the sale's instalments go to the ledger
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    w<QPushButton>(b, "ComoPagar")->click();
    QApplication::processEvents();
    PaymentPanel& p = *PaymentPanel::of(*b);
    // The base date is the one the till itself shows in the slot, not the system clock, so the
    // comparison below follows the till's own day.
    const QDate today = QDate::fromString(p.Contagem[0]->text(), QStringLiteral("dd/MM/yyyy"));
    ASSERT_TRUE(today.isValid());
    typeInto(w<QLineEdit>(b, "Valor1"), QStringLiteral("0"));
    // The form chosen by its name, and left.
    QComboBox* forma = w<QComboBox>(b, "Forma2");
    forma->setFocus();
    forma->setCurrentText(QStringLiteral("CREDIARIO"));
    QTest::keyClick(forma, Qt::Key_Tab);
    QApplication::processEvents();
    // The count comes from qtdediv and the date from p1: with 10/03/2025 as the base, 30 days give
    // 09/04/2025.
    EXPECT_EQ(p.Parcelas[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(p.Contagem[0]->text(), today.addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    testing_support::keepPicture(b->window()->grab(), QStringLiteral("pagamento_crediario.png"));
    // The cashier types the first due date.
    p.Contagem[0]->setFocus();
    // The proposed date is selected so that the typed digits replace it; the slashes are not
    // typed.
    p.Contagem[0]->selectAll();
    QTest::keyClicks(p.Contagem[0], QStringLiteral("15012027"));
    w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("10,00"));
    pos::internal::storeTypedAmounts(*b);
    ui::MessageBoxScript::clear();
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();
    // The typed date is the first due date, without p1 added again, and the others keep the form's
    // gaps of 30 days: 15/01, 14/02, 16/03. 10,00 in three gives 3,33 twice, and the last
    // instalment takes the remaining 3,34 so the sum is exact.
    EXPECT_EQ(rows(QStringLiteral("select date_format(DataVencimento,'%d/%m/%Y'), ValorPrevisto+0 from recpag "
                                  "order by DataVencimento")),
              (QStringList{QStringLiteral("15/01/2027|3,33"), QStringLiteral("14/02/2027|3,33"),
                           QStringLiteral("16/03/2027|3,34")}))
        << qPrintable(texts().join(u'\n'));
}

TEST_F(PaymentSlots, TheInstalmentTableLaysOutNoCountAbove99)
{
    InstalmentInput in;
    in.workingDate = QDate(2025, 3, 10);
    in.totalProdutos = 100;
    in.paymentSlots[1].forma = QStringLiteral("PRAZO");
    in.paymentSlots[1].amount = 100;
    in.paymentSlots[1].contagem = QStringLiteral("10/03/2025");
    // Set by hand, since this input is filled here and not from formapag.
    in.paymentSlots[1].form.found = true;
    // Above the limit the plan has no rows at all, not the first 99. The first element names
    // std::pair so that the braced ones after it take its type.
    for (const auto& [count, rows] : {std::pair{"99", 99}, {"100", 0}, {"99999999", 0}}) {
        SCOPED_TRACE(count);
        in.paymentSlots[1].parcelas = QLatin1String(count);
        const pos::internal::InstalmentPlan plan = pos::internal::planInstalments(in);
        EXPECT_EQ(int(plan.rows.size()), rows);
        EXPECT_EQ(plan.error.isEmpty(), rows > 0) << qPrintable(plan.error);
    }
}

TEST_F(PaymentSlots, TheForecourtsSlotsStartWithoutAFormAndDeleteTakesOneBack)
{
    // Rows of an earlier test are removed, so T1 and nozzle 01 below are the only ones.
    for (const char* t : {"tanque", "bomba"}) {
        ensure(QLatin1String(t), false);
        exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // The three rows form a chain: nozzle 01 names tank T1, T1 holds the product coded 00500, and
    // estoque prices that code at 5. Two litres therefore make the 10,00 expected below.
    exec(QStringLiteral("insert into tanque (Nome,Material,Codigo) values ('T1','GASOLINA','00500')"));
    exec(QStringLiteral("insert into bomba (Nome,Tanque,Preco,Status,NumeroVenda,MarcaLitros,EncerranteInicial,"
                        "EncerranteFinal) values ('01','T1',5,'L','',0,0,0)"));
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                        "Tributaria,CodigoFornecedor,Icms) values ('00500','LOJA','GASOLINA COMUM','LT',5,0,"
                        "'Produto','S','00','G1',18)"));
    TBalcao* b = start(QStringLiteral("PETRAX"));
    ASSERT_NE(b, nullptr);
    // The keys and focus moves below want an active window; the result of the wait is dropped, so
    // a late activation does not fail the test at this point.
    b->activateWindow();
    (void)QTest::qWaitForWindowActive(b);
    w<QLabel>(b, "NomeCliente")->setText(QStringLiteral(" TRANSPORTES SOL"));
    QTest::keyClicks(w<QLineEdit>(b, "EdBico"), QStringLiteral("01"));
    QTest::keyClick(w<QLineEdit>(b, "EdBico"), Qt::Key_Return);
    QTest::keyClicks(w<QLineEdit>(b, "EdQtde"), QStringLiteral("2"));
    QTest::keyClick(w<QLineEdit>(b, "EdQtde"), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(w<QLabel>(b, "TotalDisplay")->text().trimmed(), QStringLiteral("10,00")) << qPrintable(texts().join(u'\n'));

    // A form left in a slot by an earlier payment does not come back.
    w<QComboBox>(b, "Forma3")->setCurrentIndex(0);
    // The first round meets the form just left in Forma3, the second the one left in Forma2 at the
    // end of the first; each opening has to empty them.
    for (int round = 0; round < 2; ++round) {
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
        ASSERT_TRUE(w<QFrame>(b, "PnForma")->isVisible());
        // Index -1 is how a QComboBox says that nothing is selected.
        for (QComboBox* slot : {w<QComboBox>(b, "Forma2"), w<QComboBox>(b, "Forma3"), w<QComboBox>(b, "Forma4")}) {
            EXPECT_EQ(slot->currentIndex(), -1) << qPrintable(slot->objectName());
            EXPECT_TRUE(slot->currentText().isEmpty());
        }
        // A form chosen by mistake is taken back with Delete.
        w<QComboBox>(b, "Forma4")->setCurrentIndex(w<QComboBox>(b, "Forma4")->findText(QStringLiteral("VISA")));
        w<QComboBox>(b, "Forma4")->setFocus();
        QTest::keyClick(w<QComboBox>(b, "Forma4"), Qt::Key_Delete);
        EXPECT_EQ(w<QComboBox>(b, "Forma4")->currentIndex(), -1);
        w<QComboBox>(b, "Forma2")->setCurrentIndex(0);
        // Escape closes the panel so that the next round can open it again.
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_Escape);
        QApplication::processEvents();
    }
}

} // namespace
