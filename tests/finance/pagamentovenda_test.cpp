// The payment-split dialog driven by keys: what each tab composes with F7,
// what F8 writes to the ledger and the cash book, and what it refuses.
#include "pagamento_fixture.h"
#include "dropdowncases.h"
#include "finance/account/accountrules.h"
#include "finance/api/paymentlayout.h"
#include "shell/dialogs/f3sql.h"
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <functional>

using namespace finance_testing;

namespace {

// The form in which dates are typed into the dialog and come back from workRows(). Date columns
// read without date_format come back with a two-digit year instead, as 09/02/26.
QString day(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

class SplitDialog : public PagamentoTest {
protected:
    // The instalments tab composed by count: `count` slips 30 days apart.
    void byCount(TPagamentoVenda* d, const QString& count)
    {
        // Works on the instalments tab, so the test presses F3 first. BOLETO carries no fee and no
        // days in the fixture, which leaves the amounts and dates to the plan alone.
        type(d->QtdeParcelas, count);
        type(d->Frequencia, QStringLiteral("30"));
        type(d->CbPreDatado, QStringLiteral("BOLETO"));
        key(Qt::Key_F7);
    }
    // The account tab's row composed by slip and sent.
    void sendOnAccount(TPagamentoVenda* d)
    {
        // Expects the account tab to be current. F7 writes the work row and F8 posts it, so a test
        // that wants to look at the row or change the data between the two has to send the keys
        // itself.
        type(d->CbFormaCc, QStringLiteral("BOLETO"));
        key(Qt::Key_F7);
        key(Qt::Key_F8);
    }
};

TEST_F(SplitDialog, CashAtSightIsOnePaidRowWithItsCashBookRowNetOfTheFormsFee)
{
    // The two forms show where the fee is taken. The work row holds 100 for both, since F7
    // composes the sale's amount; at F8 the form TAXADA, with its fee of 3 percent, posts 100 - 3
    // = 97 to the ledger while the cash book still gets 100.
    const struct {
        const char* forma;
        const char* ledger;  // ValorPrevisto, ValorReal
        const char* caixa;
    } cases[] = {{"DINHEIRO", "100|100", "100"}, {"TAXADA", "97|97", "100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forma);
        // Both passes send the same sale. With the first pass's ledger row still there, F8 would
        // take the sale as already paid and write nothing for the second form.
        exec(QStringLiteral("delete from recpag"));
        exec(QStringLiteral("delete from caixa"));
        h().setSetting(QStringLiteral("PagamentoLancado"), QStringLiteral("N"));
        TPagamentoVenda* d = open();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Lançar Recebimentos"));
        type(d->CbForma, QString::fromLatin1(c.forma));
        type(d->ChequeBanco, QStringLiteral("CHQ 55"));
        key(Qt::Key_F7);
        EXPECT_EQ(workRows(), QStringList{day(kToday) + QStringLiteral("|100|") + day(kToday) + QStringLiteral("|100|")
                                          + QString::fromLatin1(c.forma) + QStringLiteral("|") + kVenda + QStringLiteral("-F01")});
        key(Qt::Key_F8);
        EXPECT_TRUE(posted());
        // A row paid at once is written with Tipo 4, and its amount and paid amount are equal. The
        // bank text typed in ChequeBanco arrives as NumeroDocumento, and Operador joins the user
        // and the till number.
        EXPECT_EQ(rows(QStringLiteral("select Tipo, Documento, ValorPrevisto+0, ValorReal+0, DataPagamento, ClienteConta, "
                                      "NumeroDocumento, Operador, Historico, CustoPrincipal, Empresa, TipoLancamento from recpag")),
                  QStringList{QStringLiteral("4|") + kVenda + QStringLiteral("-F01|") + QString::fromLatin1(c.ledger)
                              + QStringLiteral("|") + kToday.toString(QStringLiteral("dd/MM/yy"))
                              + QStringLiteral("|CAIXA|CHQ 55|ANA(01)|Pg a Vista Ref.:") + kVenda
                              + QStringLiteral("|VENDAS|LOJA|NORMAL")});
        EXPECT_EQ(rows(QStringLiteral("select NumeroCaixa, NumeroDocumento, Documento, Valor+0, cliente, vendedor, Operador "
                                      "from caixa")),
                  QStringList{QStringLiteral("01|PRODUTO|") + kVenda + QStringLiteral("-F01|") + QString::fromLatin1(c.caixa)
                              + QStringLiteral("|MARIA|JOAO|ANA")});
        // Posting also stores the form used on the customer's own record.
        EXPECT_EQ(value(QStringLiteral("select FormaPagamento from cliente where Fantasia='MARIA'")), QString::fromLatin1(c.forma));
        dialog.reset();
    }
}

TEST_F(SplitDialog, PreDatedInstalmentsByCountPostOpenReceivablesThatTheSumCheckAccepts)
{
    TPagamentoVenda* d = open();
    key(Qt::Key_F3);
    ASSERT_EQ(d->TSForma->currentWidget(), d->PgPreDatado);
    // Counting starts on 10/01, not today: 30 days on is 09/02, 60 days is 11/03 and 90 days is
    // 10/04. A first due date before today is accepted.
    d->DataContagem->setText(QStringLiteral("10/01/2026"));
    byCount(d, QStringLiteral("3"));
    // The last instalment takes the cent the others leave.
    EXPECT_EQ(workRows(), (QStringList{QStringLiteral("09/02/2026|33,33||0|BOLETO|") + kVenda + QStringLiteral("-F01"),
                                      QStringLiteral("11/03/2026|33,33||0|BOLETO|") + kVenda + QStringLiteral("-F02"),
                                      QStringLiteral("10/04/2026|33,34||0|BOLETO|") + kVenda + QStringLiteral("-F03")}));
    EXPECT_EQ(d->Total->text(), QStringLiteral("100,00"));
    key(Qt::Key_F8);
    EXPECT_TRUE(posted());
    // Unpaid instalments are written with Tipo 2 and a paid amount of 0. The history numbers each
    // one against the count, 01/03 to 03/03, while the document number carries the suffixes -F01
    // to -F03.
    EXPECT_EQ(rows(QStringLiteral("select Tipo, Documento, ValorPrevisto+0, ifnull(ValorReal,0)+0, DataVencimento, Historico "
                                  "from recpag order by Documento")),
              (QStringList{QStringLiteral("2|") + kVenda + QStringLiteral("-F01|33,33|0|09/02/26|Pag. Pré, Prestação 01/03 Ref.:") + kVenda,
                           QStringLiteral("2|") + kVenda + QStringLiteral("-F02|33,33|0|11/03/26|Pag. Pré, Prestação 02/03 Ref.:") + kVenda,
                           QStringLiteral("2|") + kVenda + QStringLiteral("-F03|33,34|0|10/04/26|Pag. Pré, Prestação 03/03 Ref.:") + kVenda}));
    // The cash book takes a row for each instalment, although none of them has been paid yet.
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa")), QStringLiteral("3"));
    // What was sent comes back as the payment plan the counters use.
    ASSERT_TRUE(d->sentPlan().has_value());
    // A reference into the dialog's own optional, so it must not be used after dialog.reset()
    // below. Slots count from 1, which makes the third payment slot 3 at index 2.
    const finance::PaymentPlan& plan = *d->sentPlan();
    ASSERT_EQ(plan.payments.size(), 3u);
    EXPECT_EQ(plan.payments[2].slot, 3);
    EXPECT_EQ(plan.payments[2].form, QStringLiteral("BOLETO"));
    EXPECT_NEAR(plan.paid(), 100, 1e-9);
    EXPECT_NEAR(plan.total, 100, 1e-9);

    // 200 in three leaves two cents, more than F8's rounding would let by.
    dialog.reset();
    exec(QStringLiteral("delete from recpag"));
    // The fixture holds a single sale, so the update needs no where clause. It has to come before
    // open(), which makes the dialog read the document.
    exec(QStringLiteral("update venda set Total=200"));
    h().setSetting(QStringLiteral("PagamentoLancado"), QStringLiteral("N"));
    d = open();
    key(Qt::Key_F3);
    byCount(d, QStringLiteral("3"));
    key(Qt::Key_F8);
    EXPECT_TRUE(posted()) << qPrintable(texts());
    // The shares are cut to the cent, not rounded: 200 / 3 gives 66,66, and the last takes 200 -
    // 133,32 = 66,68. Rounding up to 66,67 would have given 66,66 as the last one.
    EXPECT_EQ(rows(QStringLiteral("select ValorPrevisto+0 from recpag order by Documento")),
              (QStringList{QStringLiteral("66,66"), QStringLiteral("66,66"), QStringLiteral("66,68")}));
}

TEST_F(SplitDialog, PreDatedPlansComposeTheirPartsAmountsAndDueDates)
{
    // Each case fills the same fields of the instalments tab and lists the rows F7 should make. A
    // plan comes either from a count with a frequency or from the day fields; a down payment is
    // taken off first and gets the suffix -F01, so 10 of 100 leaves 90, or three rows of 30.
    const struct {
        const char* name;
        const char* entrada;
        QStringList days;  // P1..P3
        const char* quantity;
        const char* frequency;
        bool months;
        const char* counting;
        const char* interest;
        QStringList expected;  // due|amount|paid on|document suffix
        // The defaults let most cases leave out the last two values: the down payment falls today
        // and no message is expected. Only the refused plan gives a text in told, together with an
        // empty list of rows.
        QDate first = kToday;  // the down payment's date
        const char* told = "";
    } cases[] = {
        {"down payment today, then three by count", "10", {}, "3", "30", false, "10/01/2026", "",
         {"10/03/2026|10|10/03/2026|-F01", "09/02/2026|30||-F02", "11/03/2026|30||-F03", "10/04/2026|30||-F04"}},
        {"calendar months from the 31st", "0", {}, "3", "", true, "31/01/2026", "",
         {"28/02/2026|33,33||-F01", "31/03/2026|33,33||-F02", "30/04/2026|33,34||-F03"}},
        {"days mode, the last takes the remainder", "0", {"30", "60", "90"}, "", "", false, "10/03/2026", "",
         {"09/04/2026|33,33||-F01", "09/05/2026|33,33||-F02", "08/06/2026|33,34||-F03"}},
        {"days mode, an empty day between two is skipped", "0", {"30", "", "60"}, "", "", false, "10/03/2026", "",
         {"09/04/2026|50||-F01", "09/05/2026|50||-F02"}},
        // A down payment dated ahead is received on its day, not today.
        {"days mode, a down payment ten days ahead stays open", "30", {"30"}, "", "", false, "10/03/2026", "",
         {"20/03/2026|30||-F01", "09/04/2026|70||-F02"}, kToday.addDays(10)},
        {"a down payment short of the total needs the days of the rest", "30", {}, "", "", false, "10/03/2026", "",
         {}, kToday, "não existe dados em P1,P2,P3... nem Quantidade de Parcelas"},
        {"no plan: one open row on the first date", "0", {}, "", "", false, "10/03/2026", "",
         {"10/03/2026|100||-F01"}},
        // 31 days of 3 % a month in a month of 30 days.
        {"interest by the days until due", "0", {"31"}, "", "", false, "10/03/2026", "3",
         {"10/04/2026|103,1||-F01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPagamentoVenda* d = open();
        // The month case proves that each date is counted from the 31st itself. One month on is
        // cut to 28/02, but two months on is 31/03 again; stepping from the previous due date
        // would have given 28/03.
        key(Qt::Key_F3);
        d->DataEntrada->setText(day(c.first));
        d->DataContagem->setText(QString::fromLatin1(c.counting));
        type(d->Entrada, QString::fromLatin1(c.entrada));
        // All six day fields are typed, with an empty text for those the case does not name, so a
        // value the dialog starts with cannot add a part. A blank between two days is passed over:
        // 30, blank, 60 makes two rows of 50.
        for (int i = 0; i < 6; ++i)
            type(d->P[i], c.days.value(i));
        type(d->QtdeParcelas, QString::fromLatin1(c.quantity));
        d->IncrementarMes->setChecked(c.months);
        // With calendar months ticked the frequency is left as it stands, and the expected dates
        // follow the months alone.
        if (!c.months)
            type(d->Frequencia, QString::fromLatin1(c.frequency));
        // Interest of 3 percent a month is spread over 30 days and charged for the days until due:
        // 31 days give 100 x 3 / 30 x 31 / 100 = 3,1, so the row is for 103,1.
        type(d->juros, QString::fromLatin1(c.interest));
        type(d->CbPreDatado, QStringLiteral("BOLETO"));
        key(Qt::Key_F7);
        QStringList got;
        for (const QString& r : workRows()) {
            const QStringList f = r.split(u'|');
            // Keeps the due date, amount, payment date and the end of the document number. A down
            // payment for today has a payment date; one dated ten days ahead has an empty one and
            // stays open.
            got << f[0] + u'|' + f[1] + u'|' + f[2] + u'|' + f[5].mid(kVenda.size());
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(texts().contains(QString::fromUtf8(c.told))) << qPrintable(texts());
        ui::MessageBoxScript::clear();
        dialog.reset();
    }
}

// Every row of the card tab carries what the card pays, its form's fee
// taken off; the cash book takes them with the fee added back, the sale's
// total.
TEST_F(SplitDialog, CardInstalmentsAreNetOfTheFeeAndPassF8BelowTheTotal)
{
    // The fee comes off the amount before it is divided. For VISA at 5 percent, 100 pays 95: two
    // parts are 47,5 each, and three are 31,66, 31,66 and 95 - 63,32 = 31,68, the cut cents going
    // to the last. With 20 down on AMEX, which has no fee, the other 80 on VISA become 76.
    const struct {
        const char* name;
        const char* entrada;
        const char* entradaForma;
        const char* cartao;
        QStringList days;
        QStringList expected;  // due|amount|paid on|form|suffix
        bool oneDocument = false;
    } cases[] = {
        {"two instalments, fee 5", "0", "", "VISA", {"30", "60"},
         {"09/04/2026|47,5||VISA|-F01", "09/05/2026|47,5||VISA|-F02"}},
        {"three instalments, fee 3, the remainder on the last", "0", "", "MASTER", {"30", "60", "90"},
         {"09/04/2026|32,33||MASTER|-F01", "09/05/2026|32,33||MASTER|-F02", "08/06/2026|32,34||MASTER|-F03"}},
        {"the whole amount on one card, fee 2 and 30 days", "100", "ELO", "", {},
         {"09/04/2026|98||ELO|-F01"}},
        {"down payment today and one instalment", "20", "AMEX", "VISA", {"30"},
         {"10/03/2026|20|10/03/2026|AMEX|-F01", "09/04/2026|76||VISA|-F02"}},
        {"a down payment on a card with a fee is net of it as the rest", "20", "VISA", "VISA", {"30"},
         {"10/03/2026|19|10/03/2026|VISA|-F01", "09/04/2026|76||VISA|-F02"}},
        {"three instalments, fee 5, the last takes what the card pays beyond the others", "0", "", "VISA", {"30", "60", "90"},
         {"09/04/2026|31,66||VISA|-F01", "09/05/2026|31,66||VISA|-F02", "08/06/2026|31,68||VISA|-F03"}},
        {"a blank day field between two is skipped", "0", "", "VISA", {"30", "", "60"},
         {"09/04/2026|47,5||VISA|-F01", "09/05/2026|47,5||VISA|-F02"}},
        {"one document, the remainder on the last too", "0", "", "MASTER", {"30", "60", "90"},
         {"09/04/2026|32,33||MASTER|", "09/05/2026|32,33||MASTER|", "08/06/2026|32,34||MASTER|"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases send the same sale again, so the ledger must be empty or F8 would find the
        // sale paid. The cash book is emptied too because its sum is checked below.
        exec(QStringLiteral("delete from recpag"));
        exec(QStringLiteral("delete from caixa"));
        // Has to be set before open() passes it on. With it the rows carry the bare sale number,
        // so the expected suffix is empty, and the amounts are divided as before.
        singleDocument = c.oneDocument ? QStringLiteral("S") : QString();
        TPagamentoVenda* d = open();
        key(Qt::Key_F4);
        ASSERT_EQ(d->TSForma->currentWidget(), d->PgCartaoPre);
        d->DataEntradaCartao->setText(day(kToday));
        d->DataContagemCartao->setText(day(kToday));
        // A down payment equal to the whole sale makes the card's own days count: ELO has 30, so
        // its 98 fall due on 09/04 and stay open. In the cases with 20 down, the down payment is
        // received today, even on VISA, which has 30 days as well.
        type(d->ValorEntradaCartao, QString::fromLatin1(c.entrada));
        type(d->CartaoPreEntrada, QString::fromLatin1(c.entradaForma));
        type(d->NomeCartaoPre, QString::fromLatin1(c.cartao));
        type(d->NumeroCartaoPre, QStringLiteral("4111 12/29"));
        for (int i = 0; i < 6; ++i)
            type(d->CartaoP[i], c.days.value(i));
        key(Qt::Key_F7);
        QStringList got;
        for (const QString& r : workRows()) {
            const QStringList f = r.split(u'|');
            // The paid amount is left out here and the form kept, since a down payment may be on
            // another card than the rest.
            got << QStringList{f[0], f[1], f[2], f[4], f[5].mid(kVenda.size())}.join(u'|');
        }
        EXPECT_EQ(got, c.expected);
        key(Qt::Key_F8);
        EXPECT_TRUE(posted()) << qPrintable(texts());
        EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QString::number(c.expected.size()));
        // Each net amount is turned back into what the customer pays: 47,5 at a fee of 5 percent
        // is 50 again, and the rows add up to the sale. The sum is rounded because turning cut
        // amounts back can leave fractions of a cent.
        EXPECT_EQ(value(QStringLiteral("select round(sum(Valor),2)+0 from caixa")), QStringLiteral("100"));
        h().setSetting(QStringLiteral("PagamentoLancado"), QStringLiteral("N"));
        dialog.reset();
    }
}

TEST_F(SplitDialog, CardWithoutDayFieldsIsRefusedAndEmptiesTheGrid)
{
    TPagamentoVenda* d = open();
    key(Qt::Key_F4);
    // VISA has 30 days in the forms table, yet that does not stand in for the day fields; without
    // them there is no plan and F7 leaves no work row.
    type(d->NomeCartaoPre, QStringLiteral("VISA"));
    key(Qt::Key_F7);
    EXPECT_TRUE(texts().contains(QStringLiteral("não existe dados em P1,P2,P3")));
    EXPECT_TRUE(workRows().isEmpty());
}

TEST_F(SplitDialog, TheCustomerAccountRowGrowsByTheSaleWhenTheTabIsChosenWithTheMouse)
{
    // An open account row is an ordinary ledger row of Tipo 2 under the fixed document name
    // C.CLIENTE. Its 150 are above the credit limit of 100 set next, and the balance is expected
    // in red.
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,Documento,ValorPrevisto,ValorReal,Empresa) values "
                        "('MARIA','2','C.CLIENTE',150,0,'LOJA')"));
    exec(QStringLiteral("update cliente set LimiteCredito=100"));
    const QString recno = value(QStringLiteral("select Recno from recpag"));
    exec(QStringLiteral("update venda set Total=50"));
    TPagamentoVenda* d = open();
    // Changing the page without F5 checks that the balance is loaded by the tab change itself and
    // not by the key's handler.
    d->TSForma->setCurrentWidget(d->PgContaCliente);  // a click on the tab
    EXPECT_EQ(d->CCSaldo->text(), QStringLiteral("150,00"));
    EXPECT_EQ(d->CCSaldo->property("zivaraColour").toUInt(), ui::clRed);
    sendOnAccount(d);
    EXPECT_TRUE(posted());
    // The same Recno with 150 + 50 = 200 shows that the row was updated in place and not replaced.
    // The cash book gets the 50 of this sale alone.
    EXPECT_EQ(rows(QStringLiteral("select Recno, Documento, Tipo, ValorPrevisto+0 from recpag")),
              QStringList{recno + QStringLiteral("|C.CLIENTE|2|200")});
    EXPECT_EQ(rows(QStringLiteral("select Documento, Valor+0 from caixa")), QStringList{QStringLiteral("C.CLIENTE|50")});
}

// The payment forms listed under the account's field go when the operator
// moves on, without a choice, to another field.
TEST_F(SplitDialog, TheAccountsFormListGoesWhenItsFieldIsLeft)
{
    TPagamentoVenda* d = open();
    key(Qt::Key_F5);
    ASSERT_EQ(d->TSForma->currentWidget(), d->PgContaCliente);
    // The focus is given with the mouse reason, as a click would give it; nothing is typed and no
    // entry is chosen before the field is left.
    d->CbFormaCc->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(d->CcFormaLista->isVisible());
    d->Historico->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(d->CcFormaLista->isVisible());
    // Back in the field, the list is offered again.
    d->CbFormaCc->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(d->CcFormaLista->isVisible());
}

TEST_F(SplitDialog, TheCustomerAccountReachedByF5GrowsItsOpenRowInsteadOfOpeningASecond)
{
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,Documento,ValorPrevisto,ValorReal,Empresa) values "
                        "('MARIA','2','C.CLIENTE',150,0,'LOJA')"));
    TPagamentoVenda* d = open();
    key(Qt::Key_F5);
    EXPECT_EQ(d->CCSaldo->text(), QStringLiteral("150,00"));
    // A form missing from the table is refused by F7. The dialog stays usable, and sending again
    // with BOLETO raises the row by the sale, 150 + 100 = 250.
    type(d->CbFormaCc, QStringLiteral("NAOEXISTE"));
    key(Qt::Key_F7);
    EXPECT_TRUE(texts().endsWith(QStringLiteral(", Forma de Pagamento não Existe, Por Favor Verifique !!!")));
    sendOnAccount(d);
    EXPECT_EQ(rows(QStringLiteral("select Documento, ValorPrevisto+0 from recpag order by Recno")),
              QStringList{QStringLiteral("C.CLIENTE|250")});
}

TEST_F(SplitDialog, TheAccountRaisesItsNewestOpenRowByTheSaleAsF8FindsIt)
{
    // MARIA's open account rows (older first), what another workstation adds
    // to the newest after the tab showed the balance, and the rows F8 leaves.
    const struct {
        // An amount in open stands for an unpaid row, and one that starts with P for a paid row.
        // The balance sums the unpaid rows, 150 + 100 = 250, but a sale of 50 raises just the
        // newest, so 100 becomes 150 and the older row keeps its own 150. A paid row is not
        // reopened: the sale gets a new row beside it.
        const char* name;
        QStringList open;
        int raisedElsewhere;
        const char* balance;
        QStringList after;
    } cases[] = {
        {"two open rows", {"150", "100"}, 0, "250,00", {"150|0", "150|0"}},
        {"raised meanwhile", {"150", "100"}, 30, "250,00", {"150|0", "180|0"}},
        {"only a paid row", {"P80"}, 0, "0,00", {"80|80", "50|0"}},
        {"no row", {}, 0, "0,00", {"50|0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once for the whole test, so each case calls it, and TearDown at
        // its end, to start with empty tables, no dialog and PagamentoLancado back at N.
        SetUp();
        exec(QStringLiteral("update venda set Total=50"));
        for (const QString& amount : c.open) {
            const bool paid = amount.startsWith(u'P');
            // A paid row gets Tipo 4 and the same figure as expected and paid amount, so P80
            // becomes 80 and 80. An open one gets Tipo 2 and a paid amount of 0.
            exec(QStringLiteral("insert into recpag (Cliente,Tipo,Documento,ValorPrevisto,ValorReal,Empresa) values "
                                "('MARIA',%1,'C.CLIENTE',%2,%3,'LOJA')")
                     .arg(paid ? QStringLiteral("'4'") : QStringLiteral("'2'"), amount.mid(paid ? 1 : 0),
                          paid ? amount.mid(1) : QStringLiteral("0")));
        }
        TPagamentoVenda* d = open();
        key(Qt::Key_F5);
        EXPECT_EQ(d->CCSaldo->text(), QLatin1String(c.balance));
        if (c.open.size() == 2 && !c.raisedElsewhere)
            testing_support::keepPicture(d, QStringLiteral("pagamento_conta_saldo.png"));
        // Comes after the tab has read its balance and before F7 and F8. The newest row goes from
        // 100 to 130, and the expected 180 proves that F8 adds the sale to the stored amount;
        // writing a figure worked out from the balance on screen would lose the other 30.
        if (c.raisedElsewhere)
            exec(QStringLiteral("update recpag set ValorPrevisto=ValorPrevisto+%1 order by Recno desc limit 1").arg(c.raisedElsewhere));
        sendOnAccount(d);
        EXPECT_TRUE(posted());
        EXPECT_EQ(rows(QStringLiteral("select ValorPrevisto+0, ifnull(ValorReal+0,0) from recpag where Cliente='MARIA' "
                                      "and Documento='C.CLIENTE' order by Recno")),
                  c.after);
        // Exactly one open row names the sale in its history, whether it was raised or newly made.
        // That reference is what ties a sale to an account row shared by several sales.
        EXPECT_EQ(value(QStringLiteral("select count(*) from recpag where Tipo='2' and Historico like '%Ref.:VN-00000010/07'")),
                  QStringLiteral("1"));
        // The cash book holds the sale, not the account's balance.
        EXPECT_EQ(rows(QStringLiteral("select Documento, Valor+0 from caixa")), QStringList{QStringLiteral("C.CLIENTE|50")});
        TearDown();
    }
}

// The account row of the sale's company grows and keeps the debt as it
// stood: its due date (an overdue balance stays overdue), company and form;
// its history gains the sale's. Another company's newer row is left alone.
TEST_F(SplitDialog, AnAccountSaleGrowsItsCompanysRowAndKeepsWhatItOwes)
{
    // The older row belongs to LOJA, the sale's company, and the newer to FILIAL. Choosing by age
    // alone would raise the wrong debt; the company has to match first, so LOJA goes from 150 to
    // 200 and FILIAL stays at 40.
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,Documento,ValorPrevisto,ValorReal,Empresa,DataVencimento,FormaPagamento,"
                        "Historico) values ('MARIA','2','C.CLIENTE',150,0,'LOJA','2026-01-01','CHEQUE','Pag. Conta Cliente, Ref.:VN-1'),"
                        "('MARIA','2','C.CLIENTE',40,0,'FILIAL','2026-02-01','DINHEIRO','Pag. Conta Cliente, Ref.:VN-2')"));
    exec(QStringLiteral("update venda set Total=50"));
    TPagamentoVenda* d = open();
    key(Qt::Key_F5);
    sendOnAccount(d);
    EXPECT_TRUE(posted());
    // The sale was composed with BOLETO today, but the row keeps CHEQUE and its due date of 01/01.
    // The sale shows only in the amount and in the history, where its reference is added after a
    // semicolon.
    EXPECT_EQ(rows(QStringLiteral("select Empresa, ValorPrevisto+0, DataVencimento, FormaPagamento, Historico from recpag "
                                  "order by Recno")),
              (QStringList{QStringLiteral("LOJA|200|01/01/26|CHEQUE|Pag. Conta Cliente, Ref.:VN-1; Pag. Conta Cliente, Ref.:") + kVenda,
                           QStringLiteral("FILIAL|40|01/02/26|DINHEIRO|Pag. Conta Cliente, Ref.:VN-2")}));
    EXPECT_EQ(rows(QStringLiteral("select Documento, Valor+0 from caixa")), QStringList{QStringLiteral("C.CLIENTE|50")});
}

// A row whose fine was projected, grown by a sale, still knows its own
// amount: the fine is not charged again on the fine already in its value.
TEST_F(SplitDialog, AnAccountRowWithAProjectedFineGrowsWithItsOwnAmount)
{
    // The row stands at 102, of which 100 is its own amount and 2 the fine, and the note in
    // brackets records both. A sale of 50 has to raise the two figures together, to 150 and 152,
    // or a later projection would start from the wrong amount.
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,Documento,ValorPrevisto,ValorReal,Empresa,DataVencimento,FormaPagamento,"
                        "Historico) values ('MARIA','2','C.CLIENTE',102,0,'LOJA','2026-01-01','CHEQUE',"
                        "'Pag. Conta Cliente, Ref.:VN-1 [Multa projetada sobre 100,0000 = 102,0000]')"));
    exec(QStringLiteral("update venda set Total=50"));
    TPagamentoVenda* d = open();
    key(Qt::Key_F5);
    sendOnAccount(d);
    EXPECT_TRUE(posted());
    const QStringList row = rows(QStringLiteral("select ValorPrevisto+0, Historico from recpag"));
    ASSERT_EQ(row.size(), 1);
    // The new reference goes in front of the bracketed note, so the note stays at the end of the
    // history.
    EXPECT_EQ(row.front(), QStringLiteral("152|Pag. Conta Cliente, Ref.:VN-1; Pag. Conta Cliente, Ref.:") + kVenda
                               + QStringLiteral(" [Multa projetada sobre 150,0000 = 152,0000]"));
    // The own amount is read back from the note, given the row's current value of 152. The section
    // after the first bar is the history, since the query puts the amount in front of it.
    EXPECT_EQ(finance::internal::projectedOwn(row.front().section(u'|', 1), 152), std::optional<double>(150));
    // The sale is still found on the row, its reference before the note.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from recpag where ") + finance::accountReferenceSql(kVenda)), QStringList{QStringLiteral("1")});
}

