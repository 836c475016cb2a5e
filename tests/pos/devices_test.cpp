// The counter's serial devices, each on a pseudo-terminal with the device
// played by the scalesim emulator or by the test: the scales' weights and
// the automatic weighing, the barcode readers' codes in the entry field, and
// the serial numbers gathered on the serial panel or typed as a range.
#include "../platform/serialsim.h"
#include "counter_fixture.h"
#include "pos/api/productline.h"
#include "pos/devices/balanca.h"
#include "pos/devices/leitor.h"
#include "pos/items/seriebalcao.h"
#include "counterwidgets.h"
#include "shell/hub/sqlhelpers.h"
#include "waitfor.h"
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace pos_testing;
using pos::internal::CounterScale;
using pos::internal::counterScale;
using serial_testing::SimulatedLine;

namespace {

TEST(ScaleLines, WeightFieldsOfALine)
{
    const struct {
        const char* line;
        char letter;
        // A missing field and a malformed one are different results. Without its closing letter
        // the field counts as 0,000, while 1.2.3 or 0O1.250 gives no value at all, and a change to
        // the parsing has to keep the two apart.
        const char* weight;  // "-" when the field is no number
    } cases[] = {
        {"N0 001.250B T001.234L", 'L', "1,234"},
        {"N0 001.250B T001.234L", 'B', "1,250"},
        {"N0 001.250B T000.000L", 'L', "0,000"},
        {"ST T12.345L", 'L', "12,345"},
        {"N0 0,5L", 'L', "0,500"},          // no "T": the field starts at the line's start
        {"N0 001.250B T001.234", 'L', "0,000"},  // no "L": an empty field
        {"T1.2.3L", 'L', "-"},                // two decimal commas
        {"N0 0O1.250B T001.234L", 'B', "-"},  // a letter in the weight
        {"N0 001.250B T0012.34xL", 'L', "-"},
        {"N0 001.250B T.5L", 'L', "-"},
    };
    for (const auto& c : cases) {
        // The empty optional is turned into "-" so that one text column can hold both outcomes. No
        // weight is written that way, so it cannot be mistaken for a reading.
        const std::optional<QString> w = pos::internal::GetPeso(QLatin1String(c.line), QLatin1Char(c.letter));
        EXPECT_EQ(w.value_or(QStringLiteral("-")), QLatin1String(c.weight)) << c.line << " " << c.letter;
    }
}

// Puts tables and settings into a known state before each test and offers helpers that store a
// scale's settings, open the cashier's counter, and read back the sale's lines and the messages
// shown. A test stores its settings first and opens the counter afterwards, because the devices
// are opened together with the counter.
class CounterDevices : public CounterTest {
protected:
    static void SetUpTestSuite()
    {
        CounterTest::SetUpTestSuite();
        for (const char* t : {"estoque", "kit", "vendedor", "dolar", "unidade", "seriecp"})
            ensure(QString::fromLatin1(t), false);
        db::Query q;
        // The limit of 0 fetches no row, so the query succeeds as soon as serialtmp can be opened
        // on the Tmp connection. SetUp's delete and the serial panel's tests need that table.
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select * from serialtmp limit 0"), false));
    }
    void SetUp() override
    {
        CounterTest::SetUp();
        // Products, serials and purchases are added by each test for itself, so rows left by the
        // test before would change stock checks and serial counts.
        for (const char* t : {"estoque", "kit", "vendedor", "dolar", "serie", "seriecp", "cliente"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().sql().ExecTmpSql(QStringLiteral("delete from serialtmp"));
        // The scale codes, the automatic weighing's product and the reader are blanked here
        // because single tests set them in this same row. A product code left behind would start
        // the automatic weighing in a test that expects typed products.
        exec(QStringLiteral("update configgrl set caixacliente='CONSUMIDOR', caixavendedor='PEDRO', "
                            "balcaocliente='CONSUMIDOR', balcaovendedor='PEDRO', CodigoFilizola='', CodigoToledo='', "
                            "codigopesagemautomatico='', LeitorSerial='', LeitorPorta=''"));
        exec(QStringLiteral("insert into vendedor (Empresa,Nome,PERCENTUAL) values ('LOJA','PEDRO',0)"));
        h().ListaConfigRede = {QStringLiteral("converterdolar"), QStringLiteral("caixavendasemserial")};
        h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h().setSetting(QStringLiteral("Balanca"), QString());
    }
    void TearDown() override
    {
        // The base class finishes first, and then the process-wide settings are reset. They live
        // in h() and not in the fixture, so they would otherwise outlast the test and a later
        // counter would open with this test's scale.
        CounterTest::TearDown();
        h().ListaConfigRede.clear();
        h().setSetting(QStringLiteral("Balanca"), QString());
    }
    static void product(const QString& code, const QString& description, double price, bool weighable = false)
    {
        // The balance of 1000 keeps ordinary quantities within the stock, so a test about a short
        // stock has to lower it itself. QString::number writes the price with a dot whatever the
        // locale, as SQL needs it, and the arg call with four strings fills all places in one
        // pass, so a percent sign inside a value is not replaced again.
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                            "Tributaria,CodigoFornecedor,Pesavel) values (%1,'LOJA',%2,'KG',%3,1000,'Produto','S','00','',%4)")
                 .arg(db::quote(code), db::quote(description), QString::number(price),
                      weighable ? QStringLiteral("'S'") : QStringLiteral("'N'")));
    }
    // Has to run before the counter is opened. The port must be the number given to the test's
    // SimulatedLine: scale(..., 3) goes with line(3). The other line settings are the same for
    // each model.
    static void scale(const QString& model, int port)
    {
        h().setSetting(QStringLiteral("Balanca"), model);
        h().setSetting(QStringLiteral("PortaBalanca"), QString::number(port));
        h().setSetting(QStringLiteral("BalancaBaudrate"), QStringLiteral("3"));
        h().setSetting(QStringLiteral("BalancaDataBits"), QStringLiteral("4"));
        h().setSetting(QStringLiteral("BalancaParity"), QStringLiteral("0"));
    }
    static TBalcao* cashier()
    {
        // The opening asks for the amount in the drawer, and the answer has to be queued
        // beforehand because the question comes up inside open().
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the opening amount
        TBalcao* b = open(QStringLiteral("CAIXA"));
        // Drops the opening question from the list of shown messages, so that texts() starts empty
        // for the test. Messages about a device that failed at the opening are dropped as well, so
        // a test that looks for one has to call open() itself.
        ui::MessageBoxScript::clear();
        return b;
    }
    static void type(QWidget* field, const QString& text)
    {
        // The text alone stays in the field; it is the Return that enters it. A test that wants
        // unfinished input uses keyClicks directly.
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static QStringList items()
    {
        // Each line reads as code and quantity joined by a bar, with a decimal comma and no
        // padding zeros, such as 00777|0,75. The order by recno gives the lines in the order they
        // were entered.
        return rows(QStringLiteral("select codigo, qtde+0 from itbalcao order by recno"));
    }
    static QStringList texts()
    {
        // Holds the messages since the last MessageBoxScript::clear(), questions included, in the
        // order shown. Comparisons against a whole list therefore need a clear() right before the
        // action.
        QStringList list;
        for (const ui::ShownMessageBox& m : ui::MessageBoxScript::shown())
            list << m.text;
        return list;
    }
    // Runs the scale's timer handler at once and in the test's own call, so a test decides how
    // many polls happen between two weights and need not wait for the timer.
    static void tick(TBalcao* b) { counterScale(*b)->TempoBalancaTimer(); }
};

// This scale's readings arrive over the line and go to the label as they come; the timer handler
// then posts what the label shows. The posting sets the label back to 0,000, and that is why the
// second tick finds nothing to post and the goods are sold once.
TEST_F(CounterDevices, LineScaleShowsTheWeightAndTheAutomaticWeighingPostsItOnce)
{
    SimulatedLine line(3);
    ASSERT_TRUE(line.ready());
    ASSERT_TRUE(line.startEmulator(QStringLiteral("cfp15")));
    product(QStringLiteral("00777"), QStringLiteral("BANANA"), 5);
    exec(QStringLiteral("update configgrl set codigopesagemautomatico='00777'"));
    scale(QStringLiteral("C&F P15"), 3);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(w<QFrame>(*b, "PnPeso")->isVisible());
    EXPECT_TRUE(w<QTimer>(*b, "TempoBalanca")->isActive());
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));

