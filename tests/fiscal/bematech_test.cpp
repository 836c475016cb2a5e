// The Bematech-library drivers on the simulated printer: coupons, the calls
// they make, the close's payment order, failures and the serial store.
#include "fixtures.h"
#include "fiscaltables.h"
#include "fiscal/bema2.h"
#include "fiscal/fiscal_api.h"
#include "platform/ui/pacing.h"
#include "fiscal/yanco.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/clock.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace fiscal_testing;
using namespace fiscal;

namespace {


// Drives the fiscal printer drivers against a simulated printer and checks the outcome through the
// paper journal, the simulator's state, the recorded library calls with their arguments, and the
// message boxes shown. A test picks a model with printer(), which resets the simulator and builds
// a new session, then sells items through that session's driver. Before closeCoupon() it normally
// needs the amounts in cfbalcao, written by payments(), and the sale total in the session state,
// because the close works from both. Failures show up as false results, message boxes or a
// ui::QuietAbort, with the simulator telling whether the coupon stayed open.
class Bematech : public fiscal_testing::FiscalDatabaseTest {
protected:
    // Null until printer() runs. It owns the driver, so a FiscalDriver reference dies as soon as
    // the session is reset or replaced.
    std::unique_ptr<FiscalSession> session;

    // Runs once for the whole suite, so these tax rows are shared by its tests. T18 and 07 are the
    // codes that the item call test passes as taxCode.
    static void SetUpTestSuite()
    {
        openDatabase(QStringLiteral("ecf"), QStringLiteral("('T18', 'T18'), ('07', '07'), ('F', 'FF')"));
    }
    // configgrl is left with exactly one row, its serial blank, because the serial test reads it
    // back with selects that have no where clause. The emptied impfiscal makes its row counts
    // meaningful, and the emptied cfbalcao keeps one test's payments out of the next.
    void SetUp() override
    {
        FiscalDatabaseTest::SetUp();
        serverExec(QStringLiteral("delete from %1.configgrl").arg(db));
        serverExec(QStringLiteral("insert into %1.configgrl (identificacaofiscal) values ('')").arg(db));
        serverExec(QStringLiteral("delete from %1.impfiscal").arg(db));
        serverExec(QStringLiteral("delete from %1.cfbalcao").arg(db));
        (*hub)->setSetting(QStringLiteral("ExisteGaveta"), QStringLiteral("F"));
        (*hub)->setSetting(QStringLiteral("ImprimeNumVenCupom"), QStringLiteral("F"));
    }
    // A new printer of the model, and its driver.
    FiscalDriver& printer(const QString& model)
    {
        // The number is padded to 18 digits, so a remainder of 4321 gives BE000000000000004321, 20
        // characters. The varying digits stand at the end: cut to a width of 15, the serial is BE
        // followed by thirteen zeros.
        const QString serial = QStringLiteral("BE%1").arg(qHash(model) % 100000, 18, 10, QLatin1Char('0'));
        // The simulator is reset before the session exists, so the new driver meets the new
        // printer from its first call.
        ecf::simulator().reset(serial.left(ecf::modelInfo(model).serialWidth), model);
        (*hub)->setSetting(QStringLiteral("ImpressoraFiscal"), model);
        // The model setting has to be written before this, since it is the way the chosen model
        // reaches the session. The new session is built while the previous one still lives; the
        // assignment then destroys the old one, and driver references from an earlier printer()
        // call dangle.
        session = std::make_unique<FiscalSession>(**hub);
        return *session->driver();
    }
    // Gives access to methods outside the FiscalDriver interface. The cast is to a reference, so a
    // driver of another class throws std::bad_cast instead of yielding null.
    internal::TYancoImp& yanco() { return dynamic_cast<internal::TYancoImp&>(*session->driver()); }
    const ecf::PrinterState& printerState() { return ecf::simulator().state(); }
    QString calls() { return ecf::simulator().callsPath(); }
    // Reads the file again at each call, so the text must be fetched after the printing under
    // test. A file that can't be opened gives an empty string, which makes a contains()
    // expectation fail.
    QString journal()
    {
        QFile f(ecf::simulator().journalPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Replaces the single cfbalcao row. Position matters: the first amount belongs to the first
    // form given to closing(), and so on, so {0, 10.00} pays nothing with the first form and 10
    // with the second. Missing amounts become 0 up to twelve; more than twelve would no longer
    // match the column list and the insert would fail.
    void payments(std::initializer_list<double> amounts)
    {
        QStringList values;
        // QString::number keeps six significant digits by default: 12.34 stays 12.34, but 12345.67
        // would be stored as 12345.7. Test amounts have to stay within that.
        for (double v : amounts)
            values << QString::number(v);
        while (values.size() < 12)
            values << QStringLiteral("0");
        serverExec(QStringLiteral("delete from %1.cfbalcao").arg(db));
        ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.cfbalcao (Pagamento1,Pagamento2,Pagamento3,Pagamento4,"
                                              "Pagamento5,Pagamento6,Pagamento7,Pagamento8,Pagamento9,Pagamento10,"
                                              "Pagamento11,Pagamento12) values (%2)")
                                   .arg(db, values.join(QLatin1Char(',')))));
    }
    // Sets forcedRegister and leaves taxCode blank, so the register goes in as given and no tax
    // code has to be translated. It doesn't touch TotalItensVenda; a test that closes the coupon
    // sets the total itself.
    bool sell(const QString& code, double quantity, double price, const QString& reg, const QString& description = QStringLiteral("ITEM"),
              const QString& unit = {})
    {
        SaleItem i;
        i.code = code;
        i.quantity = quantity;
        i.unitPrice = price;
        i.forcedRegister = reg;
        i.description = description;
        i.unit = unit;
        return session->driver()->sellItem(i);
    }
    // The forms are matched by position with the amounts of payments(), so both lists must be
    // written in the same order.
    CouponClose closing(QStringList forms)
    {
        CouponClose c;
        c.customer = QStringLiteral("CONSUMIDOR");
        c.seller = QStringLiteral("JOAO");
        c.forms = forms;
        return c;
    }
    // The texts in the order shown, so last() is the newest. They pile up until
    // MessageBoxScript::clear(), which is why tests that loop over cases and judge the boxes clear
    // them first.
    QStringList shownTexts()
    {
        QStringList texts;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            texts << b.text;
        return texts;
    }
};

// The sale is 1.5 x 12.50 = 18.75 plus 2 x 3.00 = 6.00, in all 24.75. Paying 30.00 leaves a change
// of 5.25. The counters are read before opening, so the test checks their steps and not fixed
// numbers.
TEST_F(Bematech, ACouponWithChangeOnTheMp2100)
{
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    const int coo = printerState().coo, ccf = printerState().ccf;
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1.5, 12.50, QStringLiteral("01"), QStringLiteral("ARROZ")));
    ASSERT_TRUE(sell(QStringLiteral("2"), 2, 3.00, QStringLiteral("II"), QStringLiteral("FEIJAO")));
    payments({30.00});
    // Has to equal the sum of the items sold above, because sell() goes straight to the driver and
    // nothing here adds the total up.
    session->state.TotalItensVenda = 24.75;
    d.closeCoupon(closing({QStringLiteral("Dinheiro")}));

    const QString paper = journal();
    EXPECT_TRUE(paper.contains(QStringLiteral("001 1 ARROZ"))) << paper.toStdString();
    EXPECT_TRUE(paper.contains(QStringLiteral("002 2 FEIJAO")));
    EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("TOTAL R\\$ +24,75\n"))));
    EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("TROCO R\\$ +5,25\n"))));
    EXPECT_EQ(printerState().coo, coo + 1);
    EXPECT_EQ(printerState().ccf, ccf + 1);
    // The grand total is held in cents and starts from zero after the reset, so 24.75 reads 2475.
    EXPECT_EQ(printerState().gt, 2475);
    // An empty kind means no document is open any more, so the close went through to its end.
    EXPECT_TRUE(printerState().doc.kind.isEmpty());
    // The session keeps the coupon number as text padded with zeros to six digits: 42 would be
    // 000042.
    EXPECT_EQ(session->state.NumeroCupom, QStringLiteral("%1").arg(coo + 1, 6, 10, QLatin1Char('0')));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(QLatin1Char('\n')).toStdString();
}