// A sale on the account stays paid when the next one grows the row: sent
// again, nothing is written and the operator is told so.
TEST_F(SplitDialog, AnAccountSaleStaysPaidAfterTheNextSaleRaisesTheRow)
{
    const QString second = QStringLiteral("VN-00000012/07");
    exec(QStringLiteral("update venda set Total=50"));
    document(second, QStringLiteral("1"), QStringLiteral("MARIA"), 30);
    // The first sale is sent, then the second, then the first again. By the third pass the row's
    // history ends with the second sale, so the first must be found in the middle of it.
    for (const QString& numero : {kVenda, second, kVenda}) {
        SCOPED_TRACE(numero.toStdString());
        h().setSetting(QStringLiteral("PagamentoLancado"), QStringLiteral("N"));
        // Cleared in each pass, so the texts checked after the loop are those of the last one,
        // where the first sale was sent again.
        ui::MessageBoxScript::clear();
        TPagamentoVenda* d = open(numero);
        key(Qt::Key_F5);
        sendOnAccount(d);
        // Holds for the repeated sale as well: F8 marks the document as posted because its payment
        // exists, although this pass writes nothing.
        EXPECT_TRUE(posted());
        dialog.reset();
    }
    EXPECT_TRUE(texts().contains(QStringLiteral("os Pagamentos de [VN-00000010/07] já estão lançados no Financeiro")));
    // One row with 50 + 30 = 80 and two references. A third pass that wrote again would have made
    // it 130 and added a cash book row.
    EXPECT_EQ(rows(QStringLiteral("select ValorPrevisto+0, Historico from recpag")),
              QStringList{QStringLiteral("80|Pag. Conta Cliente, Ref.:") + kVenda + QStringLiteral("; Pag. Conta Cliente, Ref.:") + second});
    EXPECT_EQ(rows(QStringLiteral("select Valor+0 from caixa order by Recno")), (QStringList{QStringLiteral("50"), QStringLiteral("30")}));
}