    ASSERT_TRUE(line.command(QStringLiteral("weight 1.234")));
    // The reading comes in through the event loop, so the test waits for the label up to two
    // seconds before it ticks. A tick before the weight arrived would post nothing.
    ASSERT_TRUE(testing_support::waitFor([&] { return w<QLabel>(*b, "PesoLiquido")->text() == QStringLiteral("1,234"); }, 2000))
        << qPrintable(w<QLabel>(*b, "PesoLiquido")->text());
    testing_support::keepPicture(b, QStringLiteral("balcao_balanca.png"));
    tick(b);
    tick(b);
    EXPECT_EQ(items(), QStringList{QStringLiteral("00777|1,234")});
    EXPECT_EQ(w<QLabel>(*b, "PesoLiquido")->text(), QStringLiteral("0,000"));

    // A weight that is not at rest changes nothing; an empty net shows the gross.
    ASSERT_TRUE(line.command(QStringLiteral("moving")));
    // The order counts: "moving" comes first so that the 2 kg are already sent as a weight not at
    // rest. With the commands swapped, 2 would be a settled weight and could reach the label.
    ASSERT_TRUE(line.command(QStringLiteral("weight 2")));
    // A line written by the test itself: the B field holds 0.800 and the field from T to L holds
    // 0.000. As the net is zero the label takes the gross and shows 0,800.
    line.send("N0 000.800B T000.000L\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return w<QLabel>(*b, "PesoLiquido")->text() == QStringLiteral("0,800"); }, 2000))
        << qPrintable(w<QLabel>(*b, "PesoLiquido")->text());
}

// This scale is read inside the tick, so no wait is needed between a command and the tick that
// follows it. Unlike with the line scale, the label keeps the weight after posting, and the
// handler has to remember that the goods were already sold.
TEST_F(CounterDevices, ToledoPostsAWeightAtRestOnceAndAgainAfterALift)
{
    SimulatedLine line(4);
    ASSERT_TRUE(line.ready());
    ASSERT_TRUE(line.startEmulator(QStringLiteral("toledo")));
    product(QStringLiteral("00777"), QStringLiteral("BANANA"), 5, true);
    exec(QStringLiteral("update configgrl set codigopesagemautomatico='00777'"));
    scale(QStringLiteral("Toledo"), 4);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));

    ASSERT_TRUE(line.command(QStringLiteral("weight 1.234")));
    // The first tick posts 1,234 and the other two meet the same weight still on the pan. One line
    // after three polls shows that a resting weight is not sold again.
    for (int i = 0; i < 3; ++i)
        tick(b);
    EXPECT_EQ(items(), QStringList{QStringLiteral("00777|1,234")});
    EXPECT_EQ(w<QLabel>(*b, "PesoLiquido")->text(), QStringLiteral("1,234"));

    ASSERT_TRUE(line.command(QStringLiteral("weight 0")));
    // The tick on the empty pan is what allows the next posting. Without it the second 1.234 would
    // look like the same goods left lying there, and the sale would stay at one line.
    tick(b);
    ASSERT_TRUE(line.command(QStringLiteral("weight 1.234")));
    tick(b);
    tick(b);
    EXPECT_EQ(items(), (QStringList{QStringLiteral("00777|1,234"), QStringLiteral("00777|1,234")}));

    // A scale that does not answer is a read error, shown on the label.
    ASSERT_TRUE(line.command(QStringLiteral("silent")));
    tick(b);
    // A failed reading replaces the weight on the label, so the cashier does not go on looking at
    // an old value. The sale keeps its two lines.
    EXPECT_EQ(w<QLabel>(*b, "PesoLiquido")->text(), QStringLiteral("Erro!"));
    EXPECT_EQ(items().size(), 2);

    // A malformed weight is no weight at rest: nothing is posted until a
    // valid reading comes.
    ASSERT_TRUE(line.command(QStringLiteral("answering")));
    // "answering" has to come first to end the silence set above. The reply then carries a letter
    // O among its digits, so the scale does answer but its text is no number, and the label shows
    // the same error as for silence.
    ASSERT_TRUE(line.command(QStringLiteral("garbled 0O750")));
    tick(b);
    EXPECT_EQ(w<QLabel>(*b, "PesoLiquido")->text(), QStringLiteral("Erro!"));
    EXPECT_EQ(items().size(), 2);
    // The pan was not emptied in between, yet 0.75 is posted at the first tick: after the failed
    // readings a valid weight that differs from the 1.234 posted last counts as new goods.
    ASSERT_TRUE(line.command(QStringLiteral("weight 0.75")));
    tick(b);
    EXPECT_EQ(items().size(), 3);
    EXPECT_EQ(items().value(2), QStringLiteral("00777|0,75"));
}

