// The Daruma driver on the simulated printer: the item's encodings, the
// close's checks and payment order, the wait for an unanswering printer,
// the extended status, the printer's data by name and the signing of
// fiscal files.
#include "fixtures.h"
#include "helpers.h"
#include "fiscaltables.h"
#include "fiscal/daruma.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/grfiscal.h"
#include "platform/devices/ecf/daruma32.h"
#include "platform/devices/ecf/engine.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace testing_support;
using namespace fiscal_testing;
using namespace fiscal;
using namespace fiscal::internal;

namespace {

// Reads the simulator's call record, one JSON object a line, and gives the "fn" of each in the
// order the calls were made. A line without that key still adds an empty name, so positions keep
// matching the record, and a file that cannot be opened gives an empty list.
QStringList fnsCalled()
{
    QStringList fns;
    QFile f(ecf::simulator().callsPath());
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd())
            fns << QJsonDocument::fromJson(f.readLine()).object()[QStringLiteral("fn")].toString();
    return fns;
}

// The database and hub are opened once for the suite, while the printer is made anew by the tests.
// A test takes one of two ways in: printer() builds a FiscalSession here and hands out its driver,
// or login() goes through the published screen and hands out the routines of the TGrRotinaFiscal
// instance. state() and the helpers that use it need printer() first, because `session` is null
// until then.
class Daruma : public fiscal_testing::FiscalDatabaseTest {
protected:
    std::unique_ptr<FiscalSession> session;