// The open coupon has to survive in the simulator's files, be refused by the next session's
// openCoupon() and be cleared by cancelCoupon().
TEST_F(Bematech, AProgramKilledInTheMiddleLeavesTheCouponOpen)
{
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1, 5.00, QStringLiteral("01")));
    // Destroys the driver with the coupon still open and no close or cancel sent. The reference d
    // is dangling from here on, so the rest goes through session->driver().
    session.reset();

    // The next run: another engine reads the files as another process would.
    ecf::Engine nextRun(root.path());
    ASSERT_TRUE(nextRun.load());
    EXPECT_EQ(nextRun.state().doc.kind, QStringLiteral("coupon"));
    EXPECT_EQ(nextRun.state().doc.items.size(), 1u);
    // Points the shared simulator at the same folder, so that the new session works on the saved
    // coupon. printer() can't be used here: its reset would start a new printer.
    ecf::simulator().setRoot(root.path());
    session = std::make_unique<FiscalSession>(**hub);
    EXPECT_FALSE(session->driver()->openCoupon({}, {}, {}));
    session->driver()->cancelCoupon();
    EXPECT_TRUE(session->driver()->openCoupon({}, {}, {}));
}

// Covers what differs by model or input: T18 becomes register II on the MP2100 but 15 on the Yanco
// 8000; quantities travel in thousandths, so 1.5 is sent as 1500 and 0.25 as 250; the unit UND is
// announced as UN; a 15-digit code is cut to 13 with a warning.
TEST_F(Bematech, TheItemCallCarriesTheModelsEncodings)
{
    struct Case {
        const char* model;
        QString code, description, reg, unit;
        double quantity;
        QStringList expectedStart;  // code, description, register, type, quantity
        QString unitAnnounced;      // empty: no announcement
        bool sizeWarning;
    };
    // Exactly 40 characters, long enough to tell the models apart: the MP3000 case expects the
    // first 29, the MP6000 case the whole text.
    const QString forty = QStringLiteral("DESCRICAO COM QUARENTA CARACTERES EXATOS");
    const std::vector<Case> cases{
        {"Bematech - MP2100 TH FI", QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("T18"), {}, 1.5,
         {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("II"), QStringLiteral("F"), QStringLiteral("1500")}, {}, false},
        {"Yanco 8000", QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("T18"), {}, 0.25,
         {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("15"), QStringLiteral("F"), QStringLiteral("250")}, {}, false},
        {"Bematech - MP2100 TH FI", QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("07"), QStringLiteral("UND"), 1,
         {QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("07"), QStringLiteral("F"), QStringLiteral("1000")},
         QStringLiteral("UN"), false},
        {"Bematech - MP3000 TH FI", QStringLiteral("1"), forty, QStringLiteral("01"), {}, 1,
         {QStringLiteral("1"), forty.left(29), QStringLiteral("01"), QStringLiteral("F"), QStringLiteral("1000")}, {}, false},
        {"Bematech - MP6000 TH FI", QStringLiteral("1"), forty, QStringLiteral("01"), {}, 1,
         {QStringLiteral("1"), forty, QStringLiteral("01"), QStringLiteral("F"), QStringLiteral("1000")}, {}, false},
        {"Bematech - MP2100 TH FI", QStringLiteral("123456789012345"), QStringLiteral("A"), QStringLiteral("01"), {}, 1,
         {QStringLiteral("1234567890123"), QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("F"),
          QStringLiteral("1000")},
         {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.model), c.code, c.reg).toStdString());
        // Without this, the front() check below could see the size warning of an earlier case.
        ui::MessageBoxScript::clear();
        FiscalDriver& d = printer(QLatin1String(c.model));
        ASSERT_TRUE(d.openCoupon({}, {}, {}));
        SaleItem item;
        item.code = c.code;
        item.description = c.description;
        item.unit = c.unit;
        item.quantity = c.quantity;
        item.unitPrice = 2;
        // The two ways to name the register: a tax code that the driver must translate, or a
        // register passed as it is.
        if (c.reg == QLatin1String("T18") || c.reg == QLatin1String("07"))
            item.taxCode = c.reg;  // through tributo
        else
            item.forcedRegister = c.reg;
        // The result is left unread because the recorded library call is what this test judges.
        d.sellItem(item);
        const auto sold = callsOf(calls(), QStringLiteral("Bematech_FI_VendeItem"));
        ASSERT_EQ(sold.size(), 1u);
        // Compares just the first five arguments; the ones after the quantity are outside this
        // test.
        EXPECT_EQ(argsOf(sold[0]).mid(0, 5), c.expectedStart);
        const auto units = callsOf(calls(), QStringLiteral("Bematech_FI_UsaUnidadeMedida"));
        if (c.unitAnnounced.isEmpty())
            EXPECT_TRUE(units.empty());
        else {
            ASSERT_EQ(units.size(), 1u);
            EXPECT_EQ(argsOf(units[0]).value(0), c.unitAnnounced);
        }
        // The emptiness test must come first, since front() on an empty list is undefined.
        const bool warned = !ui::MessageBoxScript::shown().empty() &&
                            ui::MessageBoxScript::shown().front().text.startsWith(QStringLiteral("Tamanho do Código"));
        EXPECT_EQ(warned, c.sizeWarning);
    }
}

