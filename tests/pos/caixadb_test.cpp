// The counter's data module: where its datasets read, the rules of the
// payment block and the instalments, and the numbering of sale headers.
#include "counter_fixture.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/sqlhelpers.h"

using namespace pos_testing;
using pos::internal::TCaixaDb;

namespace {

// The till number the counter screen would give.
class TillView : public pos::internal::CounterView {
public:
    // The till number is fixed so that SaleHeadersAreNumberedByKind can look for 07 at the end of
    // a generated sale number.
    QString tillNumber() const override { return QStringLiteral("07"); }
    QString modeTitle() const override { return QStringLiteral("Caixa"); }
    bool previewPanelVisible() const override { return false; }
    void TotalSerial() override {}
    void showBalance(const QString&) override {}
    void showPlainPicture(const QPixmap&) override {}
};

class CaixaDbTest : public CounterTest {
protected:
    // False means the action was cut short, as a refused payment or a refused post is; true means
    // it ran to its end.
    static bool runs(const std::function<void()>& action) { return testing_support::runs(action); }
};

// The same datasets are asked for their database twice, by a module built before the printer
// setting changes and by one built after. FormaPag moves from the network to the workstation
// database, while Tributo reads from the workstation both times.
TEST_F(CaixaDbTest, PaymentFormsAndTaxCodesFollowTheFiscalPrinter)
{
    {
        // This module lives in its own block so that it is gone before the settings change and the
        // second one is built.
        TCaixaDb d(h(), nullptr);
        EXPECT_EQ(d.databaseOf(QStringLiteral("FormaPag")), QStringLiteral("network"));
        EXPECT_EQ(d.databaseOf(QStringLiteral("Tributo")), QStringLiteral("workstation"));
        EXPECT_EQ(d.databaseOf(QStringLiteral("ItBalcao")), QStringLiteral("workstation"));
        EXPECT_EQ(d.databaseOf(QStringLiteral("PagarTmp")), QStringLiteral("scratch"));
        EXPECT_EQ(d.displayFormat(QStringLiteral("ItBalcao.QTDE")), QString());
    }
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Bematech - MP2100 TH FI"));
    h().setSetting(QStringLiteral("Decimais"), QStringLiteral("4"));
    TCaixaDb d(h(), nullptr);
    // Set back to 2 once the module exists: the format expected below still has four decimals, so
    // the setting counts at the time of building and not when the format is asked for.
    h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
    EXPECT_EQ(d.databaseOf(QStringLiteral("FormaPag")), QStringLiteral("workstation"));
    EXPECT_EQ(d.databaseOf(QStringLiteral("Tributo")), QStringLiteral("workstation"));
    EXPECT_EQ(d.displayFormat(QStringLiteral("ItBalcao.QTDE")), QStringLiteral("0.0000"));
    // The test body makes no such folder itself; it has to be there once the module has been
    // built.
    EXPECT_TRUE(QDir(hub->folder().path() + QStringLiteral("/drive/bcard/resp")).exists());
}

// The refusal must do three things together: show one alert, abort the caller, and drop the edit
// so that the stored 10 is what the field reads again.
TEST_F(CaixaDbTest, NegativePaymentIsRefusedAndTheEditCancelled)
{
    exec(QStringLiteral("insert into cfbalcao (Pagamento1,TipoVenda) values (10,'')"));
    TCaixaDb d(h(), nullptr);
    ASSERT_TRUE(d.CfBalcao.open());
    d.CfBalcao.edit();
    EXPECT_FALSE(runs([&] { d.PagamentoVindoBalcao(QStringLiteral("Pagamento1"), QStringLiteral("-5,00")); }));
    // An assertion and not an expectation, because the next lines index the first box and would
    // read past the end of an empty list.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, u8("ANA, não são permitidos valores negativos !!!"));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Alerta"));
    EXPECT_EQ(d.CfBalcao.state(), db::DatasetState::Browse);
    EXPECT_EQ(d.CfBalcao.fieldByName(QStringLiteral("Pagamento1")).asFloat(), 10);

    // A blank amount is taken as zero.
    d.CfBalcao.edit();
    // Blank text must neither abort nor end the edit, since the record is posted right after. The
    // zero is then read from the table, not from the dataset.
    EXPECT_TRUE(runs([&] { d.PagamentoVindoBalcao(QStringLiteral("Pagamento2"), QString()); }));
    d.CfBalcao.post();
    EXPECT_EQ(value(QStringLiteral("select Pagamento2 from cfbalcao")), QStringLiteral("0"));
}

TEST_F(CaixaDbTest, PaymentSentFromTheCounterAsksBeforeItIsRecalculated)
{
    struct Case {
        const char* answer;   // nullptr: the preview panel is open, nothing asked
        double kept;
        const char* tipoVenda;
    };
    // Both cases start from 10 and 'Balcão'. NAO leaves the two as they were; SIM stores 25 and
    // empties TipoVenda.
    const Case cases[] = {{"NAO", 10, "Balcão"}, {"SIM", 25, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Boxes of the case before are forgotten, so that the count of one below holds for this
        // case alone.
        ui::MessageBoxScript::clear();
        exec(QStringLiteral("delete from cfbalcao"));
        exec(QStringLiteral("insert into cfbalcao (Pagamento1,TipoVenda) values (10,'Balcão')"));
        TCaixaDb d(h(), nullptr);
        ASSERT_TRUE(d.CfBalcao.open());
        d.CfBalcao.edit();
        // The answer has to be queued before the call, because the question comes up inside it.
        ui::MessageBoxScript::queue(QLatin1String(c.answer));
        // True for both answers: declining keeps the old amount but aborts nothing, unlike a
        // negative amount, so the record is still in edit and can be posted.
        EXPECT_TRUE(runs([&] { d.PagamentoVindoBalcao(QStringLiteral("Pagamento1"), QStringLiteral("25,00")); }));
        d.CfBalcao.post();
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, u8("Atenção !!!"));
        EXPECT_EQ(rows(QStringLiteral("select Pagamento1,TipoVenda from cfbalcao")),
                  QStringList{QString::number(c.kept) + QLatin1Char('|') + u8(c.tipoVenda)});
    }
}

// The check runs inside the dataset's own post, so a bad due date surfaces as an aborted post with
// the new row still pending.
TEST_F(CaixaDbTest, InstalmentDueLaterThanTheFormAllowsIsRefused)
{
    exec(QStringLiteral("delete from formapag"));
    exec(QStringLiteral("insert into formapag (Descricao,MaxDias) values ('BOLETO',30),('DINHEIRO',1)"));
    TCaixaDb d(h(), nullptr);
    ASSERT_TRUE(h().sql().OpenQueryRetrying(d.PagarTmp, h().Tmp, QStringLiteral("select * from pagartmp"), false));
    // The table is emptied before the dataset is opened for the cases, since the record count at
    // the end takes in only the rows posted here.
    h().sql().ExecTmpSql(QStringLiteral("delete from pagartmp"));
    ASSERT_TRUE(d.PagarTmp.open());
    const struct {
        const char* form;
        int days;
        // With a limit of 30, day 31 is refused and day 30 still passes. DINHEIRO passes at 60
        // days although its MaxDias is 1, so a limit of 1 does not bind here. A due date of today
        // passes as well.
        bool posted;
    } cases[] = {{"BOLETO", 31, false}, {"BOLETO", 30, true}, {"DINHEIRO", 60, true}, {"BOLETO", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.days));
        ui::MessageBoxScript::clear();
        d.PagarTmp.append();
        d.PagarTmp.fieldByName(QStringLiteral("FormaPagamento")).setAsString(QLatin1String(c.form));
        d.PagarTmp.fieldByName(QStringLiteral("DataVencimento")).setAsDate(QDate::currentDate().addDays(c.days));
        EXPECT_EQ(runs([&] { d.PagarTmp.post(); }), c.posted);
        if (!c.posted) {
            ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
            EXPECT_EQ(ui::MessageBoxScript::shown()[0].text,
                      u8("A quantidade de Dias pra Receber esta maior que a Definida na Forma de Pagamento [ BOLETO=30 "
                         "dia(s) ] Impossível Continuar !!!"));
            // The refused row is still being appended; it has to be dropped before the next case
            // appends its own.
            d.PagarTmp.cancel();
        }
    }
    // Four cases less the one refused.
    EXPECT_EQ(d.PagarTmp.recordCount(), 3);