// The automatic weighing posts the weight it shows, though the scale
// weighs otherwise by the time the line is entered: the weighable product's
// line reads the scale no second time.
TEST_F(CounterDevices, TheAutomaticWeighingPostsTheWeightShownOnce)
{
    const struct {
        const char* model;
        const char* emulated;
    } models[] = {{"Toledo", "toledo"}, {"Filizola BP15", "filizola"}};
    // The product has to be weighable here, since entering such a product is what normally reads
    // the scale. With an ordinary product the second reading could not occur and the test would
    // show nothing.
    product(QStringLiteral("00777"), QStringLiteral("BANANA"), 5, true);
    exec(QStringLiteral("update configgrl set codigopesagemautomatico='00777'"));
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        // Both models run within one SetUp, so the lines of the first have to go before the second
        // can be compared with a list of one.
        exec(QStringLiteral("delete from itbalcao"));
        SimulatedLine line(6);
        ASSERT_TRUE(line.ready());
        ASSERT_TRUE(line.startEmulator(QLatin1String(m.emulated)));
        scale(QLatin1String(m.model), 6);
        TBalcao* b = cashier();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(line.command(QStringLiteral("weight 1.234")));
        // Sets what the scale weighs after the reading of 1.234. A second reading while the line
        // is written would get 2, and the sale would show 00777|2 in place of the weight on the
        // label.
        ASSERT_TRUE(line.command(QStringLiteral("then 2")));
        tick(b);
        EXPECT_EQ(items(), QStringList{QStringLiteral("00777|1,234")});
        EXPECT_EQ(w<QLabel>(*b, "PesoLiquido")->text(), QStringLiteral("1,234"));
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
        // The counter has to go before the simulated line it reads from, which ends with this pass
        // of the loop, and before the next model opens port 6 again.
        delete b;
    }
}

