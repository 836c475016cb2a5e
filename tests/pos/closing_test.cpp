// The till's closing: the day summed per closing group, the counts typed
// blind that survive a second run, the operator's close and the
// supervisor's check, each refused once the closing went past it.
#include "pos/cash/apuracaocaixa.h"
#include "pos/cash/fechamento.h"
#include "pos/posting/finalizar.h"
#include "pos/utilities/pnutil.h"
#include "pos/api/tillpanels.h"
#include "sale_fixture.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/querygridmodel.h"
#include "shell/menu/screens.h"
#include "shell/hub/auditlog.h"
#include <QDialog>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QTimer>

using namespace pos_testing;
using pos::internal::ClosingRun;
using pos::internal::TFechandoCaixa;

namespace {

// Pure arithmetic and naming rules, checked without database or screen: which group a cash-book
// row is summed under, how the difference between system and count is signed, and from what amount
// a difference is marked.
TEST(ClosingRules, GroupsDifferencesAndTheRedMark)
{
    // The group comes from FormaPagamento and Vendedor together. A plain form is its own group,
    // the blank before CAIXA INICIAL is dropped, and a "( - )" row goes to SANGRIA or RETIRADAS by
    // what Vendedor says. "( - ) Troco" is the exception: it lands on the form held in Vendedor,
    // here DINHEIRO. An empty group, as for "( # )", means the row stays out of the closing.
    const struct {
        const char* forma;
        const char* vendedor;
        const char* group;
    } groups[] = {
        {"DINHEIRO", "PEDRO", "DINHEIRO"},
        {" CAIXA INICIAL", "DINHEIRO", "CAIXA INICIAL"},
        {"( + ) TROCO", "DINHEIRO", "( + ) ENTRADAS"},
        {"( - ) DESPESA", "DINHEIRO", "( - ) RETIRADAS"},
        {"( - ) COFRE", "SANGRIA DINHEIRO", "( - ) SANGRIA"},
        {"( - ) Troco", "DINHEIRO", "DINHEIRO"},
        {"( # ) Troca de Mercadoria", "", ""},
    };
    for (const auto& g : groups)
        EXPECT_EQ(pos::internal::closingGroupOf(QString::fromUtf8(g.forma), QString::fromUtf8(g.vendedor)),
                  QString::fromUtf8(g.group))
            << g.forma;
    // The second argument carries its sign relative to the system's balance, so a system of -50
    // against 50 agrees and gives 0, while 100 against 90 gives 10.
    EXPECT_EQ(pos::internal::balanceDifference(-50, 50), 0);
    EXPECT_EQ(pos::internal::balanceDifference(100, 90), 10);
    // The counts' difference is what the system holds less what was
    // counted, its balance above zero or below: none for an exact count.
    const struct {
        // The expected difference is system - (cash + 20 - withdrawn). For {-30, 95, 150} the
        // counts net to -35, and -30 - (-35) gives 5. In the last case they net to +30, the same
        // size as the system's -30 but on the other side of zero, so comparing sizes would hide
        // the 60 between them.
        double system, cash, withdrawn;  // cash and withdrawn as counted, with 20 of card
        double difference;
    } counted[] = {{20, 100, 100, 0}, {-30, 100, 150, 0}, {-30, 95, 150, 5}, {-30, 105, 150, -5}, {-30, 130, 120, -60}};
    for (const auto& c : counted) {
        // Withdrawals are counted as a positive amount, so countedBalance has to subtract this
        // group by its "( - )" name while it adds the others. It also takes the system's balance,
        // because balanceDifference expects the count signed relative to it.
        const std::vector<std::pair<QString, double>> counts{
            {QStringLiteral("DINHEIRO"), c.cash}, {QStringLiteral("CARTAO"), 20}, {QStringLiteral("( - ) RETIRADAS"), c.withdrawn}};
        // The two functions are tested as a pair: countedBalance shapes its result for
        // balanceDifference, so changing the sign convention in one without the other breaks the
        // negative cases here.
        EXPECT_NEAR(pos::internal::balanceDifference(c.system, pos::internal::countedBalance(counts, c.system)), c.difference, 1e-9)
            << c.system << " " << c.cash << " " << c.withdrawn;
    }
    // A withdrawal is negative in the system but typed as a positive count, so its size is
    // compared: 200 - 150 gives 50, the same as for a form that brings money in.
    EXPECT_EQ(pos::internal::detailDifference(QStringLiteral("( - ) SANGRIA"), -200, 150), 50);
    EXPECT_EQ(pos::internal::detailDifference(QStringLiteral("DINHEIRO"), 200, 150), 50);
    // Exactly 3.00 is still tolerated, in both directions; the mark starts above it, at 3.01
    // either way.
    EXPECT_FALSE(pos::internal::differenceShown(3.00));
    EXPECT_FALSE(pos::internal::differenceShown(-3.00));
    EXPECT_FALSE(pos::internal::differenceShown(1.1 + 1.9));
    EXPECT_TRUE(pos::internal::differenceShown(3.01));
    EXPECT_TRUE(pos::internal::differenceShown(-3.01));
}

// Fixture for the closing tests on top of the sale fixture. It writes cash-book rows for one till,
// runs the closing for that same till and reads the result back as text. Its helpers agree on
// company LOJA, operator ANA, till 01 and the current date; a row written under another key would
// not belong to the closing that run() makes.
class Closing : public SaleTest {
protected:
    // A static member is not virtual, so this one hides the base's and has to call it; without the
    // call the sale tables would not be prepared for this suite.
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"apurado", "apuradodet"})
            ensure(QString::fromLatin1(t), false);
    }
    // Both closing tables are emptied before a test, as a leftover closing could make the next run
    // answer AlreadyClosed. The user starts with no type and no listed rights, which is the plain
    // operator; a test that needs the supervisor sets TipoUsuario itself, before it opens the
    // screen.
    void SetUp() override
    {
        SaleTest::SetUp();
        for (const char* t : {"apurado", "apuradodet"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().ListaDireitos.clear();
        h().setSetting(QStringLiteral("TipoUsuario"), QString());
    }
    // The user type is handed back empty before the base tears down, so that a test which made
    // itself supervisor does not pass that on.
    void TearDown() override
    {
        h().setSetting(QStringLiteral("TipoUsuario"), QString());
        SaleTest::TearDown();
    }
    // The rows and the run both take their date from here, which keeps them in the same closing.
    static QDate day() { return QDate::currentDate(); }
    // Valor is signed: money leaving the till is passed as a negative. For an opening or a
    // movement, Vendedor holds the form of payment concerned instead of a seller. QString::number
    // keeps six significant digits, so amounts given here have to fit in them. The stamp matters
    // where a test checks the opening time.
    static void cash(const QString& forma, double valor, const QString& vendedor = {},
                     const QString& stamp = QStringLiteral("08:00:00"))
    {
        exec(QStringLiteral("insert into caixa (Empresa,DataEmissao,DataHoraEmissao,FormaPagamento,Valor,Vendedor,"
                            "Operador,NumeroCaixa) values ('LOJA',%1,%2,%3,%4,%5,'ANA','01')")
                 .arg(db::quote(day().toString(QStringLiteral("yyyy-MM-dd"))),
                      db::quote(day().toString(QStringLiteral("yyyy-MM-dd ")) + stamp), db::quote(forma),
                      QString::number(valor), db::quote(vendedor)));
    }
    // Uses the operator and till that cash() writes, so the run finds those rows.
    static ClosingRun run() { return pos::internal::runClosing(h(), day(), QStringLiteral("ANA"), QStringLiteral("01")); }
    // A dash stands for NULL, a group not counted yet, which has to stay distinct from a count of
    // 0. Mixing the number with '-' in ifnull turns the column into text, so counts read 90.0000
    // while the system's plain figure reads 80.
    static QStringList detail()
    {
        return rows(QStringLiteral("select FormaPagamento, QtdeSistema, ValorSistema+0, ifnull(QtdeOperadora,'-'), "
                                   "ifnull(ValorOperadora+0,'-') from apuradodet order by FormaPagamento"));
    }
    // Runs `body` on the closing screen once it shows modally, then closes it.
    static void onScreen(std::function<void(TFechandoCaixa&)> body)
    {
        // The timer has to be armed before the key or click that opens the screen: that call
        // blocks in the modal loop, and the loop is what fires the timer. The body is copied into
        // the lambda because onScreen has returned by then; what the body itself captures by
        // reference lives on, as the test's frame is waiting underneath.
        QTimer::singleShot(0, qApp, [body] {
            auto* s = qobject_cast<TFechandoCaixa*>(QApplication::activeModalWidget());
            ASSERT_NE(s, nullptr);
            ui::runGuarded([&] { body(*s); });
            // Ends the modal loop and lets the test go on. It is reached even when an ASSERT in
            // the body fails, since that leaves the body alone; without it the test would hang.
            s->reject();
        });
    }
};

// Takes one closing through its life: a first run, counts written as the operator would leave
// them, a second run after the day changed, then the two refusals, closed and nothing to sum.
TEST_F(Closing, TheRunSumsTheDayPerGroupAndASecondRunKeepsTheCounts)
{
    cash(QStringLiteral(" CAIXA INICIAL"), 100, QStringLiteral("DINHEIRO"), QStringLiteral("07:30:00"));
    cash(QStringLiteral("DINHEIRO"), 50);
    cash(QStringLiteral("CARTAO"), 20);
    cash(QStringLiteral("( - ) DESPESA"), -80, QStringLiteral("DINHEIRO"));
    // SANGRIA in Vendedor, not the word COFRE in the form, puts this row in its own group.
    cash(QStringLiteral("( - ) COFRE"), -200, QStringLiteral("SANGRIA DINHEIRO"));
    // A trade has no group: it shows in neither the detail nor the balance below.
    cash(QStringLiteral("( # ) Troca de Mercadoria"), -5);
    ASSERT_EQ(run(), ClosingRun::Done);
    EXPECT_EQ(detail(), (QStringList{QStringLiteral("( - ) RETIRADAS|1|-80|-|-"), QStringLiteral("( - ) SANGRIA|1|-200|-|-"),
                                     QStringLiteral("CAIXA INICIAL|1|100|-|-"), QStringLiteral("CARTAO|1|20|-|-"),
                                     QStringLiteral("DINHEIRO|1|50|-|-")}));
    // The balance is 100 + 50 + 20 - 80 - 200 = -110, without the trade's -5. ApuradoValor holds
    // the SANGRIA group by its size, 200, and leaves the other withdrawals out. The opening time
    // is the stamp of the CAIXA INICIAL row.
    EXPECT_EQ(rows(QStringLiteral("select Empresa, SaldoSistema+0, ApuradoValor+0, time(Abertura) from apurado")),
              QStringList{QStringLiteral("LOJA|-110|200|07:30:00")});

    // The operator counted the cash and the card; the card's rows went away.
    exec(QStringLiteral("update apuradodet set QtdeOperadora=2, ValorOperadora=90 where FormaPagamento='DINHEIRO'"));
    // A count of 0 is a real count and not the same as NULL. It is used here to see that it
    // outlives the rows it was counted for.
    exec(QStringLiteral("update apuradodet set ValorOperadora=0 where FormaPagamento='CARTAO'"));
    exec(QStringLiteral("delete from caixa where FormaPagamento='CARTAO'"));
    cash(QStringLiteral("DINHEIRO"), 30);
    ASSERT_EQ(run(), ClosingRun::Done);
    // The system's figures are reckoned anew and the counts stay. CARTAO keeps its line with zero
    // rows and zero value and its typed 0; DINHEIRO goes from 50 to 50 + 30 = 80 in two rows and
    // still holds the 90 counted.
    EXPECT_EQ(detail(), (QStringList{QStringLiteral("( - ) RETIRADAS|1|-80|-|-"), QStringLiteral("( - ) SANGRIA|1|-200|-|-"),
                                     QStringLiteral("CAIXA INICIAL|1|100|-|-"), QStringLiteral("CARTAO|0|0|-|0.0000"),
                                     QStringLiteral("DINHEIRO|2|80|2|90.0000")}));
    // The second run also renews the difference of a kept count: 80 in the system less 90 counted
    // is -10.
    EXPECT_EQ(value(QStringLiteral("select ValorDiferenca+0 from apuradodet where FormaPagamento='DINHEIRO'")),
              QStringLiteral("-10"));
    // One closing row after two runs: the second replaces the figures and adds no closing. The
    // balance is now 100 + 80 - 80 - 200 = -100.
    EXPECT_EQ(rows(QStringLiteral("select count(*), SaldoSistema+0, time(Abertura) from apurado")),
              QStringList{QStringLiteral("1|-100|07:30:00")});

    exec(QStringLiteral("update apurado set Fechamento=now()"));
    // A set Fechamento alone is enough for the run to refuse.
    EXPECT_EQ(run(), ClosingRun::AlreadyClosed);
    // The trade row is left on purpose: the table is not empty, yet no row has a group, and that
    // still counts as nothing to close. The closing is deleted as well, so that the answer cannot
    // come from its being closed.
    exec(QStringLiteral("delete from caixa where FormaPagamento<>'( # ) Troca de Mercadoria'"));
    exec(QStringLiteral("delete from apurado"));
    EXPECT_EQ(run(), ClosingRun::NoRows);
}

// The change handed back beside a card is taken off the cash it came out
// of, not filed among the withdrawals; a second run reckons each count's
// difference as the screen does, a withdrawal by its size and a count of
// nothing too.
TEST_F(Closing, TheChangeComesOffTheCashAndASecondRunReckonsTheCountsAsTheScreen)
{
    cash(QStringLiteral("DINHEIRO"), 20, QStringLiteral("PEDRO"));
    cash(QStringLiteral("CARTAO"), 40, QStringLiteral("PEDRO"));
    // Vendedor names the form the change was taken from, so it reduces DINHEIRO although the
    // customer paid the larger part by card.
    cash(QStringLiteral("( - ) Troco"), -10, QStringLiteral("DINHEIRO"));
    cash(QStringLiteral("( - ) RETIRADA"), -5, QStringLiteral("DINHEIRO"));
    ASSERT_EQ(run(), ClosingRun::Done);
    // DINHEIRO is 20 - 10 = 10 over two rows, as the change counts as a row of its own. The other
    // "( - )" row stays a withdrawal.
    EXPECT_EQ(detail(), (QStringList{QStringLiteral("( - ) RETIRADAS|1|-5|-|-"), QStringLiteral("CARTAO|1|40|-|-"),
                                     QStringLiteral("DINHEIRO|2|10|-|-")}));
    // The withdrawal is counted as a positive 5 against the system's -5, the cash as nothing at
    // all, and the card by value without a quantity: three ways a second run could reckon a
    // difference wrongly.
    exec(QStringLiteral("update apuradodet set QtdeOperadora=1, ValorOperadora=5 where FormaPagamento='( - ) RETIRADAS'"));
    exec(QStringLiteral("update apuradodet set QtdeOperadora=0, ValorOperadora=0 where FormaPagamento='DINHEIRO'"));
    exec(QStringLiteral("update apuradodet set ValorOperadora=40 where FormaPagamento='CARTAO'"));
    ASSERT_EQ(run(), ClosingRun::Done);
    // The withdrawal agrees by size, 5 - 5 = 0. The cash counted as 0 is short by its whole
    // quantity and value, 2 and 10, instead of being taken for uncounted. The card's quantity
    // difference stays NULL because no quantity was typed.
    EXPECT_EQ(rows(QStringLiteral("select FormaPagamento, ifnull(QtdeDiferenca,'-'), ifnull(ValorDiferenca+0,'-') from apuradodet "
                                  "order by FormaPagamento")),
              (QStringList{QStringLiteral("( - ) RETIRADAS|0|0.0000"), QStringLiteral("CARTAO|-|0.0000"),
                           QStringLiteral("DINHEIRO|2|10.0000")}));
}

// The operator closes by keys: the panel's three fields, the blind count,
// the close; afterwards the closing takes no more counts.
TEST_F(Closing, TheOperatorCountsBlindClosesAndCanChangeNothingAfter)
{
    cash(QStringLiteral(" CAIXA INICIAL"), 100, QStringLiteral("DINHEIRO"));
    cash(QStringLiteral("DINHEIRO"), 50);
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F11);
    // The button is looked up inside its panel by object name and clicked directly. The events are
    // processed afterwards so that the panel is shown and the focus has moved before either is
    // checked.
    w<QFrame>(b, "PnUtil")->findChild<QPushButton*>(QStringLiteral("BtFechamentoOperadora"))->click();
    QApplication::processEvents();
    ASSERT_TRUE(w<QFrame>(b, "PnFechamento")->isVisible());
    auto* date = w<QFrame>(b, "PnFechamento")->findChild<QLineEdit*>(QStringLiteral("FechamentoData"));
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(w<QFrame>(b, "PnFechamento")->findChild<QLineEdit*>(QStringLiteral("FechamentoCaixa"))->text(), QStringLiteral("01"));
    // Two Enters go from the date over the till to the operator. The third, sent further down, is
    // the one that runs the closing, so onScreen can be armed in between.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Return}) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
    ui::MessageBoxScript::clear();
    bool shown = false;
    // Armed here, run later: the body waits until the closing screen is up, so the locals it
    // writes are read after that Enter has returned.
    onScreen([&](TFechandoCaixa& s) {
        shown = true;
        EXPECT_FALSE(s.supervisorMode());
        // The system's figures are hidden from the operator.
        for (int col = 0; col < s.DbgApuradoDet->model()->columnCount(); ++col) {
            // The columns are judged by their titles, so a column added with "Sistema" or
            // "Diferença" in its title has to be hidden from the operator as well, or the count
            // would no longer be blind.
            const QString title = s.DbgApuradoDet->model()->headerData(col, Qt::Horizontal).toString();
            EXPECT_EQ(s.DbgApuradoDet->isColumnHidden(col), title.contains(QStringLiteral("Sistema"))
                                                                 || title.contains(u8("Diferença")))
                << qPrintable(title);
        }
        EXPECT_FALSE(s.EdSaldoSistema->isVisible());
        EXPECT_FALSE(s.EdDiferencaValor->isVisible());
        EXPECT_EQ(s.ApuradoDet.recordCount(), 2);
        testing_support::keepPicture(&s, QStringLiteral("fechamento_operador.png"));
        // The count: DINHEIRO is the second row.
        s.typeDetail(1, QStringLiteral("QtdeOperadora"), QStringLiteral("2"));
        // The grid cell is given a decimal point and the balance field a comma; both have to end
        // up as the same kind of number in the database.
        s.typeDetail(1, QStringLiteral("ValorOperadora"), QStringLiteral("49.50"));
        s.EdSaldoOperadora->setText(QStringLiteral("149,50"));
        // The answer has to be queued before the click, because the close asks its question from
        // within the click handler.
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        s.BtFechar->click();
        // Drops the question and the closing's own message, so that the one text left at the end
        // is the refusal of the change typed next.
        ui::MessageBoxScript::clear();
        s.typeDetail(1, QStringLiteral("ValorOperadora"), QStringLiteral("50"));
    });
    // Blocks until the timer's body has rejected the screen.
    QTest::keyClick(w<QComboBox>(b, "FechamentoOperador"), Qt::Key_Return);  // runs the closing and shows the screen
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(texts(), QStringList{u8("ANA este caixa já foi Fechado impossível fazer alterações !!!")});
    // CAIXA INICIAL was not counted, so its whole 100 stands as difference. DINHEIRO keeps 49.50,
    // short by 0,50: the 50 typed after the close did not get through.
    EXPECT_EQ(rows(QStringLiteral("select FormaPagamento, ifnull(QtdeOperadora,'-'), ifnull(ValorOperadora+0,'-'), "
                                  "ValorDiferenca+0 from apuradodet order by FormaPagamento")),
              (QStringList{QStringLiteral("CAIXA INICIAL|-|-|100"), QStringLiteral("DINHEIRO|2|49.5000|0,5")}));
    // The typed balance is stored as it stands, 149,5, although the detail holds a count for
    // DINHEIRO only. The difference is 150 - 149,5 = 0,5.
    EXPECT_EQ(rows(QStringLiteral("select SaldoSistema+0, SaldoOperadora+0, DiferencaValor+0, Fechamento is not null "
                                  "from apurado")),
              QStringList{QStringLiteral("150|149,5|0,5|1")});
    EXPECT_FALSE(w<QFrame>(b, "PnFechamento")->isVisible());
    EXPECT_EQ(b->focusWidget(), w<QLineEdit>(b, "DEntrada"));

    // Closed: a second run is refused.
    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F11);
    w<QFrame>(b, "PnUtil")->findChild<QPushButton*>(QStringLiteral("BtFechamentoOperadora"))->click();
    // The panel still offers the same date and till, so Enter on the operator goes straight to the
    // run, which answers with a message and opens no screen.
    QTest::keyClick(w<QComboBox>(b, "FechamentoOperador"), Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, Caixa ja foi fechado !!!")});
}

