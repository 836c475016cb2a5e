// The MP20-FI command routines on the simulated printer: the fields of each
// command as sent, one whole coupon, the order of the payments and the
// answers the routines read back.
#include "fixtures.h"
#include "fiscaltables.h"
#include "fiscal/grfiscal.h"
#include "fiscal/mp20.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/quietabort.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace fiscal_testing;
using namespace fiscal;
using namespace fiscal::internal;

namespace {

// Runs the command routines against the simulated printer. A test gets the driver from driver(),
// calls it as a sale would, then checks three things: the texts handed to FormataTX, the
// simulator's own document state, and the session state the routines fill from the answers.
class Mp20 : public LoginTest {
protected:
    static void SetUpTestSuite()
    {
        // The first row ties the rate 'T18' to register '01', which is why an item sold with T18
        // is expected to carry 01 in its command.
        openDatabase(QStringLiteral("mp20"), QStringLiteral("('T18', '01'), ('X', ''), ('FF', 'FF')"));
        fiscal::registerScreens();
    }
    void SetUp() override
    {
        LoginTest::SetUp();
        // The library answers readings in the current folder.
        previous_ = QDir::currentPath();
        QDir::setCurrent(root.path());
        for (const char* table : {"configgrl", "cfbalcao"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        serverExec(QStringLiteral("insert into %1.configgrl (identificacaofiscal) values ('')").arg(db));
        h().setSetting(QStringLiteral("ExisteGaveta"), QStringLiteral("F"));
        h().setSetting(QStringLiteral("ImprimeNumVenCupom"), QStringLiteral("F"));
        h().setSetting(QStringLiteral("NomeModulo"), QStringLiteral("ZIVARA"));
        h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    }
    void TearDown() override
    {
        // The folder goes back before the base class tears down, so no later test starts inside
        // this one's root.
        QDir::setCurrent(previous_);
        LoginTest::TearDown();
    }
    // Logs in with the MP20-FI and hands back that session's driver. The looping tests delete the
    // TGrRotinaFiscal instance after a case, so each pass calls driver() again; a reference kept
    // from the pass before must not be used.
    TMp20Imp& driver()
    {
        FrontRoutines& front = login(QStringLiteral("Bematech - MP20-FI"));
        auto* d = dynamic_cast<TMp20Imp*>(front.session().driver());
        EXPECT_NE(d, nullptr);
        return *d;
    }
    // Looked up through the current instance at each call, because the looping tests replace that
    // instance.
    FiscalState& state() { return TGrRotinaFiscal::instance()->routines().state(); }
    // The command texts sent, without their ESC bytes.
    static QStringList commands()
    {
        QStringList sent;
        // The first and the last character go: of a text of 10 characters the 8 from index 1 stay.
        // What remains begins and ends with the field separator.
        for (const QStringList& args : argsOf(QStringLiteral("FormataTX")))
            sent << args.value(0).mid(1, args.value(0).size() - 2);
        return sent;
    }
    // Keeps the payment commands in the order they were sent, so a test can compare sequence as
    // well as content. After "|33|" come 22 characters of payment form and 14 digits of amount.
    static QStringList payments()
    {
        QStringList p;
        for (const QString& c : commands())
            if (c.startsWith(QLatin1String("|33|")))
                p << c;
        return p;
    }
    // Opens a coupon with one unit priced at the total. The closing calls pass no sale total, so
    // it has to be put in TotalItensVenda here before Mp20CloseCoupon runs. A failed ASSERT leaves
    // this helper, not the test that called it.
    void sell(TMp20Imp& d, double total)
    {
        ASSERT_TRUE(d.Mp20OpenCoupon());
        ASSERT_TRUE(d.Mp20SellItem(QStringLiteral("123"), {}, QStringLiteral("AÇÚCAR CRISTAL"), {}, QStringLiteral("T18"),
                                   1, total, 0, 0));
        state().TotalItensVenda = total;
    }
    QString previous_;
};

TEST_F(Mp20, FieldsAreWrittenAsThePrinterReadsThem)
{
    // A whole quantity takes four digits and a fractional one seven, the last three being
    // decimals: 3 gives 0003, while 1.25 becomes 1250 thousandths and gives 0001250.
    struct {
        double quantity;
        const char* field;
    } quantities[] = {{3, "0003"}, {1.25, "0001250"}, {0.5, "0000500"}, {2, "0002"}};
    for (const auto& q : quantities)
        EXPECT_EQ(TMp20Imp::quantityField(q.quantity), QLatin1String(q.field)) << q.quantity;

    TMp20Imp& d = driver();
    // Asking for 12 gives 14 digits, as two decimals follow the whole part: 1234.5 is 123450
    // cents, filled with zeros on the left.
    EXPECT_EQ(d.amountField(0, 12), QStringLiteral("00000000000000"));
    EXPECT_EQ(d.amountField(1234.5, 12), QStringLiteral("00000000123450"));

    ASSERT_TRUE(d.Mp20OpenCoupon());
    // Half a unit at 10 with a discount of 1 a unit: the price goes whole as 00001000, the
    // discount as 1 x 0.5 = 0.50, so 00000050, and T18 as register 01.
    ASSERT_TRUE(d.Mp20SellItem(QStringLiteral("12345678901234567890"), {}, QStringLiteral("FEIJÃO"), {},
                               QStringLiteral("T18"), 0.5, 10, 1, 0));
    const QString sold = commands().filter(QStringLiteral("|09|")).value(0);
    // The long code goes whole, the description without accents in 29, the
    // discount of the half unit.
    EXPECT_EQ(sold, QStringLiteral("|09|12345678901234567890|FEIJAO                       |01|0000500|00001000|00000050|"));
}

TEST_F(Mp20, AtThreeDecimalsTheCouponIsChargedAndPaidInCents)
{
    // The printer's amount fields hold cents whatever the shop's decimals:
    // fuel at 5,899 a litre is charged 5,90, by the product's own code or by
    // the maker's, and the closing's discount and payments go in cents too.
    h().setSetting(QStringLiteral("Decimais"), QStringLiteral("3"));
    struct {
        const char* manufacturerCode;
        bool useManufacturerCode;
    } cases[] = {{"", false}, {"7891234567890", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manufacturerCode);
        TMp20Imp& d = driver();
        state().UseCodigoFabricante = c.useManufacturerCode;
        ASSERT_TRUE(d.Mp20OpenCoupon());
        ASSERT_TRUE(d.Mp20SellItem(QStringLiteral("123"), QLatin1String(c.manufacturerCode), QStringLiteral("GASOLINA"), {},
                                   QStringLiteral("T18"), 2, 5.899, 0.5, 0));
        const ecf::Item item = ecf::simulator().state().doc.items.back();
        // The simulator holds the unit price in thousandths and the other two in cents: 5,899
        // charged as 5,90 reads 5900, two litres make 1180, and 0,50 off a litre makes 100.
        EXPECT_EQ(item.unitPrice, 5900);
        EXPECT_EQ(item.total, 1180);
        EXPECT_EQ(item.discount, 100);
        // What is left after the item's discount: 11,80 - 1,00 = 10,80. The closing takes 0,05
        // more, so the 10,75 paid settles the coupon exactly.
        state().TotalItensVenda = 10.8;
        setPayments(db, {10.75});
        d.Mp20CloseCoupon({}, QStringLiteral("MARIA"), nullptr, 0.05, 0, {}, {QStringLiteral("Dinheiro")});
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        EXPECT_TRUE(commands().contains(QStringLiteral("|32|d|00000000000005|")));
        EXPECT_EQ(payments().value(payments().size() - 1), QStringLiteral("|33|Dinheiro              |00000000001075|"));
        delete TGrRotinaFiscal::instance();
    }
}

TEST_F(Mp20, ACouponClosesWithDiscountPaymentsAndMessage)
{
    TMp20Imp& d = driver();
    const int coo = ecf::simulator().state().coo;
    sell(d, 70);
    setPayments(db, {70});
    d.Mp20CloseCoupon(QStringLiteral("JOAO"), QStringLiteral("MARIA"), nullptr, 0, 0, {},
                      {QStringLiteral("Dinheiro"), QStringLiteral("Cartao")});
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    EXPECT_EQ(ecf::simulator().state().coo, coo + 1);
    EXPECT_TRUE(commands().contains(QStringLiteral("|32|d|00000000000000|"))) << "a discount of 0 is still sent";
    // Two forms are named but a single payment of 70 is set, and one command goes out: the form
    // without an amount sends nothing.
    EXPECT_EQ(payments(), QStringList{QStringLiteral("|33|Dinheiro              |00000000007000|")});
    const QString message = commands().filter(QStringLiteral("|34|")).value(0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("|34|Vendedor:MARIA"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\n|")));
    // The coupon number is read back from the library's answer file.
    EXPECT_EQ(state().NumeroCupom, QStringLiteral("%1").arg(coo + 1, 6, 10, QLatin1Char('0')));
}

TEST_F(Mp20, ChangeOutOfCashPaysTheOtherFormFirst)
{
    // Both sales total 70. With 100 in cash and 20 by card, 50 is change, and cash sent first
    // would cover the coupon before the card was entered. With 50 and 20 there is no change and
    // the given order stays.
    struct {
        double cash, card;
        QStringList order;
    } cases[] = {{100, 20, {QStringLiteral("Cartao"), QStringLiteral("Dinheiro")}},
                 {50, 20, {QStringLiteral("Dinheiro"), QStringLiteral("Cartao")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        TMp20Imp& d = driver();
        sell(d, 70);
        setPayments(db, {c.cash, c.card});
        // A quiet abort during the closing stops here, so the order of the payments sent can still
        // be compared.
        ui::runGuarded([&] {
            d.Mp20CloseCoupon({}, QStringLiteral("MARIA"), nullptr, 0, 0, {},
                              {QStringLiteral("Dinheiro"), QStringLiteral("Cartao")});
        });
        QStringList order;
        for (const QString& p : payments())
            order << p.mid(4, 22).trimmed();
        EXPECT_EQ(order, c.order);
        delete TGrRotinaFiscal::instance();
    }
}

TEST_F(Mp20, RefusalsFailAndMissingAnswersKeepTheirValues)
{
    TMp20Imp& d = driver();
    ASSERT_TRUE(d.Mp20OpenCoupon());
    // A register the printer lacks: the item is refused, not taken as sold.
    EXPECT_FALSE(d.Mp20SellItem(QStringLiteral("1"), {}, QStringLiteral("X"), QStringLiteral("09"), {}, 1, 5, 0, 0));
    EXPECT_NE(d.lastCode(), 0);

    // No answer file: the coupon number stays, the identification is empty.
    state().NumeroCupom = QStringLiteral("000042");
    // The earlier commands may have left an answer in this file; with it gone, a refused reading
    // has no old text to pick up.
    QFile::remove(QDir::current().filePath(QStringLiteral("mp20fi.ret")));
    // Makes FormataTX answer 9. It is set again before each of the two readings so that neither
    // gets an answer.
    const auto refuseNextCommand = [&] { faults([](ecf::Faults& f) { f.fails.push_back({QStringLiteral("FormataTX"), 1, 9, 0}); }); };
    refuseNextCommand();
    d.Mp20ReadCouponNumber();
    EXPECT_EQ(state().NumeroCupom, QStringLiteral("000042"));
    refuseNextCommand();
    EXPECT_TRUE(d.Mp20ReadFiscalIdentification().isEmpty());
}

} // namespace