TEST_F(SplitDialog, F8RefusesRowsThatFallShortOfTheTotalAndAnEmptyGrid)
{
    TPagamentoVenda* d = open();
    // Nothing has been composed, so the sum is 0,00 and F8 refuses it with the same message as
    // rows that fall short.
    key(Qt::Key_F8);
    EXPECT_TRUE(texts().contains(QStringLiteral("ANA O Valor a ser Distribuído para Contas a Pagar/Receber é =0,00 e está "
                                                "menor do que o Valor Total da Nota que é = 100,00. Verifique !!!")));
    key(Qt::Key_F3);
    byCount(d, QStringLiteral("2"));
    // The operator lowers one instalment in the grid: 49,40 + 50 falls short of 100.
    QAbstractItemModel* m = d->DbgPagar->model();
    // Column 2 of the grid is the expected amount. The edit is stored by the click on GravarPagar,
    // which has to come before F8 for the new sum to count.
    ASSERT_TRUE(m->setData(m->index(0, 2), QStringLiteral("49,40"), Qt::EditRole));
    d->GravarPagar->click();
    ui::MessageBoxScript::clear();
    key(Qt::Key_F8);
    EXPECT_TRUE(texts().contains(QStringLiteral("é =99,40 e está menor")));
    EXPECT_FALSE(posted());
    // Forty centavos short is refused too, though it rounds to the whole total.
    ASSERT_TRUE(m->setData(m->index(0, 2), QStringLiteral("49,60"), Qt::EditRole));
    d->GravarPagar->click();
    ui::MessageBoxScript::clear();
    key(Qt::Key_F8);
    EXPECT_TRUE(texts().contains(QStringLiteral("é =99,60 e está menor")));
    EXPECT_FALSE(posted());
    // 120 is more than the total and passes.
    ASSERT_TRUE(m->setData(m->index(0, 2), QStringLiteral("70,00"), Qt::EditRole));
    d->GravarPagar->click();
    key(Qt::Key_F8);
    EXPECT_TRUE(posted());
    // The sum check works in one direction: 70 + 50 = 120 is above 100 and is written in full, not
    // cut back to the total.
    EXPECT_EQ(value(QStringLiteral("select sum(ValorPrevisto)+0 from recpag")), QStringLiteral("120"));
}

