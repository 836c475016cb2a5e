// The Schalter, Elgin, Epson and Urano drivers on the simulated printer:
// one sale on each model, each library's encodings, the identity and clock
// check of each model, and the failures each reports in its own words.
#include "fixtures.h"
#include "helpers.h"
#include "fiscaltables.h"
#include "fiscal/elgin.h"
#include "fiscal/elgintermica.h"
#include "fiscal/epsontermica.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/grfiscal.h"
#include "fiscal/schalter.h"
#include "fiscal/urano.h"
#include "fiscal/uranotermica.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace fiscal_testing;
using namespace fiscal;
using namespace fiscal::internal;

namespace {

// Runs the drivers against the simulated printer and checks three sides of the same action: the
// arguments logged for the library call, the state the printer ends in, and the text shown to the
// cashier. A test logs in with a model's name and works on the driver that the login created,
// either through the common FiscalDriver interface or, with driverOf, through the concrete class.
// The simulator, the database and the list of shown messages outlive a single step, so loops over
// models clear the messages before what they measure. Amounts in the printer's state are whole
// cents, while the drivers take doubles.
class Makers : public LoginTest {
protected:
    static void SetUpTestSuite()
    {
        // The first list pairs a tax code with its register: T18 gives 01, while X is known but
        // has an empty register. The encoding tests rely on these pairs, and the payment tests on
        // the three forms 01, 02 and TROCA.
        openDatabase(QStringLiteral("makers"), QStringLiteral("('T18', '01'), ('X', ''), ('S5', '5'), ('SF', 'F'), "
                                                              "('FF', 'FF'), ('II', 'II'), ('NN', 'NN')"),
                     {QStringLiteral("create table %1.formapag (recno int primary key auto_increment, "
                                     "CodigoFormaPagamento varchar(10), Descricao varchar(30), Administracao double)"),
                      QStringLiteral("insert into %1.formapag (CodigoFormaPagamento, Descricao) values "
                                     "('01', 'DINHEIRO'), ('02', 'CARTAO'), ('TROCA', 'TROCA')")});
        fiscal::registerScreens();
    }
    void SetUp() override
    {
        FiscalDatabaseTest::SetUp();
        // The tables live for the whole suite, so their rows are removed before each test.
        for (const char* table : {"configgrl", "cfbalcao"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        // Leaves exactly one configuration row with an empty serial, so no serial of an earlier
        // test is still stored.
        serverExec(QStringLiteral("insert into %1.configgrl (identificacaofiscal) values ('')").arg(db));
        h().setSetting(QStringLiteral("PortaEcf"), QStringLiteral("COM1"));
        h().setSetting(QStringLiteral("ExisteGaveta"), QStringLiteral("F"));
        h().setSetting(QStringLiteral("FormaPagamentoTroca"), QString());
        // The working date is set to the real date, in the shell's own text form.
        h().setSetting(QStringLiteral("DataDisplay"), shell::FormatDateText(QDate::currentDate()));
    }
    // Logs in and hands out the session's driver as its concrete class. D has to be the class that
    // the login creates for that model, since the cast gives null for another one.
    template <class D>
    D& driverOf(const char* model)
    {
        FrontRoutines& front = login(QLatin1String(model));
        auto* d = dynamic_cast<D*>(front.session().driver());
        EXPECT_NE(d, nullptr) << model;
        return *d;
    }
    // Goes through the singleton, so a test that holds just the driver can still set the totals a
    // close works with, or read the coupon number an opening left. It needs a login first.
    FiscalState& state() { return TGrRotinaFiscal::instance()->routines().state(); }
    // Builds a line for the common interface. Price is per unit, and an empty reg leaves the
    // register open for the driver to choose.
    static SaleItem item(double quantity, double price, const QString& reg = {})
    {
        SaleItem i;
        i.code = QStringLiteral("789");
        i.description = QStringLiteral("ARROZ");
        i.unit = QStringLiteral("KG");
        i.quantity = quantity;
        i.unitPrice = price;
        i.forcedRegister = reg;
        return i;
    }
    // The order of forms matters: each code belongs to the amount at the same place in
    // setPayments. The discount is an amount of money, not a percentage.
    static CouponClose closing(const QStringList& forms, double discount = 0)
    {
        CouponClose c;
        c.seller = QStringLiteral("JOAO");
        c.forms = forms;
        c.discountValue = discount;
        c.saleNumber = QStringLiteral("77");
        return c;
    }
    // The arguments of the first logged call of a function.
    static QStringList firstCall(const char* fn)
    {
        // A function that was not called gives an empty list, so the comparison in the test fails
        // with a readable difference instead of reading past the end.
        const auto calls = argsOf(QLatin1String(fn));
        return calls.empty() ? QStringList() : calls.front();
    }
    // Moves the printer's clock with the simulator's tool.
    void clock(const QString& offset)
    {
        // The tool is a separate program that works on the same root folder as the simulator in
        // this process. Its path comes from the environment; without it the process does not start
        // and the wait below fails.
        QProcess p;
        p.start(qEnvironmentVariable("ZIVARA_ECFSIM_TOOL"), {QStringLiteral("--root"), root.path(),
                                                             QStringLiteral("clock"), offset});
        // An ASSERT leaves this helper only, not the test that called it; the failure is recorded
        // all the same.
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// ==================================================================== one sale on each model

// The subtotal's discount, or its surcharge where the model's close takes
// one, on the coupon's total; nothing paid over it comes back as change.
TEST_F(Makers, OneSaleClosesTheSameCouponOnEveryModel)
{
    struct Model {
        const char* name;
        const char* reg;  // the first programmed rate in the library's terms
    } models[] = {{"Schalter 5SFI 1E", "1"}, {"Elgin ECF IF 500 1E", "01"}, {"Elgin FIT", "00"},
                  {"Epson TM-T81FII", "Ta"}, {"Urano 1EFC", "1"},          {"Urano FIT", "00"}};
    // The goods come to 1,5 x 12,50 + 2 x 3,00 = 24,75. Less 1,75 that is 23,00, paid as 10 + 13;
    // plus 1,25 it is 26,00, paid as 10 + 16. Total is in cents.
    struct Close {
        double discount, surcharge, card;  // the card pays beside 10,00 in cash
        qint64 total;
        const char* adjustment;  // the coupon's line
    } closes[] = {{1.75, 0, 13, 2300, "DESCONTO +-1,75"}, {0, 1.25, 16, 2600, "ACRESCIMO +1,25"}};
    for (const Model& m : models)
        for (const Close& c : closes) {
            // The Urano 1EFC's library takes no surcharge on the subtotal.
            if (c.surcharge > 0 && QLatin1String(m.name) == QLatin1String("Urano 1EFC"))
                continue;
            SCOPED_TRACE(std::string(m.name) + " " + c.adjustment);
            // Cleared before the login, so the check at the end of the round covers messages of
            // the login as well as those of the sale.
            ui::MessageBoxScript::clear();
            FrontRoutines& front = login(QLatin1String(m.name));
            FiscalDriver* d = front.session().driver();
            ASSERT_NE(d, nullptr);
            // The printer's counter is taken before the opening, so that the whole sale can be
            // shown to use one number.
            const int coo = ecf::simulator().state().coo;
            ASSERT_TRUE(d->openCoupon({}, {}, {}));
            ASSERT_TRUE(d->sellItem(item(1.5, 12.5, QLatin1String(m.reg))));
            ASSERT_TRUE(d->sellItem(item(2, 3, QLatin1String(m.reg))));
            // The driver is called directly here, so the total of the goods has to be put into the
            // state by hand: 18,75 + 6,00.
            front.state().TotalItensVenda = 24.75;
            // The amounts match the forms 01 and 02 of the next line by position, and add up to
            // the adjusted total exactly.
            setPayments(db, {10, c.card});
            CouponClose close = closing({QStringLiteral("01"), QStringLiteral("02")}, c.discount);
            close.surchargeValue = c.surcharge;
            d->closeCoupon(close);

            const ecf::PrinterState& s = ecf::simulator().state();
            // An empty kind means that no document is open: the coupon was ended, not just paid.
            EXPECT_TRUE(s.doc.kind.isEmpty());
            EXPECT_EQ(s.coo, coo + 1);
            EXPECT_EQ(s.lastCouponTotal, c.total);
            QFile journal(ecf::simulator().journalPath());
            ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
            const QString paper = QString::fromUtf8(journal.readAll());
            // The journal may hold older paper, so the text is cut at the last coupon heading;
            // otherwise a line of an earlier coupon could satisfy the checks below.
            const QString coupon = paper.mid(paper.lastIndexOf(QStringLiteral("CUPOM FISCAL")));
            // The 35 spaces are exact. This works because both totals, 23,00 and 26,00, print at
            // the same width.
            EXPECT_TRUE(coupon.contains(QStringLiteral("TOTAL R$") + QString(35, u' ') + ecf::Engine::money(c.total)))
                << coupon.toStdString();
            // The adjustment is a pattern: in "DESCONTO +-1,75" the plus repeats the space before
            // it, so any number of spaces may stand between the word and -1,75.
            EXPECT_TRUE(coupon.contains(QRegularExpression(QLatin1String(c.adjustment)))) << coupon.toStdString();
            // A change line would mean that the driver paid against 24,75 without the adjustment,
            // or sent more than the two amounts.
            EXPECT_FALSE(coupon.contains(QStringLiteral("TROCO"))) << coupon.toStdString();
            EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'\n').toStdString();
        }
}

TEST_F(Makers, APriceOfThreeDecimalsIsSoldAtItsOwnDecimalsWhereTheLibraryTakesThem)
{
    // 10,125 l at 5,899: 59,72, as the sale's line (litres times price cut
    // to cents), on every model; a library that reads the price in cents
    // sells it at 5,90 less the cent that adds.
    struct Model {
        const char* name;
        const char* reg;
        qint64 cents;
    } models[] = {{"Yanco 8000", "01", 5972},         {"Bematech - MP2100 TH FI", "01", 5972},
                  {"Daruma FS345", "01", 5972},       {"Sweda IF ST200", "01", 5972},
                  {"Elgin ECF IF 500 1E", "01", 5972}, {"Elgin FIT", "00", 5972},
                  {"Epson TM-T81FII", "Ta", 5972},     {"Urano FIT", "00", 5972},
                  {"Schalter 5SFI 1E", "1", 5972},     {"Urano 1EFC", "1", 5972}};
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        ui::MessageBoxScript::clear();
        FrontRoutines& front = login(QLatin1String(m.name));
        FiscalDriver* d = front.session().driver();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->openCoupon({}, {}, {}));
        // Messages of the login and of the opening are dropped, so the check at the end of the
        // round is about the item alone.
        ui::MessageBoxScript::clear();
        // 10,125 x 5,899 is 59,727375, cut to 59,72; rounding would give 59,73. At a price of 5,90
        // the product is 59,7375, cut to 59,73, which is the one cent that has to come off again.
        SaleItem fuel = item(10.125, 5.899, QLatin1String(m.reg));
        fuel.unit = QStringLiteral("L");
        ASSERT_TRUE(d->sellItem(fuel)) << shownTexts().join(u'\n').toStdString();
        const ecf::PrinterState& s = ecf::simulator().state();
        // The size is asserted before the index is used. The coupon is left open at the end of the
        // round, so this also shows that no item is carried over to the next model.
        ASSERT_EQ(s.doc.items.size(), size_t(1));
        // The net value is compared, so a line sold at 5,90 with a cent of discount equals one
        // sold at the three decimals.
        EXPECT_EQ(s.doc.items[0].net(), m.cents);
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'\n').toStdString();
    }
}

// ==================================================================== the identity and clock check of each model

TEST_F(Makers, EachModelChecksItsSerialAndClock)
{
    // The clock is moved 16 minutes ahead. From 23:40 that reaches 23:56, which leaves a few
    // minutes for the loop over the models to run.
    if (QTime::currentTime() > QTime(23, 40))
        GTEST_SKIP() << "the printer's clock would pass midnight";
    // Two wordings are in use: this one speaks of the hour of the printer, the next one of the
    // printer itself. The table below says which model shows which.
    const QString a = u("Ana, Existe uma diferença de + de 15 minutos permitida por lei entre a hora da Impressora Fiscal [");
    const QString b = u("Ana, Existe uma diferença de + de 15 minutos permitida por lei entre a Impressora Fiscal [");
    struct Model {
        const char* name;
        // Refers to one of the two strings above, which live until the test ends.
        const QString& m3;
    } models[] = {{"Schalter 5SFI 1E", b}, {"Elgin ECF IF 500 1E", a}, {"Elgin FIT", b},
                  {"Epson TM-T81FII", b},  {"Urano 1EFC", b},          {"Urano FIT", a}};
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        // The serial is cut to the width the model reports, so that the printer's answer and the
        // stored text can be equal.
        const QString serial = QStringLiteral("SN0123456789012345678").left(ecf::modelInfo(QLatin1String(m.name)).serialWidth);
        // The same serial is given for both arguments, so the identity check passes and the clock
        // alone decides the next steps.
        FrontRoutines& front = login(QLatin1String(m.name), serial, serial);
        ui::MessageBoxScript::clear();
        EXPECT_TRUE(front.VerificaImpressoraFiscal());
        // One minute over the limit of 15.
        clock(QStringLiteral("+16m"));
        EXPECT_FALSE(front.VerificaImpressoraFiscal());
        // Just the beginning is compared, because the text goes on in the bracket with a time that
        // changes from run to run.
        EXPECT_TRUE(lastBox().text.startsWith(m.m3)) << lastBox().text.toStdString();
        ui::MessageBoxScript::clear();
        // An offset replaces the one before it. If they were added, the clock would be 29 minutes
        // ahead and the check below would fail.
        clock(QStringLiteral("+13m"));
        EXPECT_TRUE(front.VerificaImpressoraFiscal());
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'\n').toStdString();
        // Another printer on the port.
        faults([](ecf::Faults& f) { f.foreignSerial = QStringLiteral("XX9999999999999999999"); });
        // The clock is still within its limit here, so the refusal comes from the serial; the text
        // of the message confirms it.
        EXPECT_FALSE(front.VerificaImpressoraFiscal());
        EXPECT_EQ(lastBox().text, u("Ana, A Impressora Fiscal não é a mesma da Instalação !!!"));
    }
}

