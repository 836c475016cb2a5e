// The front screen's scale on a pseudo-terminal, the scale played by the
// test or by the scalesim emulator: the weight shown under the table views,
// the automatic weighing that orders every new weight once for the focused
// table, and a weighed product ordered on the strip taking the weight as
// its quantity.
#include "../platform/serialsim.h"
#include "frontfixture.h"
#include "waitfor.h"
#include "platform/devices/scale/scales.h"
#include <QTimer>

using serial_testing::SimulatedLine;

namespace restaurant_tests {

namespace {

class FrontScaleTest : public FrontScreenTest {
protected:
    static void SetUpTestSuite() { openHub(u"restscale"_s); }
    void SetUp() override
    {
        FrontScreenTest::SetUp();
        hub().ListaConfigLocal = {u"ruzavirativarbalanca"_s};
        net(u"insert into estoque (codigo,codigofornecedor,descricao,empresa,unidade,precovenda,saldo,tipoproduto,pesavel) "
            "values ('900','F900','COMIDA A QUILO','LOJA','KG',40,100,'Produto','S')"_s);
    }
    void TearDown() override
    {
        FrontScreenTest::TearDown();
        shell::cfg::set(hub().settings, shell::cfg::Balanca, QString());
    }
    static void scale(const char* model, int port, const char* automatic = "")
    {
        using namespace shell::cfg;
        set(hub().settings, Balanca, QString::fromLatin1(model));
        set(hub().settings, PortaBalanca, QString::number(port));
        set(hub().settings, BalancaBaudrate, u"3 - br9600"_s);
        set(hub().settings, BalancaDataBits, u"4 - da8"_s);
        set(hub().settings, BalancaParity, u"0 - paNone"_s);
        local(u"update configgrl set codigopesagemautomatico='%1'"_s.arg(QLatin1String(automatic)));
    }
    static QString weight(TRestaurante* s) { return s->findChild<QLabel*>(u"PesoLiquido"_s)->text(); }
    // The lines of table 005, "code|quantity".
    static QStringList ordered()
    {
        return testing_support::queryRows(hub().ZivaraRede,
                                          u"select concat(d.codigo,'|',round(d.qtde,3)) from vendadet d join mesas m on "
                                          "m.numerovenda=d.numero where m.mesa='005' order by d.recno"_s);
    }
};

// A C&F line: the net weight shows, or the gross when the net is 0; each
// line is ordered once, on the next tick, for the focused table.
TEST_F(FrontScaleTest, LineScaleOrdersEachWeightOnceForTheFocusedTable)
{
    SimulatedLine line(3);
    ASSERT_TRUE(line.ready());
    scale("C&F P15", 3, "900");
    BoxAnswers boxes;
    TRestaurante* s = open();
    QFrame* panel = s->findChild<QFrame*>(u"PnPeso"_s);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->mapTo(s, QPoint()).y(), s->Pagina->mapTo(s, QPoint()).y()) << "under the table views";
    EXPECT_TRUE(s->findChild<QTimer*>(u"TempoBalanca"_s)->isActive());

