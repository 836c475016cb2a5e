// F5 of the dispatch counter: the goods handed over are recorded, the
// expedition and its sale marked, the roll notes printed.
#include "sale_fixture.h"
#include "platform/print/systemprinters.h"
#include "pos/dispatch/entrega.h"
#include <QProcess>

using namespace pos_testing;

namespace {

// The two numbers point at each other: in venda the Placa of the sale holds the expedition's
// number, and that of the expedition holds the sale's. The state strings below show this pair and
// how a custody changes it.
const QString kDeliveredSale = QStringLiteral("VN-00000005/01");
const QString kExpedition = QStringLiteral("EX-00000007/01");

// Sets up one sale with its expedition of 3 A and 2 B, and a printer that writes to a file. Tests
// open the dispatch counter, fill its local grid, press F5, and compare the server's rows through
// state() and the paper through printed().
class Delivery : public SaleTest {
protected:
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"vendadet", "recpag"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        // Also called directly by a test that runs its steps twice, so it has to stand being
        // repeated: the detail and payment rows are deleted before the new ones go in.
        SaleTest::SetUp();
        for (const char* t : {"vendadet", "recpag"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Placa,Cliente,Total,Data) values ('LOJA',%1,'1',%2,'JOAO',50,"
                             "curdate()), ('LOJA',%2,'E',%1,'JOAO',50,curdate())")
                 .arg(db::quote(kDeliveredSale), db::quote(kExpedition)));
        // LucroPresumido begins at 0 and is the column in which the quantity handed over is
        // recorded. A full delivery turns it into 3 for A and 2 for B.
        for (const auto& [code, qty] : {std::pair{"A", 3}, {"B", 2}})
            exec(QStringLiteral("insert into vendadet (Empresa,Numero,Codigo,Descricao,Unidade,Qtde,LucroPresumido,Tipo) values "
                                "('LOJA',%1,%2,%3,'UN',%4,0,'E')")
                     .arg(db::quote(kExpedition), db::quote(QLatin1String(code)),
                          db::quote(QStringLiteral("PRODUTO ") + QLatin1String(code)), QString::number(qty)));
        // The printer is a file in the test's own temporary folder, so nothing reaches a real
        // device and the output can be read back.
        paper_ = folder_.filePath(QStringLiteral("bobina.txt"));
        print::setLocalPrinters({{QStringLiteral("BOBINA"), paper_}});
        print::setCurrentPrinter(QStringLiteral("BOBINA"));
    }
    void TearDown() override
    {
        // The counter closes while the printers are still set up; after that the process-wide
        // printer list is emptied for the tests that follow.
        closeCounter();
        print::setLocalPrinters({});
        print::setCurrentPrinter({});
        SaleTest::TearDown();
    }
    // The grid of the dispatcher: code, quantity handed over, checked.
    static void grid(const std::vector<std::tuple<const char*, double, double>>& rows)
    {
        for (const auto& [code, qty, given] : rows) {
            // Altura carries the quantity handed over beside the ordered Qtde, and Checado is OK
            // when both are equal. So {"A", 3, 1} is a row with 1 of 3 given and marked N, which
            // makes F5 ask before it goes on.
            ASSERT_TRUE(h().ZivaraLocal.execute(
                QStringLiteral("insert into itbalcao (Numero,Codigo,Descricao,Unidade,Qtde,Altura,Checado,Tipo,PrecoVenda,Total) "
                               "values (%1,%2,%3,'UN',%4,%5,%6,'E',0,0)")
                    .arg(db::quote(kExpedition), db::quote(QLatin1String(code)),
                         db::quote(QStringLiteral("PRODUTO ") + QLatin1String(code)), QString::number(qty),
                         QString::number(given), db::quote(given == qty ? QStringLiteral("OK") : QStringLiteral("N"))))
                            .ok);
        }
    }
    static QString state()
    {
        // Reads as type, mark and Placa of each sale row, then the quantity recorded for each
        // product, for example "1:OK:EX-00000007/01 E:OK:VN-00000005/01 | A=3 B=2". The ifnull
        // calls are needed because concat gives NULL as soon as one part is NULL. The decimals are
        // cut so that 3.000 reads as 3.
        return rows(QStringLiteral("select concat(Tipo,':',ifnull(Serie,''),':',ifnull(Placa,'')) from venda order by Tipo")).join(u' ') + QStringLiteral(" | ")
               + rows(QStringLiteral("select concat(Codigo,'=',truncate(LucroPresumido,0)) from vendadet order by Codigo")).join(u' ');
    }
    QByteArray printed() const
    {
        QFile f(paper_);
        // A file that was not created gives an empty result, the same as a print of nothing, so
        // the tests can ask for "nothing printed" in one way.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TBalcao* dispatcher()
    {
        TBalcao* b = open(QStringLiteral("EXPEDICAO"));
        if (b) {
            // The window is made active and the waiting events are handled before a test sends F5,
            // so the key does not meet a window still being opened.
            b->window()->activateWindow();
            QApplication::processEvents();
        }
        return b;
    }
    // F5 with the note asked for on `paper` over the grid `rows`, the
    // question answered "SIM"; false when the dispatcher did not open.
    bool printWithNote(const QString& paper, const std::vector<std::tuple<const char*, double, double>>& rows)
    {
        TBalcao* b = dispatcher();
        if (!b)
            return false;
        // These values belong to the counter just opened, so they are set after the opening and go
        // with it when it closes. The grid is filled afterwards too, right before the key.
        b->options().ExpedicaoImprimeNota = true;
        b->settings().expedicaopapel = paper;
        grid(rows);
        ui::MessageBoxScript::clear();
        // With the note option on, F5 asks a question even when everything is checked, so the
        // answer has to be queued before the key.
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(b, Qt::Key_F5);
        return true;
    }
    QTemporaryDir folder_;
    QString paper_;
};

TEST_F(Delivery, AnEmptyGridHasNothingToPrint)
{
    TBalcao* b = dispatcher();
    ASSERT_NE(b, nullptr);
    // Removes whatever the local table holds, so that F5 meets a grid without rows. It must stop
    // with the message and leave marks and quantities untouched.
    h().ZivaraLocal.execute(QStringLiteral("delete from itbalcao"));
    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F5);
    EXPECT_EQ(texts(), QStringList{u8("ANA, não existem itens para imprimir.")});
    EXPECT_EQ(state(), QStringLiteral("1::EX-00000007/01 E::VN-00000005/01 | A=0 B=0"));
}