TEST_F(Makers, TheSerialCaptureStoresWhatThePrinterGave)
{
    for (const char* model : {"Schalter 5SFI 1E", "Elgin ECF IF 500 1E", "Elgin FIT", "Epson TM-T81FII",
                              "Urano 1EFC", "Urano FIT"}) {
        SCOPED_TRACE(model);
        FrontRoutines& front = login(QLatin1String(model));
        EXPECT_TRUE(front.CapturaSerial());
        // Compares the row in the database with the serial of the simulated printer, so a text
        // that was cut or padded on the way would show.
        EXPECT_EQ(storedSerial(), printerSerial());
        // A printer that does not answer gives no serial, and none is
        // reported as stored.
        faults([](ecf::Faults& f) { f.off = true; });
        EXPECT_FALSE(front.CapturaSerial());
        // The serial stored by the first capture has to survive the failed one; an empty answer
        // must not overwrite it.
        EXPECT_EQ(storedSerial(), printerSerial());
    }
}

// ==================================================================== Schalter

TEST_F(Makers, SchalterEncodings)
{
    auto& d = driverOf<TSchalterImp>("Schalter 5SFI 1E");
    ASSERT_TRUE(d.AbrirCupom());
    // The opening itself puts the coupon number into the state, filled with zeros to six digits.
    EXPECT_EQ(state().NumeroCupom, QStringLiteral("000001"));
    // The quantity 1,5 leaves as two texts, 0001 for the whole units and 500 for the thousandths.
    // The unit surcharge goes into the price: 12,50 + 0,30 = 1280 cents. The tax code S5 gives
    // register 5, which wins over the 3 passed beside it.
    EXPECT_TRUE(d.ImprimaItem(QStringLiteral("7"), {}, QStringLiteral("ARROZ"), QStringLiteral("3"),
                              QStringLiteral("S5"), QStringLiteral("KG"), 1.5, 12.5, 0.5, 0.3));
    // This line leaves through another library function, ecfVendaItem3d, which gets the quantity
    // as one decimal text, 1500,00, and the price 0,10 as 10 cents.
    EXPECT_TRUE(d.ImprimaItem(QStringLiteral("8"), {}, QStringLiteral("FEIJAO"), {}, {}, QStringLiteral("KG"), 1500,
                              0.1, 0, 0));
    EXPECT_EQ(firstCall("ecfVenda_Item"), (QStringList{QStringLiteral("7"), QStringLiteral("ARROZ"),
                                                       QStringLiteral("0001"), QStringLiteral("500"),
                                                       QStringLiteral("1280"), QStringLiteral("5")}));
    // The item's discount is the line's: 0,50 a unit on 1,5 units.
    EXPECT_EQ(firstCall("ecfDescItem"), (QStringList{QStringLiteral("0"), QStringLiteral("Desconto"), QStringLiteral("75")}));
    EXPECT_EQ(firstCall("ecfVendaItem3d").mid(2, 5), (QStringList{QStringLiteral("1500,00"), QStringLiteral("10"),
                                                                  QStringLiteral("0"), QStringLiteral("KG"),
                                                                  QStringLiteral("2")}));
    // The printer applied the discount to the first item as well; the logged call alone would not
    // prove that.
    EXPECT_EQ(ecf::simulator().state().doc.items.at(0).discount, 75);
}