    // Clearing the payment date zeroes the paid value.
    d.PagarTmp.first();
    d.PagarTmp.edit();
    // A value other than zero, so that the zero read below can come only from clearing the date.
    d.PagarTmp.fieldByName(QStringLiteral("ValorReal")).setAsFloat(9);
    // This is a date mask with nothing filled in: the slashes alone must count as no date and give
    // a null, not a failed conversion.
    d.PagarBalcaoDataPagamentoSetText(QStringLiteral("  /  /  "));
    EXPECT_TRUE(d.PagarTmp.fieldByName(QStringLiteral("DataPagamento")).isNull());
    EXPECT_EQ(d.PagarTmp.fieldByName(QStringLiteral("ValorReal")).asFloat(), 0);
    d.PagarTmp.cancel();
}

TEST_F(CaixaDbTest, SaleHeadersAreNumberedByKind)
{
    // A marker that no numbering would produce, so that it shows whether a post touched the
    // setting.
    h().setSetting(QStringLiteral("LastBuy"), QStringLiteral("ANTES"));
    TillView till;
    TCaixaDb d(h(), &till);
    // The condition matches no row: the dataset opens empty and serves only to append.
    ASSERT_TRUE(d.VendaX.open(QStringLiteral("select * from venda where 1=0")));
    // Posts one header and gives back its number and Placa as they read afterwards. With the
    // number left blank, it is the post that has to fill it in.
    auto post = [&](const QString& tipo, const QString& number = {}) {
        d.VendaX.append();
        d.VendaX.fieldByName(QStringLiteral("Empresa")).setAsString(QStringLiteral("LOJA"));
        d.VendaX.fieldByName(QStringLiteral("Tipo")).setAsString(tipo);
        d.VendaX.fieldByName(QStringLiteral("Numero")).setAsString(number);
        d.VendaX.post();
        return std::make_pair(d.VendaX.fieldByName(QStringLiteral("Numero")).asString(),
                              d.VendaX.fieldByName(QStringLiteral("Placa")).asString());
    };
    // A header of Tipo 7 gets a DV- number and leaves LastBuy alone; the Tipo 1 header after it
    // gets a VN- number and puts it there.
    const auto returned = post(QStringLiteral("7"));
    EXPECT_TRUE(returned.first.startsWith(QStringLiteral("DV-"))) << qPrintable(returned.first);
    EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), QStringLiteral("ANTES"));
    const auto sale = post(QStringLiteral("1"));
    EXPECT_TRUE(sale.first.startsWith(QStringLiteral("VN-"))) << qPrintable(sale.first);
    EXPECT_TRUE(sale.first.endsWith(QStringLiteral("07"))) << qPrintable(sale.first);
    EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), sale.first);
    EXPECT_EQ(sale.second, sale.first);  // Placa takes the number
    // A number already present is kept, so posting a header that has one does not renumber it.
    const auto kept = post(QStringLiteral("1"), QStringLiteral("VN-00000077/26"));
    EXPECT_EQ(kept.first, QStringLiteral("VN-00000077/26"));
}

} // namespace
