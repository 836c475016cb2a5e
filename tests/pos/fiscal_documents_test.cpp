// What the till prints on the fiscal printer besides the coupon (the
// expedition note of a sale, a text as a management report) and the
// printer gaps of the coupon itself: the Sweda item amounts, the Epson
// exchange code and the Epson port that does not open.
#include "sale_fixture.h"
#include "platform/devices/ecf/daruma32.h"
#include "pos/posting/finalizar.h"
#include "pos/posting/notaexpedicao.h"
#include "pos/payment/pagamento.h"
#include "pos/api/paykey.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

using namespace pos_testing;
using pos::internal::FinishingRun;
using pos::internal::PaymentPanel;

namespace {

// Fixture for documents other than a plain sale: it adds forms and two products at 10,00 and 5,50,
// so one of each totals 15,50. Tests compare the simulator's files before and after an action.
class PrinterDocuments : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        exec(QStringLiteral("delete from venda"));
        for (const char* f : {"('DINHEIRO','Dinheiro')", "('PRAZO','Prazo')", "('TROCA','Troca')"})
            exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento) values ") + QLatin1String(f));
        // Applied to the whole table, so PRAZO and TROCA are accepted under the same terms as
        // DINHEIRO.
        exec(QStringLiteral("update formapag set Administracao=0, Dias=30, MaxDias=30, Avista='S', Promocao='S'"));
        for (const char* s : {"FormaPagamentoTroca", "Fiscal01", "Fiscal02", "Fiscal03"})
            h().setSetting(QLatin1String(s), QString());
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        // The memo lives in the shared hub; text left by an earlier test would make the checks on
        // it meaningless.
        h().MemoApoio.clear();
        product(QStringLiteral("00010"), QStringLiteral("ARROZ"), 10);
        product(QStringLiteral("00020"), QStringLiteral("FEIJAO"), 5.5);
    }
    void TearDown() override
    {
        // The list is in the shared hub too, and the F2 test puts an option in it that must not
        // reach later tests.
        h().ListaConfigLocal.clear();
        SaleTest::TearDown();
    }

    // A cashier on the Epson whose port fails to open the nth time from
    // now (the simulated printer's injected fault).
    TBalcao* epsonWhosePortFails(int nth)
    {
        // The cashier is made before the fault is set, so port openings during its start do not
        // use up the count. The result may be null.
        TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
        ui::MessageBoxScript::clear();
        ecf::Faults f;
        f.fails.push_back({QStringLiteral("EPSON_Serial_Abrir_Porta"), nth, 1, 0});
        ecf::simulator().setFaults(f);
        return b;
    }

    // Reads the whole file at each call. Tests keep an earlier copy and cut its length off to see
    // what was added since.
    static QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
    static QString calls() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().callsPath())); }
    // The arguments of each call of the function made since `before` (the
    // calls text as it was).
    static QList<QStringList> argumentsOf(const QString& fn, const QString& before)
    {
        // `before` must be an earlier result of calls(), because its length is the offset where
        // reading starts. Each line is one JSON object with the function in fn and its parameters
        // in args; a parameter that is not a string comes out empty.
        QList<QStringList> list;
        for (const QString& line : calls().mid(before.size()).split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            if (o[QStringLiteral("fn")].toString() != fn)
                continue;
            QStringList args;
            for (const QJsonValue& v : o[QStringLiteral("args")].toArray())
                args << v.toString();
            list << args;
        }
        return list;
    }
    // The documents printed since `before` (the journal as it was): the
    // title line of each framed block.
    static QStringList titlesSince(const QString& before)
    {
        // Lines are trimmed before the comparison, so centred titles match too, and the order on
        // paper is kept. An empty `before` searches the whole journal.
        QStringList titles;
        for (const QString& line : journal().mid(before.size()).split(u'\n'))
            for (const char* t : {"RELATÓRIO GERENCIAL", "CUPOM FISCAL", "COMPROVANTE"})
                if (line.trimmed().startsWith(u8(t)))
                    titles << u8(t);
        return titles;
    }
};

// ------------------------------------------------------------ the expedition note