    static void SetUpTestSuite()
    {
        openDatabase(QStringLiteral("daruma"), QStringLiteral("('T18', 'TA'), ('F', 'FF'), ('X', '')"));
        (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        // login() opens its screen by name and expects it to be published, so the registration has
        // to come before the first test.
        fiscal::registerScreens();
    }
    void SetUp() override
    {
        FiscalDatabaseTest::SetUp();
        // The tables outlive a test because the suite shares one database, so rows left by the
        // test before are cleared here.
        for (const char* table : {"configgrl", "impfiscal", "cfbalcao"})
            serverExec(QStringLiteral("delete from %1.%2").arg(db, QLatin1String(table)));
        // The row starts with an empty identity, so the serial that CapturaSerial stores can be
        // told from one that was there before.
        serverExec(QStringLiteral("insert into %1.configgrl (identificacaofiscal) values ('')").arg(db));
        h().setSetting(QStringLiteral("ExisteGaveta"), QStringLiteral("F"));
        h().setSetting(QStringLiteral("ImprimeNumVenCupom"), QStringLiteral("F"));
        h().setSetting(QStringLiteral("identificacaofiscal"), QString());
        h().setSetting(QStringLiteral("DataDisplay"), shell::FormatDateText(QDate::currentDate()));
        // The signing tests write this file into the shared program folder. Left in place, it
        // would give the missing-key test a key to load.
        QFile::remove(h().inProgramFolder(QStringLiteral("daruma.key")));
    }
    // The instance made by login() would otherwise carry its session and printer into the next
    // test. For tests that went through printer() there may be nothing to delete, and deleting
    // null does nothing.
    void TearDown() override { delete TGrRotinaFiscal::instance(); }
    static shell::HubContext& h() { return **hub; }

    // Restarts the simulator and replaces the session, so state set through state() and driver
    // references taken earlier belong to the old session and must be taken again after the call.
    // The cast to a reference throws std::bad_cast when the model does not lead to a TDarumaImp,
    // which fails the test at once.
    TDarumaImp& printer(const QString& model = QStringLiteral("Daruma FS600"))
    {
        // The simulator is reset and the model stored before the session is built, so that the new
        // session meets the printer the test asked for.
        ecf::simulator().reset(QStringLiteral("DR0123456789012345"), model);
        h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
        session = std::make_unique<FiscalSession>(h());
        return dynamic_cast<TDarumaImp&>(*session->driver());
    }
    FiscalState& state() { return session->state; }
    // Puts the amounts in the slots Pagamento1 onwards, by position. The values are written with
    // QString::number's six significant digits: 89.99 stays exact, but 12345.67 would become
    // 12345.7, so amounts here must stay short.
    void payments(std::initializer_list<double> amounts)
    {
        QStringList values;
        for (double v : amounts)
            values << QString::number(v);
        // The insert names twelve columns, so the missing slots are filled with zeros; more than
        // twelve amounts would make the insert fail.
        while (values.size() < 12)
            values << QStringLiteral("0");
        // The old row goes first, so a second call within a test replaces the amounts instead of
        // adding a row beside them.
        serverExec(QStringLiteral("delete from %1.cfbalcao").arg(db));
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.cfbalcao (Pagamento1,Pagamento2,Pagamento3,Pagamento4,"
                                              "Pagamento5,Pagamento6,Pagamento7,Pagamento8,Pagamento9,Pagamento10,"
                                              "Pagamento11,Pagamento12) values (%2)")
                                   .arg(db, values.join(QLatin1Char(',')))));
    }
    // An open coupon with one item of that price.
    void couponOf(TDarumaImp& d, double price)
    {
        // A failed ASSERT in a helper returns from the helper alone; the test that called it runs
        // on with the failure recorded.
        ASSERT_TRUE(d.AbrirCupom());
        ASSERT_TRUE(d.ImprimaItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), QStringLiteral("TA"), {}, {}, 1,
                                  price, 0, 0));
        // The driver is called directly here, so the sale's total is put in the state by hand,
        // equal to the price of the one item printed.
        state().TotalItensVenda = price;
    }
    // The names in `forms` pair by position with the slots filled by payments(): the first names
    // Pagamento1, the second Pagamento2. The closing "TROCA" is the form for exchanged goods,
    // which matters once TotalItensTroca is set.
    void close(TDarumaImp& d, const QStringList& forms)
    {
        d.FecharCupom(QStringLiteral("CONSUMIDOR"), QStringLiteral("JOAO"), forms, QStringLiteral("7"), 0, 0, nullptr,
                      QStringLiteral("TROCA"));
    }
    // Changes the faults already set instead of starting from none, so calls can be combined
    // within a test.
    void faults(const std::function<void(ecf::Faults&)>& change)
    {
        ecf::Faults f = ecf::simulator().faults();
        change(f);
        ecf::simulator().setFaults(f);
    }
    // The texts of the message boxes in the order they appeared, so last() is the newest one.
    QStringList shown()
    {
        QStringList texts;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            texts << b.text;
        return texts;
    }
    // The activation of a login on a new Daruma printer.
    FrontRoutines& login(const QString& firmware)
    {
        ecf::simulator().reset(QStringLiteral("DR0123456789012345"), QStringLiteral("Daruma FS600"));
        // The firmware is set after the reset and before the screen opens, because the activation
        // decides by it whether the signing keys are loaded.
        ecf::simulator().setFirmware(firmware);
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Daruma FS600"));
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
        return TGrRotinaFiscal::instance()->routines();
    }
};

// ==================================================================== the item

