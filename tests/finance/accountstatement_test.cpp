// The customer account's statement on the roll printer.
#include "routine_fixture.h"
#include "finance/account/accountstatement.h"
#include "finance/account/vidacliente.h"
#include "platform/report/bandedreport.h"
#include "shell/routines/conversions.h"
#include "sourcedir.h"
#include <QApplication>
#include <QFile>
#include <functional>
#include <QTimer>
#include "platform/print/pages.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testing_support;
using namespace finance::internal;
using namespace Qt::StringLiterals;

// Each case owes 100 and falls due daysLate days before today, so a negative figure lies ahead.
// The fine is a percentage charged once, the interest a percentage for each day, not compounded: 2
// % and 0,1 % over 10 days give 100 + 2 + 1 = 103. Compounding would turn the 101 of the fifth
// case into about 101,0045, outside the tolerance of 1e-9.
TEST(AccountStatementValue, FineInterestAndProjection)
{
    const QDate today(2024, 3, 10);
    const struct {
        double fine, interest;
        int daysLate;
        bool projetar;
        double expected;
    } cases[] = {
        {2, 0, 5, false, 102},     // overdue: the fine once
        {2, 0, 0, false, 100},     // due today: not overdue
        {2, 0, -3, false, 100},    // not yet due
        {2, 0, -3, true, 102},     // projected
        {0, 0.1, 10, false, 101},  // interest per day of delay
        {2, 0.1, 10, true, 103},   // overdue: projection changes nothing
        {0, 0, 10, true, 100},     // no rates: the value
    };
    for (const auto& c : cases)
        EXPECT_NEAR(statementValue(100, today.addDays(-c.daysLate), today, {c.fine, c.interest, 0}, c.projetar), c.expected, 1e-9)
            << c.fine << " " << c.interest << " " << c.daysLate << " " << c.projetar;
}

// A debt whose fine was projected into it prints the fine once: from its
// own amount, never below the value projected.
TEST(AccountStatementValue, AProjectedFineIsTakenOnce)
{
    const QDate today(2024, 3, 10);
    const Charges charges{2, 0.1, 0};
    // own is the amount before the fine, projected the value the debt now carries. Charging the
    // projected value again would print 52,02 for 51 and 106,09 for 103; charging own gives 50 + 1
    // = 51 and 100 + 2 + 1 = 103. The last case was projected at nine days late, 102,90, and has
    // gained one more day of interest since.
    const struct {
        int daysLate;
        double own, projected;
        const char* total;
    } cases[] = {
        {-5, 50, 51, "51,00"},     // not yet due, "Projetar" ticked
        {10, 100, 103, "103,00"},  // projected today
        {10, 100, 102.9, "103,00"},  // projected the day before
    };
    for (const auto& c : cases) {
        const StatementDebt d{u"VN-1"_s, today, today.addDays(-c.daysLate), c.projected, c.own};
        const QStringList lines = accountStatement({}, {d}, today, charges, true);
        // The total is matched at its column as well as by its digits: padded to six characters,
        // "51,00" needs one space more than "103,00" to end in the same place.
        EXPECT_TRUE(lines.join(u'\n').contains(u"Saldo Devedor...............:     "_s + QString::fromLatin1(c.total).rightJustified(6)))
            << qPrintable(lines.join(u'\n'));
    }
}

// The balance is the sum of the values printed: three debts of 33,34 with
// the fine print 34,01 each (34,0068), and the balance 102,03.
TEST(AccountStatementValue, TheBalanceAddsTheValuesAsPrinted)
{
    const QDate today(2024, 3, 10);
    std::vector<StatementDebt> debts;
    // With no own amount (nullopt) the fine is taken on the value itself. Rounding after the sum
    // would print 102,02, from 3 x 34,0068 = 102,0204, which is what sets the two ways of adding
    // apart.
    for (int i = 1; i <= 3; ++i)
        debts.push_back({u"VN-"_s + QString::number(i), today, today.addDays(-5), 33.34, std::nullopt});
    const QString text = accountStatement({}, debts, today, {2, 0, 0}, false).join(u'\n');
    EXPECT_EQ(text.count(u" 34,01"_s), 3) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"Saldo Devedor...............:     102,03"_s)) << qPrintable(text);
}

