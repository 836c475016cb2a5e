// The papers of the ledger's receivables: invoice numbers, the bills of the
// list, the sale check of the invoices, and the receipt and service-invoice
// buttons handing the right rows on.
#include "boxanswers.h"
#include "routine_fixture.h"
#include "statementlog.h"
#include "finance/ledger/cprcontas.h"
#include "finance/ledger/ledgerbills.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include "shell/components/registerframe.h"

using namespace testing_support;
using finance::internal::TCprContas;

namespace {

TEST(LedgerInvoiceNumber, OwnNumberElseTheCounterPlusOne)
{
    // A number of the row's own is padded to six digits and the counter is ignored. An empty or
    // "0" number takes the counter plus one: "0" with 41 gives 000042, and a counter of 0 gives
    // 000001.
    const struct {
        const char* nf;
        qint64 counter;
        const char* number;
    } cases[] = {{"37", 5, "000037"}, {"", 5, "000006"}, {"0", 41, "000042"}, {"000120", 5, "000120"}, {"", 0, "000001"}};
    for (const auto& c : cases)
        EXPECT_EQ(finance::internal::ledgerInvoiceNumber(QLatin1String(c.nf), c.counter), QLatin1String(c.number)) << c.nf;
}

// Fixture with one customer, BETA, to whom every row inserted by row() belongs. The helpers leave
// the screen registry as they found it, so the tests do not affect each other through it.
class LedgerBills : public RoutineTest<LedgerBills> {
public:
    static QString prefix() { return QStringLiteral("cprfatura"); }
    static QStringList tables()
    {
        return {QStringLiteral("recpag"), QStringLiteral("rateio"), QStringLiteral("configgr"), QStringLiteral("contador"),
                QStringLiteral("cliente"), QStringLiteral("venda"), QStringLiteral("loc\\impdup"),
                QStringLiteral("tmp\\marca"), QStringLiteral("tmp\\arqdistr"), QStringLiteral("tmp\\empresav")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag"), QStringLiteral("cliente"), QStringLiteral("venda")});
        exec(hub().Tmp, QStringLiteral("delete from marca"));
        hub().ListaDireitos = {QStringLiteral("cprverreceber"), QStringLiteral("cprverusuariologado")};
        // The company's number and the commercial phone are left empty on purpose for the bills,
        // which must then show the cpf and the residential phone. The ledger rows know the
        // customer by fantasia, while the bill prints nome.
        run(QStringLiteral("insert into cliente (fantasia,nome,cgc,cpf,cidade,fonecomercial,foneresidencial,endereco,numero) values "
                           "('BETA','BETA COMERCIO LTDA','','111.222.333-96','SANTOS','','3333','RUA TREZE DE MAIO','45')"));
        finance::internal::registerLedgerBillScreens();
    }
    static QString row(const char* documento, const char* amount, const char* nf = "", const char* due = "2025-04-10")
    {
        // The places are numbered by argument, not by position: the due date is the fourth
        // argument though it stands before the amount. The amount is unquoted and needs a decimal
        // point.
        run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,valorreal,"
                           "tipolancamento,conciliado,cliente,nf,historico) values ('LOJA','2','%1','2025-03-01','%4',%2,0,"
                           "'NORMAL','NÃO','BETA','%3','servico de pintura')")
                .arg(QLatin1String(documento), QLatin1String(amount), QLatin1String(nf), QLatin1String(due)));
        return value(QStringLiteral("select max(recno) from recpag"));
    }
    static QPointer<TCprContas> open()
    {
        QPointer<TCprContas> s = new TCprContas(hub());
        EXPECT_TRUE(s->abrirModo(QStringLiteral("Receber")));
        s->activateWindow();
        return s;
    }
    // Runs `key` over the screen (or presses the verb of that name) with
    // `opened` standing in for the screen it opens; the arguments it was given.
    static QStringList through(TCprContas* s, QLatin1String key, QLatin1String opened, const char* verb = nullptr)
    {
        // The real opener is kept so that it can be put back; there may be none, a case handled at
        // the end.
        const shell::Screens::Opener real = shell::Screens::opener(opened);
        QStringList asked;
        shell::Screens::registerOpener(opened, [&](const shell::ScreenRequest& r) { asked = r.args; });
        // With a verb the button is pressed and `key` is not used; without one the key is opened
        // directly with the argument "2".
        if (verb) {
            QToolButton* b = s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->button(QLatin1String(verb));
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
        } else {
            ui::runGuarded([&] { shell::Screens::open(hub(), key, {QStringLiteral("2")}, s); });
        }
        if (real)
            shell::Screens::registerOpener(opened, real);
        else
            shell::Screens::unregisterOpener(opened);
        // An empty list tells the caller that the next screen was not reached.
        return asked;
    }
};