// 100.00 in cash plus 20.00 by card against a sale of 50.00 gives 70.00 change. The cash alone
// already covers the coupon, which is why the order of the two calls matters.
TEST_F(Bematech, TheCashGoesLastWhenItGivesChangeOnTheMfdModels)
{
    struct Case {
        const char* model;
        QStringList forms;
    };
    // The same input gives two orders: the MP2100 case expects the card before the cash, while the
    // Yanco 8000 case keeps the order given and sends the cash name in capitals.
    const std::vector<Case> cases{{"Bematech - MP2100 TH FI", {QStringLiteral("Cartao"), QStringLiteral("Dinheiro")}},
                                  {"Yanco 8000", {QStringLiteral("DINHEIRO"), QStringLiteral("Cartao")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        FiscalDriver& d = printer(QLatin1String(c.model));
        ASSERT_TRUE(d.openCoupon({}, {}, {}));
        ASSERT_TRUE(sell(QStringLiteral("1"), 1, 50.00, QStringLiteral("01")));
        payments({100.00, 20.00});
        session->state.TotalItensVenda = 50;
        d.closeCoupon(closing({QStringLiteral("Dinheiro"), QStringLiteral("Cartao")}));
        QStringList order;
        // The calls are listed in the order they were made, and the first argument of each is the
        // name of the form.
        for (const QJsonObject& call : callsOf(calls(), QStringLiteral("Bematech_FI_EfetuaFormaPagamento")))
            order << argsOf(call).value(0);
        EXPECT_EQ(order, c.forms);
        EXPECT_TRUE(journal().contains(QRegularExpression(QStringLiteral("TROCO R\\$ +70,00"))));
    }
}

TEST_F(Bematech, AFormThePrinterLacksLeavesTheCouponOpen)
{
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1, 10.00, QStringLiteral("01")));
    // The zero skips Dinheiro, so the whole 10.00 falls on CHEQUE, the form the printer doesn't
    // have.
    payments({0, 10.00});
    session->state.TotalItensVenda = 10;
    // QuietAbort unwinds out of closeCoupon(), so a caller's code after the close doesn't run. The
    // explanation has to reach the cashier through the message box checked next.
    EXPECT_THROW(d.closeCoupon(closing({QStringLiteral("Dinheiro"), QStringLiteral("CHEQUE")})), ui::QuietAbort);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral(
        "Ana, Forma de Pagamento [CHEQUE] não configurada na impressora fiscal, será necessário cancelar o cupom aberto "
        "e configurar a forma de pagamento correta !!! Cadastre-a em [Utilitários + Config], página \"Impressora Fiscal\", "
        "botão \"Cadastrar na Impressora as Formas de Pagamento da Loja\".")))
        << qPrintable(shownTexts().join(u'\n'));
    // The failed close doesn't cancel by itself; the coupon stays open, just as the message tells
    // the cashier.
    EXPECT_EQ(printerState().doc.kind, QStringLiteral("coupon"));
}