TEST_F(SplitDialog, TheGridAddsRowsWithInsRefusesATypedAccountAndChecksEachRow)
{
    TPagamentoVenda* d = open();
    key(Qt::Key_F3);
    byCount(d, QStringLiteral("3"));
    // The last of the three rows is made current before Insert. The new row takes the next suffix,
    // -F04, and the customer, but has no due date and no amount, and this is what the saves below
    // run into.
    d->DbgPagar->setCurrentIndex(d->DbgPagar->model()->index(2, 0));
    key(Qt::Key_Insert);
    EXPECT_EQ(d->workRows().textOf(QStringLiteral("DOCUMENTO")), kVenda + QStringLiteral("-F04"));
    EXPECT_EQ(d->workRows().textOf(QStringLiteral("CLIENTE")), QStringLiteral("MARIA"));
    QAbstractItemModel* m = d->DbgPagar->model();
    // Saved without a due date or an amount: refused, one after the other.
    d->GravarPagar->click();
    EXPECT_TRUE(texts().endsWith(QStringLiteral(", a Data de Vencimento não pode ficar em Branco !!!")));
    // The checks come one at a time: with the date given, the next save stops at the amount.
    // Columns 1, 2, 6 and 7 hold the due date, the amount, the reconciled mark and the account.
    m->setData(m->index(3, 1), QStringLiteral("10/06/2026"), Qt::EditRole);
    d->GravarPagar->click();
    EXPECT_TRUE(texts().endsWith(QStringLiteral(", o valor Previsto não pode ficar zerado !!!")));
    m->setData(m->index(3, 2), QStringLiteral("5,00"), Qt::EditRole);
    // The typed account is refused as the cell is set, with no save in between, while the
    // reconciled mark is checked when the row is saved.
    m->setData(m->index(3, 7), QStringLiteral("BANCO"), Qt::EditRole);
    EXPECT_TRUE(texts().endsWith(QStringLiteral(", use a tecla F3 para escolher !!!.")));
    m->setData(m->index(3, 6), QStringLiteral("talvez"), Qt::EditRole);
    d->GravarPagar->click();
    EXPECT_TRUE(texts().endsWith(QStringLiteral(", Conciliado tem que ser (SIM ou NÃO) !!!")));
    m->setData(m->index(3, 6), QStringLiteral("não"), Qt::EditRole);
    d->GravarPagar->click();
    // The total follows the grid: the saved row adds 5 to the 100, and deleting it below brings
    // the 100 back.
    EXPECT_EQ(d->Total->text(), QStringLiteral("105,00"));
    d->ExcluirPagar->click();
    EXPECT_EQ(workRows().size(), 3);
    EXPECT_EQ(d->Total->text(), QStringLiteral("100,00"));
}