class AccountStatement : public RoutineTest<AccountStatement> {
public:
    static QString prefix() { return u"acst"_s; }
    static QStringList tables()
    {
        return {u"recpag"_s, u"hstconta"_s, u"cliente"_s, u"formapag"_s, u"conta"_s, u"venda"_s, u"vendadet"_s, u"os"_s,
                u"osdet"_s, u"movihst"_s, u"dethst"_s, u"oshst"_s, u"osdethst"_s, u"radiog"_s, u"radiogdt"_s,
                u"tmp\\pagartmp"_s};
    }

protected:
    void SetUp() override
    {
        // The base goes first, since the clearing, the settings and the inserts below work on the
        // hub and tables it prepares.
        RoutineTest::SetUp();
        clear({u"recpag"_s, u"cliente"_s});
        hub().setSetting(u"Decimais"_s, u"2"_s);
        hub().setSetting(u"NomeEmpresa"_s, u"Padaria São João"_s);
        hub().setSetting(u"EnderecoEmpresa1"_s, u"Rua das Acácias, 10"_s);
        // MARIA's fine of 2 % without interest is what makes an overdue 100,00 print as 102,00.
        // JOSE has no rates and, until a test gives him one, no debt.
        run(u"insert into cliente (fantasia,nome,codigo,limitecredito,multa,juros,diasjuros) values "
            "('MARIA','Maria da Silva','0000000042',200,2,0,0),('JOSE','José','0000000043',0,0,0,0)"_s);
    }
    // tipo is the state of the row: "2", the default, is an open receivable and "4" a paid one.
    static void debt(const QString& customer, const QString& doc, double value, const QString& issued, const QString& due,
                     const QString& tipo = u"2"_s)
    {
        // The placeholders are filled in three goes, each call taking the lowest numbers left: the
        // texts go to %1 to %3, the value to %4 and the dates to %5 and %6. Changing the order of
        // the calls would put a date into the value's column.
        run(u"insert into recpag (documento,cliente,tipo,tipolancamento,valorprevisto,datadocumento,datavencimento,empresa) "
            "values ('%1','%2','%3','NORMAL',%4,'%5','%6','LOJA')"_s.arg(doc, customer, tipo).arg(value).arg(issued, due));
    }
    // Opens the account screen for a customer and picks her by keys. Enter in the search box comes
    // first, and Enter on the list then picks the row; until both are pressed the screen has no
    // customer and refuses the statement. The caller owns the screen and deletes it.
    static TVidaCliente* shownAccount(const QString& customer)
    {
        hub().ListaDireitos = {u"vidagerarextrato"_s, u"vidagerarrelatorio"_s};
        auto* screen = new TVidaCliente(hub());
        screen->VidaMostrar({customer, u"LOJA"_s, QString(), QString(), QString(), u"NAO"_s});
        screen->resize(1024, 768);
        screen->show();
        QTest::keyClick(screen->NomePesquisaCliente, Qt::Key_Return);
        QTest::keyClick(screen->DbgCliente, Qt::Key_Return);
        return screen;
    }
};

