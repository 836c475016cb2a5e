// The Sweda driver on the simulated printer: the item's encodings, the
// close's payment lines, the date and clock test before cancellations and
// the extended status.
#include "fixtures.h"
#include "helpers.h"
#include "fiscaltables.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/sweda.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace fiscal_testing;
using namespace fiscal;
using namespace fiscal::internal;

namespace {

// Runs the Sweda driver against a simulated printer and checks three things: the calls that reach
// the printer library, the document the simulator is left holding and the message boxes raised. A
// test takes its driver from printer(), which starts a fresh simulator and session, then opens a
// coupon, stores the payments and closes, cancels or reads. The hub and its database are shared by
// the suite, so the rows and settings a test depends on are put back before it runs. Session state
// has to be set after printer(), because it belongs to the session made there.
class Sweda : public fiscal_testing::FiscalDatabaseTest {
protected:
    // Owns the driver that printer() hands out by reference. The next printer() call replaces the
    // session, so a reference kept from an earlier call dangles; the looping tests fetch theirs
    // again on each pass.
    std::unique_ptr<FiscalSession> session;

    static void SetUpTestSuite()
    {
        // The two rows give the tests a code with a tax row, '01', and the code X with an empty
        // one, which the item test sells under.
        openDatabase(QStringLiteral("sweda"), QStringLiteral("('T18', '01'), ('X', '')"));
    }
    // The base set-up comes first; after it, leftover payments are deleted and the settings one
    // test may have changed go back to their defaults. The date setting is today's, in the format
    // the shell uses.
    void SetUp() override
    {
        FiscalDatabaseTest::SetUp();
        serverExec(QStringLiteral("delete from %1.cfbalcao").arg(db));
        h().setSetting(QStringLiteral("ExisteGaveta"), QStringLiteral("F"));
        h().setSetting(QStringLiteral("ImprimeNumVenCupom"), QStringLiteral("F"));
        h().setSetting(QStringLiteral("identificacaofiscal"), QString());
        h().setSetting(QStringLiteral("DataDisplay"), shell::FormatDateText(QDate::currentDate()));
    }
    static shell::HubContext& h() { return **hub; }

