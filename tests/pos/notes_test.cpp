// The product confirmation of item entry and the A5 page note of a sale.
#include "hubtest.h"
#include "../platform/serialsim.h"
#include "fiscal/fiscal_api.h"
#include "platform/devices/pole/poledisplay.h"
#include <QSerialPort>
#include "platform/db/query.h"
#include "pos/counter/confirmaproduto.h"
#include "pos/receipts/nsimplesa5.h"
#include "pos/pos_api.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using pos::internal::TConfirmaProduto;
using pos::internal::TNSimplesA5;

namespace {

// The hub is made once for the whole suite, so a test that changes its options must put them back,
// as the pole display test does.
class NotesTest : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("posnotes"), false);
        pos::registerScreens();
    }

    // Asks the hub for the confirmation and answers it with `act` on the
    // dialog once it shows; returns the hub's answer.
    int confirm(const QString& supplierCode, const std::function<void(TConfirmaProduto&)>& act,
                bool* makerShown = nullptr)
    {
        // ConfirmProduct does not return until the dialog is answered, so the answer is arranged
        // before the call. A failed ASSERT leaves only this lambda, which keeps act from running
        // on a null dialog.
        testing_support::whenShown([&] {
            auto* d = qobject_cast<TConfirmaProduto*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Confirmação de Produto"));
            // The price goes in as 1.234,50 and must be shown with the currency in front, leading
            // space included.
            EXPECT_EQ(d->PnEscolhaPreco->text(), QStringLiteral(" R$ 1.234,50"));
            // Visibility is read before act runs, because act closes the dialog and the children
            // of a closed window report themselves as not visible.
            if (makerShown)
                *makerShown = d->PnEscolhaCodigoFornecedor->isVisible() && d->LbCodigoFabrica->isVisible();
            act(*d);
        });
        return hub().prices().ConfirmProduct(QStringLiteral("00123"), QStringLiteral("ARROZ 5KG"), supplierCode,
                                    QStringLiteral("1.234,50"), QStringLiteral("LOJA 1"));
    }
};

TEST_F(NotesTest, ConfirmationAnswersByKeyAndByClosing)
{
    // Starts as true so that the false expected after the first call must have been written by
    // confirm. The second call then has to turn it back to true.
    bool makerShown = true;
    EXPECT_EQ(confirm({}, [](TConfirmaProduto& d) { QTest::keyClick(&d, Qt::Key_Return); }, &makerShown), 1);
    EXPECT_FALSE(makerShown) << "no maker code: neither its label nor its field";

    EXPECT_EQ(confirm(QStringLiteral("F-77"), [](TConfirmaProduto& d) { QTest::keyClick(&d, Qt::Key_Escape); },
                      &makerShown),
              0);
    EXPECT_TRUE(makerShown);

    EXPECT_EQ(confirm({}, [](TConfirmaProduto& d) { d.close(); }), 0) << "closing the window rejects";
    // Of the four answers tried here only Return gives 1; clicking PnEscolhaOk gives 0, like
    // Escape and closing the window.
    EXPECT_EQ(confirm({}, [](TConfirmaProduto& d) { d.PnEscolhaOk->click(); }), 0);
}

TEST_F(NotesTest, ConfirmationLooksRight)
{
    // The dialog is filled through mostrar and shown without running modally, so nothing has to
    // answer it while it is measured.
    TConfirmaProduto d(hub());
    d.mostrar(QStringLiteral("LOJA 1"), QStringLiteral(" ARROZ TIPO 1 PACOTE 5KG"), QStringLiteral(" 00123"),
              QStringLiteral(" F-77"), QStringLiteral(" R$ 25,90"));
    d.show();
    EXPECT_LE(d.width(), 1280);
    EXPECT_LE(d.height(), 800);
    // The panel's geometry is relative to its parent, so it equals the window's rect only when it
    // starts at 0,0 and has the full size.
    EXPECT_EQ(d.PnEscolha->geometry(), d.rect()) << "the panel fills the window";
    testing_support::keepPicture(&d, QStringLiteral("confirmaproduto.png"));
}