// An amount cell reads its text as typed: a point is the decimal comma
// beside no comma, a thousands mark beside one; a text that is no amount is
// refused naming its column, the cell as it was.
TEST_F(SplitDialog, TheGridsAmountCellsReadTheirTextAsTyped)
{
    TPagamentoVenda* d = open();
    key(Qt::Key_F3);
    byCount(d, QStringLiteral("3"));
    QAbstractItemModel* m = d->DbgPagar->model();
    const QString amount = QStringLiteral("select ValorPrevisto+0 from pagartmp order by Recno limit 1");
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"50.5", "50,5"}, {"1.234,56", "1234,56"}, {"7,25", "7,25"}};
    // Each text is stored through the same cell and read from the table, not from the grid. In
    // 1.234,56 the comma marks the decimals, so the point only groups thousands and 1234,56 is
    // stored; in 50.5 there is no comma, so the point is the decimal mark.
    for (const auto& c : cases) {
        m->setData(m->index(0, 2), QString::fromLatin1(c.typed), Qt::EditRole);
        d->GravarPagar->click();
        EXPECT_EQ(rows(amount, &h().Tmp), QStringList{QString::fromLatin1(c.stored)}) << c.typed;
    }
    m->setData(m->index(0, 2), QStringLiteral("abc"), Qt::EditRole);
    EXPECT_TRUE(texts().contains(QStringLiteral("o Valor Previsto está Incorreto"))) << qPrintable(texts());
    d->GravarPagar->click();
    // After the refusal a save still writes the previous case's 7,25, so the bad text neither
    // reached the table nor turned the amount into zero.
    EXPECT_EQ(rows(amount, &h().Tmp), QStringList{QStringLiteral("7,25")});
}

TEST_F(SplitDialog, F3OnTheGridChoosesTheBankAccountThatCannotBeTyped)
{
    exec(QStringLiteral("insert into conta (ClienteConta, Tipo) values ('BANCO', 'B')"));
    TPagamentoVenda* d = open();
    key(Qt::Key_F7);
    d->DbgPagar->setFocus();
    d->DbgPagar->setCurrentIndex(d->DbgPagar->model()->index(0, 7));
    int chosen = 0;
    // The timer is started before the key because the look-up opens while F3 is being handled. Its
    // ticks run in the event loop of that moment, wait until the window is visible, and make the
    // choice from inside it.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &chosen] {
        if (!shell::F3AjudaSql || !shell::F3AjudaSql->isVisible())
            return;
        // Stopped before the choice is made, as the double click may run events itself and a
        // further tick would choose a second time; the count is expected to be exactly 1.
        poll->stop();
        poll->deleteLater();
        ++chosen;
        ui::runGuarded([] { shell::F3AjudaSql->DbgF3DblClick(); });
    });
    poll->start();
    key(Qt::Key_F3);
    EXPECT_EQ(chosen, 1);
    // The chosen account sits in the grid's row until it is saved, so the work table is read after
    // this click.
    d->GravarPagar->click();
    EXPECT_EQ(rows(QStringLiteral("select ClienteConta from pagartmp"), &h().Tmp), QStringList{QStringLiteral("BANCO")});
}

TEST_F(SplitDialog, RealizarSettlesTheCurrentRowOnItsDueDateLessThePercentage)
{
    TPagamentoVenda* d = open();
    // The first try has no rows yet and is refused. The discount panel is then left through its
    // own button before the instalments are composed.
    d->RealizarPagar->click();
    type(d->EdPagamentoDesconto, QStringLiteral("10"));
    d->PagamentoDescontoSiga->click();
    EXPECT_TRUE(texts().endsWith(QStringLiteral(", Você precisa Distribuir os Pagamento com [ F7 ] antes de Realizar a "
                                                "Baixa com Desconto !!!")));
    d->PagamentoDescontoSaida->click();
    d->DataEmissao->setFocus();  // F3 on the grid would be its look-up
    key(Qt::Key_F3);
    byCount(d, QStringLiteral("2"));
    d->RealizarPagar->click();
    type(d->EdPagamentoDesconto, QStringLiteral("10"));
    d->PagamentoDescontoSiga->click();
    EXPECT_FALSE(d->PnPagamentoDesconto->isVisible());
    // Ten percent off 50 leaves 45 as the paid amount, and the payment date is the due date 09/04,
    // not today. The expected amount stays 50.
    EXPECT_EQ(workRows().value(0), QStringLiteral("09/04/2026|50|09/04/2026|45|BOLETO|") + kVenda + QStringLiteral("-F01"));
    key(Qt::Key_F8);
    // The settled instalment is posted as Tipo 4 with 45 received, and the untouched one as Tipo 2
    // with nothing paid.
    EXPECT_EQ(rows(QStringLiteral("select Tipo, ifnull(ValorReal,0)+0 from recpag order by Documento")),
              (QStringList{QStringLiteral("4|45"), QStringLiteral("2|0")}));
}

TEST_F(SplitDialog, TheModeComesFromTheDocumentThePartyAndTheCaption)
{
    const QString pagar = QStringLiteral("F8 - Distribua os Valores acima para Contas a Pagar / Pagas");
    const QString receber = QStringLiteral("F8 - Distribua os Valores acima para Contas a Receber / Recebidas");
    // The first two rows are both of Tipo 2 and differ in caption and party: the payable caption
    // with a supplier gives a payment, Tipo 3 and no cash book row, while the receivable caption
    // with a customer gives a receipt. The third shows that a sale stays a receipt even under the
    // payable caption. The OR document posts Tipo 0 and leaves the cash book alone.
    const struct {
        const char* numero;
        const char* tipo;
        QString caption;
        const char* party;
        const char* title;
        const char* ledgerTipo;  // of a paid row
        const char* caixaRows;
    } cases[] = {
        {"CP-00000001/07", "2", pagar, "ATACADO", "Lançar Pagamento Saída", "3", "0"},
        {"CP-00000002/07", "2", receber, "MARIA", "Lançar Recebimentos", "4", "1"},
        {"VN-00000003/07", "1", pagar, "MARIA", "Lançar Recebimentos", "4", "1"},
        {"OR-00000004/07", "1", receber, "MARIA", "Lançar Recebimentos", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numero);
        exec(QStringLiteral("delete from recpag"));
        exec(QStringLiteral("delete from caixa"));
        document(QString::fromLatin1(c.numero), QString::fromLatin1(c.tipo), QString::fromLatin1(c.party), 100);
        TPagamentoVenda* d = open(QString::fromLatin1(c.numero), c.caption, QString::fromLatin1(c.party));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.title));
        key(Qt::Key_F7);
        key(Qt::Key_F8);
        EXPECT_EQ(value(QStringLiteral("select Tipo from recpag")), QString::fromLatin1(c.ledgerTipo)) << qPrintable(texts());
        EXPECT_EQ(value(QStringLiteral("select count(*) from caixa")), QString::fromLatin1(c.caixaRows));
        dialog.reset();
    }
}