// Here no product is set for the automatic weighing. The scale is read when a weighable product's
// code is entered, and the timer stays off.
TEST_F(CounterDevices, FilizolaWeighsTypedProductsAndReportsItsStates)
{
    SimulatedLine line(5);
    ASSERT_TRUE(line.ready());
    ASSERT_TRUE(line.startEmulator(QStringLiteral("filizola")));
    product(QStringLiteral("00500"), QStringLiteral("QUEIJO"), 30, true);
    scale(QStringLiteral("Filizola BP15"), 5);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(w<QTimer>(*b, "TempoBalanca")->isActive());

    // A moving weight is reported and still used.
    ASSERT_TRUE(line.command(QStringLiteral("moving")));
    ASSERT_TRUE(line.command(QStringLiteral("weight 0.75")));
    // No quantity is typed, so the 0,75 on the line can come from the scale alone. The message
    // about the moving weight is a notice and does not stop the sale.
    type(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("00500"));
    EXPECT_TRUE(texts().contains(QStringLiteral("ANA, Peso Oscilando !!!"))) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items(), QStringList{QStringLiteral("00500|0,75")});

    // Overload and silence: reported, and the typed quantity counts.
    const struct {
        const char* command;
        const char* message;
    } cases[] = {{"overload", "ANA, Sobrecarga !!!"}, {"silent", "ANA, Erro de leitura da balança !!!"}};
    for (const auto& c : cases) {
        // The lines of the sale add up over the cases while the messages are cleared for each, so
        // the text looked for below belongs to the state just set.
        ui::MessageBoxScript::clear();
        ASSERT_TRUE(line.command(QLatin1String(c.command)));
        // "*2" sets the quantity for the next product. As no weight can be read, this 2 stands; a
        // quantity other than the usual 1 shows that it was kept and not replaced by a default.
        type(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("*2"));
        type(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("00500"));
        EXPECT_TRUE(texts().contains(QString::fromUtf8(c.message))) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(items().last(), QStringLiteral("00500|2")) << c.command;
    }
}