// The operator counts three forms, one of them short, and types no balance:
// the closing holds what the counts add up to and the differences per form
// and in total, and tells the operator. The till closed sells nothing more.
TEST_F(Closing, TheCountsAddUpToTheClosingsBalanceAndAClosedTillSellsNothing)
{
    cash(QStringLiteral("DINHEIRO"), 94.98);
    cash(QStringLiteral("CARTAO"), 22.38);
    cash(QStringLiteral("BOLETO"), 58.39);
    product(QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    toOperatorClosing(b);
    onScreen([&](TFechandoCaixa& s) {
        // The cash is 4,98 short; the opening declined is not counted.
        for (const auto& [group, counted] : {std::pair{"BOLETO", "58,39"}, {"CARTAO", "22,38"}, {"DINHEIRO", "90"}}) {
            // The row is found by its group rather than by position. recNo counts from 1 and
            // typeDetail from 0, hence the subtraction.
            ASSERT_TRUE(s.ApuradoDet.locate(QStringLiteral("FormaPagamento"), {QLatin1String(group)}));
            s.typeDetail(s.ApuradoDet.recNo() - 1, QStringLiteral("ValorOperadora"), QString::fromLatin1(counted));
        }
        // No balance is typed before this close, so the one stored has to come from the counts.
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        s.BtFechar->click();
    });
    QTest::keyClick(w<QComboBox>(b, "FechamentoOperador"), Qt::Key_Return);
    QApplication::processEvents();
    // The filter on ValorSistema leaves out a group worth nothing, such as an opening of zero. Of
    // the three forms, DINHEIRO alone has a difference: 94,98 - 90 = 4,98.
    EXPECT_EQ(rows(QStringLiteral("select FormaPagamento, ifnull(ValorOperadora+0,'-'), ValorDiferenca+0 from apuradodet "
                                  "where ValorSistema<>0 order by FormaPagamento")),
              (QStringList{QStringLiteral("BOLETO|58.3900|0"), QStringLiteral("CARTAO|22.3800|0"),
                           QStringLiteral("DINHEIRO|90.0000|4,98")}));
    // The system holds 94,98 + 22,38 + 58,39 = 175,75 and the counts add up to 58,39 + 22,38 + 90
    // = 170,77. The difference is rounded to cents in the query so that a floating-point remainder
    // does not reach the comparison.
    EXPECT_EQ(rows(QStringLiteral("select SaldoSistema+0, SaldoOperadora+0, round(DiferencaValor,2)+0 from apurado")),
              QStringList{QStringLiteral("175,75|170,77|4,98")});
    // Text 0 is the question answered with SIM, text 1 the result. value() gives an empty string
    // when there is no second text, so a change there shows as a failed comparison and not as a
    // crash.
    EXPECT_EQ(texts().value(1), u8("ANA, Caixa Fechado. Total Informado R$ 170,77, Diferença R$ 4,98."));
    EXPECT_EQ(b->productLine(), QStringLiteral("  Caixa Fechado"));

    // The next customer: the code is refused, and a sale already on the
    // counter is not posted by the pay key.
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("1"));
    // The refusal comes before the item is stored, so the counter's table stays empty.
    EXPECT_TRUE(items().isEmpty());
    ASSERT_EQ(captions(), QStringList{QStringLiteral("Caixa Fechado")});
    EXPECT_TRUE(texts().constFirst().startsWith(QStringLiteral("ANA, o Caixa [01] de ")));
    // Written straight into the counter's table, past the refusal of the product code, to stand
    // for a sale begun before the till was closed. Paying has its own check, and this is what
    // reaches it.
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
    ui::runGuarded([&] { pos::internal::ExecutarPagamentoClick(*b); });
    EXPECT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    // One message from the product code and one from the pay key: both places refuse on their own.
    EXPECT_EQ(captions().size(), 2);

    // Another operator's till of the same number is open.
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BIA"));
    // The item left from the blocked sale is removed and the dataset reopened, so that the counter
    // starts empty for the new operator.
    exec(QStringLiteral("delete from itbalcao"));
    b->CaixaDb()->ItBalcao.open();
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("1"));
    // The closed closing belongs to ANA. A closing is told apart by operator as well as by till
    // and day, so BIA on till 01 is not held by it.
    EXPECT_FALSE(captions().contains(QStringLiteral("Caixa Fechado")));
}