TEST_F(SplitDialog, AnUnknownCustomerIsRefusedBeforeAnythingIsWritten)
{
    // JOSE is in neither of the two customer tables. F7 does not look the customer up and composes
    // as usual; the refusal comes with F8, before the ledger is touched.
    document(QStringLiteral("VN-00000005/07"), QStringLiteral("1"), QStringLiteral("JOSE"), 100);
    open(QStringLiteral("VN-00000005/07"), {}, QStringLiteral("JOSE"));
    key(Qt::Key_F7);
    key(Qt::Key_F8);
    EXPECT_TRUE(texts().endsWith(QStringLiteral("ANA, O Cliente [JOSE] não foi encontrado no cadastro de Clientes nem Cliente "
                                                "Potencial, operação abortada.")));
    EXPECT_FALSE(posted());
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
}

TEST_F(SplitDialog, AFailedLedgerInsertCommitsNothingAndTheDialogStaysOpen)
{
    // The trigger fails the third instalment, after the inserts of -F01 and -F02 have gone
    // through. Finding no row at all afterwards proves that those two were undone along with it,
    // and that the cash book was not written on its own.
    exec(QStringLiteral("create trigger recpag_falha before insert on recpag for each row "
                        "begin if new.Documento like '%-F03' then signal sqlstate '45000' set message_text='falha'; "
                        "end if; end"));
    TPagamentoVenda* d = open();
    key(Qt::Key_F3);
    byCount(d, QStringLiteral("3"));
    key(Qt::Key_F8);
    EXPECT_FALSE(posted());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from caixa")), QStringLiteral("0"));
    EXPECT_TRUE(texts().contains(QStringLiteral("nada foi gravado")));

    exec(QStringLiteral("drop trigger recpag_falha"));
    // The composed rows survive the failure, so the same dialog can be sent again without another
    // F7 once the cause is gone.
    key(Qt::Key_F8);
    EXPECT_TRUE(posted());
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("3"));
}

TEST_F(SplitDialog, F8OnASaleWhosePaymentIsWrittenWritesNothingMore)
{
    // The first F8 commits; the program is killed before it sees the end (or
    // shows a failure), and the dialog is opened again on the same sale and
    // sent again, composed on any tab.
    const struct {
        // Each way of composing is used both for the first posting and for the second try, nine
        // pairs in all. They leave different traces in the ledger, a document number with a suffix
        // or a reference in an account row's history, and F8 must recognise the sale by either.
        const char* tab;
        std::function<void(TPagamentoVenda*)> compose;
    } tabs[] = {{"cash",
                 [this](TPagamentoVenda* d) {
                     key(Qt::Key_F2);
                     type(d->CbForma, QStringLiteral("DINHEIRO"));
                     key(Qt::Key_F7);
                 }},
                {"pre-dated",
                 [this](TPagamentoVenda* d) {
                     key(Qt::Key_F3);
                     byCount(d, QStringLiteral("2"));
                 }},
                {"account", [this](TPagamentoVenda* d) {
                     key(Qt::Key_F5);
                     type(d->CbFormaCc, QStringLiteral("BOLETO"));
                     key(Qt::Key_F7);
                 }}};
    const QString ledger = QStringLiteral("select Documento, ValorPrevisto+0, Historico from recpag order by Recno");
    const QString cash = QStringLiteral("select Documento, Valor+0 from caixa order by Recno");
    for (const auto& first : tabs) {
        exec(QStringLiteral("delete from recpag"));
        exec(QStringLiteral("delete from caixa"));
        // An account row that is already open makes the account case raise a row instead of adding
        // one, the harder case to recognise as paid.
        exec(QStringLiteral("insert into recpag (Cliente,Tipo,Documento,ValorPrevisto,ValorReal,Empresa) values "
                            "('MARIA','2','C.CLIENTE',150,0,'LOJA')"));
        h().setSetting(QStringLiteral("PagamentoLancado"), QStringLiteral("N"));
        first.compose(open());
        key(Qt::Key_F8);
        ASSERT_TRUE(posted()) << first.tab;
        const QStringList written = rows(ledger), cashBook = rows(cash);
        // Without rows here, comparing the two states after the second F8 would prove nothing.
        ASSERT_FALSE(cashBook.isEmpty());
        for (const auto& again : tabs) {
            SCOPED_TRACE(std::string(first.tab) + " then " + again.tab);
            dialog.reset();
            // Plays the program that ended before it noted the posting: the ledger rows are there,
            // but the setting says N. F8 has to rely on the ledger and not on this setting.
            h().setSetting(QStringLiteral("PagamentoLancado"), QStringLiteral("N"));
            again.compose(open());
            // Cleared after the composing, so that the comparison below sees just what F8 itself
            // says.
            ui::MessageBoxScript::clear();
            key(Qt::Key_F8);
            // The payment exists, so the caller is told that it is posted and the dialog closes,
            // as after a real posting; otherwise the sale would look unpaid.
            EXPECT_TRUE(posted());
            EXPECT_FALSE(dialog->isVisible());
            // The operator is told that nothing more was written.
            EXPECT_EQ(texts(), QStringLiteral("ANA, os Pagamentos de [VN-00000010/07] já estão lançados no Financeiro e nada foi "
                                              "lançado de novo. Para lançá-los de outra forma, exclua os pagamentos de "
                                              "[VN-00000010/07] no Módulo Financeiro."));
            EXPECT_EQ(rows(ledger), written);
            EXPECT_EQ(rows(cash), cashBook);
        }
        dialog.reset();
    }
}

TEST_F(SplitDialog, AnInstalmentCountAbove99IsRefusedAndKeptInItsField)
{
    TPagamentoVenda* d = open();
    key(Qt::Key_F3);
    type(d->Frequencia, QStringLiteral("30"));
    type(d->CbPreDatado, QStringLiteral("BOLETO"));
    // The first value is one above the limit, the second far beyond it. Both are refused before
    // any row is made, and the field keeps what was typed so that the operator can correct it.
    for (const QString& count : {QStringLiteral("100"), QStringLiteral("99999999")}) {
        type(d->QtdeParcelas, count);
        ui::MessageBoxScript::clear();
        key(Qt::Key_F7);
        EXPECT_EQ(texts(), QStringLiteral("ANA, A Quantidade de Parcelas tem que ser no máximo = 99 ."));
        EXPECT_EQ(d->QtdeParcelas->text(), count);
        EXPECT_TRUE(workRows().isEmpty());
    }
    // The limit itself is allowed and gives 99 rows.
    type(d->QtdeParcelas, QStringLiteral("99"));
    key(Qt::Key_F7);
    EXPECT_EQ(workRows().size(), 99);
}

TEST_F(SplitDialog, WeekendDueDatesAreAskedBeforeTheWriteAndMovedToMonday)
{
    // The fixture sets this to F, so the other tests keep weekend due dates as they were computed.
    // Here it is switched on before the dialog opens.
    h().setSetting(QStringLiteral("mudadiautil"), QStringLiteral("T"));
    TPagamentoVenda* d = open();
    key(Qt::Key_F3);
    d->DataContagem->setText(QStringLiteral("10/03/2026"));
    type(d->P[0], QStringLiteral("4"));   // Saturday 14/03
    type(d->P[1], QStringLiteral("12"));  // Sunday 22/03
    type(d->CbPreDatado, QStringLiteral("BOLETO"));
    key(Qt::Key_F7);
    // One answer for each weekend date, queued before F8 because the questions are asked while
    // that key is handled. The dates move forward: Saturday 14/03 to Monday 16/03 and Sunday 22/03
    // to Monday 23/03.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(Qt::Key_F8);
    EXPECT_EQ(rows(QStringLiteral("select DataVencimento from recpag order by Documento")),
              (QStringList{QStringLiteral("16/03/26"), QStringLiteral("23/03/26")}));
}