TEST_F(AccountStatement, PrintsTheOpenDebtsByIssueDateAsTheGoldenJob)
{
    debt(u"MARIA"_s, u"VN-00000123/24-F01"_s, 100, u"2024-02-01"_s, u"2024-03-01"_s);  // overdue: 102,00
    // Entered second but issued first, on 15 January against 1 February, so a job printed in the
    // order of entry would differ from the golden one.
    debt(u"MARIA"_s, u"VN-00000124/24-F01-ABCDEFG"_s, 50, u"2024-01-15"_s, u"2024-04-01"_s);
    debt(u"MARIA"_s, u"PERDIDO-1"_s, 1234.5, u"2024-02-20"_s, u"2024-02-21"_s, u"8"_s);
    debt(u"MARIA"_s, u"VN-00000099/24-F01"_s, 70, u"2024-01-02"_s, u"2024-01-03"_s, u"4"_s);  // paid
    debt(u"JOSE"_s, u"VN-00000200/24-F01"_s, 10, u"2024-01-01"_s, u"2024-04-01"_s);

    TVidaCliente* screen = shownAccount(u"MARIA"_s);
    ASSERT_TRUE(screen->accountShown());
    screen->findChild<QPushButton*>(u"Extrato"_s)->click();
    ASSERT_EQ(screen->printedJobs().size(), 1u);
    QStringList job = screen->printedJobs()[0];

    QFile f(testSourceDir() + u"/finance/account_statement.txt"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList golden = QString::fromUtf8(f.readAll()).split(u'\n');
    // The golden file ends in a line break, so the split leaves an empty string after its last
    // line; kept, it would make the two lists differ in length.
    golden.removeLast();
    // The time of day is the workstation's: compared up to it.
    ASSERT_GT(job.size(), 8);
    // The last eight characters of this line are the time. What stands before them must match; the
    // golden line then takes its place, so that the whole job can be compared in one go.
    EXPECT_TRUE(job[7].startsWith(golden[7].left(golden[7].size() - 8))) << qPrintable(job[7]);
    job[7] = golden[7];
    EXPECT_EQ(job, golden) << qPrintable(job.join(u'\n'));
    delete screen;
}

TEST_F(AccountStatement, RefusesWithoutACustomerOrDebts)
{
    ui::MessageBoxScript::clear();
    hub().ListaDireitos = {u"vidagerarextrato"_s};
    auto* screen = new TVidaCliente(hub());
    screen->VidaMostrar({u"JOSE"_s, u"LOJA"_s, QString(), QString(), QString(), u"NAO"_s});
    screen->show();
    // Nobody is picked yet, although the screen was opened with JOSE's name, so the first click
    // asks for the customer. After the two Enters he is picked but owes nothing, and the second
    // click gives the other message.
    screen->findChild<QPushButton*>(u"Extrato"_s)->click();
    QTest::keyClick(screen->NomePesquisaCliente, Qt::Key_Return);
    QTest::keyClick(screen->DbgCliente, Qt::Key_Return);
    screen->findChild<QPushButton*>(u"Extrato"_s)->click();
    EXPECT_EQ(boxTexts(), (QStringList{u"ana, defina Primeiro o Cliente pressionando (Enter) sobre o nome !!!"_s,
                                       u"ana, não existem débitos para este cliente !!!"_s}));
    EXPECT_TRUE(screen->printedJobs().empty());
    delete screen;
}

TEST_F(AccountStatement, HistoryGrossesUpByTheFormsFeeAndReadsTheArchive)
{
    clear({u"venda"_s, u"vendadet"_s, u"movihst"_s, u"dethst"_s, u"hstconta"_s, u"formapag"_s});
    run(u"insert into formapag (descricao,administracao) values ('VISA',5),('DINHEIRO',0)"_s);
    run(u"insert into venda (empresa,numero,cliente,data,tipo,total,descontototal,acrescimototal,vendedor,nf) values "
        "('LOJA','VN-1/24','MARIA','2024-03-02','1',200,0,0,'ANA',''),('LOJA','VN-2/24','MARIA','2024-04-02','1',999,0,0,'ANA',''),"
        // A cancelled sale and a dispatch are no purchases of hers.
        "('LOJA','CV-1/24','MARIA','2024-03-03','C',70,0,0,'ANA',''),('LOJA','EX-1/24','MARIA','2024-03-04','E',80,0,0,'ANA','')"_s);
    run(u"insert into vendadet (empresa,numero,codigo,descricao,qtde,precovenda,total,desconto,acrescimo) values "
        "('LOJA','VN-1/24','P1','Pão',2,100,190,5,0)"_s);
    debt(u"MARIA"_s, u"VN-1/24-F01"_s, 100, u"2024-03-02"_s, u"2024-04-02"_s);
    // debt() writes no payment form, so it is set afterwards. The amount expected is the one that
    // leaves 100 once the form has taken its fee: 100 / 0,95 = 105,263, printed as 105,26. Merely
    // adding 5 % would give 105,00.
    run(u"update recpag set formapagamento='VISA' where documento='VN-1/24-F01'"_s);
    // A sale whose rows were archived.
    run(u"insert into movihst (empresa,numero,cliente,data,tipo,total,descontototal,acrescimototal,vendedor,nf) values "
        "('LOJA','VN-0/24','MARIA','2024-03-01','1',50,0,0,'ANA','')"_s);
    run(u"insert into hstconta (documento,cliente,empresa,tipo,formapagamento,valorprevisto,valorreal,datavencimento,"
        "datapagamento) values ('VN-0/24-F01','MARIA','LOJA','4','DINHEIRO',50,50,'2024-03-01','2024-03-01')"_s);

    const PurchaseHistory h = purchaseHistory(hub(), u"MARIA"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The archived sale is dated 1 March, the first day asked for, so the period includes its
    // start. It also comes before the live sale of the 2nd, and the two indexes below rely on that
    // order.
    ASSERT_EQ(h.documents.size(), 2u);
    const HistoryDocument& archived = h.documents[0];
    EXPECT_EQ(archived.documento, u"VN-0/24"_s);
    ASSERT_EQ(archived.payments.size(), 1u);
    EXPECT_DOUBLE_EQ(archived.realizado, 50);
    const HistoryDocument& sale = h.documents[1];
    ASSERT_EQ(sale.payments.size(), 1u);
    EXPECT_EQ(shell::FormatNumberText(sale.payments[0].previsto, 2), u"105,26"_s) << "100 at a fee of 5 %";
    EXPECT_EQ(sale.payments[0].pagamento, QDate());
    EXPECT_DOUBLE_EQ(sale.descontos, 5) << "5 % of the unit price";
    ASSERT_EQ(sale.items.size(), 1u);
    EXPECT_DOUBLE_EQ(sale.items[0].desconto, 5);
    // The 200 of VN-1/24 and the archived 50. The cancelled 70 and the dispatched 80 lie inside
    // the period, so counting either would show here.
    EXPECT_DOUBLE_EQ(h.sums.at(u"Vendas"_s), 250) << "the sale of April is outside the period";

    // A period without documents still lays the report out, its sums at 0,00.
    const auto empty = historyReport(purchaseHistory(hub(), u"MARIA"_s, QDate(2023, 1, 1), QDate(2023, 1, 31)), u"LOJA"_s, u"(Cliente=MARIA)"_s);
    EXPECT_EQ(empty->pageCount(), 1);
    EXPECT_EQ(empty->summary.field(u"Soma0"_s)->text, u"Vendas: 0,00"_s);
    EXPECT_EQ(empty->subtitle, u"(Cliente=MARIA)"_s);
}

// A sale's payments are its own and its invoice's: the rows of invoices whose
// numbers begin with its invoice's (120, 1250 beside 12) are other sales'.
TEST_F(AccountStatement, HistoryCountsOnlyTheRowsOfTheSalesOwnInvoice)
{
    clear({u"venda"_s, u"vendadet"_s, u"movihst"_s, u"dethst"_s, u"hstconta"_s, u"formapag"_s});
    run(u"insert into venda (empresa,numero,cliente,data,tipo,total,descontototal,acrescimototal,vendedor,nf) values "
        "('LOJA','VN-3/24','MARIA','2024-03-05','1',40,0,0,'ANA','12'),"
        "('LOJA','VN-4/24','MARIA','2024-05-05','1',160,0,0,'ANA','120')"_s);
    // Invoice 12 has its rows in two spellings, one after a dash and one after a slash, and both
    // count. Matching whatever begins with "12" would take the 70 and the 90 as well: four rows of
    // 200 in all instead of two of 40.
    debt(u"MARIA"_s, u"12-F01"_s, 30, u"2024-03-05"_s, u"2024-04-05"_s);
    debt(u"MARIA"_s, u"12/2"_s, 10, u"2024-03-05"_s, u"2024-04-05"_s);
    debt(u"MARIA"_s, u"120-F01"_s, 70, u"2024-05-05"_s, u"2024-06-05"_s);
    debt(u"MARIA"_s, u"1250"_s, 90, u"2024-05-05"_s, u"2024-06-05"_s);

    const PurchaseHistory h = purchaseHistory(hub(), u"MARIA"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_EQ(h.documents.size(), 1u);
    double owed = 0;
    for (const HistoryPayment& p : h.documents[0].payments)
        owed += p.previsto;
    EXPECT_EQ(h.documents[0].payments.size(), 2u);
    EXPECT_DOUBLE_EQ(owed, 40) << "invoice 12's two rows, none of 120's or 1250's";
}

TEST_F(AccountStatement, HistoryPanelRunsByKeysAndPreviews)
{
    debt(u"MARIA"_s, u"VN-9/24-F01"_s, 100, u"2024-03-02"_s, u"2024-04-02"_s);
    TVidaCliente* screen = shownAccount(u"MARIA"_s);
    screen->findChild<QPushButton*>(u"Relatorio"_s)->click();
    ASSERT_TRUE(screen->PnHistorico && screen->PnHistorico->isVisible());
    auto* inicio = screen->findChild<QLineEdit*>(u"EdInicioHistorico"_s);
    auto* fim = screen->findChild<QLineEdit*>(u"EdFimHistorico"_s);
    // The period proposed runs from the first of the month to the current day of the test. Enter
    // on the first date runs nothing yet; Enter on the second starts the report.
    EXPECT_EQ(inicio->text(), u"01/03/2024"_s);
    EXPECT_EQ(fim->text(), u"10/03/2024"_s);
    QTest::keyClick(inicio, Qt::Key_Return);
    // The preview holds the caller in its own loop: closed there once shown.
    bool previewed = false, returned = false;
    // The Enter that opens the preview does not return until it is closed, so the closing is
    // queued beforehand. The function queues itself again until the window is visible. Should the
    // key come back without a preview, returned ends the polling and the check on previewed fails.
    std::function<void()> closeWhenShown = [&] {
        if (returned)
            return;
        print::PreviewWindow* w = print::previewWindow();
        if (!w->isVisible()) {
            QTimer::singleShot(0, closeWhenShown);
            return;
        }
        previewed = true;
        w->close();
    };
    QTimer::singleShot(0, closeWhenShown);
    QTest::keyClick(fim, Qt::Key_Return);
    returned = true;
    EXPECT_TRUE(previewed);
    EXPECT_FALSE(screen->PnHistorico->isVisible());
    ASSERT_TRUE(screen->lastHistory());
    EXPECT_EQ(screen->lastHistory()->subtitle, u"(Cliente=MARIA)(Venda)(O.S.)(Ped.Cli.)(Data>=01/03/2024)(Data<=10/03/2024)"_s);
    delete screen;
}

TEST_F(AccountStatement, EscLeavesThePeriodPanelForTheList)
{
    debt(u"MARIA"_s, u"VN-9/24-F01"_s, 100, u"2024-03-02"_s, u"2024-04-02"_s);
    TVidaCliente* screen = shownAccount(u"MARIA"_s);
    screen->findChild<QPushButton*>(u"Relatorio"_s)->click();
    ASSERT_TRUE(screen->PnHistorico && screen->PnHistorico->isVisible());
    // Esc is pressed on the very field where Enter would run the report.
    QTest::keyClick(screen->findChild<QLineEdit*>(u"EdFimHistorico"_s), Qt::Key_Escape);
    EXPECT_FALSE(screen->PnHistorico->isVisible());
    EXPECT_EQ(screen->focusWidget(), screen->DbgCliente);
    EXPECT_FALSE(screen->lastHistory()) << "Esc runs no report";
    delete screen;
}