// Builds a filled note without touching the database. The totals are fixed texts and are not
// summed from the items: three items of 15 make 45 while Soma stays at 110,00, so a test must not
// expect them to agree.
TNSimplesA5 note(int items, const QString& memo)
{
    TNSimplesA5 n;
    n.EmpresaVenda = QStringLiteral("MERCADINHO BOA VISTA");
    n.QrDados = QStringLiteral("Rua Um, 10 - Centro");
    n.QrTipoNota = QStringLiteral("Caixa");
    n.QrNumero = QStringLiteral("VN-00000012/01");
    n.QrNF = QStringLiteral("000123");
    n.DataVenda = QStringLiteral("10/03/2025");
    n.Cliente.nome = QStringLiteral("JOAO DA SILVA");
    n.CpfCnpj = QStringLiteral("123.456.789-09");
    n.QrVendedor = QStringLiteral("MARIA");
    // These three agree among themselves: 110,00 less 10,00 is 100,00.
    n.Soma = QStringLiteral("110,00");
    n.Desconto = QStringLiteral("10,00");
    n.Liquido = QStringLiteral("100,00");
    // Codes are padded to five digits, so the first item is 00001, PRODUTO 1, and its total of 15
    // is 10 times 1.5.
    for (int i = 0; i < items; ++i)
        n.itens.push_back({QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                           QStringLiteral("PRODUTO %1").arg(i + 1), 10, 1.5, 0, 0, 15});
    n.setMemo(memo);
    return n;
}