// Where the stock may not go negative, a weighed product is checked again
// with the weight read: a weight beyond the stock leaves no line, one within
// it is sold.
TEST_F(CounterDevices, AWeightBeyondTheStockIsRefused)
{
    SimulatedLine line(5);
    ASSERT_TRUE(line.ready());
    ASSERT_TRUE(line.startEmulator(QStringLiteral("filizola")));
    product(QStringLiteral("00500"), QStringLiteral("QUEIJO"), 30, true);
    // The balance of 1.2 lies between the usual quantity 1 and the weight 1.5. The check before
    // weighing passes with 1, so the refusal can only come from the check made with the weight.
    // The later 1.1 is within the balance and is sold.
    exec(QStringLiteral("update estoque set Saldo=1.2 where Codigo='00500'"));
    scale(QStringLiteral("Filizola BP15"), 5);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(line.command(QStringLiteral("weight 1.5")));
    type(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("00500"));
    EXPECT_TRUE(texts().contains(QStringLiteral("ANA, Solicitado [ 1,5 ] Disponível [ 1,2 ] !!!"))) << qPrintable(texts().join(u'\n'));
    EXPECT_TRUE(items().isEmpty());
    ui::MessageBoxScript::clear();
    ASSERT_TRUE(line.command(QStringLiteral("weight 1.1")));
    type(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("00500"));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items(), QStringList{QStringLiteral("00500|1,1")});
}

// A weighing whose stock check cannot be made (the sale's lines unread)
// leaves no half-filled line: the next line's append does not write it.
TEST_F(CounterDevices, AWeighingWhoseStockCheckFailsLeavesNoHalfFilledLine)
{
    product(QStringLiteral("00500"), QStringLiteral("QUEIJO"), 30, true);
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    db::Query est;
    ASSERT_TRUE(h().sql().OpenQueryRetrying(est, h().ZivaraRede, QStringLiteral("select * from estoque where Codigo='00500'"), false));
    // The counter's own dataset is used, so a record left in the middle of an append would be
    // written by the next line of a real sale.
    db::Query& it = b->CaixaDb()->ItBalcao;
    pos::ProductLine line{.entry = QStringLiteral("00500"), .company = QStringLiteral("LOJA"), .price = 30,
                          .shownQuantity = QStringLiteral("1")};
    pos::ProductLineRules rules;
    rules.weigh = [] { return 2.0; };
    // The body only throws, so the return type has to be spelled out: the deduced one would be
    // void and would not fit a rule that answers yes or no. By then the line has been weighed at
    // 2.0, which is the moment the test is about.
    rules.weighedStock = [](double) -> bool { throw db::Error("the sale's items (itbalcao) could not be read"); };
    EXPECT_THROW(pos::writeProductLine(it, est, line, rules), db::Error);
    // The error has to pass on to the caller and the started line has to be cancelled on the way.
    // Browse means that no record is being edited any more.
    EXPECT_EQ(it.state(), db::DatasetState::Browse);
    it.append();
    // Drops the fresh line again. Whatever items() finds afterwards must therefore have been
    // written by the append, which would first save a pending record.
    it.cancel();
    EXPECT_TRUE(items().isEmpty()) << qPrintable(items().join(u'\n'));
}