TEST_F(Daruma, TheItemCallCarriesTheModelsEncodings)
{
    struct Case {
        const char* model;
        double quantity, price, discount;
        QString code, manufacturer, reg;
        bool useManufacturer;
        QStringList expected;  // code, description, register, type, quantity, decimals, price, "$", discount
    };
    // The rows differ in one point at a time. The FS345 sends type "F" where the FS600 sends "I";
    // 1500 units take the thousands point, "1.500,000"; and the discount is given per unit but
    // sent for the whole line, so 3 units at 0,10 give "0,30".
    const std::vector<Case> cases{
        {"Daruma FS345", 1.5, 2.00, 0, QStringLiteral("1"), {}, QStringLiteral("TA"), false,
         {QStringLiteral("1"), QStringLiteral("ITEM"), QStringLiteral("TA"), QStringLiteral("F"), QStringLiteral("1,500"),
          QStringLiteral("2"), QStringLiteral("2,00"), QStringLiteral("$"), QStringLiteral("0,00")}},
        {"Daruma FS600", 1.5, 2.00, 0, QStringLiteral("1"), {}, QStringLiteral("TA"), false,
         {QStringLiteral("1"), QStringLiteral("ITEM"), QStringLiteral("TA"), QStringLiteral("I"), QStringLiteral("1,500"),
          QStringLiteral("2"), QStringLiteral("2,00"), QStringLiteral("$"), QStringLiteral("0,00")}},
        {"Daruma FS600", 1500, 0.01, 0, QStringLiteral("1"), {}, QStringLiteral("FF"), false,
         {QStringLiteral("1"), QStringLiteral("ITEM"), QStringLiteral("FF"), QStringLiteral("I"),
          QStringLiteral("1.500,000"), QStringLiteral("2"), QStringLiteral("0,01"), QStringLiteral("$"),
          QStringLiteral("0,00")}},
        {"Daruma FS600", 3, 5.00, 0.10, QStringLiteral("1"), {}, QStringLiteral("TA"), false,
         {QStringLiteral("1"), QStringLiteral("ITEM"), QStringLiteral("TA"), QStringLiteral("I"), QStringLiteral("3,000"),
          QStringLiteral("2"), QStringLiteral("5,00"), QStringLiteral("$"), QStringLiteral("0,30")}},
        // The manufacturer's code when the option is on, cut to 6; the
        // product's code otherwise; no register gives "II".
        {"Daruma FS600", 1, 1.00, 0, QStringLiteral("12345678"), QStringLiteral("ABCDEFGH"), {}, true,
         {QStringLiteral("ABCDEF"), QStringLiteral("ITEM"), QStringLiteral("II"), QStringLiteral("I"),
          QStringLiteral("1,000"), QStringLiteral("2"), QStringLiteral("1,00"), QStringLiteral("$"), QStringLiteral("0,00")}},
        {"Daruma FS600", 1, 1.00, 0, QStringLiteral("12345678"), QStringLiteral("ABCDEFGH"), {}, false,
         {QStringLiteral("123456"), QStringLiteral("ITEM"), QStringLiteral("II"), QStringLiteral("I"),
          QStringLiteral("1,000"), QStringLiteral("2"), QStringLiteral("1,00"), QStringLiteral("$"), QStringLiteral("0,00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.model)).arg(c.quantity).toStdString());
        TDarumaImp& d = printer(QLatin1String(c.model));
        // Set after printer(), whose new session comes with a new state.
        state().UseCodigoFabricante = c.useManufacturer;
        ASSERT_TRUE(d.AbrirCupom());
        // The description goes in with blanks around it and is expected without them, as "ITEM".
        EXPECT_TRUE(d.ImprimaItem(c.code, c.manufacturer, QStringLiteral(" ITEM "), c.reg, QStringLiteral("X"), {},
                                  c.quantity, c.price, c.discount, 0));
        // One call is expected in every round although the loop sells six times, because the reset
        // in printer() starts the record of calls again.
        const auto calls = argsOf(QStringLiteral("Daruma_FI_VendeItem"));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.expected);
    }
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Daruma, RegistersRunFromTaToTuWithoutTi)
{
    TDarumaImp& d = printer();
    ASSERT_TRUE(d.AbrirCupom());
    // The fifth rate is "TE"; "TI" names none.
    EXPECT_TRUE(d.ImprimaItem(QStringLiteral("1"), {}, QStringLiteral("A"), QStringLiteral("TE"), {}, {}, 1, 1, 0, 0));
    // The refusal must come back as false and leave nothing on the coupon; the count of one item
    // below checks the second half.
    EXPECT_FALSE(d.ImprimaItem(QStringLiteral("2"), {}, QStringLiteral("B"), QStringLiteral("TI"), {}, {}, 1, 1, 0, 0));
    ASSERT_EQ(ecf::simulator().state().doc.items.size(), 1u);
    // Counting from TA as 0, TE is index 4, so the item must carry the register of the fifth rate
    // the simulator holds.
    EXPECT_EQ(ecf::simulator().state().doc.items[0].reg, ecf::simulator().state().rates[4].reg);
}

// ==================================================================== the close

TEST_F(Daruma, CashOverTheSaleWithASecondFormPaysTheSecondFirst)
{
    // The sale is 90. With cash 100 and card 20, paying cash first would cover the coupon and
    // leave nothing due for the card, so the card goes first and cash settles the 70 left. With 50
    // and 40 the cash does not exceed the sale and the order of the slots stands.
    struct Case {
        double slot1, slot2;
        QStringList order;
    } cases[] = {
        {100, 20, {QStringLiteral("Cartao"), QStringLiteral("Dinheiro")}},
        {50, 40, {QStringLiteral("Dinheiro"), QStringLiteral("Cartao")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot1);
        TDarumaImp& d = printer();
        couponOf(d, 90);
        payments({c.slot1, c.slot2});
        close(d, {QStringLiteral("Dinheiro"), QStringLiteral("Cartao")});
        // The first argument of each payment call is the form's name, so the list shows the order
        // in which the printer was paid.
        QStringList paid;
        for (const QStringList& args : argsOf(QStringLiteral("Daruma_FI_EfetuaFormaPagamento")))
            paid << args.value(0);
        EXPECT_EQ(paid, c.order);
        // An empty kind means that no document is open, which is how these tests see that the
        // coupon ended.
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    }
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
}

// Covers two presses of the close on one coupon: the first is a cent short and aborts, the second
// has to resume from what the printer already took.
TEST_F(Daruma, AnUnderpaidCloseNamesTheAmountsThatDifferAndKeepsTheCouponOpen)
{
    TDarumaImp& d = printer();
    couponOf(d, 90);
    payments({89.99});
    EXPECT_THROW(close(d, {QStringLiteral("Dinheiro")}), ui::QuietAbort);
    ASSERT_FALSE(shown().isEmpty());
    EXPECT_TRUE(shown().last().contains(QStringLiteral("recusou o fechamento do cupom: o cupom soma R$ 90,00 e os pagamentos R$ 89,99")))
        << shown().last().toStdString();
    // A difference in the amounts must reach the operator as just that, not dressed as a
    // communication failure.
    EXPECT_FALSE(shown().join(u' ').contains(QStringLiteral("comunicação"), Qt::CaseInsensitive));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));

    // The amount put right, the next press goes on where the printer stands:
    // the totalling is not started again and only the cent missing is paid.
    const qsizetype before = fnsCalled().size();
    payments({90});
    close(d, {QStringLiteral("Dinheiro")});
    const QStringList again = fnsCalled().mid(before);
    EXPECT_FALSE(again.contains(QStringLiteral("Daruma_FI_IniciaFechamentoCupom"))) << again.join(u' ').toStdString();
    // The argument list spans both presses: 89,99 was accepted in the first, and the second pays
    // 90,00 - 89,99 = 0,01. Sending 90,00 again would pay the coupon nearly twice.
    QStringList paid;
    for (const QStringList& args : argsOf(QStringLiteral("Daruma_FI_EfetuaFormaPagamento")))
        paid << args.value(1);
    EXPECT_EQ(paid, (QStringList{QStringLiteral("89,99"), QStringLiteral("0,01")}));
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty()) << "the coupon ended";
    EXPECT_FALSE(shown().join(u' ').contains(QStringLiteral("comunicação"), Qt::CaseInsensitive)) << shown().join(u'\n').toStdString();
}

