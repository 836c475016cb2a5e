// The budget and the pre-sale stored from the counter, each with its lines,
// the envelope it claims and the note that goes with it.
#include "sale_fixture.h"
#include "sourcedir.h"
#include "pos/capture/capturar.h"
#include "pos/payment/pagamento.h"
#include "pos/payment/previa.h"
#include "pos/receipts/pageforms.h"
#include "pos/api/receiptdocument.h"
#include "platform/print/systemprinters.h"
#include "printing/printing_api.h"
#include "shell/routines/conversions.h"
#include "counterwidgets.h"
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pos_testing;
using pos::internal::PaymentPanel;
using pos::internal::PreviewPanel;

namespace {

// Drives the sales counter through its keys and buttons, then checks the tables, the message boxes
// and the printed file. Most tests open a counter with two items by counter(), make the preview
// with previewInCash() and press the button that stores a budget or sends a pre-sale. An answer
// must be queued in MessageBoxScript before the key that raises the question, and the script is
// cleared first so that texts() holds just the boxes of that step. Settings, configuration lists
// and the current printer outlive a test, so SetUp() and TearDown() put them back.
class CounterDocuments : public PostingTest {
protected:
    static void SetUpTestSuite()
    {
        PostingTest::SetUpTestSuite();
        for (const char* t : {"os", "osdet", "transito", "ittrans", "envelope"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        PostingTest::SetUp();
        // The tests count rows in whole tables and read single values with no filter, so each
        // starts with these tables empty.
        for (const char* t : {"os", "osdet", "transito", "ittrans", "envelope"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("update configgrl set CaixaForma2='', CaixaForma3='', CaixaForma4=''"));
        // The payment names a test can choose from: the F3 test picks CARTAO from the list, and a
        // pre-sale in cash is stored with DINHEIRO in its payment text.
        for (const char* f : {"('DINHEIRO',0,0,'S')", "('CARTAO',0,30,'S')"})
            exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista) values ") + QLatin1String(f));
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        for (int i = 1; i <= 6; ++i)
            h().setSetting(QStringLiteral("Parcela") + QString::number(i), QString());
        // The codes are stored with leading zeros while the tests type 123 and 124, so the counter
        // has to find 00123 and 00124. The prices, 60 and 40, make the total of 100 expected
        // throughout.
        product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 60);
        product(QStringLiteral("00124"), QStringLiteral("PORCA"), 40);
        h().ListaConfigRede = {QStringLiteral("converterdolar")};
        // These values live outside both the window and the fixture, so what the test before
        // captured would otherwise carry over.
        pos::internal::captureValues() = {};
        ASSERT_TRUE(folder_.isValid());
        QFile ini(folder_.filePath(QStringLiteral("Impressoras.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The printer named ROLO is a plain file in the test's folder, which lets printed() read
        // back the very bytes sent to it.
        ini.write("ROLO=" + QFile::encodeName(folder_.filePath(QStringLiteral("rolo.txt"))) + "\n");
        // Closed before it is loaded by name; until then the line may still sit in the buffer and
        // the printer would not be found.
        ini.close();
        ASSERT_TRUE(print::loadLocalPrinters(ini.fileName(), folder_.path()));
        print::setCurrentPrinter(QStringLiteral("ROLO"));
    }
    void TearDown() override
    {
        PostingTest::TearDown();
        print::setCurrentPrinter({});
        h().ListaConfigRede.clear();
        // One test sets this to PAF, which changes the prefix of the numbers drawn; left in place
        // it would break the tests that expect OR-.
        h().setSetting(QStringLiteral("VersaoEspecial"), QString());
    }
    QByteArray printed() const
    {
        // A file that does not exist reads as empty, so no print at all and an empty print look
        // the same. The note test relies on this for the paper that prints nothing.
        QFile f(folder_.filePath(QStringLiteral("rolo.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A counter with two items (60,00 and 40,00).
    TBalcao* counter()
    {
        // Gives null when the counter did not open, so callers assert on the result before they
        // use it.
        TBalcao* b = start(QStringLiteral("BALCAO"));
        if (b) {
            type(b, QStringLiteral("123"));
            type(b, QStringLiteral("124"));
        }
        return b;
    }
    // F5 and "&Fazer Prévia" with everything in cash.
    static void previewInCash(TBalcao* b)
    {
        // The preview button is pressed with nothing changed in the panel, so the whole total
        // stays in cash.
        key(b, Qt::Key_F5);
        PreviewPanel& p = *PreviewPanel::of(*b);
        p.SigaPrevia->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(p.SigaPrevia, Qt::Key_Return);
        QApplication::processEvents();
    }
    static void press(QPushButton* button)
    {
        // The focus is moved before the key, as a user would move it, so the field being left gets
        // its focus-out handling. QPushButton::click() would press the button without moving the
        // focus.
        button->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QApplication::processEvents();
    }
    // "&Fazer Prévia" again (a refusal's field entered takes the sending
    // back), then "&Enviar Caixa".
    static void send(PreviewPanel& p)
    {
        press(p.SigaPrevia);
        press(p.EnviarCaixa);
    }
    static QString lastBuy() { return h().setting(QStringLiteral("LastBuy")); }

    // New for each test and deleted with the fixture, so a print from one test is not read by the
    // next.
    QTemporaryDir folder_;
};

// F5 opens the panel but the preview itself is not made. The budget button must then give just the
// refusal, store nothing and leave the panel open so that the preview can still be made.
TEST_F(CounterDocuments, ABudgetWantsAPreviewFirst)
{
    TBalcao* b = counter();
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F5);
    press(PreviewPanel::of(*b)->BtOrcamento);
    EXPECT_EQ(texts(), QStringList{u8("Não é possível Gerar Orçamento sem Gerar a Previa Primeiro !!! Verifique !!!")});
    EXPECT_EQ(count(QStringLiteral("os")), QStringLiteral("0"));
    EXPECT_TRUE(w<QFrame>(*b, "PnPrevia")->isVisible());
}

// The budget holds the goods its total charges: goods handed back in an
// exchange and an item cancelled on the printer are in neither.
TEST_F(CounterDocuments, TheBudgetIsStoredWithItsLinesInOneWrite)
{
    TBalcao* b = counter();
    ASSERT_NE(b, nullptr);
    // Two items are put straight into the counter's table: 00125 with Tipo D, worth 5, and 00126
    // with Imprimiu E, worth 50. Neither may reach the budget, so it must still come to 60 + 40 =
    // 100 with two lines.
    exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Detalhada,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu,"
                        "VlDesconto,VlAcrescimo,Altura) values ('00125','ARRUELA','ARRUELA LISA','UN',1,5,5,'D','N',0,0,0),"
                        "('00126','PREGO','PREGO','UN',1,50,50,'B','E',0,0,0)"));
    previewInCash(b);
    ui::MessageBoxScript::clear();
    // One answer for two boxes: the first only tells the number, and NAO goes to the question
    // about printing.
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    press(PreviewPanel::of(*b)->BtOrcamento);

    const QString number = value(QStringLiteral("select Numero from os"));
    EXPECT_TRUE(number.startsWith(QLatin1String("DAV"))) << qPrintable(number);
    EXPECT_EQ(texts(), (QStringList{u8("ANA, Número do Orçamento = [ ") + number + u8(" ]."),
                                    u8("ANA, Deseja Imprimir Orçamento ?")}));
    // Placa=Numero gives 1 when the two are equal, so this also checks that the budget's number is
    // stored in Placa.
    EXPECT_EQ(rows(QStringLiteral("select Tipo, Cliente, Vendedor, Total+0, Placa=Numero from os")),
              QStringList{QStringLiteral("3|CONSUMIDOR|PEDRO|100|1")});
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Tipo, Numero=") + db::quote(number)
                   + QStringLiteral(", Detalhada from osdet order by recno")),
              (QStringList{QStringLiteral("00123|3|1|"), QStringLiteral("00124|3|1|")}));
    EXPECT_EQ(value(QStringLiteral("select sum(Total)+0 from osdet")), QStringLiteral("100"));
    EXPECT_EQ(lastBuy(), number);
    // Once the budget is stored the counter is left empty and the panel closed, ready for the next
    // customer.
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
    EXPECT_FALSE(w<QFrame>(*b, "PnPrevia")->isVisible());
}

// Reaches the budget from the payment panel instead of the preview, with 30 in cash and 70 by card
// for the same 100. It types the items itself because counter() opens the window with BALCAO, and
// this test needs the plain start().
TEST_F(CounterDocuments, F3OnThePaymentPanelStoresTheBudgetWithThePaymentAsText)
{
    h().ListaConfigLocal = {QStringLiteral("caixaemitirorcamento")};
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral(""));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    type(b, QStringLiteral("124"));
    w<QPushButton>(*b, "ComoPagar")->click();
    QApplication::processEvents();
    ASSERT_TRUE(w<QFrame>(*b, "PnForma")->isVisible());
    w<QLineEdit>(*b, "Valor1")->setText(QStringLiteral("30,00"));
    // findText() gives -1 for a name not in the list, which would leave the box with no choice;
    // CARTAO must therefore be among the rows SetUp() puts in formapag.
    w<QComboBox>(*b, "Forma2")->setCurrentIndex(w<QComboBox>(*b, "Forma2")->findText(QStringLiteral("CARTAO")));
    w<QLineEdit>(*b, "Valor2")->setText(QStringLiteral("70,00"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    QTest::keyClick(w<QLineEdit>(*b, "Valor2"), Qt::Key_F3);
    QApplication::processEvents();
    // The payment comes over as one line per amount: the first amount is always cash here, the
    // second takes the name chosen in Forma2.
    EXPECT_EQ(PreviewPanel::of(*b)->PreviaPagamento->toPlainText(), QStringLiteral("Dinheiro: 30,00\nCARTAO: 70,00"));
    EXPECT_EQ(count(QStringLiteral("os"), QStringLiteral("Tipo='3'")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("osdet")), QStringLiteral("2"));
}

// Goes through three sendings on one counter: declined, accepted with the typed number B77, and
// the same number tried again.
TEST_F(CounterDocuments, APreSaleIsSentOnlyWhenConfirmedWithTheNumberTyped)
{
    TBalcao* b = counter();
    ASSERT_NE(b, nullptr);
    previewInCash(b);
    PreviewPanel& p = *PreviewPanel::of(*b);
    ASSERT_TRUE(p.EnviarCaixa->isEnabled());
    // The counter the numbers are drawn from. It is read before the question so that a declined
    // sending can be shown to use up no number.
    const QString counterBefore = value(QStringLiteral("select Orcamento from contador"));

    // "NAO": nothing written, no number drawn.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    press(p.EnviarCaixa);
    EXPECT_EQ(texts(), QStringList{u8("ANA, Deseja Enviar estes itens para o Caixa ?")});
    EXPECT_EQ(count(QStringLiteral("transito")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select Orcamento from contador")), counterBefore);

    // Sent with a number of its own.
    p.NumeroBalcao->setText(QStringLiteral("B77"));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(p.EnviarCaixa);
    // Entry 0 is the question and entry 1 the notice with the number. value() gives an empty text
    // when the second box never came, so the check fails without reading past the end.
    EXPECT_EQ(texts().value(1), u8("ANA, Número do Orçamento = [ B77 ]."));
    // The payment text holds a date, so the expected one is built from the server's date, which
    // may differ from this machine's. A null CupomFiscal is read as empty.
    EXPECT_EQ(rows(QStringLiteral("select Numero, Origem, coalesce(CupomFiscal,''), Total+0, TipoVenda, "
                                  "FormaPagamento from transito")),
              QStringList{u8("B77|B||100|Balcão|R$ 100,00 -  ") + shell::FormatDateText(pos::internal::serverDate(h()))
                          + u8(" - F01 - DINHEIRO")});
    EXPECT_EQ(rows(QStringLiteral("select Numero, Codigo, Total+0 from ittrans order by recno")),
              (QStringList{QStringLiteral("B77|00123|60"), QStringLiteral("B77|00124|40")}));
    // LastBuy holds a number with the OR- prefix even though the rows are stored under B77.
    EXPECT_TRUE(lastBuy().startsWith(QLatin1String("OR-"))) << qPrintable(lastBuy());
    EXPECT_FALSE(w<QFrame>(*b, "PnPrevia")->isVisible());
    EXPECT_EQ(itemCount(), QStringLiteral("0"));

    // The same number again is refused as the field is left.
    type(b, QStringLiteral("123"));
    previewInCash(b);
    ui::MessageBoxScript::clear();
    p.NumeroBalcao->setFocus(Qt::OtherFocusReason);
    // Typed in small letters on purpose: b77 must be refused as a duplicate of the stored B77.
    // Return leaves the field, which is what starts the check, and the focus must come back to it.
    QTest::keyClicks(p.NumeroBalcao, QStringLiteral("b77"));
    QTest::keyClick(p.NumeroBalcao, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(texts(), QStringList{u8("ANA, Este Número de Nota de Balcão já existe Impossível Duplicar !!!")});
    EXPECT_EQ(QApplication::focusWidget(), p.NumeroBalcao);
}

// The first cheque's number is stored as typed, thousands points or not; a
// text that is no number, or a start date that is no date, is refused aloud
// before anything is drawn.
TEST_F(CounterDocuments, TheChequeNumberIsStoredAsTypedOrRefused)
{
    TBalcao* b = counter();
    ASSERT_NE(b, nullptr);
    previewInCash(b);
    PreviewPanel& p = *PreviewPanel::of(*b);
    const QString counterBefore = value(QStringLiteral("select Orcamento from contador"));
    // A letter, a comma used as a separator, and a number that is all digits yet still refused, so
    // having only digits is not enough.
    for (const char* typed : {"12a4", "1,234", "99999999999"}) {
        SCOPED_TRACE(typed);
        ui::MessageBoxScript::clear();
        // The last refusal put the focus in PreviaCheque, and entering a field takes the sending
        // back, so the preview is made again each time. Setting the text afterwards moves no focus
        // and leaves the button enabled.
        press(p.SigaPrevia);
        p.PreviaCheque->setText(QLatin1String(typed));
        press(p.EnviarCaixa);
        // A single box, and no answer was queued: the refusal comes before the question about
        // sending.
        EXPECT_EQ(texts(), QStringList{u8("ANA, o Número do Cheque [") + QLatin1String(typed)
                                       + u8("] não é um número válido, Verifique !!!")});
        EXPECT_EQ(QApplication::focusWidget(), p.PreviaCheque);
        EXPECT_EQ(count(QStringLiteral("transito")), QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("select Orcamento from contador")), counterBefore);
    }
    // So is a start date that is no date, before anything is drawn.
    p.PreviaCheque->clear();
    ui::MessageBoxScript::clear();
    press(p.SigaPrevia);
    // February has no 31st. The cheque box was emptied above so that its own refusal cannot come
    // first.
    p.PreviaData[1]->setText(QStringLiteral("31/02/2025"));
    press(p.EnviarCaixa);
    EXPECT_EQ(texts(), QStringList{u8("ANA, a data inicial para Pagamento está incorreta !!!")});
    EXPECT_EQ(QApplication::focusWidget(), p.PreviaData[1]);
    EXPECT_EQ(value(QStringLiteral("select Orcamento from contador")), counterBefore);
    // A proper date is put back, or each sending below would stop at this box.
    p.PreviaData[1]->setText(shell::FormatDateText(pos::internal::serverDate(h())));
    // Points count as thousands marks and are dropped, as are blanks around the number and zeros
    // in front: 001.234.567 is stored as 1234567.
    const struct {
        const char* typed;
        const char* stored;
    } stored[] = {{"1.234", "1234"}, {"1234", "1234"}, {" 001.234.567 ", "1234567"}};
    for (const auto& c : stored) {
        SCOPED_TRACE(c.typed);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        press(p.SigaPrevia);
        p.PreviaCheque->setText(QLatin1String(c.typed));
        press(p.EnviarCaixa);
        EXPECT_EQ(value(QStringLiteral("select NumeroCheque from transito")), QLatin1String(c.stored))
            << qPrintable(texts().join(u'\n'));
        // The row is removed so that the next round's select finds just its own.
        exec(QStringLiteral("delete from transito"));
        // A sending empties the counter, so the next round needs a new item and a new preview.
        type(b, QStringLiteral("123"));
        previewInCash(b);
    }
}

// The edition is set before the counter opens. The numbers then begin with PV, where the other
// tests get OR-, and both lines of the pre-sale must carry the number drawn.
TEST_F(CounterDocuments, ThePafEditionDrawsPreSaleNumbers)
{
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    TBalcao* b = counter();
    ASSERT_NE(b, nullptr);
    previewInCash(b);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(PreviewPanel::of(*b)->EnviarCaixa);
    const QString number = value(QStringLiteral("select Numero from transito"));
    EXPECT_TRUE(number.startsWith(QLatin1String("PV"))) << qPrintable(number);
    EXPECT_EQ(count(QStringLiteral("ittrans"), QStringLiteral("Numero=") + db::quote(number)), QStringLiteral("2"));
}

TEST_F(CounterDocuments, AnEnvelopeIsClaimedOnceWithThePreSale)
{
    h().ListaConfigLocal = {QStringLiteral("caixanumeroenvelopeobriga")};
    // Envelope 15 is used and 16 is free; 99, tried below, is not in the table. With an empty note
    // these make up the three refusals.
    exec(QStringLiteral("insert into envelope (Numero,Usado) values (15,'S'),(16,'')"));
    exec(QStringLiteral("update estoque set TipoProduto='Serviço' where Codigo='00124'"));
    TBalcao* b = counter();
    ASSERT_NE(b, nullptr);
    previewInCash(b);
    PreviewPanel& p = *PreviewPanel::of(*b);
    const struct {
        const char* note;
        const char* refusal;
    } refused[] = {{"", "ANA, Informe qual o número do Envelope !!!"},
                   {"15", "ANA, Este Número de Envelope já foi utilizado, Verifique !!!"},
                   {"99", "ANA, Número do Envelope não encontrado na Tabela de Envelopes !!!"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.note);
        ui::MessageBoxScript::clear();
        p.PreviaObserva->setText(QLatin1String(c.note));
        // send() makes the preview again before sending, because the refusal before left the focus
        // in the note field.
        send(p);
        EXPECT_EQ(texts(), QStringList{u8(c.refusal)});
        EXPECT_EQ(QApplication::focusWidget(), p.PreviaObserva);
        EXPECT_EQ(count(QStringLiteral("transito")), QStringLiteral("0"));
    }
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    p.PreviaObserva->setText(QStringLiteral("16"));
    send(p);
    const QString number = value(QStringLiteral("select Numero from transito"));
    // 15 keeps its mark and gets no number, while 16 is marked S and tied to the pre-sale just
    // stored.
    EXPECT_EQ(rows(QStringLiteral("select Numero, Usado, coalesce(NumeroOrcamento,'') from envelope order by Numero")),
              (QStringList{QStringLiteral("15|S|"), QStringLiteral("16|S|") + number}));
    EXPECT_EQ(value(QStringLiteral("select Observacoes from transito")), QStringLiteral("16"));
}

TEST_F(CounterDocuments, AnEnvelopeTheClaimFindsUsedLeavesNoPreSale)
{
    h().ListaConfigLocal = {QStringLiteral("caixanumeroenvelopeobriga")};
    // A mark the first look reads as free and the claim as used, as when
    // another counter takes the envelope between the two.
    exec(QStringLiteral("insert into envelope (Numero,Usado,NumeroOrcamento) values (16,'s','OUTRO')"));
    TBalcao* b = counter();
    ASSERT_NE(b, nullptr);
    previewInCash(b);
    PreviewPanel& p = *PreviewPanel::of(*b);
    p.PreviaObserva->setText(QStringLiteral("16"));
    // The yes is needed here: the first look lets the envelope through, so the question is asked,
    // and the refusal comes as the second box, when the claim fails.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    press(p.EnviarCaixa);
    EXPECT_EQ(texts().value(1), u8("ANA, Este Número de Envelope já foi utilizado, Verifique !!!"));
    // Neither the heading nor the lines may remain once the claim has failed.
    EXPECT_EQ(count(QStringLiteral("transito")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("ittrans")), QStringLiteral("0"));
    // The other counter's claim must not be overwritten. The two items stay on this counter, so
    // the sale can be sent again with another envelope.
    EXPECT_EQ(value(QStringLiteral("select NumeroOrcamento from envelope")), QStringLiteral("OUTRO"));
    EXPECT_EQ(itemCount(), QStringLiteral("2"));
}

TEST_F(CounterDocuments, TheNoteOfThePreSaleFollowsTheCounterPaper)
{
    h().ListaConfigLocal = {QStringLiteral("balcaoimprimenota")};
    // The counter takes the heading from the network's configuration as it opens.
    exec(QStringLiteral("update configgr set Empresa='PADARIA SAO JOAO',EnderecoEmpresa2='RUA DAS FLORES, 100',"
                        "EnderecoEmpresa1='CENTRO'"));
    exec(QStringLiteral("update configgrl set TituloBalcao='PEDIDO DE VENDA'"));
    exec(QStringLiteral("insert into cliente (Fantasia,Nome) values ('CONSUMIDOR','CONSUMIDOR FINAL')"));
    struct Case {
        const char* paper;
        bool raw;   // raw text on the roll printer, else a page (PDF on the file printer) or nothing
        bool page;
    };
    for (const Case& c : {Case{"BOBINA 12 cm", true, false}, Case{"A4", false, true}, Case{"BOBINA 15 cm", false, false}}) {
        SCOPED_TRACE(c.paper);
        // The print of the round before would otherwise be taken for this one's, above all for the
        // paper that prints nothing.
        QFile::remove(folder_.filePath(QStringLiteral("rolo.txt")));
        exec(QStringLiteral("update configgrl set BalcaoPapel=") + db::quote(QLatin1String(c.paper)));
        TBalcao* b = counter();
        ASSERT_NE(b, nullptr);
        previewInCash(b);
        // Compared with the count after sending: the note must go straight to the printer with no
        // preview window opened, whatever previews were open already.
        const qsizetype previews = printing::openPreviews().size();
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        press(PreviewPanel::of(*b)->EnviarCaixa);
        EXPECT_EQ(printing::openPreviews().size(), previews);
        const QByteArray out = printed();
        EXPECT_EQ(out.startsWith("%PDF"), c.page);
        if (c.raw) {
            // The raw text is compared byte for byte. Latin-1 maps each byte to one character and
            // back, so printer control codes come through the replacements unchanged.
            QFile golden(testing_support::testSourceDir() + QStringLiteral("/pos/golden/receipts/bobina12_balcao_prevenda.txt"));
            ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
            // The date and the time of the run stand as marks in the file.
            QString text = QString::fromLatin1(out);
            // Each mark is as long as what it replaces, ten characters for the date and five for
            // the time, so the columns stay in place.
            text.replace(h().setting(QStringLiteral("DataDisplay")), QStringLiteral("DD/MM/AAAA"));
            text.replace(QRegularExpression(QStringLiteral("Hora :  \\d\\d:\\d\\d")), QStringLiteral("Hora :  HH:MM"));
            EXPECT_EQ(text.toLatin1(), golden.readAll());
        } else if (!c.page) {
            EXPECT_TRUE(out.isEmpty());
        }
        // Each round opens a counter of its own, so the next paper and heading are read afresh.
        closeCounter();
    }
}

// The weight is the quantity in each pre-sale line times the product's Peso: 2 x 2.5 + 3 x 1 = 8,
// printed without decimals. The pre-sale is written straight to the tables; the counter is opened
// because both calls below take it.
TEST_F(CounterDocuments, ThePersonalisedNoteWeighsTheGoods)
{
    exec(QStringLiteral("update estoque set Peso=2.5 where Codigo='00123'"));
    exec(QStringLiteral("update estoque set Peso=1 where Codigo='00124'"));
    exec(QStringLiteral("insert into transito (Numero,Empresa,Cliente,Total) values ('OR-1','LOJA','CONSUMIDOR',10)"));
    exec(QStringLiteral("insert into ittrans (Numero,Empresa,Codigo,Qtde,Total) values ('OR-1','LOJA','00123',2,5),"
                        "('OR-1','LOJA','00124',3,5)"));
    TBalcao* b = start(QStringLiteral("BALCAO"));
    ASSERT_NE(b, nullptr);
    pos::internal::ReceiptDocument d;
    // The assert stops the test when the load does not complete, so the page is not built from an
    // empty document.
    ASSERT_TRUE(ui::runGuarded([&] {
        d = pos::internal::loadReceiptDocument(*b, QStringLiteral("transito"), QStringLiteral("ittrans"), QString(),
                                               QStringLiteral("OR-1"));
    }));
    EXPECT_EQ(pos::internal::caixaSimplesA4(*b, d, QStringLiteral("PERSONALIZADO")).QrPEso, QStringLiteral("8"));
}

} // namespace
