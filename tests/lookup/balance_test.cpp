// The balance of the bank accounts: the period panel driven by keys, the
// computation into `saldo` and the result grid.
#include "screen_fixture.h"
#include "statementlog.h"
#include "platform/db/sqltext.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"

using lookup_test::LookupScreenTest;

namespace {

// Drives the bank balance screen from its period panel to the result, and checks the computed
// `saldo` rows as well as what the screen shows. A test writes the accounts and ledger rows it
// needs straight into the tables, opens the panel, has run() type a period and start the
// computation, and reads the rows back through result(). SetUp fixes the program's date before a
// panel opens, as the proposed period is derived from it. Escape on a result leads back to the
// panel, so one screen can compute several times within a test.
class BalanceTest : public LookupScreenTest {
protected:
    void SetUp() override
    {
        LookupScreenTest::SetUp();
        // The panel proposes the first day of this date's month up to the date itself, here
        // 01/03/2025 to 15/03/2025, so the expected periods do not move with the real clock.
        h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("15/03/2025"));
        fresh(QStringLiteral("recpag"));
        fresh(QStringLiteral("hstconta"));
        fresh(QStringLiteral("conta"));
    }
    void TearDown() override
    {
        // A result refuses the first close and goes back to its panel.
        if (TTabelasAdmin* s = TTabelasAdmin::openScreen())
            s->close();
        LookupScreenTest::TearDown();
    }
    void account(const QString& name, double limit, const QString& kind = QStringLiteral("C"))
    {
        // db::quote brings its own quotes, so %1 stands bare while the kind is quoted in the
        // statement.
        exec(QStringLiteral("insert into conta (clienteconta,limite,tipo) values (%1,%2,'%3')")
                 .arg(db::quote(name))
                 .arg(limit)
                 .arg(kind));
    }
    // A ledger row: kind, paid or due amount, payment or due date, conciliated.
    void ledger(const QString& name, const char* kind, double amount, const char* date, const char* conciliado,
                const char* lancamento = "")
    {
        // Kinds 1, 2 and 5 are open entries: their amount goes to valorprevisto and their date to
        // datavencimento. The other kinds are written as paid, into valorreal and datapagamento.
        const bool open = QByteArray(kind) == "1" || QByteArray(kind) == "2" || QByteArray(kind) == "5";
        // The order of the arg calls matters: the first fills %1 to %4 at once, the amount then
        // takes the lowest number left, %5, and the last call fills %6 to %8. The conciliated mark
        // is read as UTF-8 because "NÃO" read as Latin-1 would be garbled.
        exec(QStringLiteral("insert into recpag (clienteconta,tipo,%1,%2,conciliado,tipolancamento) values (%3,'%4',%5,'%6','%7','%8')")
                 .arg(open ? QStringLiteral("valorprevisto") : QStringLiteral("valorreal"),
                      open ? QStringLiteral("datavencimento") : QStringLiteral("datapagamento"), db::quote(name),
                      QLatin1String(kind))
                 .arg(amount)
                 .arg(QLatin1String(date), QString::fromUtf8(conciliado), QLatin1String(lancamento)));
    }
    TTabelasAdmin& panel()
    {
        TTabelasAdmin& s = open(QStringLiteral("DadosEntradaSaldo"));
        EXPECT_TRUE(s.PNSaldo->isVisible());
        return s;
    }
    // Types the period as a user would and runs the computation.
    static void run(TTabelasAdmin& s, const QString& start, const QString& end, const QString& account = QString())
    {
        // Selecting the whole field first makes the typed digits replace the proposed date. Only
        // digits are typed, 01/03/2025 as 01032025.
        for (auto [field, text] : {std::pair{s.InicioSaldo, start}, std::pair{s.FimSaldo, end}}) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString(text).remove(QLatin1Char('/')));
            QTest::keyClick(field, Qt::Key_Return);
        }
        // No account given means the blank entry " ", which computes all accounts. A name missing
        // from the list gives index -1, which leaves nothing chosen.
        s.DblConta->setCurrentIndex(s.DblConta->findText(account.isEmpty() ? QStringLiteral(" ") : account));
        ui::runGuarded([&] { s.SigaSaldo->click(); });
    }
    // account -> "entrada saida conciliado realizado futuro conci+limite fut+lim"
    QMap<QString, QString> result()
    {
        QMap<QString, QString> out;
        db::Query q(&h().Tmp);
        // A failed open leaves the map empty, so the caller's comparison fails.
        if (q.open(QStringLiteral("select clienteconta,entrada,saida,saldo,saldorealizado,saldonaoconciliado,"
                                  "saldorealcomlimite,saldofuturocomlimite from saldo order by clienteconta")))
            for (q.first(); !q.eof(); q.next()) {
                QStringList v;
                // Column 0 is the key, columns 1 to 7 are joined in the order of the select.
                // QString::number keeps six significant digits, so expected amounts must stay
                // below a million to be written out in full.
                for (int i = 1; i < 8; ++i)
                    v << QString::number(q.field(i).asFloat());
                out.insert(q.field(0).asString(), v.join(QLatin1Char(' ')));
            }
        return out;
    }
};