TEST_F(PrinterDocuments, F2PrintsTheExpeditionNoteAfterTheCouponOnlyOnTheNotesModels)
{
    // Both models get the same option and the same sale, so the model alone decides whether the
    // note comes out.
    const struct {
        const char* model;
        bool note;
    } cases[] = {{"Yanco 8000", true}, {"Bematech - MP25-FI 2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // Emptied for each model; otherwise the count of one sale below would fail on the second
        // round.
        for (const char* t : {"contador", "venda", "vendadet", "recpag"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico")};
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QStringLiteral("01"));
        ASSERT_NE(b, nullptr);
        // PRAZO is stored with the code Prazo, and the simulated printer is given that form before
        // the sale is paid with it.
        ecf::simulator().programForm(QStringLiteral("Prazo"), false);
        b->options().caixaexpedicaofiscal = true;
        type(b, QStringLiteral("10"));
        type(b, QStringLiteral("20"));
        ASSERT_EQ(items().size(), 2) << qPrintable(texts().join(u'\n'));
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
        PaymentPanel& p = *PaymentPanel::of(*b);
        // The split covers the sale exactly: 5,50 in the first slot and 10,00 in PRAZO make 15,50.
        w<QLineEdit>(b, "Valor1")->setText(QStringLiteral("5,50"));
        w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("PRAZO")));
        w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("10,00"));
        // Called once both amounts are in their fields, because text set by code does not raise
        // the signals of typing.
        pos::internal::storeTypedAmounts(*b);
        p.Parcelas[0]->setText(QStringLiteral("1"));
        // Taken just before F2, so whatever starting the cashier or selling the items printed is
        // left out.
        const QString before = journal();
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();

        // Checked first: if the sale was not stored, the boxes shown explain why, and the checks
        // on paper would only mislead.
        ASSERT_EQ(value(QStringLiteral("select count(*) from venda")), QStringLiteral("1"))
            << qPrintable(texts().join(u'\n'));
        const QStringList titles = titlesSince(before);
        ASSERT_FALSE(titles.isEmpty()) << qPrintable(journal().mid(before.size()));
        EXPECT_EQ(titles.first(), u8("CUPOM FISCAL"));
        if (!c.note) {
            EXPECT_EQ(titles.size(), 1) << qPrintable(journal().mid(before.size()));
            delete b;
            // The counter is deleted on this path as well, before the next model makes its own.
            continue;
        }
        // One report after the coupon with both copies of the note.
        EXPECT_EQ(titles, (QStringList{u8("CUPOM FISCAL"), u8("RELATÓRIO GERENCIAL")}));
        // Everything after the first report title. Both copies must be in this one piece, which is
        // why each text is counted twice.
        const QString report = journal().mid(before.size()).section(u8("RELATÓRIO GERENCIAL"), 1);
        EXPECT_EQ(report.count(QStringLiteral("Nota para Expedicao")), 2) << qPrintable(report);
        EXPECT_EQ(report.count(QStringLiteral("  Em PRAZO R$:10,00")), 2) << qPrintable(report);
        EXPECT_EQ(report.count(QStringLiteral("   Total = R$:15,50")), 2) << qPrintable(report);
        EXPECT_TRUE(h().MemoApoio.isEmpty());
        delete b;
    }
}