// Everything checked and no note asked for: recorded, nothing printed.
TEST_F(Delivery, AFullDeliveryMarksTheExpeditionAndTheSale)
{
    TBalcao* b = dispatcher();
    ASSERT_NE(b, nullptr);
    // No answer is queued in this test: with the option off and all rows checked F5 has nothing to
    // ask, and the empty list of messages confirms it. The roll paper is chosen and still stays
    // blank.
    b->options().ExpedicaoImprimeNota = false;
    b->settings().expedicaopapel = QStringLiteral("BOBINA 15 CM");
    grid({{"A", 3, 3}, {"B", 2, 2}});
    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F5);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(state(), QStringLiteral("1:OK:EX-00000007/01 E:OK:VN-00000005/01 | A=3 B=2"));
    EXPECT_TRUE(printed().isEmpty());
    // The screen is cleared for the next expedition.
    db::Query left(&h().ZivaraLocal);
    ASSERT_TRUE(left.open(QStringLiteral("select count(*) from itbalcao")));
    EXPECT_EQ(left.field(0).asString(), QStringLiteral("0"));
}

// The delivery note shows how the sale was paid: its own rows and its
// invoice's, never those of an invoice whose number begins with its own.
TEST_F(Delivery, TheDeliveryNoteShowsOnlyTheSalesOwnPayments)
{
    // The invoice number 12 is also the beginning of 120 and 1250 in the documents below. A search
    // for all that starts with 12 would print the three payments; the right one takes 12-F01 with
    // 30,00 and leaves the cheque and the slip out.
    exec(QStringLiteral("update venda set nf='12' where Numero=%1").arg(db::quote(kDeliveredSale)));
    exec(QStringLiteral("insert into recpag (Documento,Cliente,FormaPagamento,ValorPrevisto) values "
                        "('12-F01','JOAO','DINHEIRO',30),('120-F01','JOAO','CHEQUE',70),('1250','JOAO','BOLETO',90)"));
    ASSERT_TRUE(printWithNote(QStringLiteral("BOBINA 15 CM"), {{"A", 3, 3}, {"B", 2, 2}}));
    const QByteArray out = printed();
    EXPECT_TRUE(out.contains("Em DINHEIRO R$:30,00")) << out.constData();
    EXPECT_FALSE(out.contains("CHEQUE") || out.contains("BOLETO")) << out.constData();
}