TEST_F(LedgerBills, BillsOfEveryRowOfTheList)
{
    row("VN-12/06-F1", "100");
    row("VN-12/06", "250.5");
    QPointer<TCprContas> s = open();
    finance::internal::MontaDuplicata(hub(), s->dados().RecPag);
    // Both bills share the invoice VN-12/06, as the -F1 ending is dropped for FATURA and kept in
    // DUPLICATA. Descending order puts the longer name first.
    EXPECT_EQ(rows(QStringLiteral("select FATURA,DUPLICATA,CLIENTE,ENDERECO,CPFCGC,FONEFAX,MUNICIPIO,VALORFATURA,VENCIMENTOFATURA from impdup "
                                  "order by duplicata desc"),
                   true),
              (QStringList{QStringLiteral("VN-12/06|VN-12/06-F1|BETA COMERCIO LTDA|RUA TREZE DE MAIO, 45|111.222.333-96|3333|SANTOS|100|10/04/25"),
                           QStringLiteral("VN-12/06|VN-12/06|BETA COMERCIO LTDA|RUA TREZE DE MAIO, 45|111.222.333-96|3333|SANTOS|250,5|10/04/25")}));
    // The amount in words is compared with the program's own spelling in capitals, so this checks
    // which amount is spelled, not the wording.
    EXPECT_EQ(value(QStringLiteral("select EXTENSO from impdup where DUPLICATA='VN-12/06'"), true),
              shell::SpellAmount(250.5).toUpper());
    s->close();
}

TEST_F(LedgerBills, InvoicesOfASaleAreRefused)
{
    run(QStringLiteral("insert into venda (numero) values ('VN-12/06')"));
    // The sale is stored without an ending, so the first document is refused only if -F1 is taken
    // off before the search.
    for (const char* documento : {"VN-12/06-F1", "VN-12/06"}) {
        BoxAnswers boxes;
        // False means the printing must stop, and exactly one message has to explain it.
        EXPECT_FALSE(finance::internal::ExisteMovimento(hub(), QLatin1String(documento)));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.at(0).startsWith(QStringLiteral("ana, não possível imprimir Nota Fiscal de evento")));
    }
    BoxAnswers boxes;
    // No sale has this number, so the answer is true and no box appears.
    EXPECT_TRUE(finance::internal::ExisteMovimento(hub(), QStringLiteral("OS-9/25-F1")));
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(LedgerBills, ServiceInvoiceTakesTheMarksElseTheCurrentRow)
{
    run(QStringLiteral("update contador set NumNotaFiscalServico=41"));
    const QString first = row("OS-1/25", "100", "37");
    const QString second = row("OS-2/25", "80");
    QPointer<TCprContas> s = open();
    // The current row is set by hand because, with no marks, it alone decides the invoice.
    ASSERT_TRUE(s->dados().RecPag.locate(QStringLiteral("Recno"), {first}));
    QStringList asked = through(s, finance::screens::NotaFiscalServicoPrint, printing::screens::NotaServicoShow);
    EXPECT_EQ(asked.value(0), QStringLiteral("Nota Fiscal Serviços"));
    // The row's own 37 wins over the counter, which would have given 42.
    EXPECT_EQ(asked.value(2), QStringLiteral("000037"));
    // The sixth argument is itself a query, run here to count the rows handed on.
    EXPECT_EQ(rows(asked.value(5)).size(), 1) << "nothing marked: the current row";

    exec(hub().Tmp, QStringLiteral("insert into marca (marca) values ('%1'),('%2')").arg(first, second));
    ASSERT_TRUE(s->dados().RecPag.locate(QStringLiteral("Recno"), {second}));
    asked = through(s, finance::screens::NotaFiscalServicoPrint, printing::screens::NotaServicoShow);
    // The current row has no number of its own, so 41 + 1 is used, although the other marked row
    // carries 37.
    EXPECT_EQ(asked.value(2), QStringLiteral("000042"));
    EXPECT_EQ(rows(asked.value(5)).size(), 2);
    // Opening the invoice just proposes the number; the stored counter stays where it was.
    EXPECT_EQ(value(QStringLiteral("select NumNotaFiscalServico from contador")), QStringLiteral("41")) << "not advanced";
    s->close();
}