TEST_F(Bematech, AFailedEndOfTheCouponStopsTheSale)
{
    // Underpaid: the printer keeps the coupon and the caller must not post.
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1, 10.00, QStringLiteral("01")));
    payments({4.00});
    session->state.TotalItensVenda = 10;
    EXPECT_THROW(d.closeCoupon(closing({QStringLiteral("Dinheiro")})), ui::QuietAbort);
    // Must be an ASSERT, because last() below is not allowed on an empty list.
    ASSERT_FALSE(shownTexts().isEmpty());
    // The printer answered: the cashier reads its refusal, not a lost line.
    EXPECT_TRUE(shownTexts().last().contains(QStringLiteral("recusou o fechamento do cupom: o cupom soma R$ 10,00 e os "
                                                            "pagamentos R$ 4,00")))
        << shownTexts().last().toStdString();
    EXPECT_FALSE(shownTexts().last().contains(QStringLiteral("comunicação")));
    EXPECT_EQ(printerState().doc.kind, QStringLiteral("coupon"));
    // Still the zero it has after the reset: a refused close must not count as a finished coupon.
    EXPECT_EQ(printerState().lastCouponCoo, 0);
}

// The exchange of 80.00 against a sale of 50.00 must reach the printer as one TROCA payment of the
// full 80.00, not cut down to 50.00, so that the paper shows 30.00 change.
TEST_F(Bematech, AnExchangeWorthMoreThanTheSaleIsPaidWhole)
{
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    session->state.ForneceTroco = true;
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1, 50.00, QStringLiteral("01")));
    session->state.TotalItensVenda = 50;
    session->state.TotalItensTroca = 80;
    // Clears the payment amounts in the state. With no cfbalcao row and no forms either, the
    // exchange is the one source of payment.
    session->state.ValoresPagamento = {};
    d.closeCoupon(closing({}));
    const auto paid = callsOf(calls(), QStringLiteral("Bematech_FI_EfetuaFormaPagamento"));
    ASSERT_EQ(paid.size(), 1u);
    // Amounts go to the library as text with a decimal comma and two decimals.
    EXPECT_EQ(argsOf(paid[0]), (QStringList{QStringLiteral("TROCA"), QStringLiteral("80,00")}));
    EXPECT_TRUE(journal().contains(QRegularExpression(QStringLiteral("TROCO R\\$ +30,00"))));
    EXPECT_TRUE(printerState().doc.kind.isEmpty());
}

