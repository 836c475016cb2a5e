// The pending pre-sales before the Z reduction of the fiscal edition: sold
// on the simulated printer, the coupon cancelled and the sale removed; and
// the automatic coupon of the oldest budget.
#include "spawnself.h"
#include "sale_fixture.h"
#include "data/genericodb.h"
#include "pos/presale/prevendapendente.h"
#include "fixtures.h"
#include "counterwidgets.h"
#include "realhub.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include <QProcess>

using namespace pos_testing;

namespace {

// Works on four hub tables and one temporary table: transito and ittrans hold pre-sales and their
// items, os and osdet budgets and theirs, recpagtp the payment lines of a budget. A case fills
// them by SQL, opens the counter, calls the routine on it directly and then reads back the tables,
// the simulator's journal and the audit table.
class PendingPreSales : public PostingTest {
protected:
    static void SetUpTestSuite()
    {
        PostingTest::SetUpTestSuite();
        for (const char* t : {"transito", "ittrans", "os", "osdet"})
            ensure(QString::fromLatin1(t), false);
        db::Query q;
        // The limit of 0 reads no row: the select only has to open, which shows recpagtp to be
        // reachable through the Tmp connection before a case deletes from it or fills it.
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select * from recpagtp limit 0"), false));
    }
    void SetUp() override
    {
        PostingTest::SetUp();
        // Cleared at the start and not only after a case, so one that stopped half-way leaves no
        // pre-sale for the next to sell; the cases reuse the same numbers.
        for (const char* t : {"transito", "ittrans", "os", "osdet"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().sql().ExecTmpSql(QStringLiteral("delete from recpagtp"));
        exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,Administracao,Dias,MaxDias,Avista,"
                            "Promocao) values ('DINHEIRO','Dinheiro',0,0,30,'S','S'),('CARTAO','Cartao',0,30,30,'S','S')"));
        for (const char* s : {"FormaPagamentoTroca", "Fiscal01", "Fiscal02", "Fiscal03"})
            h().setSetting(QLatin1String(s), QString());
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        // Prices of 10 and 5 make the sums easy to follow, and both products start with 100 in
        // stock, the figure that balances() is compared with.
        product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 10);
        product(QStringLiteral("00124"), QStringLiteral("PORCA"), 5);
        h().ListaConfigRede = {QStringLiteral("converterdolar")};
    }
    void TearDown() override
    {
        PostingTest::TearDown();
        // The hub and the simulator outlast the case. Without these resets the next one would
        // still run as PAF, or with a printer that refuses.
        h().ListaConfigRede.clear();
        h().setSetting(QStringLiteral("VersaoEspecial"), QString());
        ecf::simulator().setFaults({});
    }
    // A pre-sale of the counter `daysAgo` old: 2 x 00123 and 1 x 00124, in cash.
    static void preSale(const QString& number, int daysAgo)
    {
        // Counted back from today instead of fixed, because the run chooses by age: a pre-sale two
        // days old is sold, one of today stays.
        const QString date = QDate::currentDate().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd"));
        // The header has to agree with its items: 2 x 10 + 1 x 5 = 25, and Pagamento1 covers those
        // 25 exactly, with no discount and no change.
        exec(QStringLiteral("insert into transito (Numero,Cliente,Data,Vendedor,Total,Origem,Empresa,Pagamento1,"
                            "TipoVenda,Desconto) values (%1,'CONSUMIDOR',%2,'PEDRO',25,'B','LOJA',25,'Balcão',0)")
                 .arg(db::quote(number), db::quote(date)));
        // Both %1 take the same quoted number in one call, which ties the two items to the header
        // above.
        exec(QStringLiteral("insert into ittrans (Numero,Codigo,Descricao,Qtde,PrecoVenda,Total,Unidade) values "
                            "(%1,'00123','PARAFUSO',2,10,20,'UN'),(%1,'00124','PORCA',1,5,5,'UN')")
                 .arg(db::quote(number)));
    }
    // Reads the whole file again at each call. A case that wants only its own printing keeps the
    // length from before the run and cuts there.
    static QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
    static QStringList audit()
    {
        // An entry is cut down to its operation and the last line of its detail: substring_index
        // with -1 keeps what follows the last line break, so earlier lines need not be known to
        // the case.
        return rows(QStringLiteral("select concat(Operacao,'|',substring_index(Detalhe, '\\n', -1)) from ")
                    + h().auditLog().auditTableName());
    }
};

