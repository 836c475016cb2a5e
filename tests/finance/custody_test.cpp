// The custody of post-dated cheques from the ledger screen, driven by keys:
// the rows taken, the simulation, the refusals and the posting.
#include "boxanswers.h"
#include "routine_fixture.h"
#include "finance/ledger/cprcontas.h"
#include "finance/ledger/custody.h"
#include "shell/components/registerframe.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace testing_support;
using finance::internal::CustodyPanel;
using finance::internal::TCprContas;

namespace {

// Checks the custody of receivables at two depths: the net value as a plain calculation, then the
// whole routine through the ledger screen. The screen tests insert rows in recpag, open the
// screen, press Custodia and drive the panel by keys, reading the message boxes through
// BoxAnswers. A simulation has to come before the posting, and the results are read back from
// recpag, not from the panel alone. The rows taken depend on marca, a table of the Tmp connection,
// so leftovers there would change what a test sees.
TEST(CustodyNet, InterestOfTheDaysFromTheDueDate)
{
    // The expected values follow face less face * rate/100 * days/30: 250 at 2 for 15 days loses
    // 250 * 0.02 * 0.5 = 2.50, leaving 247.50. Negative days turn the loss into a gain.
    const QDate on(2025, 3, 1);
    const struct {
        double face;
        int daysToDue;
        double rate, net;
    } cases[] = {{1000, 30, 3, 970},     // the bank's interest of a month
                 {1000, -10, 3, 1010},   // overdue on the custody date: above its face value
                 {1000, 0, 3, 1000},
                 {250, 15, 2, 247.5},
                 {1000, 1, 1, 999.67},   // in cents: 999,6666... is not posted
                 {5, 1, 3, 5}};          // 4,995: half a cent goes up
    // The tolerance is far below a cent, so the rounding has to happen inside custodyNet: an
    // unrounded 999.6667 would miss 999.67 by 0.0033 and fail.
    for (const auto& c : cases)
        EXPECT_NEAR(finance::internal::custodyNet(c.face, on.addDays(c.daysToDue), on, c.rate), c.net, 1e-9)
            << c.face << " " << c.daysToDue;
}

class Custody : public RoutineTest<Custody> {
public:
    static QString prefix() { return QStringLiteral("custodia"); }
    static QStringList tables()
    {
        // The names under tmp are the work tables the tests reach through hub().Tmp, such as marca
        // and arqdistr.
        return {QStringLiteral("recpag"), QStringLiteral("rateio"), QStringLiteral("configgr"), QStringLiteral("contador"),
                QStringLiteral("cliente"), QStringLiteral("conta"), QStringLiteral("formapag"), QStringLiteral("tmp\\marca"),
                QStringLiteral("tmp\\arqdistr"), QStringLiteral("tmp\\empresav")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag"), QStringLiteral("conta"), QStringLiteral("formapag")});
        // Marks decide which rows custody takes, and they hold recnos; one left behind would point
        // the next test at the wrong row.
        exec(hub().Tmp, QStringLiteral("delete from marca"));
        // The list is replaced, not extended, so the user holds just these four rights whatever
        // was there before.
        hub().ListaDireitos = {QStringLiteral("cprverreceber"), QStringLiteral("cpralterarreceber"),
                               QStringLiteral("CprVerRecebido"), QStringLiteral("cprverusuariologado")};
        // The panel's combo boxes are chosen by these exact texts. CAIXA is the account that
        // another workstation's change is written with in the last test.
        run(QStringLiteral("insert into conta (clienteconta) values ('BANCO 1'),('CAIXA')"));
        run(QStringLiteral("insert into formapag (descricao) values ('CHEQUE'),('DINHEIRO')"));
        finance::internal::registerCustodyScreens();
    }
    // A receivable due `days` after today; its recno.
    static QString row(int days, const char* value, const char* lancamento = "NORMAL", const char* conciliado = "NÃO")
    {
        // The amount goes into the SQL unquoted, so it must be a plain number with a decimal
        // point. The single arg() call fills all the places in one pass, and conciliado is read as
        // UTF-8 because of its accented default.
        run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,valorreal,"
                           "tipolancamento,conciliado,cliente,numerodocumento) values ('LOJA','2','CH-1','2025-01-01','%1',%2,0,"
                           "'%3','%4','BETA','000123')")
                .arg(QDate::currentDate().addDays(days).toString(Qt::ISODate), QLatin1String(value), QLatin1String(lancamento),
                     QString::fromUtf8(conciliado)));
        return value_("select max(recno) from recpag");
    }
    // Inside row() the parameter named value hides the fixture's value(), so the query for the new
    // recno goes through this second name.
    static QString value_(const char* sql) { return value(QLatin1String(sql)); }
    static void markRow(const QString& recno) { exec(hub().Tmp, QStringLiteral("insert into marca (marca) values ('%1')").arg(recno)); }
    static QPointer<TCprContas> open(const char* mode = "Receber")
    {
        // The QPointer does not own the screen; it turns null if the widget is destroyed. A failed
        // opening is reported with EXPECT because ASSERT cannot return from a function that gives
        // a value.
        QPointer<TCprContas> s = new TCprContas(hub());
        EXPECT_TRUE(s->abrirModo(QLatin1String(mode)));
        s->activateWindow();
        return s;
    }
    static void press(QWidget* b)
    {
        // ASSERT leaves just this helper: the failure is recorded, but the calling test runs on.
        ASSERT_NE(b, nullptr);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    static CustodyPanel* custody(TCprContas* s)
    {
        // The panel is looked up after the key press has been handled. Finding it among the
        // children does not prove it is the open one, which is why the tests compare it with
        // openPanel().
        press(s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->button(QStringLiteral("Custodia")));
        return s->findChild<CustodyPanel*>();
    }
    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // The old text is selected so that the keys replace it; otherwise "3" would be mixed into
        // "0,00".
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    static void choose(QComboBox* box, const char* text)
    {
        box->setFocus();
        // A text that is not in the list gives index -1, which leaves the box without a choice
        // instead of failing here.
        box->setCurrentIndex(box->findText(QLatin1String(text)));
    }
    // Simulates at `rate` into "BANCO 1" by "CHEQUE".
    static void simulate(CustodyPanel* p, const QString& rate)
    {
        // The rate and both choices go in before the button, since SigaCustodia refuses a zero
        // rate or a blank account.
        type(p->TaxaCustodia, rate);
        choose(p->ContaCustodia, "BANCO 1");
        choose(p->FormaCustodia, "CHEQUE");
        press(p->SigaCustodia);
    }
};

TEST_F(Custody, SimulatesAndPostsTheListAtTheNetValue)
{
    const QString recno = row(30, "1000");
    QPointer<TCprContas> s = open();
    CustodyPanel* p = custody(s);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(s->openPanel(), p);
    EXPECT_EQ(p->CustodiaTotal->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(p->TaxaCustodia->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(p->Distribuir->isEnabled());
    EXPECT_FALSE(p->PreviewCustodia->isEnabled());

    // Rate 0, then no account: refused in turn, nothing simulated.
    {
        BoxAnswers boxes;
        press(p->SigaCustodia);
        type(p->TaxaCustodia, QStringLiteral("3"));
        press(p->SigaCustodia);
        // The whole list is compared, so each press must give exactly one message, and the rate is
        // checked before the account.
        EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("Taxa de Juros diária da Custódia não pode ser menor que zero !!!"),
                                            QStringLiteral("Conta da Custódia não pode Ficar em Branco !!!")}));
    }
    choose(p->ContaCustodia, "BANCO 1");
    choose(p->FormaCustodia, "CHEQUE");
    press(p->SigaCustodia);
    // 1000 due in 30 days at 3 loses 1000 * 0.03 * 30/30 = 30.
    EXPECT_EQ(p->CustodiaLiquido->text(), QStringLiteral("970,00"));
    EXPECT_EQ(p->CustodiaPerda->text(), QStringLiteral("30,00"));
    EXPECT_TRUE(p->Distribuir->isEnabled());