TEST_F(SplitDialog, EscAfterF7PostsNothing)
{
    open();
    key(Qt::Key_F7);
    // F7 fills just the temporary table, so leaving at this point needs nothing undone in the
    // ledger.
    key(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(posted());
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
}

TEST_F(SplitDialog, F7WithoutACostCentreIsRefusedAndBlankPlansAreAsked)
{
    TPagamentoVenda* d = open();
    // A blank cost centre stops F7 outright, while a blank plan of accounts is put as a question
    // that the operator may answer with yes.
    type(d->CbPrincipal, {});
    key(Qt::Key_F7);
    EXPECT_TRUE(texts().endsWith(QStringLiteral("ANA, Centro de Resultado não pode ficar em branco.")));
    type(d->CbPrincipal, QStringLiteral("VENDAS"));
    type(d->CbSecundario, {});
    key(Qt::Key_F7);  // "Não"
    EXPECT_TRUE(workRows().isEmpty());
    // The same key with the same fields now composes, so the empty plan was held back by the
    // answer alone.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(Qt::Key_F7);
    EXPECT_EQ(workRows().size(), 1);
}

// ------------------------------------------------------------ the document discount

class DocumentDiscount : public PagamentoTest {
protected:
    void SetUp() override
    {
        // The base sets DescontoMaximo to 0 and empties senhagr, so it has to run first;
        // afterwards it would undo the limit and remove the supervisor.
        PagamentoTest::SetUp();
        h().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
        exec(QStringLiteral("insert into senhagr (apelido,tipousuario,senha,algoritimo,direitos) values "
                            "('CHEFE','SUPERVISOR',%1,'','')")
                 .arg(db::quote(shell::HashPassword(QStringLiteral("123")))));
    }
    // The next release dialog answered with CHEFE's password, or left.
    void answerRelease(bool release)
    {
        // Has to be called before the key that brings up the release dialog, since that key is
        // handled while the modal window is open. The timer looks for the window every 10 ms and
        // answers one request, so each expected request needs a call of its own.
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, release, this] {
            auto* r = qobject_cast<shell::TLiberaSenha*>(QApplication::activeModalWidget());
            if (!r)
                return;
            poll->stop();
            poll->deleteLater();
            // Counted when the window is found, whatever the answer, so tests can also check that
            // no release was asked for.
            ++releasesAsked;
            if (release)
                ui::runGuarded([&] {
                    r->ApelidoAutorizacaoSenha->setCurrentText(QStringLiteral("CHEFE"));
                    QTest::keyClick(r->ApelidoAutorizacaoSenha, Qt::Key_Return);
                    QTest::keyClicks(r->SenhaAutorizacaoSenha, QStringLiteral("123"));
                    QTest::keyClick(r->SenhaAutorizacaoSenha, Qt::Key_Return);
                });
            // Closes the window when the release is to be refused, and also when the password was
            // not accepted, so that the modal loop ends and the test goes on.
            if (r->isVisible())
                r->reject();
        });
        poll->start();
    }
    // Returns the stored total and discount as one text, for example 88|12. It hides the base's
    // document() of the same name, so a test of this class that inserts a document has to write
    // PagamentoTest::document.
    QString document() { return rows(QStringLiteral("select Total+0, DescontoTotal+0 from venda where Numero=") + db::quote(kVenda)).value(0); }
    int releasesAsked = 0;
};

TEST_F(DocumentDiscount, AboveTheMaximumTheSupervisorReleasesItOrNothingChanges)
{
    TPagamentoVenda* d = open();
    answerRelease(false);
    type(d->DbDesconto, QStringLiteral("12"));
    // Leaving the field with Tab is what applies the discount; up to then it is just typed text.
    key(Qt::Key_Tab);
    EXPECT_EQ(releasesAsked, 1);
    EXPECT_TRUE(texts().contains(QStringLiteral("Desconto superior ao Máximo permitido na configuração que é de (10,00 %)")));
    // A discount of 12 on 100 is 12 percent, above the 10 allowed. With the release refused, the
    // sale in the database keeps its total and no discount.
    EXPECT_EQ(document(), QStringLiteral("100|0"));

    answerRelease(true);
    type(d->DbDesconto, QStringLiteral("12"));
    key(Qt::Key_Tab);
    EXPECT_EQ(releasesAsked, 2);
    EXPECT_EQ(document(), QStringLiteral("88|12"));
    EXPECT_EQ(d->ValorTotal->text(), QStringLiteral("88,00"));
    EXPECT_EQ(d->DescontoPercentual->text(), QStringLiteral("12,00"));
    // F7 composes the discounted total.
    key(Qt::Key_F7);
    // Section 1 of the work row is its amount. The grid follows the total after the discount, 100
    // - 12 = 88.
    EXPECT_EQ(workRows().value(0).section(u'|', 1, 1), QStringLiteral("88"));
}

TEST_F(DocumentDiscount, APercentageIsHeldToTheMaximumAsAnAmountIs)
{
    TPagamentoVenda* d = open();
    // Exactly 10 percent is within the limit and asks nobody. Typing 0 then takes the discount
    // back and restores the full 100, so a discount is counted from the undiscounted total.
    type(d->DbDesconto, QStringLiteral("10"));
    key(Qt::Key_Tab);
    EXPECT_EQ(document(), QStringLiteral("90|10"));
    type(d->DbDesconto, QStringLiteral("0"));
    key(Qt::Key_Tab);
    EXPECT_EQ(document(), QStringLiteral("100|0"));
    EXPECT_EQ(releasesAsked, 0);

    // 12 % of a sale asks for the release; refused, nothing changes.
    answerRelease(false);
    type(d->DescontoPercentual, QStringLiteral("12"));
    key(Qt::Key_Tab);
    EXPECT_EQ(releasesAsked, 1);
    EXPECT_TRUE(texts().contains(QStringLiteral("Desconto superior ao Máximo permitido na configuração que é de (10,00 %)")));
    EXPECT_EQ(document(), QStringLiteral("100|0"));
    // A refused percentage also goes back on the screen; the field must not keep showing a
    // discount that the sale does not have.
    EXPECT_EQ(d->DescontoPercentual->text(), QStringLiteral("0,00"));
    EXPECT_EQ(d->ValorTotal->text(), QStringLiteral("100,00"));

    // Released, it is granted; 10 % passes unasked.
    answerRelease(true);
    type(d->DescontoPercentual, QStringLiteral("12"));
    key(Qt::Key_Tab);
    EXPECT_EQ(releasesAsked, 2);
    EXPECT_EQ(document(), QStringLiteral("88|12"));
    // Replaces the 12 percent and does not add to it: 10 percent of the original 100 leaves 90,
    // where 10 percent of the discounted 88 would leave 79,20.
    type(d->DescontoPercentual, QStringLiteral("10"));
    key(Qt::Key_Tab);
    EXPECT_EQ(releasesAsked, 2);
    EXPECT_EQ(document(), QStringLiteral("90|10"));
}

TEST_F(DocumentDiscount, APurchaseHasNoMaximum)
{
    const QString purchase = QStringLiteral("CP-00000003/07");
    // The qualified name is needed because this class has a document() without parameters that
    // hides the one which inserts.
    PagamentoTest::document(purchase, QStringLiteral("2"), QStringLiteral("ATACADO"), 100);
    TPagamentoVenda* d = open(purchase, QStringLiteral("F8 - Distribua os Valores acima para Contas a Pagar / Pagas"),
                              QStringLiteral("ATACADO"));
    type(d->DescontoPercentual, QStringLiteral("12"));
    key(Qt::Key_Tab);
    // The same 12 percent that needs a release on a sale goes straight through here, and the
    // purchase stores 88 and 12.
    EXPECT_EQ(releasesAsked, 0);
    EXPECT_EQ(rows(QStringLiteral("select Total+0, DescontoTotal+0 from venda where Numero=") + db::quote(purchase)),
              QStringList{QStringLiteral("88|12")});
}

} // namespace

namespace {

TEST_F(SplitDialog, OnlyTheCounterHasTheMultipleFormTab)
{
    for (const bool counter : {false, true}) {
        SCOPED_TRACE(counter ? "counter" : "document screen");
        fromCounter = counter;
        TPagamentoVenda* d = open();
        EXPECT_EQ(d->TSForma->isTabVisible(d->TSForma->indexOf(d->PgMultiplo)), counter);
        // F2 first puts the dialog on a known tab. When the multiple-form tab is hidden, F6 must
        // do nothing, so the cash tab is still the current one.
        key(Qt::Key_F2);
        key(Qt::Key_F6);
        EXPECT_EQ(d->TSForma->currentWidget(), counter ? d->PgMultiplo : d->PgaVista);
        dialog.reset();
    }
}

TEST_F(SplitDialog, EveryTabFitsTheScreen)
{
    TPagamentoVenda* d = open();
    const struct {
        Qt::Key key;
        const char* file;
    } tabs[] = {{Qt::Key_F2, "pagamento_vista.png"},  {Qt::Key_F3, "pagamento_prazo.png"},
                {Qt::Key_F4, "pagamento_cartao.png"}, {Qt::Key_F5, "pagamento_conta.png"},
                {Qt::Key_F6, "pagamento_multipla.png"}};
    for (const auto& t : tabs) {
        key(t.key);
        if (t.key == Qt::Key_F3) {
            // Fills the grid before the picture is taken. The three rows stay for the tabs after
            // it, so those are measured with a filled grid too.
            byCount(d, QStringLiteral("3"));
        }
        const QPixmap shot = d->grab();
        EXPECT_LE(shot.width(), 1280);
        EXPECT_LE(shot.height(), 800);
        testing_support::keepPicture(shot, QString::fromLatin1(t.file));
    }
}

} // namespace