TEST_F(CounterDevices, AScaleOnAMissingPortIsReportedAtTheOpening)
{
    // A device name of this process alone: its lock file is not another
    // test program's.
    qputenv("ZIVARA_COM9", QByteArray("/nonexistent/zivara-scale-") + QByteArray::number(QCoreApplication::applicationPid()));
    scale(QStringLiteral("Toledo"), 9);
    // cashier() is not used here because it clears the messages after the opening, and the one
    // about the port would be lost. The counter still opens: a scale that fails is reported and
    // does not keep the cashier from selling.
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the opening amount
    ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
    EXPECT_TRUE(texts().contains(u8("Falha na Abertura da Porta da Balança!!!"))) << qPrintable(texts().join(u'\n'));
    // The environment belongs to the whole process, so the path for port 9 is taken back for the
    // tests that follow.
    qunsetenv("ZIVARA_COM9");
}

TEST_F(CounterDevices, ReaderCodesGoToTheEntryFieldWithOneReaderPerPort)
{
    SimulatedLine line(2);
    ASSERT_TRUE(line.ready());
    product(QStringLiteral("7891234"), QStringLiteral("SABAO"), 3);
    product(QStringLiteral("7890005"), QStringLiteral("ESPONJA"), 1);
    // "com2" has to name the same port as the SimulatedLine above. The reader's settings are taken
    // at the opening of a counter, so they are written before it.
    exec(QStringLiteral("update configgrl set LeitorSerial='Symbol LS7708', LeitorPorta='com2'"));

    // A counter closed and opened again reads with one reader.
    ASSERT_NE(cashier(), nullptr);
    // Closing has to give up the reader on the port. If it lived on, two readers would share the
    // line and a code could be entered twice or be split between them.
    closeCounter();
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->findChildren<pos::internal::CounterReader*>().size(), 1);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));

    // A code read is one item; blanks enter nothing. (How pieces make a
    // code is the reader's own test.)
    line.send("7891234\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return items().size() == 1; }, 2000));
    // The line keeps its order: once the next code is in, the blanks
    // before it were read.
    line.send("   \r\n");
    line.send("7890005\r");
    // Waiting for at least two lines, and not exactly two, ends the wait also when the blanks
    // entered something. The comparison below then fails with the list itself and not with a
    // timeout.
    ASSERT_TRUE(testing_support::waitFor([&] { return items().size() >= 2; }, 2000));
    EXPECT_EQ(items(), (QStringList{QStringLiteral("7891234|1"), QStringLiteral("7890005|1")}));
    EXPECT_TRUE(w<QLineEdit>(*b, "DEntrada")->text().isEmpty());

    // Another model keeps the digits only, after what was typed.
    closeCounter();
    exec(QStringLiteral("update configgrl set LeitorSerial='Leitor Serial'"));
    b = cashier();
    ASSERT_NE(b, nullptr);
    // The wait below looks for exactly one line, so a line left from the first part would end it
    // before the new code had arrived.
    ASSERT_TRUE(items().isEmpty());  // the sale left with the closed counter
    // Typed without Return, so 789 stays in the field. The reader adds the digits 1234 out of
    // "1-2a34" and its carriage return enters 7891234, a code that exists only if both parts were
    // joined in this order.
    QTest::keyClicks(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("789"));
    line.send("1-2a34\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return items().size() == 1; }, 2000)) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items().last(), QStringLiteral("7891234|1"));
}

TEST_F(CounterDevices, SerialPanelGathersSerialsAndEntersOneLinePerProduct)
{
    product(QStringLiteral("00010"), QStringLiteral("CELULAR"), 500);
    product(QStringLiteral("00020"), QStringLiteral("CARREGADOR"), 50);
    // Each text is the serial and its product. They are swapped in the insert, where Codigo takes
    // the second part and CodigoBarra the first.
    for (const char* s : {"A1|00010", "A2|00010", "B1|00020"}) {
        const QStringList p = QString::fromLatin1(s).split(u'|');
        exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP',%1,%2)")
                 .arg(db::quote(p[1]), db::quote(p[0])));
    }
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(w<QFrame>(*b, "PnExibirSerie")->isVisible());
    QTest::mouseClick(w<QPushButton>(*b, "BtSerie"), Qt::LeftButton);
    ASSERT_TRUE(w<QFrame>(*b, "PnSerie")->isVisible());
    auto* code = w<QFrame>(*b, "PnSerie")->findChild<QLineEdit*>(QStringLiteral("CodigoSerial"));
    ASSERT_NE(code, nullptr);
    // The products alternate on purpose: A1 and A2 belong to 00010 and B1 to 00020. One line per
    // product with the quantities 2 and 1 shows that the serials are grouped by product and not by
    // neighbouring entries.
    for (const char* s : {"A1", "B1", "A2"})
        type(code, QLatin1String(s));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // A repeated serial and an unknown one each bring one message and leave the list at three
    // rows. The panel takes further input after each.
    type(code, QStringLiteral("A1"));
    type(code, QStringLiteral("ZZ9"));
    EXPECT_EQ(texts(), (QStringList{u8("ANA, Sérial já foi Lançado, Verifique !!!"),
                                    u8("ANA, Sérial não encontrado, Verifique !!!")}));
    EXPECT_EQ(w<QFrame>(*b, "PnSerie")->findChild<QTableView*>(QStringLiteral("DbgSerie"))->model()->rowCount(), 3);
    testing_support::keepPicture(b, QStringLiteral("balcao_serie.png"));

    // Leaving asks; "Não" keeps the panel open.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    QTest::keyClick(code, Qt::Key_Escape);
    EXPECT_TRUE(w<QFrame>(*b, "PnSerie")->isVisible());
    EXPECT_TRUE(items().isEmpty());
    // Escape asks before the serials go into the sale, and "SIM" both enters the lines and closes
    // the panel. Until then the sale was empty, so gathering serials alone sells nothing.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    QTest::keyClick(code, Qt::Key_Escape);
    EXPECT_EQ(texts().last(), u8("ANA, os seriais serão lançados na venda agora concorda ?"));
    EXPECT_FALSE(w<QFrame>(*b, "PnSerie")->isVisible());
    EXPECT_EQ(items(), (QStringList{QStringLiteral("00010|2"), QStringLiteral("00020|1")}));
    db::Query tmp(&h().Tmp);
    ASSERT_TRUE(tmp.open(QStringLiteral("select codigofornecedor,lancado,registro from serialtmp order by codigofornecedor")));
    // The record numbers are not known in advance. The smallest is the line entered first, and
    // each serial's registro is compared with it to tell which line it was tied to.
    const QString first = value(QStringLiteral("select min(recno) from itbalcao"));
    QStringList listed;
    for (tmp.first(); !tmp.eof(); tmp.next())
        listed << tmp.field(0).asString() + u'|' + tmp.field(1).asString() + u'|'
                      + (tmp.field(2).asString() == first ? QStringLiteral("first") : QStringLiteral("second"));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("A1|S|first"), QStringLiteral("A2|S|first"),
                                   QStringLiteral("B1|S|second")}));
    // The line shown is the last one entered, with its serials; the grid's
    // first line shows its own.
    EXPECT_EQ(w<QLabel>(*b, "PnCod")->text(), QStringLiteral("(B1)"));
    // Selecting a row by hand stands for the cashier moving in the grid, and the label has to
    // follow with both serials of that line.
    w<QTableView>(*b, "DbgVenda")->selectRow(0);
    EXPECT_EQ(w<QLabel>(*b, "PnCod")->text(), QStringLiteral("(A1)(A2)"));

    // A serial entered into the sale stays on the list.
    QTest::mouseClick(w<QPushButton>(*b, "BtSerie"), Qt::LeftButton);
    ui::MessageBoxScript::clear();
    // No answer is queued, and exactly one message is expected: the removal is refused outright,
    // without asking for a confirmation first.
    QTest::mouseClick(w<QFrame>(*b, "PnSerie")->findChild<QPushButton*>(QStringLiteral("SerieExcluir")), Qt::LeftButton);
    EXPECT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().value(0).startsWith(u8("Não é possível excluir um Serial já lançado na Venda")));
    EXPECT_EQ(w<QFrame>(*b, "PnSerie")->findChild<QTableView*>(QStringLiteral("DbgSerie"))->model()->rowCount(), 3);
}