    // A rate changed after the simulation waits for the next one.
    type(p->TaxaCustodia, QStringLiteral("6"));
    EXPECT_FALSE(p->Distribuir->isEnabled());
    type(p->TaxaCustodia, QStringLiteral("3"));
    press(p->SigaCustodia);
    {
        BoxAnswers boxes;
        press(p->Distribuir);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Todos os Valores Foram Custódiados.")});
    }
    // The posting turns the row's tipo to 4, dates it today and writes the net value in valorreal,
    // while valorprevisto keeps the face value of 1000.
    EXPECT_EQ(rows(QStringLiteral("select tipo,datapagamento,valorreal,clienteconta,formapagamento,valorprevisto,operador from recpag "
                                  "where recno=") + recno),
              QStringList{QStringLiteral("4|") + QDate::currentDate().toString(QStringLiteral("dd/MM/yy"))
                          + QStringLiteral("|970|BANCO 1|CHEQUE|1000|ana")});
    EXPECT_EQ(s->openPanel(), nullptr);
    // The work table has to be empty once the list is posted.
    db::Query work(&hub().Tmp);
    ASSERT_TRUE(work.open(QStringLiteral("select * from arqdistr")));
    EXPECT_TRUE(work.isEmpty());
    s->close();
}

TEST_F(Custody, RefusesDistributedAndReconciledMarks)
{
    const struct {
        const char *lancamento, *conciliado, *message;
    } cases[] = {{"DISTRIBUIDO", "NÃO", "Não é possível fazer Custódia de lançamentos do tipo Distribuído !!!"},
                 {"NORMAL", "SIM", "Não é possível fazer Custódia de lançamentos Conciliados !!!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lancamento);
        clear({QStringLiteral("recpag")});
        exec(hub().Tmp, QStringLiteral("delete from marca"));
        // A row that custody would accept stays unmarked beside the refused one, so the refusal
        // comes from the marked row.
        row(10, "100");
        const QString refused = row(20, "200", c.lancamento, c.conciliado);
        QPointer<TCprContas> s = open();
        // The mark is written after the screen is open, so Custodia has to read marca when it is
        // pressed.
        markRow(refused);
        BoxAnswers boxes;
        custody(s);
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(s->openPanel(), nullptr);
        s->close();
    }
    // Nothing marked: the whole list, reconciled rows included.
    clear({QStringLiteral("recpag")});
    exec(hub().Tmp, QStringLiteral("delete from marca"));
    row(10, "100");
    row(20, "200", "NORMAL", "SIM");
    QPointer<TCprContas> s = open();
    CustodyPanel* p = custody(s);
    ASSERT_EQ(s->openPanel(), p);
    // 100 + 200: with no marks, the reconciled row that was refused above when marked counts in
    // the total.
    EXPECT_EQ(p->CustodiaTotal->text(), QStringLiteral("300,00"));
    // Its Esc asks first; "NAO" keeps the panel.
    {
        BoxAnswers boxes({"NAO"});
        press(p->Sair);
        EXPECT_EQ(s->openPanel(), p);
    }
    s->close();
}

// The totals shown are the sum of the net values posted, each in cents.
TEST_F(Custody, TotalsAreTheSumOfThePostedCents)
{
    for (int i = 0; i < 3; ++i)
        row(1, "1000");
    QPointer<TCprContas> s = open();
    CustodyPanel* p = custody(s);
    ASSERT_EQ(s->openPanel(), p);
    simulate(p, QStringLiteral("1"));
    // Each row nets 999.67, and 3 * 999.67 = 2999.01. Rounding the sum instead would show 2999.00
    // and a loss of 1.00, a cent away from what is posted.
    EXPECT_EQ(p->CustodiaLiquido->text(), QStringLiteral("2.999,01"));
    EXPECT_EQ(p->CustodiaPerda->text(), QStringLiteral("0,99"));
    {
        BoxAnswers boxes;
        press(p->Distribuir);
    }
    EXPECT_EQ(value(QStringLiteral("select sum(valorreal) from recpag")), QStringLiteral("2999,01"));
    s->close();
}

// Only an open receivable goes into custody: a cheque already deposited
// (received) is refused when taken, and one received or returned to lost
// funds on another workstation after the simulation is not posted again.
TEST_F(Custody, TakesOnlyOpenReceivables)
{
    const QString received = row(-5, "100");
    run(QStringLiteral("update recpag set tipo='4',valorreal=100,datapagamento=current_date where recno=") + received);
    {
        QPointer<TCprContas> s = open("Recebido");
        // The received row must be in the list first; otherwise the refusal could not be about it.
        ASSERT_EQ(s->findChild<QTableView*>(QStringLiteral("DbgRecPag"))->model()->rowCount(), 1);
        BoxAnswers boxes;
        custody(s);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Não é possível fazer Custódia de lançamentos já Recebidos (CH-1) !!!")});
        EXPECT_EQ(s->openPanel(), nullptr);
        s->close();
    }

    for (const char* tipo : {"4", "8"}) {
        SCOPED_TRACE(tipo);
        clear({QStringLiteral("recpag")});
        const QString recno = row(30, "1000");
        QPointer<TCprContas> s = open();
        CustodyPanel* p = custody(s);
        ASSERT_EQ(s->openPanel(), p);
        simulate(p, QStringLiteral("3"));
        // Written straight to the table behind the open panel, this stands for the other
        // workstation. The simulation still holds the row as it was, so the posting has to look at
        // the table again.
        run(QStringLiteral("update recpag set tipo='%1',valorreal=%2,clienteconta='CAIXA' where recno=%3")
                .arg(QLatin1String(tipo), QLatin1String(tipo[0] == '4' ? "1000" : "0"), recno));
        // datapagamento was never filled, so ifnull gives it a comparable text. The same query
        // after the posting must match this copy.
        const QString before = rows(QStringLiteral("select tipo,ifnull(datapagamento,''),valorreal,clienteconta from recpag")).join(u';');
        {
            BoxAnswers boxes;
            press(p->Distribuir);
            ASSERT_EQ(boxes.texts.size(), 1);
            // Just the common beginning is compared, for both tipos share this check.
            EXPECT_TRUE(boxes.texts.front().startsWith(QStringLiteral("Não é possível fazer Custódia de lançamentos")))
                << qPrintable(boxes.texts.front());
        }
        EXPECT_EQ(rows(QStringLiteral("select tipo,ifnull(datapagamento,''),valorreal,clienteconta from recpag")).join(u';'), before);
        s->close();
    }
}

} // namespace