// The supervisor sees the figures side by side, marks the closing checked,
// and can change it no more.
TEST_F(Closing, TheSupervisorSeesTheFiguresChecksAndCanChangeNothingAfter)
{
    cash(QStringLiteral("DINHEIRO"), 50);
    ASSERT_EQ(run(), ClosingRun::Done);
    // 46.99 against the 50 in the system is chosen to give 3,01, the first cent above the
    // tolerance.
    exec(QStringLiteral("update apurado set SaldoOperadora=46.99"));
    // Has to be set before the screen opens, as it decides whether the figures are shown or
    // hidden.
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F11);
    ui::MessageBoxScript::clear();
    bool shown = false;
    onScreen([&](TFechandoCaixa& s) {
        shown = true;
        EXPECT_TRUE(s.supervisorMode());
        EXPECT_EQ(s.windowTitle(), QStringLiteral(" Fechamento de Caixa - 1 Itens"));
        EXPECT_TRUE(s.EdSaldoSistema->isVisible());
        EXPECT_EQ(s.EdSaldoSistema->text(), QStringLiteral("50,00"));
        // The supervisor has no close button; the close and the check are both done by double
        // clicks on the closing's columns.
        EXPECT_FALSE(s.BtFechar->isEnabled());
        // The operator's close done by the supervisor: 3,01 of difference.
        s.closingDoubleClicked(QStringLiteral("Fechamento"));
        // The difference is worked out when the closing is closed: 50 - 46,99. It exceeds 3,00, so
        // the grid's property for the mark turns true.
        EXPECT_EQ(s.EdDiferencaValor->text(), QStringLiteral("3,01"));
        EXPECT_TRUE(s.DbgApuradoDet->property("differenceShown").toBool());
        testing_support::keepPicture(&s, QStringLiteral("fechamento_supervisor.png"));
        // A closed closing is still the supervisor's to correct.
        s.typeDetail(0, QStringLiteral("ValorOperadora"), QStringLiteral("47"));
        // From here the closing is frozen for the supervisor too. The 47 typed before it is kept,
        // the 48 typed after it is refused.
        s.closingDoubleClicked(QStringLiteral("Supervisao"));
        s.typeDetail(0, QStringLiteral("ValorOperadora"), QStringLiteral("48"));
    });
    w<QFrame>(b, "PnUtil")->findChild<QPushButton*>(QStringLiteral("BtFechamentoSupervisor"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    // One text in all: closing, correcting and checking by the supervisor raise no message, and
    // the late change raises this one.
    EXPECT_EQ(texts(), QStringList{u8("ANA este caixa já foi Fechado Pelo Supervisor impossível fazer alterações !!!")});
    // The accepted correction reckoned its difference at once, 50 - 47 = 3, and the refused 48
    // left both figures alone.
    EXPECT_EQ(rows(QStringLiteral("select ValorOperadora+0, ValorDiferenca+0 from apuradodet")),
              QStringList{QStringLiteral("47|3")});
    EXPECT_EQ(rows(QStringLiteral("select OperadorSupervisor, Supervisao is not null from apurado")),
              QStringList{QStringLiteral("ANA|1")});
}

// Two independent helpers are checked: the balance per form, which files movements differently
// from the closing's groups, and the text of the roll print.
TEST_F(Closing, TheBalancePerFormCountsMovementsUnderTheirFormAndThePrintShowsTheCounts)
{
    cash(QStringLiteral(" CAIXA INICIAL"), 100, QStringLiteral("CHEQUE"));
    cash(QStringLiteral("CHEQUE"), 50);
    cash(QStringLiteral("( - ) DESPESA"), -30, QStringLiteral("CHEQUE"));
    cash(QStringLiteral("DINHEIRO"), 200);
    pos::internal::ClosingScope scope{false, QStringLiteral("LOJA"), QStringLiteral("ANA"), QStringLiteral("01"), day()};
    const auto balance = pos::internal::balanceByForm(h(), scope);
    ASSERT_EQ(balance.size(), 2u);
    // The opening and the withdrawal are added to the form named in Vendedor: 100 + 50 - 30 = 120.
    // The closing itself would keep them in groups of their own.
    EXPECT_EQ(balance[0], (std::pair{QStringLiteral("CHEQUE"), 120.0}));
    EXPECT_EQ(balance[1], (std::pair{QStringLiteral("DINHEIRO"), 200.0}));

    pos::internal::ClosingPrint p;
    p.company = QStringLiteral("PADARIA SÃO JOÃO");
    p.till = QStringLiteral("01");
    p.operador = QStringLiteral("ANA");
    // The second name is longer than its column, to see that it is cut and does not push the
    // figures aside.
    p.lines = {{QStringLiteral("DINHEIRO"), 12, 1234.5},
               {QStringLiteral("CARTAO DE CREDITO PARCELADO LOJA X"), 3, 10}};
    p.saldoOperadora = 1244.5;
    const QStringList lines = pos::internal::closingPrintLines(p);
    // The accents are taken off for the printer: SÃO JOÃO becomes SAO JOAO.
    EXPECT_EQ(lines[2], QStringLiteral("                PADARIA SAO JOAO"));
    // A line is a blank, the name in 29 places, the quantity padded to four digits and the value
    // right-aligned in 12, so the figures stay in columns. The long card name in the next check is
    // cut after the L of LOJA.
    EXPECT_TRUE(lines.contains(QStringLiteral(" DINHEIRO                      0012    1.234,50"))) << qPrintable(lines.join(u'\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral(" CARTAO DE CREDITO PARCELADO L 0003       10,00"))) << qPrintable(lines.join(u'\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Saldo Restante Informado.....: 1.244,50")));
}

// A walk through the supervisor's screen without its modal loop: the lists behind a closing, the
// filter, the ordering by title and the print. Its steps build on each other, since the current
// closing and the filter carry over from one to the next.
TEST_F(Closing, TheSupervisorListsTheClosingsRowsFiltersSortsAndPrints)
{
    cash(QStringLiteral(" CAIXA INICIAL"), 100, QStringLiteral("DINHEIRO"), QStringLiteral("07:30:00"));
    cash(QStringLiteral("DINHEIRO"), 50);
    cash(QStringLiteral("CARTAO"), 20);
    cash(QStringLiteral("( - ) DESPESA"), -30, QStringLiteral("DINHEIRO"));
    // Vendedor says DINHEIRO here, not SANGRIA, so the closing adds this row to the withdrawals
    // despite its name: -30 - 5 = -35, which the ordered detail near the end shows.
    cash(QStringLiteral("( - ) SANGRIA"), -5, QStringLiteral("DINHEIRO"));
    cash(QStringLiteral("( + ) TROCO"), 40, QStringLiteral("DINHEIRO"));
    cash(QStringLiteral("( # ) Troca de Mercadoria"), 10);
    ASSERT_EQ(run(), ClosingRun::Done);
    const QString today = db::quote(day().toString(QStringLiteral("yyyy-MM-dd")));
    // BIA's closing is already supervised and BETO's is not. The first list therefore holds ANA
    // and BETO, and the filter later has to bring BIA in.
    exec(QStringLiteral("insert into apurado (Empresa,NumeroCaixa,Operador,Data,Supervisao) values "
                        "('LOJA','02','BIA',%1,now()),('LOJA','03','BETO',%1,null)")
             .arg(today));
    // The form combo is filled from this table, so it is given just the two forms the per-form
    // list uses.
    exec(QStringLiteral("delete from formapag"));
    exec(QStringLiteral("insert into formapag (Descricao) values ('CARTAO'),('DINHEIRO')"));
    // The roll printer becomes a file for this test only.
    struct PrinterBack {
        // The printers in force are copied when the object is made and put back by its destructor,
        // so they return even when an ASSERT ends the test early.
        QList<print::LocalPrinter> printers = print::localPrinters();
        QString current = print::currentPrinter();
        ~PrinterBack()
        {
            print::setLocalPrinters(printers);
            print::setCurrentPrinter(current);
        }
    } printerBack;
    QTemporaryDir folder;
    {
        // The block closes the file, and so writes it out, before loadLocalPrinters reads it.
        QFile ini(folder.filePath(QStringLiteral("Impressoras.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("ROLO=" + QFile::encodeName(folder.filePath(QStringLiteral("rolo.txt"))) + "\n");
    }
    ASSERT_TRUE(print::loadLocalPrinters(folder.filePath(QStringLiteral("Impressoras.ini")), folder.path()));
    print::setCurrentPrinter(QStringLiteral("ROLO"));

    // Shown with show() rather than as a modal dialog, so the test can drive it line by line
    // without a timer.
    TFechandoCaixa s(h());
    s.resize(1024, 768);
    s.EditarCaixaGerente(QString());
    s.show();
    // Reads the text as the grid displays it, formatted and in its current order, not the values
    // in the dataset.
    auto column = [](QTableView* grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    };
    // Columns are found by title so that moving one does not break the test; -1 means no such
    // title.
    auto titled = [](QTableView* grid, const QString& title) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    };
    auto closings = [&] { return column(s.DbgApurado, titled(s.DbgApurado, QStringLiteral("Operador"))); };
    ASSERT_EQ(s.Apurado.recordCount(), 2);
    // The order of the list is not assumed; the loop ends because run() made ANA's closing and it
    // is not supervised.
    while (s.Apurado.textOf(QStringLiteral("Operador")) != QStringLiteral("ANA"))
        s.Apurado.next();
    // The grid is put on the dataset's row, because the lists opened below belong to the current
    // closing.
    s.DbgApurado->selectRow(s.Apurado.recNo() - 1);
    ASSERT_TRUE(s.PnUtil->isVisible());

    // Each list holds the closing's rows of its kind, ordered by value; the
    // purpose lists show the form kept in Vendedor.
    struct Case {
        const char* button;
        QString title;
        QStringList rows;
        QString formaTitle;
    } cases[] = {
        {"BtRetiradas", QStringLiteral(" Relação de Retiradas"), {QStringLiteral("( - ) DESPESA"), QStringLiteral("( - ) SANGRIA")},
         QStringLiteral("Finalidade")},
        {"BtEntradas", QStringLiteral(" Relação de Recebimentos"), {QStringLiteral("( + ) TROCO")}, QStringLiteral("Finalidade")},
        {"BtTroca", QStringLiteral(" Relação de Trocas"), {QStringLiteral("( # ) Troca de Mercadoria")}, QStringLiteral("Finalidade")},
    };
    // Positions in the list's grid. They are numbers and not titles because the title of the form
    // column is one of the things that change from list to list.
    const int forma = 2, vendedor = 3, cliente = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        s.PnUtil->findChild<QPushButton*>(QLatin1String(c.button))->click();
        ASSERT_TRUE(s.PnCuca->isVisible());
        EXPECT_EQ(s.PnCuca->findChild<QLabel*>(QStringLiteral("LbCuca"))->text(), c.title);
        // Ordered by value, so the withdrawal of -30 comes before the one of -5. SANGRIA is listed
        // here under its own row, although the closing sums it with the other withdrawals.
        EXPECT_EQ(column(s.DbgCuca, forma), c.rows);
        EXPECT_EQ(s.DbgCuca->model()->headerData(forma, Qt::Horizontal).toString(), c.formaTitle);
        EXPECT_FALSE(s.DbgCuca->isColumnHidden(vendedor));
        EXPECT_TRUE(s.DbgCuca->isColumnHidden(cliente));
        EXPECT_FALSE(s.CbForma->isVisible());
        QTest::keyClick(s.DbgCuca, Qt::Key_Escape);
        EXPECT_FALSE(s.PnCuca->isVisible());
    }
    // The per-form list starts on the detail row's group and follows the combo.
    s.DbgApuradoDet->setCurrentIndex(s.DbgApuradoDet->model()->index(0, 0));
    // The dataset is moved to CARTAO because the per-form list takes its first form from the
    // current detail row.
    s.ApuradoDet.first();
    while (s.ApuradoDet.textOf(QStringLiteral("FormaPagamento")) != QStringLiteral("CARTAO"))
        s.ApuradoDet.next();
    s.PnUtil->findChild<QPushButton*>(QStringLiteral("BtFormaPagamento"))->click();
    EXPECT_TRUE(s.CbForma->isVisible());
    EXPECT_EQ(s.CbForma->currentText(), QStringLiteral("CARTAO"));
    // Column 6 is the amount. The one card row of 20 is listed.
    EXPECT_EQ(column(s.DbgCuca, 6), QStringList{QStringLiteral("20,00")});
    EXPECT_TRUE(s.DbgCuca->isColumnHidden(vendedor));
    s.CbForma->setCurrentIndex(s.CbForma->findText(QStringLiteral("DINHEIRO")));
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit s.CbForma->activated(s.CbForma->currentIndex());
    // The plain sale of 50 alone: the opening and the movements, which hold DINHEIRO in Vendedor,
    // are not rows of that form.
    EXPECT_EQ(column(s.DbgCuca, 6), QStringList{QStringLiteral("50,00")});
    testing_support::keepPicture(&s, QStringLiteral("fechamento_lista.png"));
    s.findChild<QPushButton*>(QStringLiteral("BtSaidaCuca"))->click();

    // The filter takes the start of each field typed, supervised closings
    // included; a quote is only text.
    struct Filter {
        const char* label;
        QString operador, caixa;
        QStringList rows;
    } filters[] = {{"operator start", QStringLiteral("B"), {}, {QStringLiteral("BETO"), QStringLiteral("BIA")}},
                   {"till", {}, QStringLiteral("02"), {QStringLiteral("BIA")}},
                   {"quote", QStringLiteral("O'B"), {}, {}}};
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.label);
        (s.FiltroOn->isVisible() ? s.FiltroOn : s.FiltroOff)->click();
        // The filter opens from either of two buttons, one shown while a filter is in force and
        // one while none is.
        ASSERT_TRUE(s.PnFiltro->isVisible());
        EXPECT_EQ(s.focusWidget(), s.FtEmpresa);
        // The fields keep what the previous case typed, so they are emptied or that case would
        // narrow this one.
        for (QLineEdit* e : {s.FtEmpresa, s.FtData, s.FtOperador, s.FtNumeroCaixa})
            e->clear();
        // Enter goes through company, date, operator and till in turn, and on the last field it
        // applies the filter and closes the panel.
        QTest::keyClick(s.FtEmpresa, Qt::Key_Return);
        QTest::keyClick(s.FtData, Qt::Key_Return);
        QTest::keyClicks(s.FtOperador, f.operador);
        QTest::keyClick(s.FtOperador, Qt::Key_Return);
        EXPECT_EQ(s.focusWidget(), s.FtNumeroCaixa);
        QTest::keyClicks(s.FtNumeroCaixa, f.caixa);
        QTest::keyClick(s.FtNumeroCaixa, Qt::Key_Return);
        EXPECT_FALSE(s.PnFiltro->isVisible());
        // Sorted here because this loop checks which closings are listed; their order is checked
        // separately below.
        QStringList listed = closings();
        listed.sort();
        EXPECT_EQ(listed, f.rows);
        EXPECT_TRUE(s.FiltroOn->isVisible());
        EXPECT_EQ(s.windowTitle(), QStringLiteral(" Fechamento de Caixa - %1 Itens").arg(f.rows.size()));
    }
    // A title click orders the rows listed, and only those.
    s.FiltroOn->click();
    s.FtNumeroCaixa->clear();
    s.FtOperador->clear();
    QTest::keyClicks(s.FtOperador, QStringLiteral("B"));
    s.findChild<QPushButton*>(QStringLiteral("SigaFiltro"))->click();
    // By till, BIA (02) comes before BETO (03); by operator it is the other way round. Both times
    // ANA stays away, so the ordering keeps the filter.
    for (int i = 0; i < 2; ++i) {
        s.DbgApurado->horizontalHeader()->sectionClicked(titled(s.DbgApurado, i == 0 ? QStringLiteral("Caixa") : QStringLiteral("Operador")));
        EXPECT_EQ(closings(), i == 0 ? (QStringList{QStringLiteral("BIA"), QStringLiteral("BETO")})
                                     : (QStringList{QStringLiteral("BETO"), QStringLiteral("BIA")}));
    }
    // Cancelling lists the closings not supervised again.
    s.FiltroOn->click();
    s.findChild<QPushButton*>(QStringLiteral("CancelaFiltro"))->click();
    EXPECT_FALSE(s.PnFiltro->isVisible());
    EXPECT_TRUE(s.FiltroOff->isVisible());
    // BIA is gone again since her closing is supervised, and ANA is back: cancelling returns to
    // the list the screen opened with.
    QStringList unsupervised = closings();
    unsupervised.sort();
    EXPECT_EQ(unsupervised, (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO")}));

    // The detail ordered by a title.
    while (s.Apurado.textOf(QStringLiteral("Operador")) != QStringLiteral("ANA"))
        s.Apurado.next();
    // The list was rebuilt by the filter, so ANA's closing is made current again before its detail
    // is looked at.
    s.DbgApurado->selectRow(s.Apurado.recNo() - 1);
    s.DbgApuradoDet->horizontalHeader()->sectionClicked(titled(s.DbgApuradoDet, QStringLiteral("R$ Sistema")));
    QStringList values;
    for (s.ApuradoDet.first(); !s.ApuradoDet.eof(); s.ApuradoDet.next())
        values << QString::number(s.ApuradoDet.fieldByName(QStringLiteral("ValorSistema")).asFloat());
    // Ordered as numbers: as text, 100 would come before 20. The five groups are -35 withdrawals,
    // 20 card, 40 entries, 50 cash and 100 opening; the trade has none.
    EXPECT_EQ(values, (QStringList{QStringLiteral("-35"), QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("50"),
                                   QStringLiteral("100")}));

    // "&Preview": the print panel; Enter prints and the panel stays until Esc.
    s.findChild<QPushButton*>(QStringLiteral("Imprimir"))->click();
    ASSERT_TRUE(s.PnImpressao->isVisible());
    testing_support::keepPicture(&s, QStringLiteral("fechamento_impressao.png"));
    QWidget* choice = s.PnImpressao->findChild<QRadioButton*>(QStringLiteral("RgImpressao"));
    // Enter on the choice prints to the current printer, which is the file set up above.
    QTest::keyClick(choice, Qt::Key_Return);
    EXPECT_TRUE(s.PnImpressao->isVisible());
    QFile roll(folder.filePath(QStringLiteral("rolo.txt")));
    ASSERT_TRUE(roll.open(QIODevice::ReadOnly));
    const QByteArray printed = roll.readAll();
    EXPECT_TRUE(printed.contains("Fechamento de Caixa"));
    EXPECT_TRUE(printed.contains("  Caixa.....: 01 - ANA"));
    QTest::keyClick(choice, Qt::Key_Escape);
    EXPECT_FALSE(s.PnImpressao->isVisible());
}

// The closing screen takes the whole free area of the screen, and the
// mother-till period panel is drawn over the grids with its own background.
TEST_F(Closing, TheScreenTakesTheWholeScreen)
{
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    TFechandoCaixa s(h());
    s.EditarCaixaGerente(QString());
    s.show();
    // The size is settled once the window is really on the screen, so the geometry is read after
    // waiting for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(s.isMaximized());
    EXPECT_TRUE(area.contains(s.frameGeometry()));
    // Two pixels of slack are allowed for the frame in each direction.
    EXPECT_GE(s.frameGeometry().width(), area.width() - 2);
    EXPECT_GE(s.frameGeometry().height(), area.height() - 2);
    s.CaixaMae->click();
    ASSERT_TRUE(s.PnPeriodo->isVisible());
    EXPECT_TRUE(s.PnPeriodo->autoFillBackground());
    // The panel has to lie wholly inside the window, and to fill its own background, as the grids
    // are drawn beneath it.
    EXPECT_TRUE(QRect(QPoint(0, 0), s.size()).contains(s.PnPeriodo->geometry()));
}

// Checks which cells take typing and how they are coloured, the path of Enter through a closing,
// and the two small tools, calendar and help.
TEST_F(Closing, GreyCellsRefuseTypingEnterWalksTheClosingAndTheToolsOpen)
{
    cash(QStringLiteral(" CAIXA INICIAL"), 100, QStringLiteral("DINHEIRO"), QStringLiteral("07:30:00"));
    cash(QStringLiteral("DINHEIRO"), 50);
    ASSERT_EQ(run(), ClosingRun::Done);
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    TFechandoCaixa s(h());
    s.resize(1024, 768);
    s.EditarCaixaGerente(QString());
    s.show();
    auto titled = [](QTableView* grid, const QString& title) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    };
    // Typing into a computed or opening field stores nothing and says so;
    // the counts take what is typed.
    struct Case {
        QTableView* grid;
        const char* title;
    } grey[] = {{s.DbgApuradoDet, "Forma Pagamento"}, {s.DbgApuradoDet, "R$ Sistema"}, {s.DbgApurado, "Operador"}};
    for (const Case& c : grey) {
        SCOPED_TRACE(c.title);
        ui::MessageBoxScript::clear();
        c.grid->setFocus();
        const int column = titled(c.grid, QString::fromUtf8(c.title));
        c.grid->setCurrentIndex(c.grid->model()->index(0, column));
        // One key sent to the grid is enough: a cell that may be edited would open its editor on
        // it, a grey one answers with the message.
        QTest::keyClicks(c.grid, QStringLiteral("9"));
        EXPECT_EQ(texts(), QStringList{u8("ANA os Campos em Cinza não podem ser Alterados !!!")});
        EXPECT_EQ(c.grid->model()->index(0, column).data(Qt::BackgroundRole).value<QColor>(), ui::toQColor(ui::TColor(5724000)));
    }
    // Asks the database and not the grid, to see that the typed 9 reached no stored name.
    EXPECT_EQ(value(QStringLiteral("select group_concat(FormaPagamento order by FormaPagamento) from apuradodet")),
              QStringLiteral("CAIXA INICIAL,DINHEIRO"));
    const int counted = titled(s.DbgApuradoDet, QStringLiteral("Qtde Operadora"));
    // The second row has a colour of its own in the counted column while the first has none, so
    // the rows can be told apart and neither is grey.
    EXPECT_EQ(s.DbgApuradoDet->model()->index(1, counted).data(Qt::BackgroundRole).value<QColor>(),
              ui::toQColor(ui::TColor(16773087)));
    EXPECT_FALSE(s.DbgApuradoDet->model()->index(0, counted).data(Qt::BackgroundRole).isValid());
    testing_support::keepPicture(&s, QStringLiteral("fechamento_cores.png"));

    // Enter walks the closing's columns and comes back to the first.
    s.DbgApurado->setFocus();
    // The walk begins at the company where that column is listed, and at the till where it is not.
    const int first = titled(s.DbgApurado, QStringLiteral("Empresa")) >= 0 ? titled(s.DbgApurado, QStringLiteral("Empresa"))
                                                                           : titled(s.DbgApurado, QStringLiteral("Caixa"));
    const int supervisor = titled(s.DbgApurado, QStringLiteral("Supervisor"));
    // Starts one column before the last of the walk, so that two Enters show both the step to the
    // right and the return to the start.
    s.DbgApurado->setCurrentIndex(s.DbgApurado->model()->index(0, supervisor - 1));
    QTest::keyClick(s.DbgApurado, Qt::Key_Return);
    EXPECT_EQ(s.DbgApurado->currentIndex().column(), supervisor);
    QTest::keyClick(s.DbgApurado, Qt::Key_Return);
    EXPECT_EQ(s.DbgApurado->currentIndex().column(), first);

    // "&Data" opens the calendar; a right click on a button its help topic.
    bool calendar = false;
    // The calendar is modal and blocks the click, so the timer that closes it is set first.
    QTimer::singleShot(0, qApp, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            calendar = true;
            d->reject();
        }
    });
    s.findChild<QPushButton*>(QStringLiteral("Calendario"))->click();
    EXPECT_TRUE(calendar);
    QStringList topics;
    // Takes the help screen's place while this object lives and notes the topic it is asked for,
    // so no help window opens.
    shell::ScopedOpener help(QStringLiteral("THelpZivara.MontaHelp"),
                             [&](const shell::ScreenRequest& r) { topics << r.args.value(0); });
    // The signal is emitted directly instead of sending a right click; the topic expected is the
    // button's object name.
    emit s.BtFechar->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(topics, QStringList{QStringLiteral("BtFechar")});
}

// Fixture for the closing that adds several tills up, the mother till. It writes till closings
// straight into apurado and apuradodet, without cash-book rows or a run, so that the sums over
// companies can be tested on figures chosen freely.
class MotherTill : public Closing {
protected:
    static void SetUpTestSuite()
    {
        Closing::SetUpTestSuite();
        for (const char* t : {"apuradomae", "apuradomaedet"})
            ensure(QString::fromLatin1(t), false);
    }
    // The base empties the tills' tables and this one the mother's, so nothing approved in one
    // test is kept in the next.
    void SetUp() override
    {
        Closing::SetUp();
        for (const char* t : {"apuradomae", "apuradomaedet"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // A till closing of the day with its detail (group, quantity, value).
    static void closing(const char* company, const char* till, const char* operador,
                        std::initializer_list<std::tuple<const char*, int, double>> detail)
    {
        const QString d = db::quote(day().toString(QStringLiteral("yyyy-MM-dd")));
        exec(QStringLiteral("insert into apurado (Empresa,NumeroCaixa,Operador,Data) values ('%1','%2','%3',%4)")
                 .arg(QLatin1String(company), QLatin1String(till), QLatin1String(operador), d));
        // The first arg call fills places 1 to 5 at once and the two after it fill 6 and 7,
        // because the form with several arguments takes strings and the numbers need calls of
        // their own.
        for (const auto& [group, qty, value] : detail)
            exec(QStringLiteral("insert into apuradodet (Empresa,NumeroCaixa,Operador,Data,FormaPagamento,QtdeSistema,"
                                "ValorSistema) values ('%1','%2','%3',%4,%5,%6,%7)")
                     .arg(QLatin1String(company), QLatin1String(till), QLatin1String(operador), d,
                          db::quote(QString::fromUtf8(group)))
                     .arg(qty)
                     .arg(value));
    }
    // The last field reads 1 for an approved closing and 0 for an open one.
    static QStringList mothers()
    {
        return rows(QStringLiteral("select Empresa, SaldoSistema+0, ApuradoValor+0, Supervisao is not null from "
                                   "apuradomae order by Empresa"));
    }
    static QStringList motherDetail(const char* company)
    {
        return rows(QStringLiteral("select FormaPagamento, QtdeSistema, ValorSistema+0 from apuradomaedet where "
                                   "Empresa='%1' order by FormaPagamento")
                        .arg(QLatin1String(company)));
    }
};

// Builds the mother closings twice over the same day, with a company approved in between, to show
// what a second build may replace and what it has to leave.
TEST_F(MotherTill, TheDayAddsUpPerCompanyAndInTotalAndAnApprovedCompanyStays)
{
    closing("A", "01", "ANA", {{"DINHEIRO", 2, 100}, {"( - ) RETIRADAS", 1, -80}});
    closing("A", "02", "BIA", {{"DINHEIRO", 1, 50}, {"( - ) SANGRIA", 1, -200}});
    closing("B", "01", "CAIO", {{"DINHEIRO", 3, 30}, {"CARTAO", 1, 10}});
    // The count returned is of closings, one per company and the TOTAL, not of tills.
    ASSERT_EQ(pos::internal::buildMotherTill(h(), day(), day()), 3);
    // A is 100 - 80 + 50 - 200 = -130, and TOTAL is -130 + 40 = -90. ApuradoValor takes in both
    // kinds of withdrawal here, 80 + 200 = 280, unlike a single till's closing, which holds the
    // SANGRIA alone.
    EXPECT_EQ(mothers(), (QStringList{QStringLiteral("A|-130|280|0"), QStringLiteral("B|40|0|0"),
                                      QStringLiteral("TOTAL|-90|280|0")}));
    EXPECT_EQ(motherDetail("A"), (QStringList{QStringLiteral("( - ) RETIRADAS|1|-80"), QStringLiteral("( - ) SANGRIA|1|-200"),
                                              QStringLiteral("DINHEIRO|3|150")}));
    // Equal groups are merged over companies: DINHEIRO is 100 + 50 + 30 = 180 with 2 + 1 + 3 = 6
    // rows.
    EXPECT_EQ(motherDetail("TOTAL"),
              (QStringList{QStringLiteral("( - ) RETIRADAS|1|-80"), QStringLiteral("( - ) SANGRIA|1|-200"),
                           QStringLiteral("CARTAO|1|10"), QStringLiteral("DINHEIRO|6|180")}));

    // A approved (and TOTAL too); the tills' figures change; built again.
    exec(QStringLiteral("update apuradomae set Supervisao=now() where Empresa in ('A','TOTAL')"));
    // Adds 1 to all six detail rows, so a figure that was rebuilt differs from one that was kept.
    exec(QStringLiteral("update apuradodet set ValorSistema=ValorSistema+1"));
    ASSERT_EQ(pos::internal::buildMotherTill(h(), day(), day()), 3);
    // A keeps its approved -130, B becomes 42. TOTAL is built anew in spite of its approval, which
    // it loses, and it is summed from the tills: -90 + 6 = -84, not the kept A plus B, which would
    // be -88. Its withdrawals are now 79 + 199 = 278.
    EXPECT_EQ(mothers(), (QStringList{QStringLiteral("A|-130|280|1"), QStringLiteral("B|42|0|0"),
                                      QStringLiteral("TOTAL|-84|278|0")}));
    EXPECT_EQ(motherDetail("A").size(), 3);
    EXPECT_EQ(motherDetail("B"), (QStringList{QStringLiteral("CARTAO|1|11"), QStringLiteral("DINHEIRO|3|31")}));
    // Three rows for A, two for B and four for TOTAL: the second build left no row of the first
    // one behind.
    EXPECT_EQ(value(QStringLiteral("select count(*) from apuradomaedet")), QStringLiteral("9"));
}

// Approval of a mother closing waits for every group's count; a typed 0
// counts; an approved one takes no more counts.
TEST_F(MotherTill, ApprovalWaitsForEveryCount)
{
    closing("B", "01", "CAIO", {{"CARTAO", 1, 10}, {"DINHEIRO", 3, 30}});
    TFechandoCaixa s(h());
    s.EditarCaixaGerente(QString());
    s.CaixaMae->click();
    // The screen itself is not shown in this test, so the panel is asked whether it would be
    // visible in it.
    ASSERT_TRUE(s.PnPeriodo->isVisibleTo(&s));
    EXPECT_EQ(s.DataInicio->text(), day().toString(QStringLiteral("dd/MM/yyyy")));
    // Builds the closings for the period and puts the screen into mother mode; the list then holds
    // B and TOTAL.
    s.motherPeriod(day(), day());
    EXPECT_TRUE(s.motherMode());
    EXPECT_EQ(s.CaixaMae->text(), QStringLiteral("Voltar Caixa Local"));
    ASSERT_EQ(s.Apurado.recordCount(), 2);
    ASSERT_TRUE(s.Apurado.locate(QStringLiteral("Empresa"), {QStringLiteral("B")}));
    // The dataset found B, and the grid is moved to the same row so that typing and approving
    // apply to that closing.
    s.DbgApurado->setCurrentIndex(s.DbgApurado->model()->index(s.Apurado.recNo() - 1, 0));
    // Row 1 is DINHEIRO and row 0, CARTAO, is left uncounted to hold the approval back.
    ui::runGuarded([&] { s.typeDetail(1, QStringLiteral("ValorOperadora"), QStringLiteral("30")); });
    ui::MessageBoxScript::clear();
    s.closingDoubleClicked(QStringLiteral("Supervisao"));
    EXPECT_EQ(texts(), QStringList{u8("ANA ainda existem lançamentos a serem conferidos !!!")});
    // The refusal also takes the cursor to the first group that still lacks its count.
    EXPECT_EQ(s.DbgApuradoDet->currentIndex().row(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from apuradomae where Supervisao is not null")), QStringLiteral("0"));

    // The system holds 10 for the card, but approval asks that a count exists, not that it agrees,
    // so 0 will do.
    ui::runGuarded([&] { s.typeDetail(0, QStringLiteral("ValorOperadora"), QStringLiteral("0")); });
    ui::MessageBoxScript::clear();
    s.closingDoubleClicked(QStringLiteral("Supervisao"));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // Approving B leaves TOTAL open; it would have to be approved by itself.
    EXPECT_EQ(rows(QStringLiteral("select Empresa, OperadorSupervisor from apuradomae where Supervisao is not null")),
              QStringList{QStringLiteral("B|ANA")});
    ui::runGuarded([&] { s.typeDetail(0, QStringLiteral("ValorOperadora"), QStringLiteral("5")); });
    EXPECT_EQ(texts(), QStringList{u8("ANA este Caixa Mãe já foi Fechado impossível fazer alterações !!!")});
    // Back to the till closings.
    s.CaixaMae->click();
    EXPECT_FALSE(s.motherMode());
    EXPECT_EQ(s.CaixaMae->text(), u8("Caixa Mãe"));
}

} // namespace

namespace {

// The cash-book browser opened from the utilities panel: the newest rows
// without the cancelled sales, a filter that finds them, the rights on a
// change and the deletion's audit line.
class CashBrowser : public Closing {
protected:
    // The date is given by the caller, since these tests depend on which rows are newest and on
    // which day's closing a row belongs to. Vendedor is DINHEIRO throughout, which for a
    // withdrawal means the form it was taken from.
    static QString cashRow(const char* documento, const char* forma, double valor, const char* date)
    {
        exec(QStringLiteral("insert into caixa (Empresa,Documento,DataEmissao,FormaPagamento,Valor,Vendedor,Operador,"
                            "NumeroCaixa) values ('LOJA','%1','%2',%3,%4,'DINHEIRO','ANA','01')")
                 .arg(QLatin1String(documento), QLatin1String(date), db::quote(QString::fromUtf8(forma)))
                 .arg(valor));
        return QLatin1String(documento);
    }
    // Types into a cell of the current row, found by its title, as a user
    // would: F2, the text, Enter.
    static void typeCell(pos::internal::TApuracaoCaixa& s, const QString& title, const QString& text)
    {
        auto* model = s.Grid1->model();
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == title)
                column = c;
        ASSERT_GE(column, 0) << qPrintable(title);
        s.Grid1->setCurrentIndex(model->index(s.Grid1->currentIndex().row(), column));
        // The editor of an earlier cell is deleted later, through an event. It is flushed out
        // first, or findChild below could return the old editor instead of the one F2 opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(s.Grid1, Qt::Key_F2);
        auto* editor = s.Grid1->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        // The old text is removed by a key of its own, so that an empty text can be typed as well.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter may leave work queued by the grid; posted events are delivered before the caller
        // looks at the result.
        QCoreApplication::sendPostedEvents();
    }
    // The cash book shown, the grid's keys taken.
    static void showTheBook(pos::internal::TApuracaoCaixa& s)
    {
        s.EditarCaixa(QStringLiteral("Caixa"), false);
        s.show();
        s.Grid1->setFocus();
    }
    // Leaves the dataset past its last row, so a caller that then acts on the current row has to
    // move the cursor back first.
    static QStringList documents(pos::internal::TApuracaoCaixa& s)
    {
        QStringList out;
        for (s.Caixa.first(); !s.Caixa.eof(); s.Caixa.next())
            out << s.Caixa.textOf(QStringLiteral("Documento"));
        return out;
    }
};

// First the plain operator opens the book modally, as the counter does, and may only look; then
// the supervisor filters it and deletes a row.
TEST_F(CashBrowser, ListsTheNewestRowsFiltersAndKeepsChangesToTheSupervisor)
{
    // More old rows than the 50 the list takes, so the limit is reached whatever else is left out.
    for (int i = 0; i < 55; ++i)
        exec(QStringLiteral("insert into caixa (Empresa,Documento,DataEmissao,FormaPagamento,Valor,Operador) values "
                            "('LOJA','OLD%1','2020-01-01','DINHEIRO',1,'ANA')")
                 .arg(i));
    // A sale, a cancelled sale, a TR- row and a withdrawal, all newer than the old ones. The
    // second and third have to be missing from the list and the other two in it.
    cashRow("VN-1", "DINHEIRO", 10, "2026-12-01");
    cashRow("CV(VN-2)", "DINHEIRO", -10, "2026-12-02");
    cashRow("TR-00000001/01", "DINHEIRO", 15, "2026-12-02");
    cashRow("R1", "( - ) DESPESA", -30, "2026-12-03");

    // Opened as the counter opens it.
    h().setSetting(QStringLiteral("TipoUsuario"), QString());
    bool shown = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* s = qobject_cast<pos::internal::TApuracaoCaixa*>(QApplication::activeModalWidget());
        ASSERT_NE(s, nullptr);
        shown = true;
        EXPECT_EQ(s->windowTitle(), u8("Movimento de Caixa - últimos 50 lançamentos - 50 Itens"));
        EXPECT_EQ(s->Caixa.recordCount(), 50);
        EXPECT_FALSE(documents(*s).contains(QStringLiteral("CV(VN-2)")));
        EXPECT_FALSE(documents(*s).contains(QStringLiteral("TR-00000001/01")));
        EXPECT_EQ(documents(*s).first(), QStringLiteral("R1"));
        EXPECT_FALSE(s->Excluir->isVisible());
        // The withdrawal shows its form.
        EXPECT_TRUE(s->PnForma->isVisibleTo(s));
        EXPECT_EQ(s->LbForma->text(), QStringLiteral(" Forma Retirada:"));
        testing_support::keepPicture(s, QStringLiteral("movimento_caixa.png"));
        // A cashier's change is refused and the old value stays.
        ui::MessageBoxScript::clear();
        auto* model = s->Grid1->model();
        int valor = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Valor"))
                valor = c;
        ASSERT_GE(valor, 0);
        // Goes through the model, the path an edited cell takes, without opening an editor. The
        // cell shows the old amount again afterwards, so the refused text does not linger on the
        // screen.
        model->setData(model->index(0, valor), QStringLiteral("99"), Qt::EditRole);
        EXPECT_EQ(texts(), QStringList{u8("ANA, você não tem direito a Alterar este arquivo !!!")});
        EXPECT_EQ(model->index(0, valor).data().toString(), QStringLiteral("-30,00"));
        s->reject();
    });
    // Blocks while the book is open and returns after the timer's body rejects it.
    ASSERT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TApuracaoCaixa.EditarCaixa")));
    EXPECT_TRUE(shown);
    EXPECT_EQ(value(QStringLiteral("select Valor+0 from caixa where Documento='R1'")), QStringLiteral("-30"));

    // The supervisor: the filter finds the cancelled sale; the withdrawal
    // deleted leaves its audit line.
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    pos::internal::TApuracaoCaixa s(h());
    s.EditarCaixa(QStringLiteral("Caixa"), false);
    EXPECT_TRUE(s.Excluir->isVisibleTo(&s));
    // The filter also reaches the cancelled sales the opening list leaves out, and the title no
    // longer speaks of the last 50.
    s.FtDocumento->setText(QStringLiteral("CV("));
    s.SigaFiltroClick();
    EXPECT_EQ(documents(s), QStringList{QStringLiteral("CV(VN-2)")});
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Movimento de Caixa - 1 Itens"));
    // The filter compares the start of the document: R finds R1 but not TR-00000001/01, which has
    // its R in second place.
    s.FtDocumento->setText(QStringLiteral("R"));
    s.SigaFiltroClick();
    ASSERT_EQ(documents(s), QStringList{QStringLiteral("R1")});
    // documents() ran the cursor to the end, and the deletion works on the current row.
    s.Caixa.first();
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    s.ExcluirClick();
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa where Documento='R1'")), QStringLiteral("0"));
    const QStringList audit = rows(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName()
                                   + QStringLiteral(" where Operacao='Arquivo Caixa'"));
    ASSERT_EQ(audit.size(), 1);
    // The end of the line is compared, with document, form and amount of the deleted row; what
    // stands before it is left open.
    EXPECT_TRUE(audit[0].endsWith(QStringLiteral("Excluido Doc:R1\r\nForma:( - ) DESPESA\r\nValor:-30,00")))
        << qPrintable(audit[0]);
}

// Follows a new row from Insert to the write, with the two keys that could lose it in between,
// then the history table, and last the refusal for a cashier.
TEST_F(CashBrowser, ASupervisorTypesANewRowWhichEnterOnTheLastColumnWrites)
{
    cashRow("VN-1", "DINHEIRO", 10, "2026-12-01");
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    pos::internal::TApuracaoCaixa s(h());
    s.EditarCaixa(QStringLiteral("Caixa"), false);
    s.show();
    // The screen fits the display; the grid holds its columns.
    const QRect display = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(s.frameGeometry().right(), display.right());
    EXPECT_LE(s.frameGeometry().bottom(), display.bottom());
    EXPECT_EQ(s.height(), display.height() * 60 / 100);
    s.Grid1->setFocus();

    // Up drops a row being typed; nothing is written.
    QTest::keyClick(s.Grid1, Qt::Key_Insert);
    // The new row is in the grid before it is in the database; the counts of caixa below show when
    // it gets there.
    ASSERT_EQ(s.Grid1->model()->rowCount(), 2);
    typeCell(s, QStringLiteral("Documento"), QStringLiteral("X-9"));
    QTest::keyClick(s.Grid1, Qt::Key_Up);
    EXPECT_EQ(s.Grid1->model()->rowCount(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));

    // A row typed cell by cell is written by Enter on its last column only.
    QTest::keyClick(s.Grid1, Qt::Key_Insert);
    typeCell(s, QStringLiteral("Documento"), QStringLiteral("AJ-1"));
    typeCell(s, QStringLiteral("Forma"), QStringLiteral("DINHEIRO"));
    typeCell(s, QStringLiteral("Valor"), QStringLiteral("12.5"));
    typeCell(s, QStringLiteral("Operador"), QStringLiteral("ANA"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
    // Esc does not leave a row half typed.
    QTest::keyClick(s.Grid1, Qt::Key_Escape);
    // While the row is being typed Esc keeps the screen open, so the row is not lost with it.
    EXPECT_TRUE(s.isVisible());
    typeCell(s, QStringLiteral("Caixa"), QStringLiteral("01"));
    // Typing into the Caixa cell left the cursor there, and it is the last column, the one where
    // Enter writes.
    const int last = s.Grid1->currentIndex().column();
    // Enter before the last column moves right; on it, writes.
    s.Grid1->setCurrentIndex(s.Grid1->model()->index(s.Grid1->currentIndex().row(), last - 1));
    QTest::keyClick(s.Grid1, Qt::Key_Return);
    EXPECT_EQ(s.Grid1->currentIndex().column(), last);
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
    QTest::keyClick(s.Grid1, Qt::Key_Return);
    // DataEmissao was not typed and comes out as today. The 12.5 typed with a point was taken as
    // twelve and a half.
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',Documento,FormaPagamento,Valor+0,Operador,NumeroCaixa,"
                                  "DataEmissao=curdate()) from caixa where Documento='AJ-1'")),
              QStringList{QStringLiteral("AJ-1|DINHEIRO|12.5000|ANA|01|1")});
    // After the write the cursor goes back to the first column.
    EXPECT_EQ(s.Grid1->currentIndex().column(), 0);
    EXPECT_EQ(s.windowTitle(), u8("Movimento de Caixa - últimos 50 lançamentos - 2 Itens"));
    testing_support::keepPicture(&s, QStringLiteral("movimento_caixa_inclusao.png"));

    // The history lists its own table on a silver grid, its filter too.
    ensure(QStringLiteral("caixahst"), false);
    exec(QStringLiteral("delete from caixahst"));
    exec(QStringLiteral("insert into caixahst (Empresa,Documento,DataEmissao,FormaPagamento,Valor) values "
                        "('LOJA','OLD-1','2020-01-01','DINHEIRO',5)"));
    s.Historico->click();
    EXPECT_EQ(documents(s), QStringList{QStringLiteral("OLD-1")});
    EXPECT_EQ(s.Grid1->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(s.Ativo->isVisible());
    EXPECT_FALSE(s.Historico->isVisible());
    // The filter is applied to the history here; were it to query the active table, it would find
    // no OLD-1.
    s.FtDocumento->setText(QStringLiteral("OLD"));
    s.SigaFiltroClick();
    EXPECT_EQ(documents(s), QStringList{QStringLiteral("OLD-1")});
    EXPECT_TRUE(s.FiltroOn->isVisible());
    s.CancelaFiltroClick();
    EXPECT_TRUE(s.FiltroOff->isVisible());
    s.Ativo->click();
    EXPECT_EQ(documents(s), (QStringList{QStringLiteral("AJ-1"), QStringLiteral("VN-1")}));

    // A cashier may not insert.
    h().setSetting(QStringLiteral("TipoUsuario"), QString());
    // The book is opened again because the user type was changed; the Insert key then leaves the
    // dataset browsing and no row is begun.
    s.EditarCaixa(QStringLiteral("Caixa"), false);
    QTest::keyClick(s.Grid1, Qt::Key_Insert);
    EXPECT_EQ(s.Caixa.state(), db::DatasetState::Browse);
    EXPECT_FALSE(s.Incluir->isVisible());
}

// A cell typed as no amount or no date is refused, naming its field, and
// the row keeps what it held; a new row is dated by the working date.
TEST_F(CashBrowser, ACellTypedAsNoAmountOrDateIsRefusedAndANewRowTakesTheWorkingDate)
{
    cashRow("VN-1", "DINHEIRO", 10, "2026-12-01");
    // Gives the discount a value of its own, so a refused text that was stored as 0 would be
    // noticed.
    exec(QStringLiteral("update caixa set Desconto=1"));
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    pos::internal::TApuracaoCaixa s(h());
    showTheBook(s);
    const QString kept = QStringLiteral("10.0000|1.0000|2026-12-01");
    const auto stored = [] { return value(QStringLiteral("select concat_ws('|',Valor+0,Desconto+0,DataEmissao) from caixa")); };
    const struct {
        // The cases are a stray letter, the letter O in place of a zero, an emptied cell, too many
        // commas, a day February does not have and an emptied date. An empty amount is refused and
        // not read as 0.
        const char* title;
        const char* typed;
        const char* named;
    } refused[] = {{"Valor", "12x", "o Valor"},         {"Valor", "-5O", "o Valor"},
                   {"Valor", "", "o Valor"},            {"Desconto", "1,2,3", "o Desconto"},
                   {"Emissão", "31/02/2026", "a data de Emissão"}, {"Emissão", "", "a data de Emissão"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.title) + " " + c.typed);
        // Leaves the cell of the previous case, so that typeCell starts from the same place each
        // time.
        s.Grid1->setCurrentIndex(s.Grid1->model()->index(0, 0));
        ui::MessageBoxScript::clear();
        typeCell(s, QString::fromUtf8(c.title), QString::fromUtf8(c.typed));
        // An edit is carried out later than the key that ends it; this runs the waiting ones now,
        // so the message and the row can be checked at once.
        ui::QueryGridModel::runAllPendingEdits();
        ASSERT_EQ(texts().size(), 1);
        // The comparison stops before the last letter because the word ends differently after "o
        // Valor" and "a data".
        EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("ANA ") + QString::fromUtf8(c.named) + QStringLiteral(" está Incorret")))
            << qPrintable(texts()[0]);
        EXPECT_EQ(stored(), kept);
        // Browse shows that the refused edit was given up and the row was not left half changed.
        EXPECT_EQ(s.Caixa.state(), db::DatasetState::Browse);
    }
    // A typed amount and date are taken.
    ui::MessageBoxScript::clear();
    // With both signs present the point groups thousands and the comma marks the decimals, so this
    // is 1250.5.
    typeCell(s, QStringLiteral("Valor"), QStringLiteral("1.250,5"));
    ui::QueryGridModel::runAllPendingEdits();
    typeCell(s, QStringLiteral("Emissão"), QStringLiteral("03/12/2026"));
    ui::QueryGridModel::runAllPendingEdits();
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(stored(), QStringLiteral("1250.5000|1.0000|2026-12-03"));

    // The workstation's clock is not the program's day.
    h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("15/06/2026"));
    h().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("15/06/2026 10:30"));
    QTest::keyClick(s.Grid1, Qt::Key_Insert);
    ASSERT_EQ(s.Caixa.state(), db::DatasetState::Insert);
    // The date comes from DataDisplay and the time stamp from DataHoraDisplay, both set here to a
    // day that is not taken from the machine's clock.
    EXPECT_EQ(s.Caixa.fieldByName(QStringLiteral("DataEmissao")).asDate(), QDate(2026, 6, 15));
    EXPECT_EQ(s.Caixa.fieldByName(QStringLiteral("DataHoraEmissao")).asDateTime(), QDateTime(QDate(2026, 6, 15), QTime(10, 30)));
}