// A row without a number of its own whose counter the server does not
// give: no invoice is opened on a number drawn from nothing, and the user
// is told to check the connection.
TEST_F(LedgerBills, AnUnreadCounterOpensNoInvoice)
{
    // The nf is left empty so that both invoices have to ask the counter; a row with its own
    // number might never read it.
    row("OS-3/25", "90");
    QPointer<TCprContas> s = open();
    const struct {
        // Each invoice screen reads a counter column of its own, so the failure is set up for each
        // column in turn.
        QLatin1String key, opened;
        const char* column;
    } cases[] = {{finance::screens::NotaFiscalServicoPrint, printing::screens::NotaServicoShow, "NumNotaFiscalServico"},
                 {finance::screens::NotaFiscalServicoProduto, printing::screens::MostrarNotaFiscal, "NumNotaFiscal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        BoxAnswers boxes;
        {
            // The read fails for as long as this object lives, so the inner block ends the failure
            // before the messages are checked.
            const FailingRead failing(hub().ZivaraRede, QStringLiteral("select %1 from contador").arg(QLatin1String(c.column)),
                                      QStringLiteral("contador"), QLatin1String(c.column));
            EXPECT_TRUE(through(s, c.key, c.opened).isEmpty());
            // Proves that the failing statement was really run; without it, an unopened screen
            // could have some other cause.
            EXPECT_GT(failing.reached, 0);
        }
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.texts.at(0).contains(QStringLiteral("não foi possível ler o contador de Notas Fiscais")));
        EXPECT_TRUE(boxes.texts.at(0).contains(QStringLiteral("verifique a conexão com o servidor")));
    }
    s->close();
}

TEST_F(LedgerBills, ReceiptButtonNeedsAMark)
{
    const QString recno = row("VN-3/25-F1", "60");
    QPointer<TCprContas> s = open();
    {
        BoxAnswers boxes;
        // No mark exists, and the current row is not taken in its place, unlike the service
        // invoice.
        EXPECT_TRUE(through(s, finance::screens::BtReciboClick, finance::screens::MontaRecibo, "BtRecibo").isEmpty());
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("ana, você tem que dar duplo click sobre o Evento que quer emitir Recibo !!!, "
                                                          "só é possível emitir um recibo por vez !!!")});
    }
    exec(hub().Tmp, QStringLiteral("insert into marca (marca) values ('%1')").arg(recno));
    // With one mark the same button hands on the customer's name and "2", in this order.
    EXPECT_EQ(through(s, finance::screens::BtReciboClick, finance::screens::MontaRecibo, "BtRecibo"),
              (QStringList{QStringLiteral("BETA"), QStringLiteral("2")}));
    s->close();
}

} // namespace