// The goods sold and the sale's payments: no returned or struck line, no
// card fee.
TEST_F(PrinterDocuments, ExpeditionNoteGivesTheNetPriceOfTheGoodsSoldAndThePaymentsOfTheSaleInTwoCopies)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Yanco 8000"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    // The label's text is where the expected hour 10:15:00 in the note's heading comes from.
    w<QLabel>(b, "HoraNow")->setText(QStringLiteral("10:15:00"));
    // The accents are there on purpose: the expected paper has LOJA SAO JOAO without them.
    h().setSetting(QStringLiteral("NomeEmpresa"), u8("LOJA SÃO JOÃO"));
    h().setSetting(QStringLiteral("EnderecoEmpresa1"), QStringLiteral("RUA A, 10"));
    h().setSetting(QStringLiteral("EnderecoEmpresa2"), QStringLiteral("ARACAJU SE"));
    const QString n = QStringLiteral("VN-00000007/01");
    // Seller and customer are stored with a leading space that the note drops. The seller's 39
    // letters after the 9 of "Vendedor:" fill a line of 48 exactly.
    exec(QStringLiteral("insert into venda (Empresa,Numero,Vendedor,Cliente,Total) values "
                        "('LOJA',%1,' JOSÉ DA SILVA PEREIRA DOS SANTOS E SOUZ',' MARIA',27)")
             .arg(db::quote(n)));
    // Two rows belong on the note. ARROZ has price 10 less 1,50 discount, so it shows 8,50 and 2 x
    // 8,50 = 17,00; FEIJÃO gives 1,5 x 10 = 15,00. The rows of Tipo X and R must stay out.
    exec(QStringLiteral("insert into vendadet (recno,Empresa,Numero,Codigo,Descricao,Unidade,Qtde,PrecoVenda,VlDesconto,"
                        "Total,Tipo) values (1,'LOJA',%1,'00010','ARROZ AGULHINHA TIPO 1','KG',2,10,1.5,17,'1'),"
                        "(2,'LOJA',%1,'00020',%2,'UN',1.5,10,0,15,'1'),(3,'LOJA',%1,'00030','TROCADO','UN',1,4,0,4,'X'),"
                        "(4,'LOJA',%1,'00040','RISCADO','UN',1,6,0,6,'R')")
             .arg(db::quote(n), db::quote(u8("FEIJÃO"))));
    // Rows of the sale whoever the customer; another sale's row is not one,
    // nor the fee of the sale's card.
    exec(QStringLiteral("insert into recpag (Empresa,Documento,Cliente,FormaPagamento,ValorPrevisto,Tipo) values "
                        "('LOJA',%1,'OUTRO','PRAZO',20,'2'),('LOJA',%2,'MARIA',%3,7,'4'),('LOJA',%2,'MARIA',%3,0.25,'3'),"
                        "('LOJA','VN-00000008/01-F02','MARIA','PRAZO',99,'2')")
             .arg(db::quote(n + QStringLiteral("-F02")), db::quote(n + QStringLiteral("-F03")), db::quote(u8("CARTÃO"))));
    // Taken after the data is in place, so the calls compared below are those of the note.
    const QString before = calls();
    FinishingRun run;
    run.numero = n;
    ASSERT_TRUE(ui::runGuarded([&] { pos::internal::ImpressaoNaoFiscalExpedicao(*b, run); }));

    // Paper width of 48 columns, which the centring follows too: a name of 13 letters has (48 -
    // 13) / 2 = 17 spaces before it.
    const QString rule(48, u'-');
    QStringList copy(6, QStringLiteral(" "));
    // The payments expected are 20,00 and 7,00, together the 27,00 of the total. The PRAZO row
    // counts although its customer is OUTRO, while the 0,25 fee and the 99 of the other sale are
    // absent.
    copy << QStringLiteral("                 LOJA SAO JOAO") << QStringLiteral("                   RUA A, 10")
         << QStringLiteral("                   ARACAJU SE") << QStringLiteral(" ")
         << QStringLiteral("              Nota para Expedicao") << QStringLiteral(" ") << rule
         << QStringLiteral("Data    :") + h().setting(QStringLiteral("DataDisplay")) + QStringLiteral("  Hora : 10:15:00")
         << QStringLiteral("Vendedor:JOSE DA SILVA PEREIRA DOS SANTOS E SOUZ") << QStringLiteral("Numero :") + n
         << QStringLiteral("Cliente:MARIA") << rule << QStringLiteral("ITEM    CODIGO     P.UNIT     DESCRI.  R$  TOTAL")
         << rule << QStringLiteral("ARROZ AGULHINHA TIPO 1")
         << QStringLiteral("2     00010      KG  8,50   17,00") << QStringLiteral("FEIJAO")
         << QStringLiteral("1,5   00020      UN  10,00   15,00") << rule << QStringLiteral("  Em PRAZO R$:20,00")
         << QStringLiteral("  Em CARTAO R$:7,00") << QStringLiteral("   Total = R$:27,00");
    // Nine empty lines end each copy, the last one included.
    for (int i = 0; i < 9; ++i)
        copy << QString();
    QStringList printed;
    // One printer call per line, so the first argument of each call in order rebuilds the paper.
    for (const QStringList& args : argumentsOf(QStringLiteral("Bematech_FI_RelatorioGerencialTEF"), before))
        printed << args.value(0).chopped(2);  // each line ends in CR LF
    EXPECT_EQ(printed, copy + copy);
    // Two copies but a single title: they share one report. The empty argument makes the search
    // cover the whole journal.
    EXPECT_EQ(titlesSince(QString()).count(u8("RELATÓRIO GERENCIAL")), 1);
    // An empty kind means no document was left open on the printer.
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    EXPECT_TRUE(h().MemoApoio.isEmpty());
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
}