TEST_F(Makers, SchalterReturnedGoodsPayTheirWholeValueWhenChangeIsGiven)
{
    auto& d = driverOf<TSchalterImp>("Schalter 5SFI 1E");
    ASSERT_TRUE(d.AbrirCupom());
    ASSERT_TRUE(d.ImprimaItem(QStringLiteral("7"), {}, QStringLiteral("ARROZ"), QStringLiteral("1"), {}, {}, 1, 50, 0, 0));
    // No payment is recorded, so the returned goods are the only value that can pay this coupon.
    setPayments(db, {});
    state().TotalItensVenda = 50;
    // The goods brought back are worth 80 against a sale of 50, which leaves 30 to hand out.
    state().TotalItensTroca = 80;
    state().ForneceTroco = true;
    d.FecharCupom({}, {}, {}, 0, 0, 0, nullptr);
    // The payment is the whole 80,00 and not the 50,00 due. It is sent in cents, filled with
    // spaces to ten characters.
    EXPECT_EQ(firstCall("ecfPagamento").mid(1, 2), (QStringList{QStringLiteral("00"), QStringLiteral("8000      ")}));
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    // The coupon's total stays that of the goods sold; the larger payment does not raise it.
    EXPECT_EQ(ecf::simulator().state().lastCouponTotal, 5000);
}