TEST_F(Daruma, AnExchangeFormThePrinterLacksStopsBeforeAnyClosingCall)
{
    TDarumaImp& d = printer();
    // Removed after printer(), since its reset sets the simulated printer up again.
    ecf::simulator().removeForm(QStringLiteral("TROCA"));
    couponOf(d, 90);
    payments({100});
    // An exchange amount above zero is what brings the TROCA form into the close; the cash of 100
    // would cover the sale by itself.
    state().TotalItensTroca = 10;
    EXPECT_THROW(close(d, {QStringLiteral("Dinheiro")}), ui::QuietAbort);
    // Two boxes are expected, in this order: the form that is missing, then the forms the printer
    // does have.
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[0], u("Ana, Forma de Pagamento [TROCA] não configurada na impressora fiscal Verifique !!!"));
    EXPECT_TRUE(shown()[1].startsWith(u("Disponível = DINHEIRO")));
    EXPECT_TRUE(shown()[1].contains(QStringLiteral("CARTAO")));
    // Once the totalling has begun the coupon is no longer as the sale left it. Stopping earlier
    // leaves it open and untouched, as the kind checked below confirms.
    EXPECT_FALSE(fnsCalled().contains(QStringLiteral("Daruma_FI_IniciaFechamentoCupom")));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