// A serial taken off the list goes back into stock from its purchase; a
// stock the server refuses it keeps it on the list, the cashier told.
TEST_F(CounterDevices, ASerialTakenOffTheListGoesBackIntoStockOrStaysOnTheList)
{
    product(QStringLiteral("00010"), QStringLiteral("CELULAR"), 500);
    exec(QStringLiteral("insert into seriecp (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP-7','00010','S9')"));
    // An empty lancado marks the serial as gathered but not yet in the sale, so it may be taken
    // off. The row has neither company nor purchase number; those can only come from seriecp.
    ASSERT_TRUE(h().sql().ExecTmpSql(QStringLiteral("insert into serialtmp (codigofornecedor,codigo,descricao,unidade,qtde,lancado) "
                                                    "values ('S9','00010','CELULAR','UN',1,'')")));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(w<QPushButton>(*b, "BtSerie"), Qt::LeftButton);
    auto* panel = w<QFrame>(*b, "PnSerie");
    ASSERT_TRUE(panel->isVisible());
    const auto takeOff = [&] {
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("SerieExcluir")), Qt::LeftButton);
    };
    const auto listed = [] {
        db::Query tmp(&h().Tmp);
        // A failed query gives a null string, which equals neither "1" nor "0", so the comparison
        // fails and does not pass as an empty list.
        return tmp.open(QStringLiteral("select count(*) from serialtmp")) ? tmp.field(0).asString() : QString();
    };
    // A run that stopped halfway may have left the trigger in the database, and the creation below
    // would then fail.
    exec(QStringLiteral("drop trigger if exists serie_recusa"));
    exec(QStringLiteral("create trigger serie_recusa before insert on serie for each row "
                        "signal sqlstate '45000' set message_text='recusado'"));
    // While the trigger stands, each insert into serie ends in an error at the server. The row
    // must stay in serialtmp, since otherwise the serial would be neither on the list nor in
    // stock.
    takeOff();
    EXPECT_TRUE(texts().join(u'|').contains(QStringLiteral("(serie)"))) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(listed(), QStringLiteral("1"));
    // Has to go before the second try, and also for the other tests, which insert into serie
    // themselves.
    exec(QStringLiteral("drop trigger serie_recusa"));
    takeOff();
    // CP-7 was given in seriecp and nowhere else, so it shows that the stock row was rebuilt from
    // the purchase.
    EXPECT_EQ(rows(QStringLiteral("select Empresa,Codigo,Numero from serie where CodigoBarra='S9'")),
              QStringList{QStringLiteral("LOJA|00010|CP-7")});
    EXPECT_EQ(listed(), QStringLiteral("0"));
}