// One run must sell the old pre-sale with a real coupon, cancel that coupon and take the sale out
// again, so that stock and cash end where they began, while today's pre-sale is not touched.
TEST_F(PendingPreSales, AnOldPreSaleIsSoldCancelledAndRemovedAndTodaysStays)
{
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    preSale(QStringLiteral("PV0000000101"), 2);
    preSale(QStringLiteral("PV0000000102"), 0);
    // Taken once the counter is open, so that whatever the opening printed stays out of the
    // comparison below.
    const QString before = journal();
    ui::MessageBoxScript::clear();
    pos::internal::VerificaPreVendaPendentes(*b);

    EXPECT_EQ(rows(QStringLiteral("select distinct Numero from transito")), QStringList{QStringLiteral("PV0000000102")})
        << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select distinct Numero from ittrans")), QStringList{QStringLiteral("PV0000000102")});
    // Only the cancellation's own trail ("CV") stays of the sale.
    for (const char* t : {"venda", "vendadet"})
        EXPECT_EQ(count(QString::fromLatin1(t), QStringLiteral("Numero like 'VN%'")), QStringLiteral("0")) << t;
    // These two tables carry the sale's number in Documento instead of Numero, so the same prefix
    // is looked for in another column.
    for (const char* t : {"caixa", "recpag"})
        EXPECT_EQ(count(QString::fromLatin1(t), QStringLiteral("Documento like 'VN%'")), QStringLiteral("0")) << t;
    // The sale took 2 and 1 out of stock (98 and 99) and its removal put them back. Reading 100
    // twice shows that both halves cancel out.
    EXPECT_EQ(balances(), QStringLiteral("100 100"));
    const QString printed = journal().mid(before.size());
    // Empty tables alone would also fit a run that sold nothing. The item and the cancellation in
    // the journal prove that the coupon was printed first.
    EXPECT_TRUE(printed.contains(QStringLiteral("PARAFUSO"))) << qPrintable(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("CANCELAMENTO"))) << qPrintable(printed);
    const QStringList trail = audit();
    EXPECT_TRUE(trail.contains(QStringLiteral("Cancelamento de Pre-venda Paf|Pre-Venda Numero = PV0000000101")))
        << qPrintable(trail.join(u'\n'));
    // The coupon's and the sale's numbers are given during the run, so only their shape is
    // matched. The count must be exactly one: two entries would mean a second cancellation.
    EXPECT_TRUE(trail.filter(QRegularExpression(QStringLiteral("^Fiscal\\|Cancelamento de Cupom Fiscal \\[\\d+\\] "
                                                               "Referente a Venda \\[VN-.*\\]\\.$")))
                    .size()
                == 1)
        << qPrintable(trail.join(u'\n'));
    EXPECT_TRUE(trail.contains(QStringLiteral("Fiscal|Sucesso no Cancelamento de Cupom Fiscal")));
    // The counter is left without items, so the run's own do not slip into the cashier's next
    // sale.
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
}

// An item already on the counter refuses the whole run before a pre-sale is taken: one message,
// the old pre-sale still waiting, no sale written and the cashier's item as it was.
TEST_F(PendingPreSales, ASaleInProgressStopsTheRunWithNothingSold)
{
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("124"));
    preSale(QStringLiteral("PV0000000101"), 3);
    ui::MessageBoxScript::clear();
    pos::internal::VerificaPreVendaPendentes(*b);
    EXPECT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(captions(), QStringList{u8("Operação Incorreta !!!")});
    EXPECT_EQ(count(QStringLiteral("transito")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("00124|1|5|*")});
}