TEST_F(BalanceTest, PeriodGivesEntriesExitsAndTheFourBalances)
{
    account(QStringLiteral("CAIXA"), 200);
    ledger(QStringLiteral("CAIXA"), "4", 100, "2025-03-05", "SIM");
    ledger(QStringLiteral("CAIXA"), "3", 30, "2025-03-10", "NÃO");
    ledger(QStringLiteral("CAIXA"), "2", 50, "2025-03-15", "NÃO");
    ledger(QStringLiteral("CAIXA"), "2", 70, "2025-03-16", "NÃO");  // due after the end
    // A DISTRIBUIDO entry and the account XXX-XXX-XXX-XXX stay out of the balance: neither the 999
    // nor the 5 may turn up in a row or in the total.
    ledger(QStringLiteral("CAIXA"), "4", 999, "2025-03-06", "SIM", "DISTRIBUIDO");
    ledger(QStringLiteral("XXX-XXX-XXX-XXX"), "4", 5, "2025-03-06", "SIM");
    // An apostrophe in a name is a name like any other.
    account(QStringLiteral("D'OESTE"), 0);
    ledger(QStringLiteral("D'OESTE"), "4", 10, "2025-03-02", "SIM");
    // An exit that opens its account's row keeps its sign.
    ledger(QStringLiteral("AVULSA"), "3", 40, "2025-03-03", "SIM");

    TTabelasAdmin& s = panel();
    testing_support::keepPicture(&s, QStringLiteral("saldo-painel.png"));
    EXPECT_EQ(s.InicioSaldo->text(), QStringLiteral("01/03/2025"));
    EXPECT_EQ(s.FimSaldo->text(), QStringLiteral("15/03/2025"));
    run(s, QStringLiteral("01/03/2025"), QStringLiteral("15/03/2025"));

    // CAIXA: 100 in, 30 out; conciliated is 100 alone, realized 100 - 30 = 70, future 70 + 50 due
    // on the last day = 120; with the limit of 200 the first becomes 300 and the last 320. The
    // total adds each column over the accounts, such as conciliated 100 + 10 - 40 = 70.
    const QMap<QString, QString> expected{
        {QStringLiteral("AVULSA"), QStringLiteral("0 -40 -40 -40 -40 -40 -40")},
        {QStringLiteral("CAIXA"), QStringLiteral("100 -30 100 70 120 300 320")},
        {QStringLiteral("D'OESTE"), QStringLiteral("10 0 10 10 10 10 10")},
        {QStringLiteral("ZZ ( Total ) ZZ"), QStringLiteral("110 -70 70 40 90 270 290")},
    };
    EXPECT_EQ(result(), expected);
    testing_support::keepPicture(&s, QStringLiteral("saldo-resultado.png"));
    EXPECT_FALSE(s.PNSaldo->isVisible());
    EXPECT_TRUE(s.Grid1->isVisible());
    // Three accounts and the total, which comes last and is counted in the window title too.
    EXPECT_EQ(s.model().rowCount(), 4);
    EXPECT_EQ(s.model().data(s.model().index(3, s.model().columnOf(QStringLiteral("clienteconta"))), Qt::DisplayRole).toString(), QStringLiteral("ZZ ( Total ) ZZ"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral(" Saldo de Conta Corrente (01/03/2025 até 15/03/2025)  - 4 Registro(s)"));
    EXPECT_EQ(s.Grid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(s.Incluir->isHidden());
    EXPECT_TRUE(s.Imprimir->isHidden());  // without the print right
    // No temporary table is left on the server.
    EXPECT_EQ(column(QStringLiteral("select count(*) from information_schema.tables where table_schema=database() "
                             "and table_name regexp '^tmp[0-9]+$'")),
              QStringList{QStringLiteral("0")});

    // One account: its name restricts every sum.
    QTest::keyClick(s.Grid1, Qt::Key_Escape);
    // An ASSERT, since run() would otherwise type into a panel that is not showing.
    ASSERT_TRUE(s.PNSaldo->isVisible());
    run(s, QStringLiteral("01/03/2025"), QStringLiteral("15/03/2025"), QStringLiteral("D'OESTE"));
    // The total row is made for a single account as well.
    EXPECT_EQ(result().keys(), (QStringList{QStringLiteral("D'OESTE"), QStringLiteral("ZZ ( Total ) ZZ")}));
}

TEST_F(BalanceTest, InvestmentAndZeroAccountsNeedTheirBoxes)
{
    account(QStringLiteral("APLIC"), 0, QStringLiteral("I"));
    ledger(QStringLiteral("APLIC"), "4", 500, "2025-03-05", "SIM");
    account(QStringLiteral("BANCO"), 0);
    ledger(QStringLiteral("BANCO"), "4", 20, "2025-03-05", "SIM");
    // 20 in and 20 out bring BANCO to zero, which makes it the account the zero box decides on.
    ledger(QStringLiteral("BANCO"), "3", 20, "2025-03-06", "SIM");

    {
        TTabelasAdmin& s = panel();
        // Without the right the box is disabled and the investment account is not even offered in
        // the list.
        EXPECT_FALSE(s.CkInvestimento->isEnabled());
        EXPECT_EQ(s.DblConta->findText(QStringLiteral("APLIC")), -1);
        EXPECT_EQ(s.DblConta->itemText(0), QStringLiteral(" "));
        s.close();
    }
    // The right is granted while no screen is open, so the panels opened below find it.
    h().ListaDireitos << QStringLiteral("cpracessoinvestimento");
    const struct {
        bool investimento, zeradas;
        QStringList accounts;
    } cases[] = {
        {false, false, {QStringLiteral("ZZ ( Total ) ZZ")}},
        {true, false, {QStringLiteral("APLIC"), QStringLiteral("ZZ ( Total ) ZZ")}},
        {false, true, {QStringLiteral("BANCO"), QStringLiteral("ZZ ( Total ) ZZ")}},
        {true, true, {QStringLiteral("APLIC"), QStringLiteral("BANCO"), QStringLiteral("ZZ ( Total ) ZZ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accounts.join(QLatin1Char(',')).toStdString());
        TTabelasAdmin& s = panel();
        EXPECT_NE(s.DblConta->findText(QStringLiteral("APLIC")), -1);
        s.CkInvestimento->setChecked(c.investimento);
        s.CkContaZerada->setChecked(c.zeradas);
        run(s, QStringLiteral("01/03/2025"), QStringLiteral("15/03/2025"));
        EXPECT_EQ(result().keys(), c.accounts);
        // Escape takes the result back to its panel and clears the box. The close below then
        // really closes the screen; on a result it would be refused once and the next case would
        // meet the old screen.
        QTest::keyClick(s.Grid1, Qt::Key_Escape);
        EXPECT_FALSE(s.CkInvestimento->isChecked());
        s.close();
    }
}

TEST_F(BalanceTest, EmptyLedgerGivesAZeroTotalRow)
{
    TTabelasAdmin& s = panel();
    run(s, QStringLiteral("01/03/2025"), QStringLiteral("15/03/2025"));
    // With no ledger rows and no accounts the total row is still written.
    EXPECT_EQ(result(), (QMap<QString, QString>{{QStringLiteral("ZZ ( Total ) ZZ"), QStringLiteral("0 0 0 0 0 0 0")}}));
}

TEST_F(BalanceTest, WrongDateStopsAndEscReturnsToTheOpeningPanel)
{
    account(QStringLiteral("CAIXA"), 0);
    ledger(QStringLiteral("CAIXA"), "4", 100, "2025-03-05", "SIM");
    TTabelasAdmin& s = panel();
    ui::MessageBoxScript::clear();
    run(s, QStringLiteral("32/03/2025"), QStringLiteral("15/03/2025"));
    // Exactly one message for the wrong start date, although run() also fills in the end date and
    // the account before it clicks.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("JOAO a data Início está Incorreta, por favor Verifique.")});
    EXPECT_TRUE(s.PNSaldo->isVisible());
    EXPECT_EQ(s.focusWidget(), s.InicioSaldo);

    // A result, then Esc: the panel as at opening; Esc again closes.
    run(s, QStringLiteral("01/02/2025"), QStringLiteral("15/03/2025"));
    ASSERT_TRUE(s.Grid1->isVisible());
    QTest::keyClick(s.Grid1, Qt::Key_Escape);
    EXPECT_TRUE(s.PNSaldo->isVisible());
    // The period just computed began on 01/02/2025, so this date can only come from the panel
    // being reset.
    EXPECT_EQ(s.InicioSaldo->text(), QStringLiteral("01/03/2025"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Saldo de Conta Bancária"));
    EXPECT_EQ(TTabelasAdmin::openScreen(), &s);
    QTest::keyClick(s.InicioSaldo, Qt::Key_Escape);
    EXPECT_EQ(TTabelasAdmin::openScreen(), nullptr);
}

TEST_F(BalanceTest, AStepTheServerRefusesStopsNamingItAndShowsNoResult)
{
    account(QStringLiteral("BANCO"), 0);
    ledger(QStringLiteral("BANCO"), "4", 10000, "2025-03-05", "SIM");
    ledger(QStringLiteral("BANCO"), "3", 8000, "2025-03-06", "SIM");
    TTabelasAdmin& s = panel();
    ui::MessageBoxScript::clear();
    // The exits' sum meets a ledger without its paid amounts (and so does
    // every step after it).
    {
        const testing_support::FailingRead::FirstContaining exits{QStringLiteral("tipo in ('1','3','5','6') and datapagamento>=")};
        // The failure lasts as long as this object: the block ends before the second computation,
        // which must find the ledger readable.
        const testing_support::FailingRead failing(h().ZivaraRede, exits, QStringLiteral("recpag"), QStringLiteral("valorreal"));
        run(s, QStringLiteral("01/03/2025"), QStringLiteral("15/03/2025"));
        EXPECT_EQ(failing.reached, 1);
    }
    // One message, though the later steps would fail on the same ledger: the computation stops at
    // the first step refused.
    ASSERT_EQ(messages().size(), 1) << qPrintable(messages().join(u'\n'));
    // Only the beginning is compared, because the server's own text follows the colon.
    EXPECT_TRUE(messages().last().startsWith(
        QStringLiteral("O Saldo não foi calculado, a etapa (saida) falhou: não foi possível ler a tabela (recpag) do servidor: ")))
        << qPrintable(messages().last());
    EXPECT_TRUE(s.PNSaldo->isVisible());
    EXPECT_FALSE(s.balanceResultShown());
    // A computation that stops midway must drop its temporary tables too.
    EXPECT_EQ(column(QStringLiteral("select count(*) from information_schema.tables where table_schema=database() "
                                    "and table_name regexp '^tmp[0-9]+$'")),
              QStringList{QStringLiteral("0")});

    // The ledger whole again, the same period gives its balance.
    run(s, QStringLiteral("01/03/2025"), QStringLiteral("15/03/2025"));
    // 10000 - 8000 = 2000; both rows are conciliated and the limit is 0, so the five balances
    // agree.
    EXPECT_EQ(result().value(QStringLiteral("BANCO")), QStringLiteral("10000 -8000 2000 2000 2000 2000 2000"));
}

TEST_F(BalanceTest, ResultPrintsWithThePeriodAndTheBoxesInItsTitle)
{
    account(QStringLiteral("CAIXA"), 200);
    ledger(QStringLiteral("CAIXA"), "4", 100, "2025-03-05", "SIM");
    // The print right has to be there before the panel opens; without it the button stays hidden.
    h().ListaDireitos << QStringLiteral("CprImprimirSaldo");
    h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    TTabelasAdmin& s = panel();
    run(s, QStringLiteral("01/03/2025"), QStringLiteral("15/03/2025"));
    ASSERT_TRUE(s.Imprimir->isEnabled() && !s.Imprimir->isHidden());
    ui::runGuarded([&] { s.Imprimir->click(); });
    const auto r = s.lastListing();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, QStringLiteral("Acompanhamento de Conta Corrente"));
    EXPECT_EQ(r->thirdTitle, QStringLiteral("Período de 01/03/2025 até 15/03/2025(Conta Comun)"));
    EXPECT_EQ(r->rowCount(), 2);
    const QString text = r->text();
    // An ASSERT, because the eighth column is read next.
    ASSERT_EQ(r->columns.size(), 10u);
    EXPECT_EQ(r->columns[7].caption, QStringLiteral("Conci+Limite"));
    // The 100 conciliated plus the limit of 200, printed with the two decimals set above.
    EXPECT_TRUE(text.contains(QStringLiteral("300,00"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("ZZ ( Total"))) << qPrintable(text);
    EXPECT_TRUE(s.Imprimir->isEnabled());
    for (QDialog* d : printing::openPreviews())
        d->close();
    // Objects given to deleteLater are destroyed only when their deferred delete event is
    // delivered. No event loop runs here, so it is delivered by hand before the focus is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.focusWidget(), s.Grid1);
}

} // namespace