// The fault is switched on after printer(), so the session is built with the printer on and
// openCoupon() is what meets the dead line. It must answer false with a message, not throw.
TEST_F(Bematech, APrinterThatIsOffCannotOpenACoupon)
{
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    ecf::Faults off;
    off.off = true;
    ecf::simulator().setFaults(off);
    EXPECT_FALSE(d.openCoupon({}, {}, {}));
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Ana, Erro de Comunicação com a impressora fiscal !!!")));
}

TEST_F(Bematech, TheDecoderAndTheLastCommandStatus)
{
    printer(QStringLiteral("Bematech - MP2100 TH FI"));
    // Library return codes with the text the cashier should see. An empty text means no box at
    // all, which for -9, -27 and -40 still goes with a false result.
    const std::vector<std::pair<int, QString>> codes{
        {1, {}},
        {0, QStringLiteral("Ana, Erro de Comunicação com a impressora fiscal !!!")},
        {-3, QStringLiteral("Ana, Alíquota não programada. Verifique !!!")},
        {-9, {}},
        {-23, QStringLiteral("Ana, Não foi possível terminal a Impressão !!!")},
        {-24, QStringLiteral("Ana, Forma de pagamento não programada !!! Cadastre-a em [Utilitários + Config], página "
                             "\"Impressora Fiscal\", botão \"Cadastrar na Impressora as Formas de Pagamento da Loja\".")},
        {-27, {}},
        {-28, QStringLiteral("Ana, Não há Informações para serem Impressas !!!")},
        {-40, {}},
    };
    for (const auto& [code, text] : codes) {
        SCOPED_TRACE(code);
        ui::MessageBoxScript::clear();
        // Just a positive code counts as success; zero is a failure like the negative ones.
        EXPECT_EQ(yanco().RetornoYanco(code), code > 0);
        EXPECT_EQ(shownTexts(), text.isEmpty() ? QStringList() : QStringList{text});
    }

    // The status values as a library could give them.
    static int ack, st1, st2;
    // A copy of the library's function table, so replacing one entry here leaves the table used by
    // the other drivers as it was.
    ecf::Bemafi32 table = ecf::bemafi32();
    // The lambda needs no capture because the three values are static, so it can serve as a plain
    // function pointer. Changing them between calls changes what the driver reads.
    table.Bematech_FI_RetornoImpressora = [](int& a, int& s1, int& s2) {
        a = ack, s1 = st1, s2 = st2;
        return 1;
    };
    // Built directly on the altered table, but sharing the state and front of the current session,
    // which therefore has to outlive it.
    internal::TYancoImp driver(**hub, session->state, session->front(), table);
    // Success needs ack to be 6 and the lowest bit of st2 to be clear. 0xFE has that bit clear and
    // passes even with st1 at 0xFF; 1 and 3 have it set and fail. With ack at 21 or 0 the result
    // is false although both status values are zero.
    const std::vector<std::tuple<int, int, int, bool>> statuses{
        {6, 0, 0, true}, {6, 0xFF, 0xFE, true}, {6, 0, 1, false}, {6, 0, 3, false}, {21, 0, 0, false}, {0, 0, 0, false}};
    for (const auto& [a, s1, s2, ok] : statuses) {
        ack = a, st1 = s1, st2 = s2;
        EXPECT_EQ(driver.Retorno_Impressora(), ok) << a << " " << s1 << " " << s2;
    }
}