// Here the failure comes after the sale is posted. The sale cannot be taken out while its coupon
// stands, so it remains with its stock movement, the pre-sale is gone because it was posted, and
// the last message names the sale for somebody to settle.
TEST_F(PendingPreSales, ACancellationThePrinterRefusesLeavesTheSaleNamed)
{
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    preSale(QStringLiteral("PV0000000101"), 2);
    ecf::Faults f;
    // The second field is the call that fails, counted from one. The item and payment calls still
    // succeed, so the run gets as far as the cancellation before it is refused.
    f.fails.push_back({QStringLiteral("EPSON_Fiscal_Cancelar_Cupom"), 1, 1, 0});
    ecf::simulator().setFaults(f);
    ui::MessageBoxScript::clear();
    pos::internal::VerificaPreVendaPendentes(*b);
    // The number is made up during the run, so it is read back here and then searched for in the
    // message.
    const QString sale = value(QStringLiteral("select Numero from venda"));
    ASSERT_TRUE(sale.startsWith(QLatin1String("VN-"))) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(count(QStringLiteral("transito")), QStringLiteral("0"));
    // 100 - 2 and 100 - 1: the stock stays down because the sale still stands.
    EXPECT_EQ(balances(), QStringLiteral("98 99"));
    EXPECT_TRUE(texts().last().contains(QStringLiteral("a Venda [") + sale + QStringLiteral("]")))
        << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(audit().filter(QStringLiteral("continuam lançados")).size(), 1);
}