// Goods left behind: the custody is recorded and its roll note printed on
// the roll paper even with the note option off; on A4 nothing prints. The
// next F5 of the same expedition finds the sale through its Placa.
TEST_F(Delivery, GoodsLeftBehindAreKeptInCustodyAndDeliveredLater)
{
    h().setSetting(QStringLiteral("NomeEmpresa"), QStringLiteral("LOJA SAO JOAO"));
    h().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("14/12/2026 10:00"));
    for (const char* paper : {"A4", "BOBINA 15 CM"}) {
        // Runs once more for each paper, because a pass ends by deleting the sale's rows. The
        // framework's own call came before the loop, so the first pass sets everything up twice.
        SetUp();
        TBalcao* b = dispatcher();
        ASSERT_NE(b, nullptr);
        b->options().ExpedicaoImprimeNota = false;
        b->settings().expedicaopapel = QLatin1String(paper);
        grid({{"A", 3, 1}, {"B", 2, 0}});
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(b, Qt::Key_F5);
        EXPECT_EQ(texts(), QStringList{u8("ANA, Ainda Existem Produtos a Serem Conferidos Deseja Imprimir mesmo Assim ?")});
        // The expedition is marked CT and its Placa now holds its own number in place of the
        // sale's, while the sale's row stays as it was. A=1 records what was given; B is still 0.
        EXPECT_EQ(state(), QStringLiteral("1::EX-00000007/01 E:CT:EX-00000007/01 | A=1 B=0")) << paper;
        const QByteArray out = printed();
        if (QLatin1String(paper) == QLatin1String("A4")) {
            EXPECT_TRUE(out.isEmpty()) << paper;
        } else {
            // The text is split after \xF3 because a hexadecimal escape takes in every hex digit
            // that follows, and the d of "dia" is one. The byte is the accented o in Latin-1,
            // which the roll note uses.
            EXPECT_TRUE(out.contains("Cust\xF3" "dia Numero:EX-00000007/01\n\r")) << out.constData();
            // The last two columns are the quantity handed over and the one left behind: 1 and 3 -
            // 1 = 2 for A, 0 and 2 for B. The total of 1,00 below counts the goods handed over.
            EXPECT_TRUE(out.contains("           A|PRODUTO A                 |UN |       1|       2\n\r")) << out.constData();
            EXPECT_TRUE(out.contains("           B|PRODUTO B                 |UN |       0|       2\n\r")) << out.constData();
            EXPECT_TRUE(out.contains("Total de Itens: 1,00\n\r")) << out.constData();
        }
        // The rest handed over later.
        h().ZivaraLocal.execute(QStringLiteral("delete from itbalcao"));
        // The given quantity is the whole amount handed over so far and not just the rest. A goes
        // from 1 to 3 because the new value replaces the old; adding them would give 4.
        grid({{"A", 3, 3}, {"B", 2, 2}});
        ui::MessageBoxScript::clear();
        key(b, Qt::Key_F5);
        EXPECT_EQ(state(), QStringLiteral("1:OK:EX-00000007/01 E:OK:VN-00000005/01 | A=3 B=2")) << paper;
        closeCounter();
        for (const char* t : {"venda", "vendadet"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // The file has to go, or the next pass could take this pass's output for its own.
        QFile::remove(paper_);
    }
}

// On page paper with the note option on, a custody prints the page of what
// was handed over and then the custody page of what stays behind.
TEST_F(Delivery, ACustodyOnA4PrintsItsPages)
{
    // Reading the page needs an outside program, so the test is skipped where it is not installed.
    // A shell that cannot be started gives a nonzero result too and leads to the same skip.
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v pdftotext >/dev/null")}) != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(printWithNote(QStringLiteral("A4"), {{"A", 3, 1}, {"B", 2, 0}}));
    EXPECT_EQ(state(), QStringLiteral("1::EX-00000007/01 E:CT:EX-00000007/01 | A=1 B=0"));
    // The local printer keeps the last page: the custody of 2 A and 2 B.
    ASSERT_TRUE(printed().startsWith("%PDF"));
    // The page is read as text by the outside program, since the words in a PDF cannot be relied
    // on to stand readable in the file's bytes.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), paper_, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The layout option pads columns with blanks and breaks lines, so all runs of white space are
    // reduced to one blank before the phrases are looked for. The four items are the 2 A and 2 B
    // still to be fetched.
    const QString page = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const QString& shown : {u8("Custódia Nº EX-00000007/01"), QStringLiteral("PRODUTO A"), QStringLiteral("PRODUTO B"),
                                 QStringLiteral("Qtde Itens: 4"), u8("devem ser Retiradas no prazo máximo de 5 dias"),
                                 QStringLiteral("Recebido:")})
        EXPECT_TRUE(page.contains(shown)) << qPrintable(shown) << '\n' << qPrintable(page);
    EXPECT_FALSE(page.contains(QStringLiteral("Pagar"))) << qPrintable(page);
}