// Two failures of the status call are matched by two answers of SIM. Two boxes and a closed coupon
// then show that each failure asks once and that the third try goes through.
TEST_F(Daruma, TheCloseWaitsForAnUnansweringPrinterWhileTheOperatorSaysYes)
{
    TDarumaImp& d = printer();
    couponOf(d, 90);
    payments({90});
    faults([](ecf::Faults& f) {
        f.fails.push_back({QStringLiteral("Daruma_FI_VerificaEstadoImpressora"), 1, 0, 0});
        f.fails.push_back({QStringLiteral("Daruma_FI_VerificaEstadoImpressora"), 1, 0, 0});
    });
    // The answers have to be queued before close(), which runs to its end without returning to the
    // test between the questions.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    close(d, {QStringLiteral("Dinheiro")});
    EXPECT_EQ(shown(), QStringList(2, u("Impressora não responde tentar novamente ? SIM ou NÃO")));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Alerta"));
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
}

// One status failure with no answer queued makes the operator give up. With HIPERCARD as the
// network, that must write a cancellation request, tell the operator and still finish the coupon.
TEST_F(Daruma, GivingUpOnAHipercardTransactionCancelsIt)
{
    TDarumaImp& d = printer();
    couponOf(d, 90);
    payments({90});
    state().EdNomeRede = QStringLiteral("HIPERCARD");
    // The amount is written with its separators and must reach the request as digits alone:
    // "1.234,50" becomes 123450.
    state().ValorVenda = QStringLiteral("1.234,50");
    state().NCupom = QStringLiteral("000123");
    state().TefRede = QStringLiteral("HIPER");
    state().TefNsu = QStringLiteral("999");
    faults([](ecf::Faults& f) { f.fails.push_back({QStringLiteral("Daruma_FI_VerificaEstadoImpressora"), 1, 0, 0}); });
    close(d, {QStringLiteral("Dinheiro")});  // the operator answers NÃO

    // The lines are checked by position as well as by text: the value, 003-000, stands before the
    // coupon number, 002-000, and 999-999 ends the request.
    const QStringList request = os::readLines(os::driveRoot() + QStringLiteral("/HiperTef/req/intpos.001"));
    ASSERT_EQ(request.size(), 9);
    EXPECT_EQ(request.first(), QStringLiteral("000-000 = NCN"));
    EXPECT_EQ(request[2], QStringLiteral("003-000 = 123450"));
    EXPECT_EQ(request[3], QStringLiteral("002-000 = 000123"));
    EXPECT_EQ(request.last(), QStringLiteral("999-999 = 0"));
    // The request may be found in the HiperTef folder alone; no copy of it may stay behind in the
    // program folder.
    EXPECT_FALSE(QFile::exists(h().inProgramFolder(QStringLiteral("intpos.001"))));
    const auto& boxes = ui::MessageBoxScript::shown();
    // The first box is the question that was answered NÃO, the second the notice of the
    // cancellation.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.startsWith(u("A OPERAÇÃO TEF FOI CANCELADA\rREDE:HIPER\rNSU:999")));
    EXPECT_EQ(boxes[1].caption, u("CANCELAMENTO DE TRANSAÇÃO"));
    // The close goes on.
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
}