TEST_F(Makers, SchalterStopsTheSaleWhenTheCouponDoesNotEnd)
{
    auto& d = driverOf<TSchalterImp>("Schalter 5SFI 1E");
    ASSERT_TRUE(d.AbrirCupom());
    ASSERT_TRUE(d.ImprimaItem(QStringLiteral("7"), {}, QStringLiteral("ARROZ"), QStringLiteral("1"), {}, {}, 1, 10, 0, 0));
    // 5,00 against a coupon of 10,00, so the printer will refuse to end it.
    setPayments(db, {5});
    // The refusal is thrown and not returned, so whatever the caller would do after a finished
    // coupon does not run. The coupon stays open on the printer.
    EXPECT_THROW(d.FecharCupom({}, {}, {QStringLiteral("01")}, 0, 0, 0, nullptr), ui::QuietAbort);
    EXPECT_EQ(lastBox().text, QStringLiteral("Retorno Fechando Cupom: 6"));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

// ==================================================================== Elgin IF

TEST_F(Makers, ElginIfEncodings)
{
    auto& d = driverOf<TElginImp>("Elgin ECF IF 500 1E");
    ASSERT_TRUE(d.OpenCoupon());
    // The register goes out behind an M: digits as they are, a letter followed by 00. SF gives F
    // and so MF00, T18 gives M01, and X, whose register is empty, goes as MI00. The last case
    // passes N directly, without a tax code.
    struct Case {
        const char* forced;
        const char* taxCode;
        const char* sent;
    } cases[] = {{"", "SF", "MF00"}, {"", "T18", "M01"}, {"", "X", "MI00"}, {"N", "", "MN00"}};
    for (const Case& c : cases)
        EXPECT_TRUE(d.SellItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), QLatin1String(c.forced),
                               QLatin1String(c.taxCode), QStringLiteral("UN"), 3, 2, 0.5, 0));
    const auto calls = argsOf(QStringLiteral("AFRAC_VenderItem"));
    // The calls are compared with the cases by index below, so both must have the same length.
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].value(8), QLatin1String(cases[i].sent));
    // This library takes numbers with a point and two decimals.
    EXPECT_EQ(calls[0].mid(2, 2), (QStringList{QStringLiteral("3.00"), QStringLiteral("2.00")}));
    // The discount is given per unit and sent for the line: 0,50 x 3 = 1,50.
    EXPECT_EQ(calls[0].value(6), QStringLiteral("1.50"));
    // The coupon goes first, so that the reduction does not meet an open document.
    ASSERT_TRUE(d.CancelCoupon());
    // The date handed over is not the one sent: the logged call carries today's date as ddMMyyyy,
    // whatever this text says.
    EXPECT_TRUE(d.PrintZReduction(QStringLiteral("10/12/2008")));
    EXPECT_EQ(firstCall("AFRAC_ReducaoZ"), QStringList{QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))});
    // The numbers are filled with zeros to eight digits, behind the kind "2" for a range of
    // reductions.
    d.PrintFiscalMemoryByReduction(1, 25);
    EXPECT_EQ(firstCall("AFRAC_EmitirLeituraMemoriaFiscal"),
              (QStringList{QStringLiteral("2"), QStringLiteral("00000001"), QStringLiteral("00000025")}));
}