// F5 stops before anything prints or the grid is cleared while nothing can
// be recorded; a custody of another company is recorded under its own.
TEST_F(Delivery, AnExpeditionNotRecordedIsNeitherPrintedNorCleared)
{
    // A second pair of rows under the company FILIAL, linked through Placa like the first. Its
    // product C appears in the expected strings of all three cases.
    exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Placa,Cliente,Total,Data) values "
                        "('FILIAL','VN-00000009/01','1','EX-00000008/01','JOAO',50,curdate()),"
                        "('FILIAL','EX-00000008/01','E','VN-00000009/01','JOAO',50,curdate())"));
    exec(QStringLiteral("insert into vendadet (Empresa,Numero,Codigo,Descricao,Unidade,Qtde,LucroPresumido,Tipo) values "
                        "('FILIAL','EX-00000008/01','C','PRODUTO C','UN',1,0,'E')"));
    const struct {
        const char* name;
        const char* number;
        const char* company;   // of the grid's rows
        bool refused;          // the write refused
        const char* message;   // the start of the one message; empty: none
        const char* recorded;  // the lines afterwards
    } cases[] = {
        {"refused write", "EX-00000007/01", "LOJA", true, "ANA, a Nota de Expedição da Expedição [EX-00000007/01] não foi gravada",
         "A=0 B=0 C=0"},
        {"unknown number", "EX-00000099/01", "LOJA", false, "Numero de Expedição = EX-00000099/01 não encontrado !!!",
         "A=0 B=0 C=0"},
        {"another company", "EX-00000008/01", "FILIAL", false, "", "A=0 B=0 C=1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one SetUp, so the quantities go back to 0 and each case shows just its
        // own recording.
        exec(QStringLiteral("update vendadet set LucroPresumido=0"));
        TBalcao* b = dispatcher();
        ASSERT_NE(b, nullptr);
        b->options().ExpedicaoImprimeNota = true;
        b->settings().expedicaopapel = QStringLiteral("BOBINA 15 CM");
        // Written out here because grid() always takes the number of the first expedition and sets
        // no company, and both vary in these cases.
        ASSERT_TRUE(h().ZivaraLocal.execute(
            QStringLiteral("insert into itbalcao (Numero,Codigo,Descricao,Unidade,Qtde,Altura,Checado,Tipo,PrecoVenda,Total,Empresa) "
                           "values (%1,'C','PRODUTO C','UN',1,1,'OK','E',0,0,%2)")
                .arg(db::quote(QLatin1String(k.number)), db::quote(QLatin1String(k.company))))
                        .ok);
        // The trigger makes the server refuse any change to a row of venda, so the marks cannot be
        // written. It is dropped right after the key and before the checks, as the later cases
        // have to update that table.
        if (k.refused)
            exec(QStringLiteral("create trigger entrega_recusada before update on venda for each row "
                                "signal sqlstate '45000' set message_text='recusada'"));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(b, Qt::Key_F5);
        if (k.refused)
            exec(QStringLiteral("drop trigger entrega_recusada"));
        // The first message is the question answered with "SIM" and is left out. What remains is
        // the error, or nothing when the expedition was recorded.
        const QStringList shown = texts().mid(1);
        if (*k.message) {
            EXPECT_EQ(shown.size(), 1) << qPrintable(texts().join(u'\n'));
            EXPECT_TRUE(shown.value(0).startsWith(QString::fromUtf8(k.message))) << qPrintable(shown.value(0));
            EXPECT_TRUE(printed().isEmpty()) << printed().constData();
            db::Query left(&h().ZivaraLocal);
            EXPECT_TRUE(left.open(QStringLiteral("select count(*) from itbalcao")));
            // The row is still in the grid, so the dispatcher can try again without checking the
            // goods anew.
            EXPECT_EQ(left.field(0).asString(), QStringLiteral("1"));
        } else {
            EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'\n'));
            EXPECT_TRUE(printed().contains("Confirmo") || printed().contains("Expedi")) << printed().constData();
            EXPECT_EQ(value(QStringLiteral("select Serie from venda where Numero='EX-00000008/01'")), QStringLiteral("OK"));
        }
        EXPECT_EQ(rows(QStringLiteral("select concat(Codigo,'=',truncate(LucroPresumido,0)) from vendadet order by Codigo"))
                      .join(u' '),
                  QString::fromLatin1(k.recorded));
        // Counter, grid and paper are cleared by hand because TearDown comes after the last case
        // only.
        closeCounter();
        h().ZivaraLocal.execute(QStringLiteral("delete from itbalcao"));
        QFile::remove(paper_);
    }
}