    TSwedaTermicaImp& printer()
    {
        // The simulator is reset and the printer model stored before the session is built, so the
        // session starts on a Sweda. The cast to a reference throws if the session made some other
        // driver. The reset also lets the exchange test compare each case's payment lines alone.
        ecf::simulator().reset(QStringLiteral("SW01234567890123456"), QStringLiteral("Sweda IF ST200"));
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Sweda IF ST200"));
        session = std::make_unique<FiscalSession>(h());
        return dynamic_cast<TSwedaTermicaImp&>(*session->driver());
    }
    FiscalState& state() { return session->state; }
    // Replaces the stored payments with one row of twelve amounts, padding with zeros: {100}
    // becomes 100 and eleven zeros, and an empty list a row of zeros. More than twelve would not
    // match the column list and the insert would fail.
    void payments(const std::vector<double>& amounts)
    {
        QStringList values;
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
    // Opens a coupon and sells one unit at the given price. A failed assertion in here leaves only
    // this helper, not the test that called it.
    void couponOf(TSwedaTermicaImp& d, double price)
    {
        ASSERT_TRUE(d.AbrirCupomSweda({}, {}, {}));
        ASSERT_TRUE(d.ImprimaItem(QStringLiteral("1"), {}, QStringLiteral("ITEM"), QStringLiteral("1"),
                                  QString::number(price), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("01"), {}));
        // The item is sold straight through the driver, so the sale's total is set by hand for the
        // close to work with.
        state().TotalItensVenda = price;
    }
    CouponClose closing(const QStringList& forms)
    {
        CouponClose c;
        c.customer = QStringLiteral("CONSUMIDOR");
        c.seller = QStringLiteral("JOAO");
        c.forms = forms;
        return c;
    }
    // Gathers form and amount from both payment calls. All lines of the plain call come before
    // those of the MFD one, so the list shows the order of calls only within each function.
    QStringList payLines()
    {
        QStringList lines;
        for (const char* fn : {"ECF_EfetuaFormaPagamento", "ECF_EfetuaFormaPagamentoMFD"})
            for (const QStringList& a : argsOf(QLatin1String(fn)))
                lines << a.value(0) + QLatin1Char(' ') + a.value(1);
        return lines;
    }
    QStringList shown()
    {
        QStringList texts;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            texts << b.text;
        return texts;
    }
};

TEST_F(Sweda, TheItemCallCarriesTheSwedaEncodings)
{
    TSwedaTermicaImp& d = printer();
    ASSERT_TRUE(d.AbrirCupomSweda({}, {}, {}));
    const QString forty = QStringLiteral("DESCRICAO COM QUARENTA CARACTERES EXATOS");
    EXPECT_TRUE(d.ImprimaItem(QStringLiteral("7"), {}, forty, QStringLiteral("0,25"), QStringLiteral("4"),
                              QStringLiteral("0"), QStringLiteral("0"), {}, QStringLiteral("X")));
    const auto calls = argsOf(QStringLiteral("ECF_VendeItem"));
    ASSERT_EQ(calls.size(), 1u);
    // The 40-character description is cut to 29, the quantity 0,25 goes out in thousandths as 250,
    // the price 4 gains its cents, and the code X, having no tax row, is sent as I.
    EXPECT_EQ(calls[0], (QStringList{QStringLiteral("7"), forty.left(29), QStringLiteral("I"), QStringLiteral("F"),
                                     QStringLiteral("250"), QStringLiteral("2"), QStringLiteral("4,00"),
                                     QStringLiteral("$"), QStringLiteral("0,00")}));
    EXPECT_EQ(ecf::simulator().state().doc.items.at(0).quantity, 250);
    // No tax code is no tax row: not the first row's rate.
    EXPECT_TRUE(d.ImprimaItem(QStringLiteral("8"), {}, QStringLiteral("SEM TRIBUTO"), QStringLiteral("1"), QStringLiteral("1"),
                              QStringLiteral("0"), QStringLiteral("0"), {}, {}));
    EXPECT_EQ(argsOf(QStringLiteral("ECF_VendeItem")).at(1).at(2), QStringLiteral("I"));
}

TEST_F(Sweda, TheExchangeLinePaysFirst)
{
    struct Case {
        std::vector<double> amounts;
        double sale, exchange;
        bool change;
        // In the first case the exchange pays 20 of 110 and the 100 in cash covers the remaining
        // 90. In the other two, goods worth 80 meet a sale of 50: with change allowed the line
        // carries all 80, without it only the 50 owed.
        QStringList lines;
    } cases[] = {
        {{100}, 110, 20, false, {QStringLiteral("TROCA 20,00"), QStringLiteral("Dinheiro 100,00")}},
        // Goods returned worth more than the sale pay with all their value,
        // and the difference comes back as change.
        {{}, 50, 80, true, {QStringLiteral("TROCA 80,00")}},
        {{}, 50, 80, false, {QStringLiteral("TROCA 50,00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exchange);
        TSwedaTermicaImp& d = printer();
        couponOf(d, c.sale);
        payments(c.amounts);
        state().TotalItensTroca = c.exchange;
        state().ForneceTroco = c.change;
        d.FecharCupom(closing({QStringLiteral("Dinheiro")}));
        EXPECT_EQ(payLines(), c.lines);
        // An empty kind means the printer ended the coupon, so the payment lines did cover the
        // sale.
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    }
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Sweda, TheClosingMessageCarriesTheCustomersDocumentAndAddress)
{
    serverExec(QStringLiteral("delete from %1.cliente").arg(db));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into %1.cliente (fantasia,endereco,bairro,cidade,cgc,cpf,uf) values "
                                          "('MERCADO BOM','RUA DAS FLORES 10','CENTRO','SANTOS','12345678000195','','SP'),"
                                          "('ANA','AV BRASIL 5','VILA NOVA','SANTOS','','11122233396','SP')")
                               .arg(db)));
    h().setSetting(QStringLiteral("ImprimeNumVenCupom"), QStringLiteral("T"));
    h().setSetting(QStringLiteral("EstadoEmpresa"), QStringLiteral("SP"));
    const struct {
        const char* customer;
        QString document, address, district;
    } cases[] = {
        {"MERCADO BOM", QStringLiteral("CNPJ:12345678000195"), QStringLiteral("End:RUA DAS FLORES 10"),
         QStringLiteral("Bai:CENTRO")},
        {"ANA", QStringLiteral("CPF:11122233396"), QStringLiteral("End:AV BRASIL 5"), QStringLiteral("Bai:VILA NOVA")},
        {"NINGUEM", QStringLiteral("CPF:"), QStringLiteral("End:"), QStringLiteral("Bai:")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        TSwedaTermicaImp& d = printer();
        couponOf(d, 3);
        payments({3});
        CouponClose close = closing({QStringLiteral("Dinheiro")});
        close.customer = QLatin1String(c.customer);
        d.FecharCupom(close);
        const QString message = argsOf(QStringLiteral("ECF_TerminaFechamentoCupom")).back().value(0);
        // The space after the document matters for the unknown customer, where it proves that no
        // number follows the label.
        EXPECT_TRUE(message.contains(c.document + QLatin1Char(' '))) << message.toStdString();
        // Address and district each fill a 48-character line: "End:RUA DAS FLORES 10" has 21
        // characters and takes 27 spaces.
        EXPECT_TRUE(message.contains(c.address.leftJustified(48))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.district.leftJustified(48))) << message.toStdString();
    }
    h().setSetting(QStringLiteral("ImprimeNumVenCupom"), QStringLiteral("F"));
}

TEST_F(Sweda, AnUnendedCouponAbortsTheCaller)
{
    TSwedaTermicaImp& d = printer();
    couponOf(d, 10);
    payments({5});  // underpaid: the printer does not end the coupon
    EXPECT_THROW(d.FecharCupom(closing({QStringLiteral("Dinheiro")})), ui::QuietAbort);
    // The abort leaves the coupon open on the printer with 5 of its 10 paid.
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

TEST_F(Sweda, ACancellationNeedsThePrinterClockWithinFifteenMinutes)
{
    const QString m3 = u("Ana, Existe uma diferença de + de 15 minutos permitida por lei entre a hora da Impressora "
                         "Fiscal [10:15] e o Computador [10:00:00], resolva este conflito, não é possível continuar !!!");
    TSwedaTermicaImp& d = printer();
    // A fixed workstation time keeps the test off the real clock, so the difference is exactly
    // what the printer clock is set to.
    d.workstationTime = [] { return QTime(10, 0, 0); };
    couponOf(d, 10);
    // The limit itself is refused: 15 minutes apart stops the cancellation before any call reaches
    // the printer, while 14 lets it through.
    printerClockAt(QTime(10, 15, 0));
    EXPECT_THROW(d.CancelaItemSweda(QStringLiteral("001")), ui::QuietAbort);
    EXPECT_EQ(shown(), QStringList{m3});
    EXPECT_TRUE(argsOf(QStringLiteral("ECF_CancelaItemGenerico")).empty());

    // The boxes shown so far must be dropped, or the first refusal would still be listed when the
    // second attempt is checked. The refused item is still on the coupon and can be cancelled now.
    ui::MessageBoxScript::clear();
    printerClockAt(QTime(10, 14, 0));
    d.CancelaItemSweda(QStringLiteral("001"));
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ecf::simulator().state().doc.items.at(0).cancelled);
}

TEST_F(Sweda, TheExtendedCodeTellsTheStatus)
{
    TSwedaTermicaImp& d = printer();
    EXPECT_TRUE(d.VerificaStatusImpressora());
    ASSERT_TRUE(d.AbrirCupomSweda({}, {}, {}));
    EXPECT_TRUE(d.VerificaStatusImpressora());  // 7: a coupon open
    ecf::Faults f;
    f.paperOut = true;
    // The coupon is still open, so the lack of paper has to outweigh a state that passed just
    // above.
    ecf::simulator().setFaults(f);
    EXPECT_FALSE(d.VerificaStatusImpressora());  // 11: no paper
}

TEST_F(Sweda, TheFiscalMemoryGoesToTheReturnFileBelowTheDriveRootWithItsFlag)
{
    TSwedaTermicaImp& d = printer();
    const QString file = hub->folder().path() + QStringLiteral("/drive/RETORNO.TXT");
    const QString first = QStringLiteral("0001"), last = QStringLiteral("0002"), flag = QStringLiteral("1");
    // Pairs each library function with the driver method expected to call it, so both readings go
    // through the same checks.
    const std::vector<std::pair<const char*, std::function<bool()>>> readings{
        {"ECF_LeituraMemoriaFiscalSerialReducaoMFD", [&] { return d.MemoriaFiscalSerial(first, last, flag); }},
        {"ECF_LeituraMemoriaFiscalSerialDataMFD", [&] { return d.MemoriaFiscalSerialData(first, last, flag); }},
    };
    for (const auto& [fn, read] : readings) {
        SCOPED_TRACE(fn);
        // Both readings write to the same file; without the removal the second could pass on the
        // text left by the first.
        QFile::remove(file);
        EXPECT_TRUE(read());
        EXPECT_EQ(argsOf(QLatin1String(fn)).back(), (QStringList{first, last, flag}));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("DE 0001 A 0002")));
    }
}

TEST_F(Sweda, DataByName)
{
    TSwedaTermicaImp& d = printer();
    // The serial is the one printer() gave the simulator; trimming keeps any padding out of the
    // comparison.
    EXPECT_EQ(d.information(QStringLiteral("numfab")).trimmed(), QStringLiteral("SW01234567890123456"));
    EXPECT_EQ(d.information(QStringLiteral("datasb")), QString());
    EXPECT_EQ(d.information(QStringLiteral("crz")), QStringLiteral("0000"));
}

} // namespace