TEST_F(Makers, ElginIfAnswersWhatThePrinterDid)
{
    auto& d = driverOf<TElginImp>("Elgin ECF IF 500 1E");
    // A coupon the printer refused is not open.
    faults([](ecf::Faults& f) { f.fails.push_back({QStringLiteral("AFRAC_AbrirCupom"), 1, 4}); });
    // The fault is spent on one call and answers 4, the number in the message. The opening that
    // follows succeeds.
    EXPECT_FALSE(d.OpenCoupon());
    EXPECT_EQ(lastBox().text, u("[4] , Comando fora de sequência"));
    // A coupon the printer did not end stops the sale.
    ASSERT_TRUE(d.OpenCoupon());
    ASSERT_TRUE(d.SellItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), QStringLiteral("01"), {}, {}, 1, 10, 0, 0));
    setPayments(db, {5});
    // As the coupon of 10,00 has only 5,00 paid, the close ends in an abort and the document is
    // still open afterwards.
    EXPECT_THROW(d.CloseCoupon({}, {}, {QStringLiteral("01")}, 0, 0, nullptr), ui::QuietAbort);
    EXPECT_EQ(lastBox().text, u("[6] , Total pago inferior ao total do cupom"));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

// ==================================================================== Elgin FIT

TEST_F(Makers, ElginFitEncodingsAndTheCouponNumber)
{
    auto& d = driverOf<TElginTermicaImp>("Elgin FIT");
    ASSERT_TRUE(d.OpenCoupon({}, {}, {}));
    // Neither a register nor a tax code is given. The library then gets -3, and the printer books
    // the item under II. Numbers go out with a comma.
    EXPECT_TRUE(d.SellItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), {}, {}, {}, QStringLiteral("KG"), 1.5, 2,
                           0, 0));
    EXPECT_EQ(firstCall("Elgin_VendeItem"),
              (QStringList{QStringLiteral("1"), QStringLiteral("ITEM"), QStringLiteral("-3"), QStringLiteral("KG"),
                           QStringLiteral("1,5"), QStringLiteral("2"), QStringLiteral("2,00"), QStringLiteral("$"),
                           QStringLiteral("0,00")}));
    EXPECT_EQ(ecf::simulator().state().doc.items.at(0).reg, QStringLiteral("II"));
    // Asks the printer for its number and puts it into the state as six digits.
    d.ReadCouponNumber();
    EXPECT_EQ(state().NumeroCupom, QStringLiteral("000001"));
}