// One product on two lines: each grid row gives its quantity to its own
// line, whatever order the lines print in.
TEST_F(Delivery, EachGridRowIsRecordedOnItsOwnLine)
{
    // The lines from SetUp have a product each and are replaced by two lines that share the code A
    // and differ in description and quantity.
    exec(QStringLiteral("delete from vendadet"));
    exec(QStringLiteral("insert into vendadet (Empresa,Numero,Codigo,Descricao,Unidade,Qtde,LucroPresumido,Tipo) values "
                        "('LOJA',%1,'A','PRODUTO A','UN',3,0,'E'),('LOJA',%1,'A','ANEL A','UN',2,0,'E')")
             .arg(db::quote(kExpedition)));
    TBalcao* b = dispatcher();
    ASSERT_NE(b, nullptr);
    b->options().ExpedicaoImprimeNota = false;
    b->settings().expedicaopapel = QStringLiteral("BOBINA 15 CM");
    // Sorting by description puts ANEL A before PRODUTO A, the reverse of the order in which the
    // lines were stored. If the quantities were given out in print order, they would land on the
    // wrong lines.
    b->settings().OrdemImpressao = QStringLiteral("descricao");
    // Both grid rows carry the code A and the description PRODUTO A, so neither tells the two
    // lines apart. The first gives 3 of 3 and the second 1 of 2, and the piece left behind is what
    // brings the question and the roll note.
    grid({{"A", 3, 3}, {"A", 2, 1}});
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F5);
    // Read in the order of storing and not of printing: 3 belongs to PRODUTO A and 1 to ANEL A.
    // Swapped quantities would show as 1 and 3.
    EXPECT_EQ(rows(QStringLiteral("select concat(Descricao,'=',truncate(LucroPresumido,0)) from vendadet order by recno")),
              (QStringList{QStringLiteral("PRODUTO A=3"), QStringLiteral("ANEL A=1")}));
    // The roll lists them in print order.
    const QByteArray out = printed();
    EXPECT_LT(out.indexOf("ANEL A"), out.indexOf("PRODUTO A")) << out.constData();
}

} // namespace