// A till whose closing is closed keeps the rows its closing counted: the
// supervisor changes, deletes and adds none of them (nor moves a row into
// it), and is told which till and day; an open till's rows still change.
TEST_F(CashBrowser, AClosedTillsRowsAreNeitherChangedNorDeletedNorAdded)
{
    cashRow("OPEN-1", "DINHEIRO", 10, "2026-12-01");
    cashRow("SHUT-1", "( - ) DESPESA", -30, "2026-12-02");
    // A closing belongs to company, till, operator and day. Giving this row to BIA keeps it
    // outside ANA's closed one in more than its date.
    exec(QStringLiteral("update caixa set Operador='BIA' where Documento='OPEN-1'"));
    exec(QStringLiteral("insert into apurado (Empresa,NumeroCaixa,Operador,Data,Fechamento) values "
                        "('LOJA','01','ANA','2026-12-02',now())"));
    exec(QStringLiteral("delete from formapag"));
    // The form combo needs CHEQUE in it for the attempt to change the withdrawal's form.
    exec(QStringLiteral("insert into formapag (Descricao) values ('CHEQUE'),('DINHEIRO')"));
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    pos::internal::TApuracaoCaixa s(h());
    showTheBook(s);
    const QString refusal = QStringLiteral("ANA, o Caixa [01] de 02/12/2026 já foi fechado e o seu fechamento contou os "
                                           "lançamentos dele: nenhum lançamento desse Caixa pode ser alterado, excluído ou "
                                           "incluído aqui. Lance a correção como Entrada ou Retirada num Caixa aberto !!!");
    // documents() moves the cursor, so the row is set again in both the grid and the dataset,
    // which counts from 1. The ASSERT leaves this lambda alone and not the test.
    const auto at = [&](const char* documento) {
        const int row = int(documents(s).indexOf(QLatin1String(documento)));
        ASSERT_GE(row, 0);
        s.Grid1->setCurrentIndex(s.Grid1->model()->index(row, 0));
        s.Caixa.moveTo(row + 1);
    };
    const auto stored = [](const char* documento) {
        return value(QStringLiteral("select concat_ws('|',Valor+0,Vendedor,DataEmissao) from caixa where Documento='")
                     + QLatin1String(documento) + QStringLiteral("'"));
    };
    // A cell typed is taken before the next key: at once here.
    const auto type = [&](const QString& title, const QString& text) {
        typeCell(s, title, text);
        ui::QueryGridModel::runAllPendingEdits();
    };
    // Taken before the attempts; after a typed amount, a changed form and a deletion the row must
    // still read the same.
    const QString shut = stored("SHUT-1");

    at("SHUT-1");
    ui::MessageBoxScript::clear();
    type(QStringLiteral("Valor"), QStringLiteral("-20"));
    EXPECT_EQ(texts(), QStringList{refusal});
    ui::MessageBoxScript::clear();
    s.CbForma->setCurrentIndex(s.CbForma->findText(QStringLiteral("CHEQUE")));
    ASSERT_GE(s.CbForma->currentIndex(), 0);
    // For a withdrawal this would change the form kept in Vendedor, a separate way into the row
    // besides its cells.
    emit s.CbForma->activated(s.CbForma->currentIndex());
    EXPECT_EQ(texts(), QStringList{refusal});
    ui::MessageBoxScript::clear();
    // A yes is ready in case the deletion asks. The refusal being the one text shows that no
    // question came first.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    s.ExcluirClick();
    EXPECT_EQ(texts(), QStringList{refusal});
    EXPECT_EQ(stored("SHUT-1"), shut);

    // The open till's row changes, but is not moved into the closed one.
    at("OPEN-1");
    ui::MessageBoxScript::clear();
    type(QStringLiteral("Valor"), QStringLiteral("12"));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(stored("OPEN-1"), QStringLiteral("12.0000|DINHEIRO|2026-12-01"));
    // Now ANA's as well, the row differs from the closed till by its day alone, so the next typed
    // date would move it in. The book is opened again to show the change made behind it.
    exec(QStringLiteral("update caixa set Operador='ANA' where Documento='OPEN-1'"));
    s.EditarCaixa(QStringLiteral("Caixa"), false);
    at("OPEN-1");
    type(QStringLiteral("Emissão"), QStringLiteral("02/12/2026"));
    // The row was free to change, so the check has to look at where the row would go and not just
    // at where it is.
    EXPECT_EQ(texts(), QStringList{refusal});
    EXPECT_EQ(stored("OPEN-1"), QStringLiteral("12.0000|DINHEIRO|2026-12-01"));

    // A new row of the closed till is dropped when it would be written.
    ui::MessageBoxScript::clear();
    QTest::keyClick(s.Grid1, Qt::Key_Insert);
    // The fields are typed one after another without a refusal; together they place the row in
    // ANA's till 01 on the closed day.
    type(QStringLiteral("Documento"), QStringLiteral("AJ-1"));
    type(QStringLiteral("Emissão"), QStringLiteral("02/12/2026"));
    type(QStringLiteral("Forma"), QStringLiteral("DINHEIRO"));
    type(QStringLiteral("Valor"), QStringLiteral("5"));
    type(QStringLiteral("Operador"), QStringLiteral("ANA"));
    type(QStringLiteral("Caixa"), QStringLiteral("01"));
    // The cursor stands on Caixa, the last column, so this Enter tries to write. The check is made
    // at that point, and the row is dropped with a single message.
    QTest::keyClick(s.Grid1, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{refusal});
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa where Documento='AJ-1'")), QStringLiteral("0"));
    EXPECT_EQ(s.Caixa.state(), db::DatasetState::Browse);
}

} // namespace

