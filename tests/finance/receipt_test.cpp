// The receipt of marked ledger rows: the principal grossed up by the card
// fee, the fine and the daily interest of an overdue row, the locking of
// the charges, the party's kind, and the settlement when printing.
#include "boxanswers.h"
#include "routine_fixture.h"
#include "finance/ledger/receipts.h"
#include "printing/api/preview.h"
#include "printing/api/recibo.h"
#include "fixtures.h"
#include "finance/finance_api.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QApplication>
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_support;
using finance::internal::TReciboNovo;

namespace {

// Drives the receipt dialog against real tables: the ledger rows sit in the main database, while
// the marks that select them sit in the hub's temporary one. A test marks its rows first, then
// builds the dialog and calls prepare, which reads the marked rows and works the amounts; typed
// values, buttons and database queries follow. SetUp fixes the rates, the parties and the payment
// forms that the expected amounts rest on, so changing one of them changes figures in nearly all
// the tests.
class Receipts : public RoutineTest<Receipts> {
public:
    static QString prefix() { return QStringLiteral("recibo"); }
    static QStringList tables()
    {
        // The last entry carries the temporary database's prefix, because the marks live apart
        // from the ledger tables.
        return {QStringLiteral("recpag"), QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("vendedor"),
                QStringLiteral("formapag"), QStringLiteral("empresa"), QStringLiteral("tmp\\marca")};
    }

protected:
    void SetUp() override
    {
        // The base SetUp runs first, since the lines below already use the hub and its
        // connections.
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag"), QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("formapag")});
        // The marks need their own delete through the temporary connection. A mark left by an
        // earlier test would bring a second recno into the receipt and turn a single-row case into
        // a several-rows one.
        exec(hub().Tmp, QStringLiteral("delete from marca"));
        // Assigning the list replaces it, so the user of these tests holds this one right and no
        // other from it.
        hub().ListaDireitos = {QStringLiteral("recibobaixafinanceiro")};
        // Both rates are percentages kept as text with a decimal comma: the fine is charged once,
        // the interest per day late. On 104,17 five days late they give 2,08 and 0,52.
        hub().setSetting(QStringLiteral("MultaAtraso"), QStringLiteral("2"));
        hub().setSetting(QStringLiteral("Juros"), QStringLiteral("0,1"));
        // The customer is given a CPF and the supplier below a CNPJ number, which lets the tests
        // tell the two document lines apart.
        run(QStringLiteral("insert into cliente (fantasia,nome,cpf,endereco,foneresidencial,bairro) values "
                           "('JOAO','JOAO DA SILVA','123.456.789-09','RUA A 10','5555','CENTRO')"));
        run(QStringLiteral("insert into fornec (fantasia,cgc) values ('ACME','11.222.333/0001-81')"));
        // The second column is the fee in percent that the principal is grossed up by. At 4 a row
        // of 100 becomes 100 / 0,96 = 104,17; at 0 it stays 100,00.
        run(QStringLiteral("insert into formapag (descricao,administracao) values ('CARTAO',4),('DINHEIRO',0)"));
    }
    void TearDown() override
    {
        // Previews can outlive the dialog that opened them, so they are closed here, before the
        // base fixture is taken down; otherwise one test's preview would be counted in another.
        for (QDialog* p : printing::openPreviews())
            p->close();
        RoutineTest::TearDown();
    }
    // A ledger row, marked; its recno.
    static QString mark(const char* tipo, const char* cliente, const char* forma, const char* due, const char* expected,
                        const char* paid = "0", const char* paidOn = "null")
    {
        // The amounts go into the SQL bare, so callers write them with a decimal point, and the
        // word null for paidOn stays unquoted to become a real SQL null. Each row gets the same
        // documento and the numerodocumento 000555, which later shows whether a settlement
        // overwrote it.
        run(QStringLiteral("insert into recpag (tipo,cliente,formapagamento,datavencimento,valorprevisto,valorreal,datapagamento,"
                           "documento,nf,numerodocumento,historico,empresa) values ('%1','%2','%3','%4',%5,%6,%7,'VN-7/24-F1',"
                           "'12','000555','venda 7','LOJA')")
                .arg(QLatin1String(tipo), QLatin1String(cliente), QLatin1String(forma), QLatin1String(due),
                     QLatin1String(expected), QLatin1String(paid),
                     QLatin1String(paidOn) == u"null" ? QStringLiteral("null") : u'\'' + QLatin1String(paidOn) + u'\''));
        // The highest recno is the row just inserted, as long as nothing else inserts between the
        // two statements.
        const QString recno = value(QStringLiteral("select max(recno) from recpag"));
        exec(hub().Tmp, QStringLiteral("insert into marca (marca) values ('%1')").arg(recno));
        return recno;
    }
    static void press(QPushButton* b)
    {
        // Moving the focus first takes it from the field being edited, as a user's tabbing would,
        // and the space key then triggers the button through its keyboard path.
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    static void retype(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // Selecting the old text makes the first key replace it; without this the new digits would
        // be mixed with the amount already there.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);  // Enter goes on to the next field
    }
};

// Follows one overdue card row from the worked amounts through a typed charge to the settled
// ledger row and the printed form.
TEST_F(Receipts, OverdueCardRowTakesFeeFineAndInterestAndSettlesWhenPrinted)
{
    // 100,00 on a card of 4 %, due five days before the working date (10/03/2024).
    const QString recno = mark("2", "JOAO", "CARTAO", "2024-03-05", "100");
    TReciboNovo dialog(hub());
    ASSERT_TRUE(dialog.prepare(QStringLiteral("JOAO"), QStringLiteral("2")));
    dialog.show();
    dialog.activateWindow();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Emitir Recibo Para Cliente"));
    // The fee is taken out of the grossed-up amount, hence 100 / 0,96 = 104,17 and not 104,00. The
    // fine and the interest are then worked on 104,17: 2 % is 2,08, and 0,1 % over five days is
    // 0,52.
    EXPECT_EQ(dialog.RcPrincipal->text(), QStringLiteral("104,17"));
    EXPECT_EQ(dialog.RcMulta->text(), QStringLiteral("2,08"));
    EXPECT_EQ(dialog.RcJuros->text(), QStringLiteral("0,52"));
    EXPECT_EQ(dialog.RcTotal->text(), QStringLiteral("106,77"));
    EXPECT_EQ(dialog.RcValor->text(), QStringLiteral("R$ 106,77"));
    EXPECT_EQ(dialog.LinhaDocumentoParte, QStringLiteral("CPF:123.456.789-09"));
    EXPECT_EQ(dialog.RcCorpo->toPlainText(), QStringLiteral("Recebemos de JOAO a importância de R$ 106,77 (")
                                                  + shell::SpellAmount(106.77) + QStringLiteral(") referente a venda 7."));
    // The receipt takes its number from the row's documento, not from its nf or numerodocumento.
    EXPECT_EQ(dialog.RcNumero->text(), QStringLiteral("VN-7/24-F1"));

    // A service charge typed: formatted and added.
    retype(dialog.RcTaxas, QStringLiteral("3.5"));
    // A decimal point is accepted on input and shown as a comma with two places. The total then
    // moves from 106,77 to 110,27.
    EXPECT_EQ(dialog.RcTaxas->text(), QStringLiteral("3,50"));
    EXPECT_EQ(dialog.RcTotal->text(), QStringLiteral("110,27"));

    dialog.CkBaixaAutomatica->setChecked(true);
    retype(dialog.RcCheque, QStringLiteral("777"));
    press(dialog.BtReciboPreview);
    // Settled at what was received less the card fee of its principal, fine
    // and interest (106,77 of them is 102,50 net), with the service charge.
    EXPECT_EQ(rows(QStringLiteral("select tipo,datapagamento,valorreal,numerodocumento,operador from recpag where recno=") + recno),
              QStringList{QStringLiteral("4|10/03/24|106|777|ana")});
    EXPECT_EQ(audit(QStringLiteral("Baixa Pagamento")),
              QStringList{QStringLiteral("Baixa via Recibo, Registro=") + recno + QStringLiteral(" Cliente=JOAO")});
    db::Query marks(&hub().Tmp);
    ASSERT_TRUE(marks.open(QStringLiteral("select marca from marca")));
    EXPECT_TRUE(marks.isEmpty()) << "the marks are cleared";
    ASSERT_TRUE(dialog.lastForm());
    // The form is built from the dialog's fields, so the printed total must include the typed
    // charge and the cheque number.
    const report::FormBand* band = dialog.lastForm()->pages.at(0).band(QStringLiteral("Titulo"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->field(QStringLiteral("RcTotal"))->text, QStringLiteral("110,27"));
    EXPECT_EQ(band->field(QStringLiteral("RcCheque2"))->text, QStringLiteral("777"));
    EXPECT_EQ(band->field(QStringLiteral("QrVisto"))->text, QStringLiteral("Visto"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the dialog closes after printing";
}

// A single row is settled at what its receipt says was received: the fine
// waived, the interest as worked, the other charges typed; and the receipt
// gives the date the settlement wrote.
TEST_F(Receipts, ASingleRowIsSettledAtTheReceiptsAmount)
{
    const QString recno = mark("2", "JOAO", "DINHEIRO", "2024-03-05", "100");
    TReciboNovo dialog(hub());
    ASSERT_TRUE(dialog.prepare(QStringLiteral("JOAO"), QStringLiteral("2")));
    dialog.show();
    dialog.activateWindow();
    retype(dialog.RcMulta, QStringLiteral("0"));
    retype(dialog.RcOutros, QStringLiteral("8"));
    // Cash has no fee, so the principal stays 100,00. With the fine at zero, the interest at 0,50
    // and the other charges at 8,00, the total is 108,50.
    EXPECT_TRUE(dialog.RcCorpo->toPlainText().contains(QStringLiteral("a importância de R$ 108,50")))
        << qPrintable(dialog.RcCorpo->toPlainText());
    dialog.CkBaixaAutomatica->setChecked(true);
    press(dialog.BtReciboPreview);
    // The ledger takes the full 108,5 because this payment form has no fee to deduct.
    EXPECT_EQ(value(QStringLiteral("select tipo,valorreal from recpag where recno=") + recno), QStringLiteral("4|108,5"));
    ASSERT_TRUE(dialog.lastForm());
    const report::FormBand* band = dialog.lastForm()->pages.at(0).band(QStringLiteral("Titulo"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->field(QStringLiteral("QrDataPagamento"))->text, QStringLiteral("Pagamento:10/03/2024"));
}

// A daily rate of more places than money's is shown and charged whole.
TEST_F(Receipts, TheDailyRateKeepsItsPlaces)
{
    // The rate must be set before the dialog is built and prepared, as it is read into EdJuros by
    // then.
    hub().setSetting(QStringLiteral("Juros"), QStringLiteral("0,0333"));
    mark("2", "JOAO", "CARTAO", "2024-03-05", "100");
    TReciboNovo dialog(hub());
    ASSERT_TRUE(dialog.prepare(QStringLiteral("JOAO"), QStringLiteral("2")));
    EXPECT_EQ(dialog.EdJuros->text(), QStringLiteral("0,0333"));
    EXPECT_EQ(dialog.EdMulta->text(), QStringLiteral("2,00"));
    // The dialog is never shown in this test, so the field's exit handler is called directly to
    // make it work the interest again from the rate.
    dialog.EdJurosExit();
    // 104,17 five days late at 0,0333 % a day: 0,17 (0,16 at 0,03 %).
    EXPECT_EQ(dialog.RcJuros->text(), QStringLiteral("0,17"));
}

// Marks a paid row and an open one together, which puts the dialog in its several-rows mode; one
// receipt then covers both, but only the open row may be settled.
TEST_F(Receipts, SeveralRowsLockTheChargesAndLeaveAPaidRowAlone)
{
    const QString paid = mark("4", "JOAO", "DINHEIRO", "2024-03-01", "60", "50", "2024-03-02");
    const QString open = mark("2", "JOAO", "DINHEIRO", "2024-03-20", "30");
    TReciboNovo dialog(hub());
    ASSERT_TRUE(dialog.prepare(QStringLiteral("JOAO"), QStringLiteral("2")));
    // This flag goes with the read-only fields checked next: charges typed for the whole receipt
    // have no single row to belong to.
    EXPECT_TRUE(dialog.VariosLancamentos);
    for (QLineEdit* e : {dialog.EdMulta, dialog.EdJuros, dialog.RcMulta, dialog.RcJuros, dialog.RcTaxas, dialog.RcOutros,
                         dialog.RcProtesto})
        EXPECT_TRUE(e->isReadOnly()) << qPrintable(e->objectName());
    // The paid row counts its paid amount, the open one its expected value (not overdue).
    EXPECT_EQ(dialog.RcPrincipal->text(), QStringLiteral("80,00"));
    EXPECT_EQ(dialog.RcJuros->text(), QStringLiteral("0,00"));
    // With several rows the interest is the rate on the principal.
    dialog.EdJurosExit();
    // The rate is applied once, with no count of days: 0,1 % of 80,00 is 0,08.
    EXPECT_EQ(dialog.RcJuros->text(), QStringLiteral("0,08"));
    EXPECT_EQ(dialog.RcTotal->text(), QStringLiteral("80,08"));

    dialog.CkBaixaAutomatica->setChecked(true);
    dialog.RcCheque->setText(QStringLiteral("999"));
    press(dialog.BtReciboImprimir);
    // The old number 000555 and the amount 50 prove the row was skipped; a second settlement would
    // have written 999 over the number.
    EXPECT_EQ(value(QStringLiteral("select tipo,valorreal,numerodocumento from recpag where recno=") + paid),
              QStringLiteral("4|50|000555"))
        << "a row paid before is untouched";
    // The open row is settled at its own 30. The 0,08 of interest worked on the whole receipt is
    // not spread into it.
    EXPECT_EQ(value(QStringLiteral("select tipo,valorreal,numerodocumento from recpag where recno=") + open),
              QStringLiteral("4|30|999"));
}

// A row another workstation settled after the dialog read it: the receipt's
// settlement is refused whole and no receipt is made, so that a customer is
// never handed a receipt for rows the ledger keeps open.
TEST_F(Receipts, ASettlementTheLedgerRefusesMakesNoReceipt)
{
    const QString first = mark("2", "JOAO", "DINHEIRO", "2024-03-20", "30");
    const QString second = mark("2", "JOAO", "DINHEIRO", "2024-03-25", "20");
    TReciboNovo dialog(hub());
    ASSERT_TRUE(dialog.prepare(QStringLiteral("JOAO"), QStringLiteral("2")));
    dialog.show();
    // The change goes straight to the table after prepare, so the dialog still holds the second
    // row as open when it comes to settle.
    run(QStringLiteral("update recpag set tipo='4',datapagamento='2024-03-09',valorreal=20,numerodocumento='OUTRA' where recno=")
        + second);
    dialog.CkBaixaAutomatica->setChecked(true);
    dialog.RcCheque->setText(QStringLiteral("999"));
    // The answer must be in place before the button is pressed, because the refusal is told in a
    // message box during that press.
    BoxAnswers answers{"OK"};
    press(dialog.BtReciboPreview);
    // The first row could have been settled by itself, yet it stays open with no date: one refused
    // row holds back the whole set. The second keeps the other workstation's date and number.
    EXPECT_EQ(rows(QStringLiteral("select concat(tipo,'|',coalesce(datapagamento,'-'),'|',numerodocumento) from recpag order by recno")),
              (QStringList{QStringLiteral("2|-|000555"), QStringLiteral("4|2024-03-09|OUTRA")}));
    const QStringList told = answers.texts;
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'|'));
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("ana, a baixa dos lançamentos não foi gravada (o lançamento ") + second
                                   + QStringLiteral(" já foi baixado em outra estação): o recibo não foi emitido")))
        << qPrintable(told[0]);
    EXPECT_FALSE(dialog.lastForm());
    // The dialog must not end as accepted here, since acceptance is how it closes after a receipt
    // has been made.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    db::Query marks(&hub().Tmp);
    ASSERT_TRUE(marks.open(QStringLiteral("select marca from marca")));
    EXPECT_FALSE(marks.isEmpty()) << "the marks stay for another try";
    // No audit line may name the first row either, or the log would report a settlement that the
    // ledger doesn't show.
    EXPECT_FALSE(audit(QStringLiteral("Baixa Pagamento")).join(u'|').contains(QStringLiteral("Registro=") + first));
}

// The type given to prepare picks the table searched: 2 looks among the customers, 1 and 3 among
// the suppliers. Title, document line, opening words and signature follow from that choice.
TEST_F(Receipts, PartyKindAndRegistration)
{
    mark("1", "ACME", "DINHEIRO", "2024-03-20", "40");
    {
        // The inner block destroys this dialog before the refused cases build theirs.
        TReciboNovo dialog(hub());
        ASSERT_TRUE(dialog.prepare(QStringLiteral("ACME"), QStringLiteral("1")));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Emitir Recibo Para Fornecedor / Funcionário"));
        EXPECT_TRUE(dialog.CkBaixaAutomatica->isHidden());
        EXPECT_TRUE(dialog.CkDadosCliente->isHidden());
        EXPECT_EQ(dialog.LinhaDocumentoParte, QStringLiteral("CNPJ:11.222.333/0001-81"));
        EXPECT_TRUE(dialog.RcCorpo->toPlainText().startsWith(QStringLiteral("Eu ACME Recebí de ")));
        // On a supplier's receipt the party is the one who signs, so its name stands where a
        // customer's receipt has the word Visto.
        press(dialog.BtReciboPreview);
        ASSERT_TRUE(dialog.lastForm());
        EXPECT_EQ(dialog.lastForm()->pages.at(0).band(QStringLiteral("Titulo"))->field(QStringLiteral("QrVisto"))->text,
                  QStringLiteral("ACME"));
    }
    // Unregistered parties are refused before anything shows.
    const struct {
        const char *name, *tipo, *message;
    } refused[] = {{"MARIA", "2", ", Cliente [MARIA] não Cadastrado, use F3 para Pesquisar Clientes. "},
                   {"ZECA", "3", ", Fornecedor / Funcionário [ZECA] não Cadastrado, use tecla de atalho para Pesquisar. "}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        BoxAnswers boxes;
        TReciboNovo dialog(hub());
        // A refused prepare returns false after exactly one message, which starts with the
        // operator's name.
        EXPECT_FALSE(dialog.prepare(QLatin1String(r.name), QLatin1String(r.tipo)));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.at(0).startsWith(QStringLiteral("ana") + QString::fromUtf8(r.message)));
    }
}

// "&Preview" of the dialog opened over the ledger: the preview stays when
// the dialog closes (it is nobody's child that goes with it).
TEST_F(Receipts, ThePreviewOutlivesTheDialogThatAskedForIt)
{
    mark("4", "JOAO", "DINHEIRO", "2024-03-01", "40", "40", "2024-03-01");
    // The screens must be registered before one can be opened by its key below.
    finance::registerScreens();
    QWidget ledger;
    ledger.show();
    // Set up before the screen is opened, because open runs the dialog modally and returns only
    // once it has closed; the preview has to be asked for from inside that wait.
    whenShown([] {
        auto* dialog = qobject_cast<TReciboNovo*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->BtReciboPreview->click();
    });
    shell::Screens::open(hub(), finance::screens::MontaRecibo, {QStringLiteral("JOAO"), QStringLiteral("4")}, &ledger);
    // Objects handed to deleteLater are destroyed now. A preview owned by the closed dialog would
    // go with it here, and the count below would be 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int shown = 0;
    for (QDialog* p : printing::openPreviews())
        shown += p && p->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

// The address enters the body when it is recalculated, and printing builds on that same text; this
// guards against its being added a second time.
TEST_F(Receipts, CustomerAddressPrintsOnce)
{
    mark("2", "JOAO", "DINHEIRO", "2024-03-20", "40");
    TReciboNovo dialog(hub());
    ASSERT_TRUE(dialog.prepare(QStringLiteral("JOAO"), QStringLiteral("2")));
    dialog.CkDadosCliente->setChecked(true);
    // Ticking the box is followed by a recalculation, which writes the address lines into the
    // body.
    press(dialog.Recalcular);
    EXPECT_TRUE(dialog.RcCorpo->toPlainText().contains(QStringLiteral("Endereço:RUA A 10 Tel.:5555\nBairro:CENTRO")));
    press(dialog.BtReciboPreview);
    ASSERT_TRUE(dialog.lastForm());
    const QString body = dialog.lastForm()->RcCorpo;
    EXPECT_EQ(body.count(QStringLiteral("Endereço:RUA A 10")), 1) << qPrintable(body);
    // The document line comes last in the printed body, after the address.
    EXPECT_TRUE(body.endsWith(QStringLiteral("\nCPF:123.456.789-09")));
    // The query needs no recno, as SetUp empties the ledger and this test adds a single row.
    EXPECT_EQ(value(QStringLiteral("select tipo from recpag")), QStringLiteral("2")) << "not settled without the tick";
}

} // namespace