// ==================================================================== status

TEST_F(Daruma, PaperOutIsTheExtendedStatusAndTheVoucherLinesAnswer)
{
    TDarumaImp& d = printer();
    couponOf(d, 10);
    // The whole sale goes on the second form, so there is a card payment of 10,00 for the voucher
    // opened after the close to be tied to.
    payments({0, 10});
    close(d, {QStringLiteral("Dinheiro"), QStringLiteral("Cartao")});
    ASSERT_GT(d.AbrirCupomVinculado(QStringLiteral("Cartao"), {}, QStringLiteral("10,00")), 0);
    QString first, second;
    // The answer without a fault is taken first, 1 and no text, so that the change after the fault
    // can be told apart.
    EXPECT_EQ(d.RetornaErroExtendido(first, second), 1);
    EXPECT_TRUE(first.isEmpty());

    // Both paper faults are raised together, and the text expected is the one for paper that ran
    // out, not for paper running low.
    faults([](ecf::Faults& f) { f.paperOut = f.paperLow = true; });
    EXPECT_EQ(d.RetornaErroExtendido(first, second), -128);
    EXPECT_EQ(d.extended().st1, 192);
    EXPECT_EQ(first, QStringLiteral("O papel acabou"));
    // A voucher line printed in this condition must return the same -128 as the extended status
    // and leave it in RetornoFiscal, where callers can read it afterwards.
    EXPECT_EQ(d.UsaComprovanteNaoFiscalVinculado(QStringLiteral("VIA DO CLIENTE")), -128);
    EXPECT_EQ(state().RetornoFiscal, -128);
}

// The driver's own flag GerencialAberto is set against the truth both ways: false while a report
// is open, then true after it was closed. The answer must follow the printer each time.
TEST_F(Daruma, TheDocumentQuestionsPreferThePrintersAnswer)
{
    TDarumaImp& d = printer();
    d.GerencialAberto = false;
    d.AbreRelatorioGerencial();
    d.GerencialAberto = false;
    EXPECT_TRUE(d.VerificaStatusRelatorioGerencial());
    d.FecharRelatorioGerencial();
    d.GerencialAberto = true;
    EXPECT_FALSE(d.VerificaStatusRelatorioGerencial());
}

// ==================================================================== the front

TEST_F(Daruma, TheFrontReadsTheDarumaDataByName)
{
    FrontRoutines& front = login(QStringLiteral("010500"));
    ecf::Engine& e = ecf::simulator();
    // A grand total of 18 digits comes back with its comma.
    QString gt = front.LeInformacaoFiscal(QStringLiteral("gt"));
    // Eighteen digits and the comma make 19 characters: sixteen digits, the comma, two decimals.
    // The printer was just reset, so the digits are all zeros.
    EXPECT_EQ(gt.size(), 19);
    EXPECT_EQ(gt, QStringLiteral("0000000000000000,00"));
    // A blank additional-memory letter gives an empty text.
    EXPECT_EQ(e.state().mfAdicional, QString());
    EXPECT_EQ(front.LeInformacaoFiscal(QStringLiteral("mfadicional")), QString());
    // The first six characters are compared, as these hold the firmware set by login(); what may
    // follow them is left open.
    EXPECT_EQ(front.LeInformacaoFiscal(QStringLiteral("versaosb")).left(6), QStringLiteral("010500"));
}