TEST_F(CounterDevices, SerialRangesEnterEachCodeUpToTheLimit)
{
    product(QStringLiteral("00010"), QStringLiteral("CELULAR"), 500);
    // The number is padded to five digits, 120 becoming 00120. The range has to keep these zeros
    // when it counts up, or the serials would not be found.
    for (int n = 120; n <= 123; ++n)
        exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP','00010','%1')")
                 .arg(n, 5, 10, QLatin1Char('0')));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    type(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("00120-00123"));
    // A range writes one line for each serial, even for the same product, where the panel adds
    // them up into one.
    EXPECT_EQ(rows(QStringLiteral("select codigofornecedor from itbalcao order by recno")),
              (QStringList{QStringLiteral("00120"), QStringLiteral("00121"), QStringLiteral("00122"),
                           QStringLiteral("00123")}))
        << qPrintable(texts().join(u'\n'));
    // Sold serials leave the stock table, so the four inserted above are gone. The total is 4
    // times 500, shown as 2.000,00.
    EXPECT_EQ(value(QStringLiteral("select count(*) from serie")), QStringLiteral("0"));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("2.000,00"));

    // Over 999 codes: refused before anything is looked up.
    ui::MessageBoxScript::clear();
    // From 1 to 1000 there are 1000 codes, one more than allowed. The single message shows that no
    // code was looked up, as each would be missing, and the sale keeps its four lines.
    type(w<QLineEdit>(*b, "DEntrada"), QStringLiteral("1-1000"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, a Faixa de Seriais tem mais de 999 Códigos, Verifique !!!")});
    EXPECT_EQ(items().size(), 4);
}

} // namespace