// Storing must fill the brand, model and type in configgrl and add one impfiscal row per printer,
// while the TBema2Imp driver writes the serial and nothing else.
TEST_F(Bematech, StoringTheSerial)
{
    // Puts the database name in place of %1 and returns the single value of the query as text.
    auto value = [](const QString& sql) { return serverValue(sql.arg(db)); };

    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    // Some history: a coupon and a Z.
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1, 12.34, QStringLiteral("01")));
    payments({12.34});
    session->state.TotalItensVenda = 12.34;
    d.closeCoupon(closing({QStringLiteral("Dinheiro")}));
    // The grand total must outlast the Z: the row checked below still carries the 12,34 of the
    // coupon sold before it.
    ASSERT_TRUE(d.zReduction());
    ASSERT_TRUE(d.storeSerial());
    const QString serial = printerState().serial;
    EXPECT_EQ(session->state.SerieFiscal, serial);
    EXPECT_EQ(value(QStringLiteral("select identificacaofiscal from %1.configgrl")), serial);
    EXPECT_EQ(value(QStringLiteral("select trim(Marca_Ecf) from %1.configgrl")), QStringLiteral("BEMATECH"));
    EXPECT_EQ(value(QStringLiteral("select trim(Modelo_Ecf) from %1.configgrl")), QStringLiteral("MP-2100 TH FI"));
    EXPECT_EQ(value(QStringLiteral("select trim(Tipo_Ecf) from %1.configgrl")), QStringLiteral("ECF-IF"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.impfiscal")), QStringLiteral("1"));
    // Joins three columns so that one comparison covers the serial, the restart counter as four
    // digits and the grand total with a decimal comma.
    EXPECT_EQ(value(QStringLiteral("select concat(NumeroSerie,'|',ContadorReinicio,'|',GT) from %1.impfiscal")),
              serial + QStringLiteral("|0001|12,34"));
    // Storing the same printer again must not add a second row.
    ASSERT_TRUE(d.storeSerial());
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.impfiscal")), QStringLiteral("1"));

    // The twin stores the serial alone.
    serverExec(QStringLiteral("update %1.configgrl set identificacaofiscal='', Marca_Ecf='', Modelo_Ecf=''").arg(db));
    // With the row gone and the brand and model blanked, anything the next driver wrote beyond the
    // serial would show.
    serverExec(QStringLiteral("delete from %1.impfiscal").arg(db));
    // Replaces the session, so d is no longer valid from here on.
    FiscalDriver& twin = printer(QStringLiteral("Bematech - MP20-FI 2"));
    EXPECT_EQ(twin.className(), QStringLiteral("TBema2Imp"));
    ASSERT_TRUE(twin.storeSerial());
    EXPECT_EQ(value(QStringLiteral("select identificacaofiscal from %1.configgrl")), printerState().serial);
    EXPECT_EQ(printerState().serial.size(), 15);
    EXPECT_EQ(value(QStringLiteral("select concat(Marca_Ecf,Modelo_Ecf) from %1.configgrl")), QString());
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1.impfiscal")), QStringLiteral("0"));
    EXPECT_EQ(twin.information(QStringLiteral("crz")), QString());

    // The MP4000 is served as the MP2000.
    FiscalDriver& mp4000 = printer(QStringLiteral("Bematech - MP4000 TH FI"));
    // Reading the serial through this model must give the simulator's own value, which shows that
    // the driver chosen for it can talk to the printer.
    EXPECT_EQ(mp4000.readSerial(), printerState().serial);
    EXPECT_TRUE(mp4000.storeSerial());
}

TEST_F(Bematech, PrinterDataByName)
{
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    // Trimmed because the test doesn't care about padding around the serial.
    EXPECT_EQ(d.information(QStringLiteral("NumeroSerie")).trimmed(), printerState().serial);
    EXPECT_EQ(d.information(QStringLiteral("datasb")), QStringLiteral("02032009"));
    EXPECT_EQ(d.information(QStringLiteral("horasb")), QStringLiteral("103000"));
    EXPECT_EQ(d.information(QStringLiteral("mfadicional")).size(), 1);
    EXPECT_EQ(d.information(QStringLiteral("gt")), QStringLiteral("0"));
    // Taken before asking for an unsupported name. The equal count afterwards shows that the
    // driver answered with an empty text without calling the library.
    const size_t before = callsOf(calls()).size();
    EXPECT_EQ(d.information(QStringLiteral("coofinal")), QString());
    EXPECT_EQ(callsOf(calls()).size(), before);
}

// The records must be made from a download the driver does itself: one DownloadMFD call for the
// day asked, then GeraRegistrosCAT52MFD on the resulting download.mfd.
TEST_F(Bematech, TheCat52RecordsComeFromTheDayJustDownloaded)
{
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1, 7.00, QStringLiteral("01")));
    payments({7.00});
    session->state.TotalItensVenda = 7;
    d.closeCoupon(closing({QStringLiteral("Dinheiro")}));
    // The date comes from the simulator's clock, not the computer's, so it matches the day on
    // which the coupon was printed.
    const QString today = ecf::simulator().clock().date().toString(QStringLiteral("dd/MM/yyyy"));
    d.cat52File(QStringLiteral("C:\\ignored"), today);
    const auto download = callsOf(calls(), QStringLiteral("Bematech_FI_DownloadMFD"));
    ASSERT_EQ(download.size(), 1u);
    // mid(1) leaves out the first argument; the others must carry the same day as both start and
    // end of the period.
    EXPECT_EQ(argsOf(download[0]).mid(1), (QStringList{QStringLiteral("1"), today, today, QStringLiteral("1")}));
    const auto cat52 = callsOf(calls(), QStringLiteral("Bematech_FI_GeraRegistrosCAT52MFD"));
    ASSERT_EQ(cat52.size(), 1u);
    EXPECT_EQ(cat52[0][QStringLiteral("ret")].toInt(), 1);
    // The file comes from the program folder, whatever path was passed to cat52File().
    EXPECT_EQ(argsOf(cat52[0]).value(0), (*hub)->inProgramFolder(QStringLiteral("download.mfd")));
}