// A pre-sale goes only with the sale that posted it, and a run that stops
// says what it left.
TEST_F(PendingPreSales, APreSaleIsRemovedOnlyOnceItsSaleIsPosted)
{
    // The two cases stop the run on either side of the posting. A refused payment stops it before
    // there is a sale, so the pre-sale remains with its mark; a refused removal stops it after the
    // sale was posted and its coupon cancelled, so the pre-sale is gone and the sale remains.
    const struct {
        const char* name;
        bool refused;            // the payment refused: a discount above the sale
        bool removalRefused;     // the database refuses to remove the sale
        const char* preSales;    // left afterwards: number and mark
        const char* sales;       // sales left
        const char* message;     // what the last message holds
    } cases[] = {
        // Its items stay on the open coupon, which may still be paid: the
        // pre-sale stays taken, never to be put on a coupon again.
        {"payment refused", true, false, "PV0000000101|Z01", "0", "o valor do desconto não pode ser maior que a venda"},
        {"sale not removed", false, true, "", "1", "foi cancelado, mas a Venda [VN-"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
        TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
        ASSERT_NE(b, nullptr);
        preSale(QStringLiteral("PV0000000101"), 2);
        // A discount of 100 on a sale of 25 cannot be accepted. The items are already printed by
        // the time the payment finds out.
        if (k.refused)
            exec(QStringLiteral("update transito set Desconto=100"));
        // The trigger makes the database raise an error on a delete from venda, which is the only
        // way here to fail the removal after a good cancellation.
        if (k.removalRefused)
            exec(QStringLiteral("create trigger venda_mantida before delete on venda for each row "
                                "signal sqlstate '45000' set message_text='mantida'"));
        ui::MessageBoxScript::clear();
        pos::internal::VerificaPreVendaPendentes(*b);
        // Dropped straight after the run, since it would also block the delete from venda that
        // ends this round.
        if (k.removalRefused)
            exec(QStringLiteral("drop trigger venda_mantida"));
        // Number and mark are read as one text. A null mark counts as empty, and no row at all
        // gives the empty text that the second case expects.
        EXPECT_EQ(rows(QStringLiteral("select concat(Numero,'|',coalesce(CupomFiscal,'')) from transito")).join(u' '),
                  QString::fromLatin1(k.preSales)) << qPrintable(texts().join(u'\n') + u'\n' + audit().join(u'\n'));
        EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero like 'VN%'")), QString::fromLatin1(k.sales));
        // value() gives an empty text when there are no messages, where last() must not be called
        // on an empty list, so a silent run fails this check in the ordinary way.
        EXPECT_TRUE(texts().value(texts().size() - 1).contains(QString::fromUtf8(k.message))) << qPrintable(texts().join(u'\n'));
        // That entry belongs to a cancellation the printer refused. In these cases the
        // cancellation was either not reached or went through, so it must not appear.
        EXPECT_TRUE(audit().filter(QStringLiteral("continuam lançados")).isEmpty()) << qPrintable(audit().join(u'\n'));
        closeCounter();
        // SetUp runs once for the test and not for each round, so the round clears its own rows,
        // after the counter is closed, and puts the stock back to 100.
        for (const char* t : {"venda", "vendadet", "caixa", "recpag", "transito", "ittrans", "itbalcao"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("update estoque set Saldo=100"));
    }
}

// One tick does the whole job: it takes the budget, prints it, posts the sale with the waiting
// payment lines and removes the budget. The items give 10 x 10 + 4 x 5 = 120, the budget's Total.
TEST_F(PendingPreSales, TheTimerPrintsTheOldestBudgetAndPaysItWithItsPaymentLines)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("insert into os (Numero,Empresa,Cliente,Vendedor,Tipo,Total) values "
                        "('DAV0000000101','LOJA','CONSUMIDOR','PEDRO','3',120)"));
    exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Unidade,SitTrib) "
                        "values ('DAV0000000101','LOJA','00123','PARAFUSO',10,10,100,'UN','00'),"
                        "('DAV0000000101','LOJA','00124','PORCA',4,5,20,'UN','00')"));
    // The lines add up to 127, but the first four make 50 + 60 + 5 + 5 = 120, the whole budget.
    // The last, of 7, can therefore be left out without leaving the sale short. Cash is written in
    // small letters and still has to find its form.
    h().sql().ExecTmpSql(QStringLiteral("insert into recpagtp (formapagamento,valorprevisto) values ('dinheiro',50),"
                                  "('CARTAO',60),('CARTAO',5),('CARTAO',5),('CARTAO',7)"));
    ui::MessageBoxScript::clear();
    // The handler is called directly, so the case does not wait for the timer's interval.
    ui::runGuarded([b] { pos::internal::TimerCupomTimer(*b); });

    const QString sale = value(QStringLiteral("select Numero from venda"));
    ASSERT_TRUE(sale.startsWith(QLatin1String("VN-"))) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Qtde+0 from vendadet order by Codigo")),
              (QStringList{QStringLiteral("00123|10"), QStringLiteral("00124|4")}));
    // Cash in slot 1, the card's lines in slots 2 to 4, the fourth left out.
    EXPECT_EQ(rows(QStringLiteral("select FormaPagamento, Valor+0 from caixa where Documento like 'VN%' order by Documento")),
              (QStringList{QStringLiteral("DINHEIRO|50"), QStringLiteral("CARTAO|60"), QStringLiteral("CARTAO|5"),
                           QStringLiteral("CARTAO|5")}));
    // All three must go with the posting: a budget left behind could be printed by a later tick,
    // and payment lines left behind would be counted for the next budget.
    EXPECT_EQ(count(QStringLiteral("os")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("osdet")), QStringLiteral("0"));
    EXPECT_EQ(testing_support::queryRows(h().Tmp, QStringLiteral("select count(*) from recpagtp")),
              QStringList{QStringLiteral("0")});
    // The timer has to be running again after the tick, or no further budget would be picked up.
    EXPECT_TRUE(w<QTimer>(*b, "TimerCupom")->isActive());
    EXPECT_TRUE(journal().contains(QStringLiteral("PORCA")));

    // Items typed afterwards are printed as they are posted again.
    type(b, QStringLiteral("124"));
    // Only the typed item is listed, which shows that the budget's two items have left the
    // counter.
    EXPECT_EQ(items(), QStringList{QStringLiteral("00124|1|5|*")});
}