TEST_F(PrinterDocuments, AMemoPrintsAsAManagementReportOnTheModelsThatHaveOne)
{
    // Three outcomes are covered: the Bematech models print and empty the memo, Epson and Elgin
    // print and keep it, Daruma FS600 and Sweda print nothing and leave it as it was.
    const struct {
        const char* model;
        const char* tax;
        bool prints;
        bool memoKept;
    } cases[] = {{"Bematech - MP25-FI 2", "01", true, false}, {"Bematech - MP2000 TH FI", "01", true, false},
                 {"Epson TM-T81FII", "01", true, true},       {"Elgin FIT", "01", true, true},
                 {"Daruma FS600", "TA", false, true},         {"Sweda IF ST200", "01", false, true}};
    // Written once, ahead of the loop, so the key file is in the program folder before any of the
    // cashiers is made.
    ASSERT_TRUE(ecf::writeSigningKey(h().inProgramFolder(QStringLiteral("daruma.key"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QLatin1String(c.tax));
        ASSERT_NE(b, nullptr);
        ui::MessageBoxScript::clear();
        const QString before = journal();
        // The empty line in the middle matters: finding the third line on paper shows that
        // printing goes on past it.
        const QStringList memo{QStringLiteral("PRIMEIRA LINHA"), QString(), QStringLiteral("TERCEIRA LINHA")};
        h().MemoApoio = memo;
        ASSERT_TRUE(ui::runGuarded([&] { pos::internal::ImprimeDocumentoNaoFiscal(*b); }));
        const QString paper = journal().mid(before.size());
        EXPECT_EQ(titlesSince(before), c.prints ? QStringList{u8("RELATÓRIO GERENCIAL")} : QStringList{})
            << qPrintable(paper);
        EXPECT_EQ(paper.contains(QStringLiteral("TERCEIRA LINHA")), c.prints);
        // Compared whole, so a kept memo must have all its lines, the empty one too, in the same
        // order.
        EXPECT_EQ(h().MemoApoio, c.memoKept ? memo : QStringList{});
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
        // Holds for the models that print nothing as well: they must not leave a report open.
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        delete b;
    }
}

TEST_F(PrinterDocuments, AThermalPrintersPortThatDoesNotOpenIsShownAndEndsTheEvent)
{
    // The first opening after the cashier is ready is the one made for the report, so 1 makes that
    // one fail.
    TBalcao* b = epsonWhosePortFails(1);
    ASSERT_NE(b, nullptr);
    const QString before = journal();
    h().MemoApoio = QStringList{QStringLiteral("LINHA")};
    // False means the event was ended, not merely that nothing was printed.
    EXPECT_FALSE(ui::runGuarded([&] { pos::internal::ImprimeDocumentoNaoFiscal(*b); }));
    EXPECT_EQ(texts(), QStringList{u8("ANA, Erro ao Inicializar Porta da Impressora !!!")});
    EXPECT_EQ(captions(), QStringList{u8("Atenção")});
    EXPECT_TRUE(titlesSince(before).isEmpty());
    // The text survives the failure, so it is still there for another try.
    EXPECT_EQ(h().MemoApoio, QStringList{QStringLiteral("LINHA")});
}

// ------------------------------------------------------------ the coupon's gaps

TEST_F(PrinterDocuments, SwedaSellsTheItemsAmountsAsTheRowGivesThem)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Sweda IF ST200"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    const QString before = calls();
    // The star entry gives the quantity for the code typed next.
    type(b, QStringLiteral("*1,5"));
    type(b, QStringLiteral("20"));
    // 1,5 x 5,50 = 8,25 on the screen, while the printer gets quantity and unit price separately.
    ASSERT_EQ(items(), QStringList{QStringLiteral("00020|1,5|8,25|*")}) << qPrintable(texts().join(u'\n'));
    // Counting the calls first makes sure the item was sold once; the positions read below would
    // not show a repeat.
    const QList<QStringList> sold = argumentsOf(QStringLiteral("ECF_VendeItem"), before);
    ASSERT_EQ(sold.size(), 1);
    // Code, description, register, "F", quantity in thousandths, decimals,
    // unit price, "$", discount.
    EXPECT_EQ(sold[0].value(4), QStringLiteral("1500"));
    EXPECT_EQ(sold[0].value(6), QStringLiteral("5,50"));
    // The coupon stays open after the item, since nothing here closes it.
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
}

TEST_F(PrinterDocuments, EpsonPaysACouponWithoutFormsUnderTheExchangeFormsCode)
{
    // TROCA leads to Troca, the code stored for that form in formapag. With the setting empty, the
    // payment falls back to Dinheiro.
    const struct {
        const char* exchange;  // FormaPagamentoTroca
        const char* code;      // what the printer is paid under
    } cases[] = {{"TROCA", "Troca"}, {"", "Dinheiro"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exchange);
        TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
        ASSERT_NE(b, nullptr);
        type(b, QStringLiteral("10"));
        type(b, QStringLiteral("20"));
        ASSERT_EQ(items().size(), 2) << qPrintable(texts().join(u'\n'));
        h().setSetting(QStringLiteral("FormaPagamentoTroca"), QLatin1String(c.exchange));
        // Goods returned for as much as the sale: no form pays anything.
        fiscal::FiscalState& state = fiscal::currentSession()->state;
        // 10,00 + 5,50 sold against the same 15,50 returned leaves nothing to pay. The totals are
        // put straight into the session's state instead of selling returned goods.
        state.TotalItensVenda = state.TotalItensTroca = 15.5;
        const QString before = calls();
        FinishingRun run;
        run.numero = QStringLiteral("VN-00000001/01");
        // Two results are kept apart: runGuarded tells whether the event ran to its end, closed
        // whether the coupon was closed.
        bool closed = false;
        ASSERT_TRUE(ui::runGuarded([&] { closed = pos::internal::FecharCupomVenda(*b, run); }));
        EXPECT_TRUE(closed) << qPrintable(texts().join(u'\n'));
        const QList<QStringList> paid = argumentsOf(QStringLiteral("EPSON_Fiscal_Pagamento"), before);
        ASSERT_EQ(paid.size(), 1);
        EXPECT_EQ(paid[0].value(0), QLatin1String(c.code));
        // The amount is sent in cents without a separator: 15,50 becomes 1550.
        EXPECT_EQ(paid[0].value(1), QStringLiteral("1550"));
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        // Set back before the counter is deleted, so the next round does not start with this one's
        // totals.
        state.TotalItensVenda = state.TotalItensTroca = 0;
        delete b;
    }
}

// A counter sale with goods returned in exchange, cleared once it is done:
// the next coupon of the workstation that closes without the counter's
// totals (a table's payment, the fast food, the rental) is paid by its own
// forms alone, with no returned goods of that earlier sale.
TEST_F(PrinterDocuments, ACouponAfterAnExchangeSaleIsPaidByItsOwnFormsAlone)
{
    // Each model runs twice, once per way of leaving the exchange sale, which makes six rounds.
    const struct {
        const char* model;
        const char* reg;  // the printer's register of the tax
    } cases[] = {{"Daruma FS345", "TA"}, {"Yanco 8000", "01"}, {"Elgin ECF IF 500 1E", "01"}};
    // The exchange sale cleared, or left unfinished as the counter closes.
    for (const bool closing : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SCOPED_TRACE(closing ? "counter closed" : "sale cleared");
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QLatin1String(c.reg));
        ASSERT_NE(b, nullptr);
        item(QStringLiteral("C"), QStringLiteral("00010"), QStringLiteral("ARROZ"), 10);
        // The T marks the row as returned goods; its 4,00 is what could leak into the next coupon.
        item(QStringLiteral("D"), QStringLiteral("00020"), QStringLiteral("FEIJAO"), 4, QStringLiteral("T"));
        // The totals reach the session here. Without this call the check on 4 below would stop the
        // round.
        b->SomaTotal();
        fiscal::FiscalSession* session = fiscal::currentSession();
        ASSERT_NE(session, nullptr);
        // Guards the test itself: with no returned amount in the state, a clean next coupon would
        // prove nothing.
        ASSERT_EQ(session->state.TotalItensTroca, 4);
        if (closing) {
            delete b;
            // Set to null so that the delete at the end of the round does nothing. The session was
            // fetched earlier and is used on without the counter.
            b = nullptr;
        } else {
            b->LimparDados();
        }

        // The table's coupon: 20,00 paid in cash.
        fiscal::FiscalDriver* driver = session->driver();
        ASSERT_NE(driver, nullptr);
        // 2 x 10 = 20,00, the same amount the payment row gets below. The register is forced to
        // the one this model uses.
        const fiscal::SaleItem sold{.code = QStringLiteral("777"), .unit = QStringLiteral("UN"), .unitPrice = 10, .quantity = 2,
                                    .taxCode = QStringLiteral("00"), .forcedRegister = QLatin1String(c.reg),
                                    .description = QStringLiteral("CHOPP")};
        bool ok = false;
        // The && keeps the order and stops early: the item is sold only if the coupon opened.
        ASSERT_TRUE(ui::runGuarded([&] { ok = driver->openCoupon(QString(), QString(), QString()) && driver->sellItem(sold); }));
        ASSERT_TRUE(ok) << qPrintable(texts().join(u'\n'));
        // The first slot pays all 20,00, matching the single form given below. The other slots and
        // the discount are set to 0 so that no earlier amount joins in.
        exec(QStringLiteral("update cfbalcao set pagamento1=20, pagamento2=0, pagamento3=0, pagamento4=0, desconto=0"));
        pos::PlanCoupon coupon;
        coupon.close.forms << QStringLiteral("Dinheiro");
        coupon.close.saleNumber = QStringLiteral("VN-00000009/01");
        coupon.printer = {.driver = driver};
        bool closed = false;
        ASSERT_TRUE(ui::runGuarded([&] { closed = pos::closePlanCoupon(h(), coupon); }));
        EXPECT_TRUE(closed) << qPrintable(texts().join(u'\n'));
        EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
        // Gathered as form and amount in cents, so one comparison checks the number of payments,
        // their form and their value.
        std::vector<std::pair<QString, qint64>> paid;
        for (const ecf::Payment& p : ecf::simulator().state().lastCouponPayments)
            paid.emplace_back(p.form, p.amount);
        // A single payment of 2000, that is 20,00. Returned goods carried over would show as a
        // further payment or another amount.
        EXPECT_EQ(paid, (std::vector<std::pair<QString, qint64>>{{QStringLiteral("Dinheiro"), 2000}}));
        delete b;
    }
}