    // An order refused (the focused table does not exist) loses its weight
    // and is not tried again on the next tick.
    s->focusTable(u"009"_s);
    line.send("N0 000.900B 000.000T 000.900L\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return weight(s) == u"0,900"_s; }, 3000)) << weight(s).toStdString();
    s->TempoBalancaTimer();
    s->TempoBalancaTimer();
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Mesa [009] não Existe ou não está disponível em tela. Verifique !!!"_s});
    EXPECT_EQ(weight(s), u"0,000"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"0"_s);
    EXPECT_TRUE(s->DEntrada->text().isEmpty()) << "the strip is left as it was";
    boxes.texts.clear();

    s->focusTable(u"005"_s);

    line.send("N0 001.250B 000.250T 001.000L\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return weight(s) == u"1,000"_s; }, 3000)) << weight(s).toStdString();
    testing_support::keepPicture(s, u"salao_balanca.png"_s);
    s->TempoBalancaTimer();
    s->TempoBalancaTimer();
    EXPECT_EQ(ordered(), QStringList{u"900|1.000"_s}) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(weight(s), u"0,000"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"F"_s);

    line.send("N0 001.250B 000.250T 000.000L\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return weight(s) == u"1,250"_s; }, 3000)) << weight(s).toStdString();
    s->TempoBalancaTimer();
    EXPECT_EQ(ordered(), (QStringList{u"900|1.000"_s, u"900|1.250"_s}));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();

    // On the delivery page the weight panel is not shown.
    s->Pagina->setCurrentWidget(s->PgDelivery);
    EXPECT_FALSE(s->findChild<QFrame*>(u"PnPeso"_s)->isVisible());
}

// The line errors the port's driver counts show their boxes as the next
// bytes arrive, and the weight they carry still shows; counts from before
// the opening, and a port whose driver counts none, show nothing.
TEST_F(FrontScaleTest, LineErrorsTheDriverCountsAreShownAndWeighingGoesOn)
{
    devices::LineErrorCounts counts{.breaks = 0, .framing = 4, .parity = 0, .overrun = 0};
    bool kept = true;
    devices::setLineErrorCountReader([&](const QSerialPort&) { return kept ? std::optional(counts) : std::nullopt; });
    SimulatedLine line(3);
    ASSERT_TRUE(line.ready());
    scale("C&F P15", 3);
    BoxAnswers boxes;
    TRestaurante* s = open();
    line.send("N0 000.900B 000.000T 000.900L\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return weight(s) == u"0,900"_s; }, 3000)) << weight(s).toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();

    counts.framing += 1;
    counts.overrun += 2;
    line.send("N0 001.250B 000.250T 001.000L\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return weight(s) == u"1,000"_s; }, 3000)) << weight(s).toStdString();
    EXPECT_EQ(boxes.texts, (QStringList{u"The hardware detected a framing error."_s,
                                        u"A character-buffer overrun has occurred. The next character is lost."_s}));
    EXPECT_EQ(boxes.captions, (QStringList{u"Atenção"_s, u"Atenção"_s}));

    boxes.texts.clear();
    kept = false;
    counts.parity += 1;
    line.send("N0 002.000B 000.000T 002.000L\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return weight(s) == u"2,000"_s; }, 3000)) << weight(s).toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    devices::setLineErrorCountReader({});
}

// Scales that answer a request: a weight at rest is ordered once however
// many ticks see it, and again after the plate was lifted.
TEST_F(FrontScaleTest, AWeightLeftOnIsOrderedOnceAndAgainAfterALift)
{
    const struct {
        const char* model;
        const char* emulated;
        int port;
    } models[] = {{"Toledo", "toledo", 4}, {"Filizola BP15", "filizola", 5}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.model);
        net(u"delete from vendadet"_s);
        net(u"delete from venda"_s);
        net(u"update mesas set situacao='L', numerovenda='' where mesa='005'"_s);
        SimulatedLine line(m.port);
        ASSERT_TRUE(line.ready());
        ASSERT_TRUE(line.startEmulator(QString::fromLatin1(m.emulated)));
        scale(m.model, m.port, "900");
        BoxAnswers boxes;
        TRestaurante* s = open();
        s->focusTable(u"005"_s);

        ASSERT_TRUE(line.command(u"weight 1.25"_s));
        for (int i = 0; i < 3; ++i)
            s->TempoBalancaTimer();
        EXPECT_EQ(ordered(), QStringList{u"900|1.250"_s}) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_EQ(weight(s), u"1,25"_s);

        ASSERT_TRUE(line.command(u"weight 0"_s));
        s->TempoBalancaTimer();
        ASSERT_TRUE(line.command(u"weight 1.25"_s));
        s->TempoBalancaTimer();
        s->TempoBalancaTimer();
        EXPECT_EQ(ordered(), (QStringList{u"900|1.250"_s, u"900|1.250"_s}));
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
        TearDown();
    }
}

// Without an automatic product the timer never runs; a weighed product
// ordered on the strip takes the weight (shown even while it moves), a
// reading of 0 or an overloaded scale keeps the typed quantity, and a
// product not weighed never reads the scale.
TEST_F(FrontScaleTest, AWeighedProductTakesTheWeightAsItsQuantity)
{
    SimulatedLine line(6);
    ASSERT_TRUE(line.ready());
    ASSERT_TRUE(line.startEmulator(u"filizola"_s));
    scale("Filizola BP15", 6);
    BoxAnswers boxes;
    TRestaurante* s = open();
    EXPECT_FALSE(s->findChild<QTimer*>(u"TempoBalanca"_s)->isActive());

    const struct {
        const char* commands;  // emulator commands, ";" between
        const char* code;
        const char* typed;
        const char* quantity;
        const char* message;  // after the nickname; empty: none
    } cases[] = {
        {"resting;weight 0.5", "900", "1", "0.500", ""},
        {"moving;weight 0.75", "900", "1", "0.750", ", Peso Oscilando !!!"},
        {"resting;weight 0", "900", "2", "2.000", ""},
        {"overload", "900", "3", "3.000", ", Sobrecarga !!!"},
        {"resting;weight 0.4", "777", "2", "2.000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        for (const QString& command : QString::fromLatin1(c.commands).split(u';'))
            ASSERT_TRUE(line.command(command));
        boxes.texts.clear();
        order(s, u"005"_s, QString::fromLatin1(c.code), QString::fromLatin1(c.typed));
        const QStringList lines = ordered();
        EXPECT_EQ(lines.value(lines.size() - 1), QString::fromLatin1(c.code) + u"|"_s + QString::fromLatin1(c.quantity));
        if (*c.message)
            EXPECT_EQ(boxes.texts, QStringList{u"JOAO"_s + QString::fromUtf8(c.message)}) << "one reading, one message";
        else
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    }
}

} // namespace

} // namespace restaurant_tests