TEST_F(Makers, ElginFitUnderpaidCloseStaysOpen)
{
    auto& d = driverOf<TElginTermicaImp>("Elgin FIT");
    ASSERT_TRUE(d.OpenCoupon({}, {}, {}));
    ASSERT_TRUE(d.SellItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), {}, QStringLiteral("00"), {}, {}, 1, 10, 0, 0));
    setPayments(db, {5});
    EXPECT_THROW(d.CloseCoupon({}, QStringLiteral("JOAO"), {QStringLiteral("01")}, QStringLiteral("1"), 0, 0, nullptr, {}),
                 ui::QuietAbort);
    // The close shows the code on a first line and the printer's text on a second; the extended
    // return below shows the text alone.
    EXPECT_EQ(lastBox().text, u("Erro Nº 8017\nTotal pago inferior ao total do cupom."));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    // The same code read as an extended return.
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(d.CheckExtendedReturn(8017));
    EXPECT_EQ(lastBox().text, u("Total pago inferior ao total do cupom."));
    // Both 1 and -1 pass as no error, so the function returns true for them.
    EXPECT_TRUE(d.CheckExtendedReturn(1));
    EXPECT_TRUE(d.CheckExtendedReturn(-1));
}

// ==================================================================== Epson

TEST_F(Makers, EpsonEncodingsAndTheEmulatorPort)
{
    auto& d = driverOf<TEpsonTermicaImp>("Epson TM-T81FII");
    // The name of the port decides how it is opened. With this name the call carries port 0.
    state().PortaFiscalNome = QStringLiteral("Emul");
    EXPECT_TRUE(d.OpenPort());
    // The last call is read, because the login may have opened the port before.
    EXPECT_EQ(argsOf(QStringLiteral("EPSON_Serial_Abrir_Porta")).back(),
              (QStringList{QStringLiteral("38400"), QStringLiteral("0")}));
    ASSERT_TRUE(d.OpenCoupon({}, {}, {}));
    // Quantity and price are whole numbers, each followed by its count of decimals: 1,5 is 150
    // with 2, and 2,00 is 200 with 2. With no register given the item goes under Ta.
    EXPECT_TRUE(d.SellItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), {}, {}, {}, QStringLiteral("UN"), 1.5, 2,
                           0, 0));
    EXPECT_EQ(firstCall("EPSON_Fiscal_Vender_Item"),
              (QStringList{QStringLiteral("1"), QStringLiteral("ITEM"), QStringLiteral("150"), QStringLiteral("2"),
                           QStringLiteral("UN"), QStringLiteral("200"), QStringLiteral("2"), QStringLiteral("Ta"),
                           QStringLiteral("1")}));
    EXPECT_EQ(ecf::simulator().state().doc.items.at(0).total, 300);
}

TEST_F(Makers, EpsonStopsTheSaleWhenTheCouponDoesNotEnd)
{
    auto& d = driverOf<TEpsonTermicaImp>("Epson TM-T81FII");
    ASSERT_TRUE(d.OpenCoupon({}, {}, {}));
    ASSERT_TRUE(d.SellItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), {}, {}, {}, {}, 1, 10, 0, 0));
    setPayments(db, {5});
    // The closing call reaches the library and is refused there, as 5,00 does not cover 10,00.
    EXPECT_THROW(d.CloseCoupon({}, {}, {QStringLiteral("01")}, QStringLiteral("1"), 0, 0, nullptr, {}), ui::QuietAbort);
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    // A refused payment stops it as well.
    setPayments(db, {0, 5});
    // The first form is empty with nothing paid on it. The second, 09, is not among the forms of
    // this suite, and its payment is refused.
    EXPECT_THROW(d.CloseCoupon({}, {}, {{}, QStringLiteral("09")}, QStringLiteral("1"), 0, 0, nullptr, {}),
                 ui::QuietAbort);
    // Still one call, that of the first attempt: after a refused payment the driver does not go on
    // to the close.
    EXPECT_EQ(argsOf(QStringLiteral("EPSON_Fiscal_Fechar_Cupom")).size(), 1u);
}