TEST_F(PrinterDocuments, EpsonWhosePortDoesNotOpenKeepsTheItemOutAndTheMarker)
{
    // The item's tax check opens the port first; the coupon's opening is
    // the second.
    TBalcao* b = epsonWhosePortFails(2);
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("10"));
    // The failed item must not count as sold.
    EXPECT_TRUE(items().isEmpty());
    ASSERT_FALSE(texts().isEmpty());
    // The last box is read because others may come before it.
    EXPECT_EQ(texts().last(), u8("ANA, Erro ao Inicializar Porta da Impressora !!!"));
    EXPECT_EQ(captions().last(), u8("Atenção"));
    // The marker file stays after the failure.
    EXPECT_TRUE(QFile::exists(hub->folder().file(QStringLiteral("txt/cupom.txt"))));
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    // The port opens again: the item kept on the screen and the next one
    // are sold on the coupon the next item opens.
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("10"));
    // Two rows although one code was typed this time: the first is the item from the failed
    // attempt.
    EXPECT_EQ(items(), QStringList(2, QStringLiteral("00010|1|10|*"))) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    // The printer must agree with the screen; a coupon with one item would mean that the earlier
    // one was shown but not sold.
    EXPECT_EQ(ecf::simulator().state().doc.items.size(), 2u);
}