// Nothing reached a coupon, so the budget can go back to Tipo 3 with its item and wait for a later
// tick. A budget whose first item was printed is treated differently, as the next test shows.
TEST_F(PendingPreSales, ABudgetWhoseItemThePrinterRefusesIsGivenBack)
{
    TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("insert into os (Numero,Empresa,Cliente,Vendedor,Tipo,Total) values "
                        "('DAV0000000101','LOJA','CONSUMIDOR','PEDRO','3',100)"));
    exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Unidade) "
                        "values ('DAV0000000101','LOJA','00123','PARAFUSO',10,10,100,'UN')"));
    ecf::Faults f;
    // Set only once the counter is open, so that the tick meets the failure and not the opening.
    f.off = true;
    ecf::simulator().setFaults(f);
    ui::MessageBoxScript::clear();
    ui::runGuarded([b] { pos::internal::TimerCupomTimer(*b); });
    EXPECT_EQ(rows(QStringLiteral("select Tipo from os")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(count(QStringLiteral("osdet")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
}

// The tick takes no budget while the cashier's sale holds items, and keeps
// one whose first items went onto the coupon before the printer stopped.
TEST_F(PendingPreSales, TheTimerNeverPutsABudgetOnACouponTwice)
{
    // Tipo 3 is a budget that waits and T one that was taken. In the first case the tick leaves it
    // at 3; in the second 00123 is already on the coupon, so going back to 3 would let a later
    // tick print it again.
    const struct {
        const char* name;
        bool saleInProgress;  // an item typed before the tick
        int failingItem;      // the budget's item the printer refuses (0: none)
        const char* tipo;     // of the budget afterwards
        const char* items;    // the counter's afterwards
        const char* message;  // how the last message begins; empty: none
    } cases[] = {
        {"sale in progress", true, 0, "3", "00124|1|5|*", ""},
        {"second item refused", false, 2, "T", "00123|10|100|*", "ANA, o Orçamento [DAV0000000101] não foi concluído: 1 item(ns)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TBalcao* b = cashierPrintingOn(QStringLiteral("Epson TM-T81FII"), QStringLiteral("TA"));
        ASSERT_NE(b, nullptr);
        if (k.saleInProgress)
            type(b, QStringLiteral("124"));
        exec(QStringLiteral("insert into os (Numero,Empresa,Cliente,Vendedor,Tipo,Total) values "
                            "('DAV0000000101','LOJA','CONSUMIDOR','PEDRO','3',120)"));
        exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Qtde,PrecoVenda,Total,Unidade,SitTrib) "
                            "values ('DAV0000000101','LOJA','00123','PARAFUSO',10,10,100,'UN','00'),"
                            "('DAV0000000101','LOJA','00124','PORCA',4,5,20,'UN','00')"));
        // The payment covers the 120 exactly, so the refused item is the only thing that can stop
        // the budget.
        h().sql().ExecTmpSql(QStringLiteral("insert into recpagtp (formapagamento,valorprevisto) values ('dinheiro',120)"));
        if (k.failingItem) {
            ecf::Faults f;
            // With 2, the first item call succeeds and the second fails: 00123 is on the coupon
            // and 00124 is not, hence the single row expected on the counter.
            f.fails.push_back({QStringLiteral("EPSON_Fiscal_Vender_Item"), k.failingItem, 1, 0});
            ecf::simulator().setFaults(f);
        }
        ui::MessageBoxScript::clear();
        ui::runGuarded([b] { pos::internal::TimerCupomTimer(*b); });
        // Lifted at once, because TearDown clears the faults only after the last round and the
        // counter still has to close and open again.
        ecf::simulator().setFaults({});

        EXPECT_EQ(rows(QStringLiteral("select Tipo from os")), QStringList{QString::fromLatin1(k.tipo)});
        // Both item rows stay in either case, the printed one included, since no sale was posted
        // to replace them.
        EXPECT_EQ(count(QStringLiteral("osdet")), QStringLiteral("2"));
        EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
        EXPECT_EQ(items(), QStringList{QString::fromLatin1(k.items)});
        // An empty message asks for silence: a tick that finds the cashier at work says nothing
        // and leaves the timer running for another try.
        if (*k.message) {
            // The printer's own refusal, then what became of the budget.
            EXPECT_EQ(texts().size(), 2) << qPrintable(texts().join(u'\n'));
            EXPECT_TRUE(texts().value(1).startsWith(QString::fromUtf8(k.message))) << qPrintable(texts().join(u'\n'));
        } else {
            EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
            EXPECT_TRUE(w<QTimer>(*b, "TimerCupom")->isActive());
        }
        closeCounter();
        // Cleared by hand between rounds; recpagtp is in the temporary database and needs its own
        // statement below.
        for (const char* t : {"os", "osdet", "itbalcao"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().sql().ExecTmpSql(QStringLiteral("delete from recpagtp"));
    }
}

// The run of the pending pre-sales in a program of its own, killed at the
// step the parent names.
TEST(PendingPreSaleChild, Run)
{
    // The child has no fixture, so it repeats the needed settings on a hub of its own, opened on
    // the parent's folder. That shared folder lets the parent see what the killed run left.
    const QString folder = qEnvironmentVariable("ZIVARA_PRESALE_CHILD");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the tests below";
    ui::setPacingScale(0);
    shell::TFormDazivid hub(folder);
    ASSERT_TRUE(hub.FormCreate());
    data::TGenericoDb dm(hub);
    dm.CadastrosCreate();
    childTillSettings(hub, QStringLiteral("Rezoru ro Zoved"));
    hub.setSetting(QStringLiteral("TipoTef"), QString());
    hub.setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    hub.setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
    for (const char* s : {"FormaPagamentoTroca", "Fiscal01", "Fiscal02", "Fiscal03"})
        hub.setSetting(QLatin1String(s), QString());
    // Model and serial come from the parent, so the child works with the same simulated printer
    // that the parent has just reset.
    hub.setSetting(QStringLiteral("ImpressoraFiscal"), qEnvironmentVariable("ZIVARA_PRESALE_PRINTER"));
    hub.setSetting(QStringLiteral("identificacaofiscal"), qEnvironmentVariable("ZIVARA_PRESALE_SERIAL"));
    hub.ListaConfigLocal.clear();
    hub.ListaConfigRede = {QStringLiteral("converterdolar")};
    // Screens are opened by name, so both sets must be registered first. The printer is then
    // activated before the counter opens on it.
    pos::registerScreens();
    fiscal::registerScreens();
    ASSERT_TRUE(shell::Screens::openIfPublished(hub, QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
    // Nobody sits at the child: message boxes are answered by the script, with one NAO waiting in
    // it.
    ui::MessageBoxScript::setActive(true);
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    shell::Screens::open(hub, QStringLiteral("TBalcao.FormaAtende"),
                         {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
    TBalcao* b = Balcao();
    ASSERT_NE(b, nullptr);
    // The program is meant to die inside this call, at the step named in ZIVARA_CRASH_AT. The
    // delete below is reached only if that step never comes.
    pos::internal::VerificaPreVendaPendentes(*b);
    delete b;
}

// Adds a second process to the fixture. The child runs and dies, and the parent then plays the
// next start on the same tables and the same printer.
class PendingPreSalesKilled : public PendingPreSales {
protected:
    std::unique_ptr<QProcess> child(const QString& crashAt)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZIVARA_PRESALE_CHILD"), hub->folder().path());
        // The simulator's folder goes along, so a coupon left open or closed by the killed child
        // is still there when the parent activates the printer.
        env.insert(QStringLiteral("ZIVARA_ECFSIM"), root.path());
        env.insert(QStringLiteral("ZIVARA_CRASH_AT"), crashAt);
        env.insert(QStringLiteral("ZIVARA_PRESALE_PRINTER"), h().setting(QStringLiteral("ImpressoraFiscal")));
        env.insert(QStringLiteral("ZIVARA_PRESALE_SERIAL"), h().setting(QStringLiteral("identificacaofiscal")));
        return testing_support::spawnSelf(QStringLiteral("PendingPreSaleChild.Run"), env);
    }
};

// A run killed once its pre-sale is on the coupon leaves the sale to the
// posting's own recovery, never the pre-sale for a second sale: a sale
// posted takes its pre-sale with it, and one settled unpaid at the next
// start gives it back to the next reduction's run.
TEST_F(PendingPreSalesKilled, AKillDuringTheSaleNeverLeavesThePreSaleToBeSoldAgain)
{
    // Needed for the step venda.number only, where the next start has to cancel an open coupon and
    // asks for this permission.
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaCancelaCupomAberto"));
    // Killed at venda.closed, the pre-sale is still marked, the next start posts the sale, and
    // stock ends at 98 and 99. At venda.committed the pre-sale has already gone with its sale. At
    // venda.number the coupon is unpaid: it is cancelled, the pre-sale comes back, and the later
    // run sells and removes it, leaving 100 and 100.
    const struct {
        const char* step;
        bool markedAfterKill;  // the pre-sale still taken when the run dies
        bool posted;           // its sale posted by the run or the next start
    } cases[] = {{"venda.closed", true, true}, {"venda.committed", false, true}, {"venda.number", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        for (const char* t : {"venda", "vendadet", "caixa", "transito", "ittrans"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("delete from itbalcao"));
        exec(QStringLiteral("update estoque set Saldo=100"));
        // Files of an earlier round must not be found by this round's recovery, which would then
        // settle the wrong sale.
        for (const char* f : {"txt/vendapendente.txt", "txt/cupom.txt"})
            QFile::remove(hub->folder().file(QLatin1String(f)));
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Epson TM-T81FII"));
        // The serial is cut to the width of the model. Simulator, setting and configgrl then all
        // receive this same text.
        const QString serial =
            QStringLiteral("EP0123456789012345678901").left(ecf::modelInfo(QStringLiteral("Epson TM-T81FII")).serialWidth);
        ecf::simulator().reset(serial, QStringLiteral("Epson TM-T81FII"));
        h().setSetting(QStringLiteral("identificacaofiscal"), serial);
        exec(QStringLiteral("update configgrl set identificacaofiscal=") + db::quote(serial));
        exec(QStringLiteral("update tributo set codigofiscal='TA'"));
        preSale(QStringLiteral("PV0000000101"), 2);

        std::unique_ptr<QProcess> p = child(QLatin1String(c.step));
        ASSERT_TRUE(p->waitForFinished(120000));
        // Proves that the step was reached. A child that ran to its end would exit normally, and
        // the recovery below would have nothing to recover.
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(count(QStringLiteral("transito"), QStringLiteral("coalesce(CupomFiscal,'')<>''")),
                  QLatin1String(c.markedAfterKill ? "1" : "0"));

        // The next start posts a closed coupon's sale, or cancels an unpaid
        // one and gives its pre-sale back; the next reduction sells what is
        // left once.
        h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
        // The parent's own hub did not go down, so the flag is set by hand before the printer is
        // activated and the counter opened.
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
        ASSERT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
        // The supervisor releases the cancellation of an open coupon.
        int released = 0;
        // The opening can stop at a release prompt, so a timer answers while start() runs and
        // counts its answers. It is removed right afterwards, so that it does not answer for the
        // run that follows.
        std::unique_ptr<QTimer> release(answerEveryRelease(&released));
        TBalcao* b = start();
        ASSERT_NE(b, nullptr);
        release.reset();
        // A sale that gets posted asks for no release; an unpaid coupon asks for exactly one.
        EXPECT_EQ(released, c.posted ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("transito"), QStringLiteral("coalesce(CupomFiscal,'')<>''")), QStringLiteral("0"))
            << qPrintable(texts().join(u'\n'));
        // For a posted sale this run finds nothing left to sell. For the unpaid one it sells the
        // returned pre-sale, cancels it and removes it, so no VN row remains.
        pos::internal::VerificaPreVendaPendentes(*b);
        EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero like 'VN%'")),
                  QLatin1String(c.posted ? "1" : "0")) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(count(QStringLiteral("transito")), QStringLiteral("0"));
        // 98 and 99 are one sale's movement. The pre-sale sold twice would show 96 and 98.
        EXPECT_EQ(balances(), QLatin1String(c.posted ? "98 99" : "100 100"));
        closeCounter();
    }
}

} // namespace