TEST_F(Makers, EpsonFiscalDay)
{
    auto& d = driverOf<TEpsonTermicaImp>("Epson TM-T81FII");
    EXPECT_FALSE(d.IsZReductionPending());  // no day: its date positions hold none
    EXPECT_TRUE(d.OpenFiscalDay());
    EXPECT_TRUE(d.OpenFiscalDay());  // "10": the day is open, nothing is sent
    EXPECT_EQ(argsOf(QStringLiteral("EPSON_RelatorioFiscal_Abrir_Dia")).size(), 1u);
    // A day opened today does not ask for a reduction yet.
    EXPECT_FALSE(d.IsZReductionPending());
    // A day left open from yesterday.
    ecf::simulator().reset(printerSerial(), QStringLiteral("Epson TM-T81FII"));
    // The reset starts the printer again under the same serial, because the day opened above is
    // today's and would not count as pending.
    faults([](ecf::Faults& f) { f.zPending = true; });
    EXPECT_TRUE(d.IsZReductionPending());
}

// ==================================================================== Urano 1EFC

TEST_F(Makers, Urano1EfcEncodings)
{
    auto& d = driverOf<TUranoImp>("Urano 1EFC");
    d.AbreCupom();
    // The code is filled with zeros to 13 digits and the quantity to seven characters, comma
    // included: 00001,5. The price goes in cents, and an item without a register is sent under 8.
    EXPECT_TRUE(d.ImprimaItem(QStringLiteral("789"), {}, QStringLiteral("ARROZ"), {}, {}, QStringLiteral("KG"), 1.5,
                              12.5, 0, 0));
    EXPECT_TRUE(d.ImprimaItem(QStringLiteral("790"), {}, QStringLiteral("FEIJAO"), QStringLiteral("1"), {},
                              QStringLiteral("UN"), 2, 3, 0.25, 0));
    const QStringList first = firstCall("VendaItem");
    EXPECT_EQ(first.value(0), QStringLiteral("0000000000789"));
    EXPECT_EQ(first.value(1).size(), 62);
    EXPECT_EQ(first.mid(2, 3), (QStringList{QStringLiteral("00001,5"), QStringLiteral("1250"), QStringLiteral("8")}));
    // A whole quantity has no comma, so 2 becomes seven digits.
    EXPECT_EQ(argsOf(QStringLiteral("VendaItem")).back().value(2), QStringLiteral("0000002"));
    // 0,25 a unit on 2 units is 0,50, sent as 050 and filled with spaces to ten characters.
    EXPECT_EQ(firstCall("DescontoItem"),
              (QStringList{QStringLiteral("0"), QStringLiteral("Desconto"), QStringLiteral("050       ")}));
    EXPECT_EQ(ecf::simulator().state().doc.items.at(1).discount, 50);
}

TEST_F(Makers, Urano1EfcOffLineAndUnendedCoupons)
{
    auto& d = driverOf<TUranoImp>("Urano 1EFC");
    faults([](ecf::Faults& f) { f.off = true; });
    // This opening reports its failure by throwing, after the message is shown.
    EXPECT_THROW(d.AbreCupom(), ui::QuietAbort);
    EXPECT_EQ(lastBox().text, u("Impressora fora de linha, desligada ou desconectada."));
    faults([](ecf::Faults& f) { f.off = false; });
    d.AbreCupom();
    ASSERT_TRUE(d.ImprimaItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), QStringLiteral("1"), {}, {}, 1, 10, 0, 0));
    setPayments(db, {5});
    // The unpaid rest stops the close, and the coupon is left open as on the other models.
    EXPECT_THROW(d.FecharCupomUrano({}, {}, {QStringLiteral("01")}, QStringLiteral("1"), 0, {}), ui::QuietAbort);
    EXPECT_EQ(lastBox().text, u("Não houve pagamento"));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

// ==================================================================== Urano FIT