TEST_F(Daruma, TheFrontServesTheDarumaRows)
{
    // This firmware is below the level at which keys are loaded, so the login needs no key file
    // and raises no message about one.
    FrontRoutines& front = login(QStringLiteral("010400"));
    EXPECT_EQ(front.session().driver()->className(), QStringLiteral("TDarumaImp"));
    EXPECT_TRUE(front.AbrePortaFiscal(QStringLiteral("Abrir Cupom")));
    EXPECT_TRUE(front.IsFiscalPrinterOn());
    EXPECT_EQ(front.CheckFiscalPrinterStatus(), 1);
    EXPECT_TRUE(front.AliquotaImpressora(QStringLiteral("TA")));
    EXPECT_FALSE(front.AliquotaImpressora(QStringLiteral("TI")));
    // The serial store reads the identity through the front.
    ui::MessageBoxScript::clear();
    EXPECT_TRUE(front.CapturaSerial());
    // The printer's serial has 18 characters, and the first 15 of them are what the table is
    // expected to hold.
    EXPECT_EQ(serverValue(QStringLiteral("select identificacaofiscal from %1.configgrl").arg(db)),
              QStringLiteral("DR0123456789012"));
    EXPECT_EQ(serverValue(QStringLiteral("select Marca_Ecf from %1.configgrl").arg(db)).trimmed(), QStringLiteral("DARUMA"));
    EXPECT_EQ(argsOf(QStringLiteral("Daruma_Registry_AplMensagem2")).size(), 1u);
}

// ==================================================================== signing