// The final "-" sends the text to standard output, and -layout keeps words placed as on the page.
// If the tool does not run, the result is an empty string.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(NotesTest, A5NoteHoldsHeaderItemsAndTotals)
{
    // QProcess::execute returns a negative number when the program cannot be started or crashes,
    // so a machine without the tool skips the test and does not fail it.
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) < 0)
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    TNSimplesA5 sale = note(3, QStringLiteral("A Vista R$ 100,00"));
    sale.Imagem = QImage(400, 100, QImage::Format_RGB32);
    sale.Imagem.fill(Qt::blue);
    const QString pdf = testing_support::screenshotPath(QStringLiteral("nota_a5.pdf"));
    ASSERT_TRUE(sale.exportPdf(pdf));
    const QString text = pdfText(pdf);
    for (const char* s : {"MERCADINHO BOA VISTA", "VN-00000012/01", "N.F.:", "000123", "JOAO DA SILVA",
                          "PRODUTO 1", "PRODUTO 3", "15,00", "da Nota R$ :", "110,00", "100,00",
                          "A Vista R$ 100,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << qPrintable(text);
    // A wide logo keeps its proportions inside the 91 x 65 box.
    EXPECT_DOUBLE_EQ(sale.logoRect().width(), 91);
    // A 400 x 100 image is limited by the width: at 91 wide it is 22.75 high.
    EXPECT_LE(sale.logoRect().height(), 65);
    // A 50 x 300 image is limited by the height: at 65 high it is about 10.8 wide.
    sale.Imagem = QImage(50, 300, QImage::Format_RGB32);
    // Called directly so that the new image is measured without exporting a second PDF.
    sale.NSimplesA5BeforePrint();
    EXPECT_LE(sale.logoRect().width(), 91);
    EXPECT_DOUBLE_EQ(sale.logoRect().height(), 65);

    // A counter note carries no invoice label.
    TNSimplesA5 counter = note(1, {});
    counter.LnNf = false;
    ASSERT_TRUE(counter.exportPdf(dir.filePath(QStringLiteral("balcao.pdf"))));
    const QString counterText = pdfText(dir.filePath(QStringLiteral("balcao.pdf")));
    // Shows that text was read at all; the absence checked next would also hold for an empty
    // string.
    EXPECT_TRUE(counterText.contains(QStringLiteral("PRODUTO 1")));
    EXPECT_FALSE(counterText.contains(QStringLiteral("N.F.:")));
}

TEST_F(NotesTest, A5FooterGrowsWithThePaymentTextAndItemsFlowOntoPages)
{
    const double one = note(1, QStringLiteral("A Vista")).footerHeightPx();
    // Two more lines of payment text add 40, that is 20 for each line.
    EXPECT_DOUBLE_EQ(note(1, QStringLiteral("A Vista\nCartao\nCheque")).footerHeightPx(), one + 40);
    // A note without items is enough to ask for the page's capacity. The payment text is the same
    // in all three notes, because the footer's height depends on it.
    TNSimplesA5 many = note(0, QStringLiteral("A Vista"));
    const int perPage = many.itemsPerPage();
    many = note(perPage + 1, QStringLiteral("A Vista"));
    // Both sides of the limit are tried: one item over the capacity needs a second page, and
    // exactly the capacity still fits on one.
    EXPECT_EQ(many.pageCount(), 2);
    EXPECT_EQ(note(perPage, QStringLiteral("A Vista")).pageCount(), 1);
}

TEST_F(NotesTest, A5ItemsComeFromSaleLinesOrCounterLines)
{
    // A temporary table belongs to the connection that made it, so the query must stay on
    // ZivaraLocal and nothing has to be dropped afterwards.
    db::Query q(&hub().ZivaraLocal);
    ASSERT_TRUE(q.exec(QStringLiteral("create temporary table notalinhas (Codigo varchar(20), Detalhada varchar(60), "
                                      "PrecoVenda double, Qtde double, Desconto double, Acrescimo double, Total double)")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into notalinhas values ('1','CAFE 500G',12.5,2,0,0,25)")));
    ASSERT_TRUE(q.open(QStringLiteral("select * from notalinhas")));
    TNSimplesA5 n;
    n.loadItems(q);
    ASSERT_EQ(n.itens.size(), 1u);
    EXPECT_EQ(n.itens[0].descricao, QStringLiteral("CAFE 500G"));
    EXPECT_DOUBLE_EQ(n.itens[0].total, 25);
    // The first result named the product in Detalhada; this one has Descricao in its place and
    // lacks price, quantity, discount and surcharge, and loadItems must cope with both shapes.
    ASSERT_TRUE(q.open(QStringLiteral("select Codigo, Detalhada as Descricao, Total from notalinhas")));
    n.loadItems(q);
    EXPECT_EQ(n.itens[0].descricao, QStringLiteral("CAFE 500G"));
}

// The pole display on a pseudo-terminal: each call clears it, so two calls
// leave the second text only; without the workstation option nothing goes.
TEST_F(NotesTest, PoleDisplayShowsTheLastTextOnly)
{
    serial_testing::SimulatedLine line(1);
    ASSERT_TRUE(line.ready());
    QSerialPort display;
    display.setPortName(line.deviceEnd());
    ASSERT_TRUE(display.open(QIODevice::ReadOnly));
    auto received = [&display] {
        QByteArray bytes;
        // The wait gives up after 200 ms of silence, and that is what ends the reading, whether or
        // not anything came.
        while (display.waitForReadyRead(200))
            bytes += display.readAll();
        return bytes;
    };

    // Taken out first, so that the silence checked next does not depend on what the list held
    // before.
    hub().ListaConfigLocal.removeAll(QStringLiteral("displaytorregertec"));
    fiscal::MostraTorreSeLigada(hub(), QStringLiteral("NADA"));
    EXPECT_TRUE(received().isEmpty());

    hub().ListaConfigLocal << QStringLiteral("displaytorregertec");
    fiscal::MostraTorreSeLigada(hub(), QStringLiteral("ARROZ 5KG           R$ 25,90x1=25,90"));
    fiscal::MostraTorreSeLigada(hub(), QString::fromUtf8(" Total = 87,50"));
    // The bytes of both calls are replayed on one screen, so whatever the second call failed to
    // clear would still be seen.
    devices::PoleScreen screen;
    screen.apply(received());
    // Lines are 20 characters wide: the 14 of the total are followed by six spaces. The first text
    // was longer than 20, so a blank second line shows that its tail is gone too.
    EXPECT_EQ(screen.lines(), (QStringList{QStringLiteral(" Total = 87,50      "), QString(20, QLatin1Char(' '))}));
    hub().ListaConfigLocal.removeAll(QStringLiteral("displaytorregertec"));
}

} // namespace