TEST_F(Bematech, TheRegisterEFileGoesBelowTheDriveRoot)
{
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1, 9.00, QStringLiteral("01")));
    payments({9.00});
    session->state.TotalItensVenda = 9;
    d.closeCoupon(closing({QStringLiteral("Dinheiro")}));
    const QString today = ecf::simulator().clock().date().toString(QStringLiteral("dd/MM/yyyy"));
    // The download goes first; registerEFile() is then asked for the same day.
    d.downloadDetailMemory(today, today);
    d.registerEFile(today, today);
    // The drive folder under the hub's folder stands for the drive root, so the test writes
    // nothing to the real one.
    const QString file = hub->folder().path() + QStringLiteral("/drive/ArquivoMFD-PAF.txt");
    QFile f(file);
    // Opened without the Text flag, so the carriage returns stay in the data and the \r\n check
    // below sees the line ends as written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("E01") + printerState().serial));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nE14")));
}

// The close has to look up the customer by name and build a message of 48-column lines, with the
// seller, the customer's data and the sale number at fixed places.
TEST_F(Bematech, TheCouponMessageNamesSellerCustomerAndSale)
{
    serverExec(QStringLiteral("delete from %1.cliente").arg(db));
    // The cgc is filled and the cpf blank, which is the case that prints a CNPJ line.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.cliente (fantasia,endereco,bairro,cidade,cgc,cpf,uf) values "
                                          "('MERCADO BOM','RUA DAS FLORES 10','CENTRO','SANTOS','12345678000195','','SP')")
                               .arg(db)));
    (*hub)->setSetting(QStringLiteral("ImprimeNumVenCupom"), QStringLiteral("T"));
    (*hub)->setSetting(QStringLiteral("LastBuy"), QStringLiteral("000123"));
    (*hub)->setSetting(QStringLiteral("EstadoEmpresa"), QStringLiteral("SP"));
    FiscalDriver& d = printer(QStringLiteral("Bematech - MP2100 TH FI"));
    session->state.Fiscal01 = QStringLiteral("OBRIGADO");
    session->state.NumeroVendaCupom = QStringLiteral("4567");
    ASSERT_TRUE(d.openCoupon({}, {}, {}));
    ASSERT_TRUE(sell(QStringLiteral("1"), 1, 3.00, QStringLiteral("01")));
    payments({3.00});
    session->state.TotalItensVenda = 3;
    CouponClose c = closing({QStringLiteral("Dinheiro")});
    // Must match the fantasia inserted above, because the name is all the close receives to find
    // the address and CNPJ.
    c.customer = QStringLiteral("MERCADO BOM");
    d.closeCoupon(c);
    const auto end = callsOf(calls(), QStringLiteral("Bematech_FI_TerminaFechamentoCupom"));
    ASSERT_EQ(end.size(), 1u);
    const QString message = argsOf(end[0]).value(0);
    // The lines carry no breaks; each is padded to 48 characters, so ten lines make 480. A length
    // that isn't a multiple of 48 would shift every later line.
    ASSERT_EQ(message.size() % 48, 0);
    QStringList lines;
    for (int i = 0; i < message.size(); i += 48)
        lines << message.mid(i, 48);
    ASSERT_EQ(lines.size(), 10);
    // Compared without trimming because the columns matter: the last purchase number starts at 0
    // and the seller at 16. In the CNPJ line the sale number 4567 starts at column 39.
    EXPECT_EQ(lines[0], QStringLiteral("000123          Vendedor:JOAO                   "));
    EXPECT_EQ(lines[1], QStringLiteral("Cliente:MERCADO BOM                             "));
    EXPECT_EQ(lines[2], QStringLiteral("CNPJ:12345678000195                    4567     "));
    EXPECT_EQ(lines[3].trimmed(), QStringLiteral("End:RUA DAS FLORES 10"));
    EXPECT_EQ(lines[4].trimmed(), QStringLiteral("Bai:CENTRO"));
    EXPECT_EQ(lines[7].trimmed(), QStringLiteral("OBRIGADO"));
    (*hub)->setSetting(QStringLiteral("ImprimeNumVenCupom"), QStringLiteral("F"));
}

} // namespace