namespace {

// The cashier's day by keys: the opening balance typed when the till opens,
// a cash sale, and the count of the closing.
class ClosingDay : public Closing {};

} // namespace

// The opening balance and a cash sale, counted exactly by keys: the
// summary follows each count typed, the system's balance is the rows' sum
// with the opening in it, and the close and the supervisor show no
// difference.
TEST_F(ClosingDay, AnExactCountShowsNoDifference)
{
    product(QStringLiteral("1"), QStringLiteral("ARROZ"), 50);
    TBalcao* b = openTillAndSellInCash(QStringLiteral("100"), {QStringLiteral("1")});
    ASSERT_NE(b, nullptr);
    // The opening of 100 and the sale of 50 are both rows of the cash book, which is why the
    // system's balance includes the opening.
    ASSERT_EQ(value(QStringLiteral("select sum(Valor)+0 from caixa")), QStringLiteral("150"));
    toOperatorClosing(b);
    QStringList followed;
    onScreen([&](TFechandoCaixa& s) {
        // Nothing counted yet shows as an empty balance and not as 0,00, so the operator can tell
        // it from a count of nothing.
        EXPECT_EQ(s.EdSaldoOperadora->text(), QString());
        EXPECT_EQ(s.EdApuradoValor->text(), QStringLiteral("0,00"));
        // An Enter on the empty balance takes the operator to the count and
        // reports no balance of nothing.
        s.EdSaldoOperadora->setFocus();
        QTest::keyClick(s.EdSaldoOperadora, Qt::Key_Return);
        ASSERT_EQ(s.focusWidget(), s.DbgApuradoDet);
        // Quantity, value, next row: CAIXA INICIAL 1 100, DINHEIRO 1 50;
        // each typed into its cell and kept by Enter, which goes on to the
        // next cell of the count.
        const int qty = 2, val = 5;
        // Where the cursor should be after each Enter: from quantity to value, then to the next
        // row's quantity. After the last value there is no next row and it returns to the quantity
        // of the same row.
        const std::pair<int, int> next[] = {{0, val}, {1, qty}, {1, val}, {1, qty}};
        int k = 0;
        for (const char* typed : {"1", "100", "1", "50"}) {
            // The first character goes to the grid and opens the editor, which then has the focus
            // and takes the rest. For "1" nothing is left to send and the editor already holds the
            // whole text.
            QTest::keyClicks(s.DbgApuradoDet, QLatin1String(typed).left(1));  // the cell's editor opens
            QTest::keyClicks(s.focusWidget(), QLatin1String(typed).mid(1));
            QTest::keyClick(s.focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(s.focusWidget(), s.DbgApuradoDet) << typed;
            EXPECT_EQ(s.DbgApuradoDet->currentIndex().row(), next[k].first) << typed;
            EXPECT_EQ(s.DbgApuradoDet->model()->headerData(s.DbgApuradoDet->currentIndex().column(), Qt::Horizontal).toString(),
                      next[k].second == qty ? QStringLiteral("Qtde Operadora") : QStringLiteral("R$ Operadora"));
            ++k;
            // Read after each Enter and compared once the screen is closed.
            followed << s.EdSaldoOperadora->text();
        }
        testing_support::keepPicture(s.grab(), QStringLiteral("fechamento_contagem.png"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        s.BtFechar->click();
    });
    QTest::keyClick(w<QComboBox>(b, "FechamentoOperador"), Qt::Key_Return);
    QApplication::processEvents();
    // A quantity alone gives no balance, so the first entry is empty. The values bring it to
    // 100,00 and then to 100 + 50 = 150,00; the quantity between them changes nothing.
    EXPECT_EQ(followed, (QStringList{QString(), QStringLiteral("100,00"), QStringLiteral("100,00"), QStringLiteral("150,00")}));
    EXPECT_EQ(texts().value(1), u8("ANA, Caixa Fechado. Total Informado R$ 150,00, Diferença R$ 0,00."));
    EXPECT_EQ(rows(QStringLiteral("select SaldoSistema+0, SaldoOperadora+0, DiferencaValor+0 from apurado")),
              QStringList{QStringLiteral("150|150|0")});

    // The supervisor sees the rows, their sum and no difference.
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    // A second screen on the closing just made: the supervisor reads the stored figures, so this
    // checks what the operator's close wrote as well as what it showed.
    TFechandoCaixa s(h());
    s.resize(1024, 768);
    s.EditarCaixaGerente(QString());
    s.show();
    EXPECT_EQ(s.EdSaldoSistema->text(), QStringLiteral("150,00"));
    EXPECT_EQ(s.EdSaldoOperadora->text(), QStringLiteral("150,00"));
    EXPECT_EQ(s.EdDiferencaValor->text(), QStringLiteral("0,00"));
    // No money was taken out as SANGRIA, so this figure is zero beside a balance of 150,00.
    EXPECT_EQ(s.EdApuradoValor->text(), QStringLiteral("0,00"));
    testing_support::keepPicture(s.grab(), QStringLiteral("fechamento_supervisor_exato.png"));
}