// The printer out of paper at the first item: one box says so and what to
// do; the item stays out and no coupon is open. With paper the item sells.
TEST_F(PrinterDocuments, APrinterOutOfPaperAtTheFirstItemSaysSoInOneBox)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP4000 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    ecf::Faults faults;
    // Set after the cashier is ready, so the lack of paper is met at the first item and not during
    // the start.
    faults.paperOut = true;
    ecf::simulator().setFaults(faults);
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("10"));
    EXPECT_TRUE(items().isEmpty());
    // Filtering by the text of the coupon's opening and asking for a single match shows that the
    // problem is not reported twice.
    const QStringList shown = texts().filter(QStringLiteral("Abrir Cupom"));
    ASSERT_EQ(shown.size(), 1) << qPrintable(texts().join(u'\n'));
    EXPECT_TRUE(shown[0].contains(u8("a impressora está sem papel"))) << qPrintable(shown[0]);
    EXPECT_TRUE(shown[0].contains(u8("ponha papel e lance o item de novo"))) << qPrintable(shown[0]);
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    // An empty set of faults gives the printer its paper back.
    ecf::simulator().setFaults({});
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("10"));
    // One row after two attempts: unlike the port failure above, the item refused for lack of
    // paper is not sold along with the new one.
    EXPECT_EQ(items(), QStringList{QStringLiteral("00010|1|10|*")}) << qPrintable(texts().join(u'\n'));
    delete b;
}

} // namespace