TEST_F(Makers, UranoFitRegistersAndTheItemDiscount)
{
    auto& d = driverOf<TUranoTermicaImp>("Urano FIT");
    ASSERT_TRUE(d.OpenCoupon({}, {}, {}, {}));
    // The tax codes FF, II and NN become the negative registers -2, -3 and -4, while T18 becomes
    // its programmed register 01.
    for (const char* taxCode : {"FF", "II", "NN", "T18"})
        EXPECT_TRUE(d.SellItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), {}, QLatin1String(taxCode),
                               QStringLiteral("UN"), 2, 1234.5, 0, 0));
    EXPECT_TRUE(d.SellItem(QStringLiteral("2"), {}, QStringLiteral("ITEM"), QStringLiteral("00"), {},
                           QStringLiteral("UN"), 2, 3, 0.25, 0));
    QStringList sent;
    std::vector<QStringList> commands = argsOf(QStringLiteral("DLLG2_ExecutaComando"));
    // The log mixes all commands sent through the one function, so the sales are picked by their
    // name. The register is the first argument behind it.
    for (const QStringList& c : commands)
        if (c.value(0) == QStringLiteral("VendeItem"))
            sent << c.value(1);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("CodAliquota=-2"), QStringLiteral("CodAliquota=-3"),
                                 QStringLiteral("CodAliquota=-4"), QStringLiteral("CodAliquota=01"),
                                 QStringLiteral("CodAliquota=00")}));
    // One of the four sales at 1234,50: the price has a comma but no separator for the thousands.
    EXPECT_TRUE(commands[2].contains(QStringLiteral("PrecoUnitario=1234,50")));
    // The discount follows the sale as a command of its own, written as a surcharge below zero:
    // 0,25 x 2 units gives -0,50. The item's data are repeated in it.
    EXPECT_EQ(commands.back(),
              (QStringList{QStringLiteral("AcresceItemFiscal"), QStringLiteral("CodAliquota=00"),
                           QStringLiteral("CodProduto=2"), QStringLiteral("NomeProduto=ITEM"),
                           QStringLiteral("PrecoUnitario=3,00"), QStringLiteral("Quantidade=2"),
                           QStringLiteral("Unidade=UN"), QStringLiteral("Cancelar=f"),
                           QStringLiteral("ValorAcrescimo=-0,50")}));
    EXPECT_EQ(ecf::simulator().state().doc.items.back().discount, 50);
}

TEST_F(Makers, UranoFitTellsOfAPrinterOff)
{
    auto& d = driverOf<TUranoTermicaImp>("Urano FIT");
    faults([](ecf::Faults& f) { f.off = true; });
    EXPECT_FALSE(d.OpenCoupon({}, {}, {}, {}));
    // The text joins the operator's name, the advice about the cables and the library's own error
    // number with its meaning.
    EXPECT_EQ(lastBox().text, u("Ana Impressora fiscal desligada, favor verificar os cabos e tentar novamente Erro Nº "
                                "15014 - Não há sinal de CTS."));
    // A driver that cannot start.
    state().PortaFiscalNome.clear();
    // With no port name the driver fails at its start, and the message carries -1 instead of the
    // printer's error.
    EXPECT_FALSE(d.StartDriver());
    EXPECT_EQ(lastBox().text, u("Ana, Erro número [-1] de Execução na Função. Verifique !!!"));
}

// A reduction the printer refuses (the day already reduced) tells the
// printer's reason and fails, as a refused reading does.
TEST_F(Makers, UranoFitTellsWhyAReductionIsRefused)
{
    auto& d = driverOf<TUranoTermicaImp>("Urano FIT");
    ASSERT_TRUE(d.zReduction());
    ui::MessageBoxScript::clear();
    // The second reduction of the same day is the one refused; the messages of the first were
    // cleared just before.
    EXPECT_FALSE(d.zReduction());
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().startsWith(u("Não Foi possível emitir a Redução Z, motivo [ ")))
        << shownTexts().first().toStdString();
    // The bracket must hold a reason; an empty one would mean that the driver did not ask the
    // printer for it.
    EXPECT_FALSE(shownTexts().first().contains(u("motivo [  ]")));
}

TEST_F(Makers, UranoFitRateListAndRateTotals)
{
    auto& d = driverOf<TUranoTermicaImp>("Urano FIT");
    QString list;
    d.ReadTaxRateList(list);
    // Each rate has two digits before and after the comma, and a semicolon also follows the last
    // one.
    EXPECT_EQ(list, QStringLiteral("18,00;12,00;07,00;25,00;05,00;"));
    EXPECT_TRUE(shownTexts().isEmpty());
    // A reduction whose rates are read back: a rate programmed matches, a
    // position that holds no number matches none.
    ASSERT_TRUE(d.PrintXReading());
    ASSERT_TRUE(d.PrintZReduction());
    // The word is a marker: it shows whether the driver wrote a total or left the text alone.
    QString total = QStringLiteral("none");
    d.ReadRateTotalOfReduction(QStringLiteral("1"), QStringLiteral("12,00"), total);
    // The rate is programmed but nothing was sold under it, so a zero is written, which differs
    // from no match at all.
    EXPECT_EQ(total, QStringLiteral("0,00"));
    total = QStringLiteral("none");
    d.ReadRateTotalOfReduction(QStringLiteral("1"), QStringLiteral("99,00"), total);
    EXPECT_EQ(total, QStringLiteral("none"));
}

} // namespace