namespace finance_testing {

// The plan of accounts and the bank account open their lists on a click,
// take a typed or double-clicked entry and go as their field is left.
TEST_F(SplitDialog, ThePlanAndTheAccountListsBehaveAsEveryFieldsList)
{
    // SetUp does not empty these three tables, so entries from elsewhere in the suite could change
    // what the lists offer.
    for (const char* t : {"ccustos", "ccustop", "prisec"})
        exec(QStringLiteral("delete from ") + QLatin1String(t));
    exec(QStringLiteral("insert into ccustos (Descricao,Tipox) values ('VENDA DE PRODUTOS','R'),('VENDA DE SERVICOS','R'),"
                        "('ALUGUEL','D'),('JUROS RECEBIDOS','R')"));
    exec(QStringLiteral("insert into conta (ClienteConta, Tipo) values ('BANCO DO BRASIL', 'C'),('BRADESCO', 'C')"));
    TPagamentoVenda* d = open();
    // Each typed text picks out one entry: VENDA DE S begins VENDA DE SERVICOS but not VENDA DE
    // PRODUTOS, and BR begins BRADESCO, while BANCO DO BRASIL merely contains it.
    const testing_support::DropDownField fields[] = {
        {"Plano de Contas", d->CbSecundario, d->CbConta, d->DataEmissao, QStringLiteral("VENDA DE S"),
         QStringLiteral("VENDA DE SERVICOS"), QStringLiteral("JUROS RECEBIDOS")},
        {"Conta Corrente", d->CbConta, d->SigaPagamento, d->DataEmissao, QStringLiteral("BR"), QStringLiteral("BRADESCO"),
         QStringLiteral("CAIXA")},
    };
    for (const testing_support::DropDownField& f : fields)
        testing_support::checkDropDown(f);
}

} // namespace finance_testing

namespace finance_testing {
namespace {

// A payment form typed whole in its field's list and Enter: what the
// field keeps.
void typeInList(QLineEdit* field, const QString& text)
{
    // A guarded pointer, because the list may be destroyed once Enter closes it. The field has to
    // have the focus already, since entering it is what opens the list.
    QPointer<shell::TF3ComboSql> list = testing_support::openList();
    ASSERT_TRUE(list) << "the form's list did not open on entering " << qPrintable(field->objectName());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    QTest::keyClicks(list->EditF2, text);
    QTest::keyClick(list->EditF2, Qt::Key_Return);
    QApplication::processEvents();
}

// The instalments tab as the operator fills it for a down payment today and
// the rest in 30 days, the form typed whole in the list its field opens.
void fillInstalments(TPagamentoVenda* d, const QString& entrada, const QString& forma)
{
    // A free function cannot use the fixture's protected key(), so it repeats the choice of
    // target: the focused control, or the dialog if there is none.
    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F3);
    ASSERT_EQ(d->TSForma->currentWidget(), d->PgPreDatado);
    d->DataEntrada->setText(day(kToday));
    d->Entrada->setText(entrada);
    // Emptied before the first is set, so that exactly one instalment follows the down payment.
    for (QLineEdit* p : d->P)
        p->clear();
    d->P[0]->setText(QStringLiteral("30"));
    d->DataContagem->setText(day(kToday));
    d->Entrada->setFocus();
    QTest::keyClick(d->Entrada, Qt::Key_Tab);  // into the form: its list opens
    typeInList(d->CbPreDatado, forma);
}

// Part cash, part slip: the cash tab's amount is the total and cannot be
// typed; on the instalments tab a down payment of 51,00 today and the rest
// by slip in 30 days, the form typed whole in its list (taken as typed when
// the list lacks it, and then refused at F7). A form that is not in the
// list is refused on every tab that takes one.
TEST_F(SplitDialog, PartCashPartSlipWithTheFormTypedWholeAndUnknownFormsRefused)
{
    // Without BOLETO in the table the list cannot offer it, yet the field keeps the word as typed.
    // The refusal must then come from F7; later the form is put back and the same steps succeed.
    exec(QStringLiteral("delete from formapag where Descricao='BOLETO'"));
    const QString numero = QStringLiteral("VN-00000011/07");
    document(numero, QStringLiteral("1"), QStringLiteral("MARIA"), 151);
    TPagamentoVenda* d = open(numero);
    ASSERT_EQ(d->TSForma->currentWidget(), d->PgaVista);
    EXPECT_TRUE(d->DBEdit5->isReadOnly());
    d->DBEdit5->setFocus();
    QTest::keyClicks(d->DBEdit5, QStringLiteral("51"));
    EXPECT_EQ(d->DBEdit5->text(), QStringLiteral("151,00"));

    // A form not in the list, typed where each tab takes it.
    const struct {
        const char* tab;
        Qt::Key key;
        // A pointer to a member lets the one loop reach a different field on each tab of the
        // dialog.
        QLineEdit* TPagamentoVenda::*field;
    } tabs[] = {{"F2", Qt::Key_F2, &TPagamentoVenda::CbForma},
                {"F3", Qt::Key_F3, &TPagamentoVenda::CbPreDatado},
                {"F5", Qt::Key_F5, &TPagamentoVenda::CbFormaCc}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        key(t.key);
        QLineEdit* field = d->*(t.field);
        // Set without typing, so no list opens and no entry is completed: BOL reaches F7 just as
        // an unfinished word would.
        field->setText(QStringLiteral("BOL"));
        ui::MessageBoxScript::clear();
        key(Qt::Key_F7);
        EXPECT_EQ(texts(), QStringLiteral("ANA, Forma de Pagamento não Existe, Por Favor Verifique !!!"));
        EXPECT_TRUE(workRows().isEmpty());
    }
    fillInstalments(d, QStringLiteral("51"), QStringLiteral("BOLETO"));
    EXPECT_EQ(d->CbPreDatado->text(), QStringLiteral("BOLETO"));
    ui::MessageBoxScript::clear();
    key(Qt::Key_F7);
    EXPECT_EQ(texts(), QStringLiteral("ANA, Forma de Pagamento não Existe, Por Favor Verifique !!!"));
    dialog.reset();

    exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias) values ('BOLETO',0,0)"));
    d = open(numero);
    fillInstalments(d, QStringLiteral("51"), QStringLiteral("BOLETO"));
    EXPECT_EQ(d->CbPreDatado->text(), QStringLiteral("BOLETO"));
    ui::MessageBoxScript::clear();
    key(Qt::Key_F7);
    EXPECT_EQ(texts(), QString());
    // The 51 are due and paid today, and the remaining 151 - 51 = 100 fall due in 30 days. Both
    // rows start with the tab's one form, BOLETO.
    EXPECT_EQ(workRows(), (QStringList{day(kToday) + QStringLiteral("|51|") + day(kToday) + QStringLiteral("|51|BOLETO|") + numero
                                           + QStringLiteral("-F01"),
                                       day(kToday.addDays(30)) + QStringLiteral("|100||0|BOLETO|") + numero + QStringLiteral("-F02")}));
    // The down payment is cash: its form changed in the grid, where a form
    // not in the list is refused too.
    QAbstractItemModel* m = d->DbgPagar->model();
    // The column is found by its heading, so the test does not depend on its position in the grid.
    int forma = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().startsWith(QStringLiteral("Forma")))
            forma = c;
    ASSERT_GE(forma, 0);
    ui::MessageBoxScript::clear();
    // The grid checks the form when the cell is set. The corrected value afterwards is accepted
    // without a message and saved with GravarPagar.
    m->setData(m->index(0, forma), QStringLiteral("BOL"), Qt::EditRole);
    EXPECT_TRUE(texts().startsWith(QStringLiteral("ANA, Forma de Pagamento não Existe, Por Favor Verifique !!!"))) << qPrintable(texts());
    ui::MessageBoxScript::clear();
    m->setData(m->index(0, forma), QStringLiteral("DINHEIRO"), Qt::EditRole);
    d->GravarPagar->click();
    EXPECT_EQ(texts(), QString());
    key(Qt::Key_F8);
    EXPECT_TRUE(posted()) << qPrintable(texts());
    // The changed form is posted with its own row: the down payment is Tipo 4 in DINHEIRO,
    // received in full today, and the slip is Tipo 2 in BOLETO with no payment date.
    EXPECT_EQ(rows(QStringLiteral("select Documento, Tipo, FormaPagamento, ValorPrevisto+0, ifnull(ValorReal,0)+0, DataVencimento, "
                                  "ifnull(date_format(DataPagamento,'%d/%m/%y'),'') from recpag order by Documento")),
              (QStringList{numero + QStringLiteral("-F01|4|DINHEIRO|51|51|10/03/26|10/03/26"),
                           numero + QStringLiteral("-F02|2|BOLETO|100|0|09/04/26|")}));
    // Together the two cash book rows make up the sale, 51 + 100 = 151, with the open slip
    // included.
    EXPECT_EQ(rows(QStringLiteral("select Documento, Valor+0 from caixa order by Documento")),
              (QStringList{numero + QStringLiteral("-F01|51"), numero + QStringLiteral("-F02|100")}));
}

} // namespace
} // namespace finance_testing