TEST_F(Daruma, TheKeysLoadFromFirmwareLevelFive)
{
    ASSERT_TRUE(ecf::writeSigningKey(h().inProgramFolder(QStringLiteral("daruma.key"))));
    // 011000 has a 0 where 010500 has its 5, so a comparison of that single digit would wrongly
    // turn the later firmware away.
    struct Case {
        const char* firmware;
        bool loads;
    } cases[] = {{"010400", false}, {"010500", true}, {"011000", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        // login() reuses the published screen, so the instance of the round before is dropped to
        // have the activation run on a new one.
        delete TGrRotinaFiscal::instance();
        // A marker of 11 characters. If the keys load, the public key's 256 hex digits replace it;
        // if not, it must still be there, so the length tells which happened.
        h().setSetting(QStringLiteral("ChaveAssinatura1"), QStringLiteral("CONFIGURADA"));
        login(QLatin1String(c.firmware));
        EXPECT_EQ(argsOf(QStringLiteral("Daruma_RSA_CarregaChavePrivada_Arquivo")).size(), c.loads ? 1u : 0u);
        EXPECT_EQ(h().setting(QStringLiteral("ChaveAssinatura1")).size(), c.loads ? 256 : 11);
    }
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// SetUp removed daruma.key, and firmware 010500 asks for it, so the login itself produces the one
// message.
TEST_F(Daruma, AMissingKeyFileIsToldAndThePublicKeyNotAsked)
{
    ui::MessageBoxScript::clear();
    login(QStringLiteral("010500"));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text,
              u("não foi possível ler chave de assinatura Privada da Zivara [ ") +
                  h().inProgramFolder(QStringLiteral("daruma.key")) +
                  u(" ] Verifique, não será possível efetivar assinatura Eletronica !!!"));
    // Without a private key loaded, the library has no public key to report, so the call for it
    // must not be made.
    EXPECT_TRUE(argsOf(QStringLiteral("Daruma_RSA_RetornaChavePublica")).empty());
}

// Signs one file twice and checks both signatures with OpenSSL directly, independently of the
// driver's own signing code.
TEST_F(Daruma, ASignedFileCarriesASignatureThatVerifies)
{
    const QString keyFile = h().inProgramFolder(QStringLiteral("daruma.key"));
    // The key file must exist before login(), as the activation is what loads it.
    ASSERT_TRUE(ecf::writeSigningKey(keyFile));
    FrontRoutines& front = login(QStringLiteral("010500"));
    TDarumaImp& d = dynamic_cast<TDarumaImp&>(*front.session().driver());
    const QString file = h().inProgramFolder(QStringLiteral("paf.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The blanks and line end after TRAILER are there on purpose: they disappear from the
        // signed file but still count in the bytes that were signed.
        f.write("A1 LINHA\r\nE9 TRAILER   \r\n");
    }

    // Checks a signature in hexadecimal against the given bytes, and along the way that the stored
    // ChaveAssinatura1 belongs to the same key. It uses EXPECT because a lambda that returns bool
    // cannot hold ASSERT.
    auto verify = [&](const QByteArray& signedBytes, const QByteArray& hexSignature) {
        // The public key the library reported is the key's modulus.
        QFile k(keyFile);
        EXPECT_TRUE(k.open(QIODevice::ReadOnly));
        const QByteArray pem = k.readAll();
        // The BIO reads straight from `pem` without copying it, so the array has to outlive the
        // BIO.
        BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
        EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
        if (!key) {
            BIO_free(bio);
            // The first attempt has consumed the buffer, so the private form is read from a new
            // BIO over the same bytes.
            bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
            key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        }
        BIO_free(bio);
        BIGNUM* n = nullptr;
        // With `n` null on entry OpenSSL allocates the number, which is why it is freed below.
        // BN_bn2hex writes capitals, and the setting is compared in that form.
        EVP_PKEY_get_bn_param(key, "n", &n);
        char* modulus = BN_bn2hex(n);
        EXPECT_EQ(h().setting(QStringLiteral("ChaveAssinatura1")), QString::fromLatin1(modulus));
        OPENSSL_free(modulus);
        BN_free(n);
        const QByteArray sig = QByteArray::fromHex(hexSignature);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // SHA-256 with the key's default padding, which for RSA is PKCS #1 v1.5. The steps are
        // joined by && so that a failed one ends the check.
        const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                        EVP_DigestVerifyUpdate(ctx, signedBytes.constData(), size_t(signedBytes.size())) == 1 &&
                        EVP_DigestVerifyFinal(ctx, reinterpret_cast<const unsigned char*>(sig.constData()),
                                              size_t(sig.size())) == 1;
        EVP_MD_CTX_free(ctx);
        EVP_PKEY_free(key);
        return ok;
    };
    // A file that cannot be opened reads as empty, which the startsWith checks then report.
    auto contents = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    const QByteArray before = contents();
    d.GerarAssinatura(file);
    const QByteArray once = contents();
    // The blanks and the line end after the last record are cut and "EAD" follows directly. An
    // ASSERT, since the signature is taken from behind this exact prefix.
    ASSERT_TRUE(once.startsWith("A1 LINHA\r\nE9 TRAILEREAD"));
    ASSERT_TRUE(once.endsWith("\r\n"));
    const QByteArray first = once.mid(qsizetype(qstrlen("A1 LINHA\r\nE9 TRAILEREAD"))).trimmed();
    // 256 hex digits are 128 bytes, the length of a signature made with a 1024-bit RSA key.
    EXPECT_EQ(first.size(), 256);
    EXPECT_EQ(first, first.toUpper());
    // Verified against the file as it was before signing, with its trailing blanks and line end;
    // the shortened text that now stands before "EAD" would not match.
    EXPECT_TRUE(verify(before, first));

    // Signed again: a second record, over the file that carries the first.
    d.GerarAssinatura(file);
    const QByteArray twice = contents();
    // The same rule on the second pass: the line end of the first record is cut, so both records
    // stand on one line.
    ASSERT_TRUE(twice.startsWith(once.chopped(2) + "EAD"));
    // Skips the old contents without their two bytes of line end, then the three letters of "EAD".
    const QByteArray second = twice.mid(once.size() - 2 + 3).trimmed();
    EXPECT_EQ(second.size(), 256);
    EXPECT_TRUE(verify(once, second));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

} // namespace
