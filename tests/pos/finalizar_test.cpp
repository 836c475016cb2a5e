// PostingSale a till sale as the cashier does it (items, F5, amounts, F2) and
// what the posting leaves on the database: every row once, or none, also
// when the posting fails or the program is killed in the middle of it.
#include "spawnself.h"
#include "refusedrows.h"
#include "sale_fixture.h"
#include "data/genericodb.h"
#include "pos/api/operationdeletion.h"
#include "pos/api/salelines.h"
#include "pos/common/cancelamentovenda.h"
#include "pos/posting/finalizar.h"
#include "pos/posting/lancamento.h"
#include "pos/payment/pagamento.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <cstring>
#include "platform/db/crashpoint.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/dialogs/f3sql.h"
#include <QKeyEvent>
#include "realhub.h"
#include "refusedrows.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"

using namespace pos_testing;
using pos::internal::PaymentPanel;
using pos::internal::SalePosting;

namespace {

// Sells at the till and compares the rows each posting leaves in the database. Tests work at three
// depths: by keys, where items are typed, F5 opens the payment and F2 posts; by direct calls,
// where the counter is read, laid out into a SalePosting and handed to postSale; and by a second
// process running PostingChild, which is killed at a named step or run beside others. They share
// the server's tables, the workstation's tables, the settings, the message script and the pending
// mark, so tests that loop over cases empty what the previous round left. Amounts set into fields
// by code must be stored before F2.
class PostingSale : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        // A test that stopped early could leave its refusing trigger behind, and the inserts of
        // later tests would then fail for no reason of their own.
        exec(QStringLiteral("drop trigger if exists falha"));
        h().sql().ExecTmpSql(QStringLiteral("delete from serialtmp"));
        // The forms differ in their days: cash has 0 and the other two 30. The fee in the second
        // value starts at 0 for all three, and the card test raises it for itself.
        for (const char* f : {"('DINHEIRO',0,0,'S')", "('PRAZO',0,30,'S')", "('CARTAO',0,30,'S')"})
            exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias,Avista) values ") + QLatin1String(f));
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        h().setSetting(QStringLiteral("LastBuy"), QString());
        // One of each comes to 15,50, the total behind many of the figures below; both products
        // start with 100 in stock, so one sold leaves 99.
        product(QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
        product(QStringLiteral("2"), QStringLiteral("FEIJAO"), 5.5);
    }

    // A sale posted while the workstation's table refuses to delete its
    // lines: both stay, left by the clear, and the table takes deletes again.
    TBalcao* saleLeftByAFailedClear()
    {
        TBalcao* b = sale();
        if (!b)
            return nullptr;
        const auto local = [](const QString& sql) {
            EXPECT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraLocal.lastErrorText());
        };
        // A signal in a before-delete trigger makes the server refuse the delete while inserts and
        // updates still pass. The sale is therefore posted as usual and only the clearing of its
        // lines fails.
        local(QStringLiteral("create trigger fica before delete on itbalcao for each row "
                             "signal sqlstate '45000' set message_text='tabela recusada'"));
        f5(b);
        f2(b);
        // The trigger goes before the helper returns, so the caller starts with the two old lines
        // still there and a table that can be cleared again.
        local(QStringLiteral("drop trigger fica"));
        EXPECT_EQ(itemCount(), QStringLiteral("2"));
        return b;
    }

    // A cashier with the items typed in by their codes.
    TBalcao* sale(const QStringList& codes = {QStringLiteral("1"), QStringLiteral("2")})
    {
        TBalcao* b = start();
        if (!b)
            return nullptr;
        b->activateWindow();
        // Key entry relies on focus, which a window has only once it is active, so the codes are
        // typed after this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(b));
        for (const QString& c : codes)
            type(b, c);
        return b;
    }
    static void f5(TBalcao* b)
    {
        // The button is clicked in place of the F5 key, and pending events are then run so the
        // payment panel is up to date before amounts are set.
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
    }
    static void f2(TBalcao* b)
    {
        // F2 goes to the first amount field, where the cashier stands after F5, so f5() has to
        // come first.
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
    }
    // MARIA's payment of `b`: nothing in cash and `toCome` (slot, form,
    // amount) to come; each release asked is noted in `asked` and answered
    // with `granted`.
    static void payMariaLater(TBalcao* b, std::initializer_list<std::tuple<int, const char*, const char*>> toCome,
                              QStringList& asked, bool granted)
    {
        // The customer is set straight on the label, before F5, so that the payment is opened for
        // MARIA and not for the default customer.
        w<QLabel>(b, "NomeCliente")->setText(QStringLiteral("MARIA"));
        f5(b);
        PaymentPanel& p = *PaymentPanel::of(*b);
        // The release request is answered by this callback instead of a password window. It keeps
        // a reference to the caller's list, so that list must outlive the counter.
        p.authorize = [&asked, granted](const QString& caption, const QString&, const QString&, bool, double) {
            asked << caption;
            return granted;
        };
        // Cash is put at zero first, so that the sale falls entirely on the credit slots given by
        // the caller.
        p.valor(1)->setText(QStringLiteral("0,00"));
        for (const auto& [slot, form, amount] : toCome) {
            p.formaCombo(slot)->setCurrentIndex(p.formaCombo(slot)->findText(QLatin1String(form)));
            p.valor(slot)->setText(QLatin1String(amount));
        }
        // Setting text from code does not raise the signals that a cashier's typing does, so the
        // amounts are handed over explicitly; without this F2 could work with the old ones.
        pos::internal::storeTypedAmounts(*b);
    }
    // The sale's customer registered and the blank bank account taken, for
    // a payment in instalments.
    static void payableInInstalments()
    {
        exec(QStringLiteral("insert into cliente (Fantasia) values ('CONSUMIDOR')"));
        h().setSetting(QStringLiteral("VendaCustoPrincipal"), QStringLiteral("VENDAS"));
        h().setSetting(QStringLiteral("VendaCustoSecundario"), QStringLiteral("VENDA DE PRODUTOS"));
        h().setSetting(QStringLiteral("VendaContaCliente"), QString());
    }
    // On the split dialog, two instalments 30 days apart on the "F3 - A
    // Prazo" tab, composed with F7 and sent with F8 (the blank bank account
    // confirmed).
    static void sendTwoInstalments(QWidget* d)
    {
        QTest::keyClick(d, Qt::Key_F3);
        // Two parts 30 days apart: for the usual sale of 15,50 the ledger then shows 7,75 twice.
        for (const auto& [field, text] : {std::pair{"QtdeParcelas", "2"}, {"Frequencia", "30"}, {"CbPreDatado", "PRAZO"}})
            d->findChild<QLineEdit*>(QLatin1String(field))->setText(QLatin1String(text));
        // The answer is queued before F7 so that it is waiting when the question about the blank
        // account appears during the keys that follow.
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        QTest::keyClick(d, Qt::Key_F7);
        QTest::keyClick(d, Qt::Key_F8);
    }
    // The split dialog, once it shows, gets `keys`; the look ends with the
    // returned timer.
    static QTimer* whenDialog(std::function<void(QWidget*)> keys)
    {
        // The dialog opens from inside the F2 call, so the test gets no chance to act in between.
        // A timer polling each 10 ms runs in the dialog's own event loop and finds it there.
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, keys] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("PagamentoVenda") && w->isVisible()) {
                    // The timer is stopped before the keys are sent, because they may run events
                    // again and a second tick would drive the same dialog twice. It also deletes
                    // itself, so a caller that wants to remove it later must hold it in a
                    // QPointer.
                    poll->stop();
                    poll->deleteLater();
                    ui::runGuarded([&] { keys(w); });
                    return;
                }
        });
        poll->start();
        return poll;
    }
};

TEST_F(PostingSale, ACashSaleOfTwoItemsPostsEachRowOnceAndClearsTheCounter)
{
    TBalcao* b = sale();
    ASSERT_NE(b, nullptr);
    f5(b);
    ASSERT_TRUE(w<QFrame>(b, "PnForma")->isVisible());
    f2(b);

    // The sums read as 15,5 because the query helper writes numbers with a decimal comma and
    // adding 0 drops the trailing zeros.
    EXPECT_EQ(rows(QStringLiteral("select Numero, Tipo, Total+0, DescontoTotal+0, Cliente, operador from venda")),
              QStringList{kFirstSale + QStringLiteral("|1|15,5|0|CONSUMIDOR|ANA")});
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Tipo, Qtde+0, Total+0 from vendadet where Numero='VN-00000001/01' "
                                  "order by Codigo")),
              (QStringList{QStringLiteral("1|1|1|10"), QStringLiteral("2|1|1|5,5")}));
    EXPECT_EQ(balances(), QStringLiteral("99 99"));
    // The cash row's document is the sale number with -F01 for the first payment. The filter on
    // PRODUTO picks the rows written for the sale of goods.
    EXPECT_EQ(rows(QStringLiteral("select Documento, FormaPagamento, Valor+0 from caixa where NumeroDocumento='PRODUTO'")),
              QStringList{kFirstSale + QStringLiteral("-F01|DINHEIRO|15,5")});
    EXPECT_EQ(count(QStringLiteral("caixapaf")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("recpag")), QStringLiteral("0"));
    EXPECT_EQ(count(h().auditLog().auditTableName(), QStringLiteral("Operacao='VENDA' and Detalhe like '%Gerou Venda [VN-00000001/01]'")),
              QStringLiteral("1"));
    // The last sale is kept twice: in the workstation's own table, which outlasts the program, and
    // in the LastBuy setting checked below. Both must name the sale just posted.
    db::Query cfg(&h().ZivaraLocal);
    cfg.open(QStringLiteral("select ultimavenda from configgrl"));
    EXPECT_EQ(cfg.field(0).asString(), kFirstSale);
    EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), kFirstSale);
    // The mark stands while a posting is unfinished. With it gone, the counter empty and the panel
    // closed, nothing is left for the next F2 to take up.
    EXPECT_FALSE(pendingMark());
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
    EXPECT_FALSE(w<QFrame>(b, "PnForma")->isVisible());
}

TEST_F(PostingSale, TheHeadersDiscountTakesTheReturnsAndNeverExceedsTheProducts)
{
    // Returns count as discount: 10+5 gives 15 on goods of 100, leaving 85. A discount of 20 on
    // goods of 10 is cut to 10, so the total stops at 0 and does not go negative.
    const struct {
        double desconto, devolucao, produtos, descontoTotal, total;
    } cases[] = {{10, 5, 100, 15, 85}, {20, 0, 10, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.produtos);
        TBalcao* b = start();
        ASSERT_NE(b, nullptr);
        exec(QStringLiteral("delete from itbalcao"));
        item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), c.produtos);
        if (c.devolucao > 0)
            item(QStringLiteral("D"), QStringLiteral("2"), QStringLiteral("FEIJAO"), c.devolucao);
        h().sql().ExecLocalSql(QStringLiteral("update cfbalcao set Desconto=") + QString::number(c.desconto));
        // The discount was written by SQL behind the dataset's back, so it is opened again to read
        // the new value before the totals are recounted.
        b->CaixaDb()->CfBalcao.open();
        pos::internal::FinishingRun run;
        run.numero = kFirstSale;
        SalePosting s;
        b->recountTotals();
        s.lido = pos::internal::readCounter(*b);
        // Only the header is laid out here and nothing is posted, so the checks read the values
        // straight from the posting's header. The counter must have been read into the posting
        // first.
        pos::internal::LancarVenda(b->hub(), run, s);
        EXPECT_DOUBLE_EQ(s.header[QStringLiteral("DescontoTotal")].toDouble(), c.descontoTotal);
        EXPECT_DOUBLE_EQ(s.header[QStringLiteral("Total")].toDouble(), c.total);
        delete b;
    }
}

TEST_F(PostingSale, AutomaticLedgerWritesTheInstalmentsAndWithCashAlsoThePaidRow)
{
    // Till 03 shows up twice in what follows: in the sale number's ending and in the operator,
    // written as ANA(03).
    exec(QStringLiteral("update configgrl set numerocaixa='03'"));
    for (bool cashToo : {false, true}) {
        SCOPED_TRACE(cashToo);
        exec(QStringLiteral("delete from recpag"));
        exec(QStringLiteral("delete from venda"));
        exec(QStringLiteral("delete from contador"));
        h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico")};
        if (cashToo)
            h().ListaConfigLocal << QStringLiteral("enviarpagamentosavista");
        TBalcao* b = sale();
        ASSERT_NE(b, nullptr);
        f5(b);
        PaymentPanel& p = *PaymentPanel::of(*b);
        w<QLineEdit>(b, "Valor1")->setText(QStringLiteral("5,50"));
        w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("PRAZO")));
        w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("10,00"));
        pos::internal::storeTypedAmounts(*b);
        // The first entry of Parcelas belongs to the second payment slot, as the cash slot has no
        // instalments. The 10,00 on PRAZO is therefore split in three.
        p.Parcelas[0]->setText(QStringLiteral("3"));
        f2(b);
        const QString number = QStringLiteral("VN-00000001/03");
        QStringList expected(3, QStringLiteral("2|PRAZO|NÃO|ANA(03)"));
        // The paid cash row sorts before the instalments because its document ends in -F01, so it
        // is expected in front.
        if (cashToo)
            expected.prepend(QStringLiteral("4|DINHEIRO|SIM|ANA(03)"));
        EXPECT_EQ(rows(QStringLiteral("select Tipo, FormaPagamento, Conciliado, Operador from recpag order by Documento")),
                  expected);
        // The instalments start at -F02 in both rounds: cash holds -F01 even when its row is not
        // sent to the ledger.
        EXPECT_EQ(rows(QStringLiteral("select Documento from recpag where Tipo='2' order by Documento")),
                  (QStringList{number + QStringLiteral("-F02"), number + QStringLiteral("-F03"),
                               number + QStringLiteral("-F04")}));
        // Three equal parts of 3,33 make only 9,99, so this sum fails if the odd cent is lost.
        EXPECT_EQ(value(QStringLiteral("select sum(ValorPrevisto) from recpag where Tipo='2'")).toDouble(), 10);
        delete b;
    }
}

// Codes typed one after the other at a sale without a seller: the seller's
// window opens by itself at the first item, and the codes typed after it
// (queued for the counter's window, as a fast cashier's keys are before the
// window shows) are neither the window's nor lost: every item is sold and
// paid to the cent.
TEST_F(PostingSale, CodesTypedAheadOfTheSellersWindowAreAllSold)
{
    // With no default seller in the configuration the counter has to ask for one, which is what
    // brings the window up at the first item.
    exec(QStringLiteral("update configgrl set caixavendedor='', balcaovendedor=''"));
    h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico"), QStringLiteral("enviarpagamentosavista")};
    product(QStringLiteral("10101"), QStringLiteral("CAMISA"), 39.90);
    product(QStringLiteral("10102"), QStringLiteral("BERMUDA"), 24.45);
    // The third by its maker's bar code.
    product(QStringLiteral("10103"), QStringLiteral("MEIA"), 8.35);
    exec(QStringLiteral("update estoque set CodigoFornecedor='7891000123454' where Codigo='10103'"));
    TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    // The keys below are posted to the window as a whole and reach whichever field has the focus,
    // so the entry field must have it before they are sent.
    ASSERT_TRUE(w<QLineEdit>(b, "DEntrada")->hasFocus());
    // The simulated printer's journal may already hold earlier text; its length is noted so that
    // only the part printed by this sale is searched at the end.
    const QString paperBefore = QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath()));
    // The seller typed once the window is up.
    testing_support::OnShown<shell::TF3AjudaSql> seller([](shell::TF3AjudaSql* list) {
        QTest::keyClicks(list->EditF2, QStringLiteral("PEDRO"));
        QTest::keyClick(list->EditF2, Qt::Key_Return);
    });
    // Posted events wait in the queue, unlike keyClick, which delivers at once. All the codes are
    // thus already waiting when the first one opens the seller's window, and a \r in the text
    // stands for Return.
    for (const QChar c : QStringLiteral("10101\r10102\r7891000123454\r")) {
        const int key = c == u'\r' ? int(Qt::Key_Return) : int(Qt::Key_0) + c.digitValue();
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(b->windowHandle(), new QKeyEvent(t, key, Qt::NoModifier, QString(c)));
    }
    // The posted keys are handled only while events run, so the test waits for the third item and,
    // on failure, shows the items and messages there were.
    ASSERT_TRUE(testing_support::waitFor([] { return items().size() == 3; })) << qPrintable(items().join(u' ') + texts().join(u'|'));
    // The window must open once: a second time would mean that the seller chosen at the first item
    // was not kept for the next ones.
    EXPECT_EQ(seller.times, 1);
    EXPECT_EQ(w<QLabel>(b, "NomeVendedor")->text().trimmed(), QStringLiteral("PEDRO"));
    EXPECT_EQ(rows(QStringLiteral("select codigo from itbalcao order by recno")),
              (QStringList{QStringLiteral("10101"), QStringLiteral("10102"), QStringLiteral("10103")}));
    f5(b);
    f2(b);
    // 39,90 + 24,45 + 8,35 = 72,70. The same sum is then looked for in the lines, the cash book,
    // the ledger and on the coupon, so an item lost at one of these places shows up there.
    EXPECT_EQ(rows(QStringLiteral("select Total+0, Vendedor from venda")), QStringList{QStringLiteral("72,7|PEDRO")});
    EXPECT_EQ(rows(QStringLiteral("select round(sum(Total),2)+0 from vendadet")), QStringList{QStringLiteral("72,7")});
    EXPECT_EQ(rows(QStringLiteral("select FormaPagamento, Valor+0 from caixa where NumeroDocumento='PRODUTO'")),
              QStringList{QStringLiteral("DINHEIRO|72,7")});
    EXPECT_EQ(rows(QStringLiteral("select Tipo, ValorReal+0 from recpag")), QStringList{QStringLiteral("4|72,7")});
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Saldo+0 from estoque where Codigo like '101%' order by Codigo")),
              (QStringList{QStringLiteral("10101|99"), QStringLiteral("10102|99"), QStringLiteral("10103|99")}));
    const QString coupon = QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())).mid(paperBefore.size());
    for (const char* line : {"CAMISA", "BERMUDA", "MEIA", "72,70"})
        EXPECT_TRUE(coupon.contains(QLatin1String(line))) << line << "\n" << qPrintable(coupon);
    delete b;
}

// Cash with change, alone or beside a credit form: the ledger's paid row
// and the cash book's cash row carry the same document and instalment.
TEST_F(PostingSale, TheLedgerAndTheCashBookNameTheCashPaidAlike)
{
    // The sale is 15,50. In the first case 20,00 in cash gives 4,50 back; in the second 10,00 in
    // cash beside 10,00 on credit gives the same change, so 5,50 of the cash stays.
    const struct {
        const char* cash;
        const char* credit;
    } cases[] = {{"20,00", ""}, {"10,00", "10,00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        for (const char* t : {"recpag", "venda", "contador", "caixa"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico"), QStringLiteral("enviarpagamentosavista")};
        TBalcao* b = sale();
        ASSERT_NE(b, nullptr);
        f5(b);
        w<QLineEdit>(b, "Valor1")->setText(QLatin1String(c.cash));
        // An empty credit text means cash alone, and the second slot is then left as F5 set it.
        if (*c.credit) {
            w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("PRAZO")));
            w<QLineEdit>(b, "Valor2")->setText(QLatin1String(c.credit));
        }
        pos::internal::storeTypedAmounts(*b);
        f2(b);
        const QStringList paid = rows(QStringLiteral("select Documento from recpag where FormaPagamento='DINHEIRO'"));
        // One paid row must exist before the two tables are compared, since two empty lists would
        // also be equal.
        ASSERT_EQ(paid.size(), 1);
        EXPECT_EQ(paid, rows(QStringLiteral("select Documento from caixa where FormaPagamento='DINHEIRO'")));
        EXPECT_EQ(paid.constFirst(), kFirstSale + QStringLiteral("-F01"));
        delete b;
    }
}

// Without a fiscal printer the cash gives change beside other forms: the
// ledger and the cash book come to the sale, the cash row cut by the change.
// A form other than cash above what is left of the sale is refused, naming
// what to type in its slot, and nothing is posted.
TEST_F(PostingSale, OnlyTheCashGivesChangeAndTheRowsComeToTheSale)
{
    // With 15,50 to pay, 10,00 in cash and 10,00 on credit give 4,50 change, so cash is booked as
    // 5,50. A single form of 20,00 may be at most 15,50. With 10,00 on PRAZO the card may take
    // 5,50: the 1,00 in cash does not lower that limit, since cash can be given back.
    const struct {
        const char* what;
        const char* amounts[3];  // cash, PRAZO in slot 2, CARTAO in slot 3
        const char* ledger;      // the ledger's rows; none: refused
        const char* refusedForm;
        const char* most;
        int slot;  // the refused slot, its amount focused
    } cases[] = {
        {"cash and credit over the sale", {"10,00", "10,00", ""},
         "-F01|DINHEIRO|5,5|5,5;-F02|PRAZO|10|", nullptr, nullptr, 0},
        {"credit alone over the sale", {"", "20,00", ""}, nullptr, "PRAZO", "15,50", 2},
        {"two forms over the sale", {"1,00", "10,00", "10,00"}, nullptr, "CARTAO", "5,50", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"recpag", "venda", "vendadet", "contador", "caixa"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // A refused case leaves its items on the counter, so they are removed before the next
        // round types its own.
        h().sql().ExecLocalSql(QStringLiteral("delete from itbalcao"));
        h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico"), QStringLiteral("enviarpagamentosavista")};
        TBalcao* b = sale();
        ASSERT_NE(b, nullptr);
        f5(b);
        const char* forms[] = {nullptr, "PRAZO", "CARTAO"};
        for (int slot = 1; slot <= 3; ++slot) {
            // The form is chosen only for a slot with an amount, but the amount field is written
            // in all three, so a value filled in by F5 does not stay in an unused slot.
            if (slot > 1 && *c.amounts[slot - 1]) {
                QComboBox* form = PaymentPanel::of(*b)->formaCombo(slot);
                form->setCurrentIndex(form->findText(QLatin1String(forms[slot - 1])));
            }
            PaymentPanel::of(*b)->valor(slot)->setText(QLatin1String(c.amounts[slot - 1]));
        }
        pos::internal::storeTypedAmounts(*b);
        ui::MessageBoxScript::clear();
        f2(b);
        if (!c.ledger) {
            EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, só o Dinheiro dá troco: as outras formas de pagamento não podem "
                                                          "somar mais que o total da Venda !!! Na tela do Balcão, quadro "
                                                          "Pagamento, digite no \"Valor\" de [")
                                           + QLatin1String(c.refusedForm) + QStringLiteral("] no máximo R$ ")
                                           + QLatin1String(c.most) + QStringLiteral(" e receba o restante em Dinheiro.")});
            // The refusal has to leave the cashier on the very amount to correct, slot 2 or slot 3
            // as the case says.
            EXPECT_EQ(QApplication::focusWidget(), PaymentPanel::of(*b)->valor(c.slot));
            EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
            EXPECT_EQ(count(QStringLiteral("recpag")), QStringLiteral("0"));
            EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("Documento like 'VN-%'")), QStringLiteral("0"));
            delete b;
            continue;
        }
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
        // The sale number VN-00000001/01 has 14 characters, so the text from the 15th on is just
        // the payment's suffix, such as -F01. A credit row has its planned amount but no received
        // one, hence the empty last field.
        EXPECT_EQ(rows(QStringLiteral("select substr(Documento,15), FormaPagamento, ValorPrevisto+0, ValorReal+0 from recpag "
                                      "order by Documento"))
                      .join(u';'),
                  QLatin1String(c.ledger));
        EXPECT_EQ(value(QStringLiteral("select round(sum(ValorPrevisto),2) from recpag")), QStringLiteral("15,5"));
        EXPECT_EQ(value(QStringLiteral("select round(sum(Valor),2) from caixa where Documento like 'VN-%'")),
                  QStringLiteral("15,5"));
        delete b;
    }
}

// The customer's credit takes the sale's credit slots together: limit 1000
// with nothing open, 700 on PRAZO and 700 on CARTAO ask the release (refused
// here, nothing posted), 500 and 400 pass.
TEST_F(PostingSale, TheCreditLimitTakesEverySlotOnCreditTogether)
{
    exec(QStringLiteral("insert into cliente (Fantasia,Nome,LimiteCredito,Vencimento) values ('MARIA','MARIA',1000,10)"));
    product(QStringLiteral("3"), QStringLiteral("GELADEIRA"), 700);
    product(QStringLiteral("4"), QStringLiteral("FOGAO"), 450);
    // Each slot of 700 alone is under the limit of 1000, but together they make 1400 and must ask.
    // 500 and 400 make 900 and pass without a question.
    const struct {
        const char* code;  // sold twice
        const char* prazo;
        const char* cartao;
        bool asked;
    } cases[] = {{"3", "700,00", "700,00", true}, {"4", "500,00", "400,00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prazo);
        for (const char* t : {"recpag", "venda", "contador", "caixa"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        TBalcao* b = sale({QLatin1String(c.code), QLatin1String(c.code)});
        ASSERT_NE(b, nullptr);
        QStringList asked;
        payMariaLater(b, {{2, "PRAZO", c.prazo}, {3, "CARTAO", c.cartao}}, asked, false);
        ui::MessageBoxScript::clear();
        f2(b);
        if (c.asked) {
            // The release was asked once, for the sum and not for each slot, and since the helper
            // answers no, the sale must not reach the table.
            EXPECT_EQ(asked, QStringList{QStringLiteral("Libera Limite Estourado")});
            EXPECT_EQ(texts(), QStringList{QStringLiteral("ANA, o Pagamento [1.400,00] estoura o Limite de crédito !!! será "
                                                          "ncessário entrar com Senha de Liberação !!!")});
            EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
        } else {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
            EXPECT_EQ(rows(QStringLiteral("select Total+0 from venda")), QStringList{QStringLiteral("900")});
        }
        delete b;
    }
}

// Limit 1000 with 900 open: a sale of 800 on credit whose customer or
// debt the server would not read is stopped naming the table, not taken
// as within the limit.
TEST_F(PostingSale, AnUnreadCustomerOrDebtStopsACreditSale)
{
    exec(QStringLiteral("insert into cliente (Fantasia,Nome,LimiteCredito,Vencimento) values ('MARIA','MARIA',1000,10)"));
    // The open 900 and the new 800 make 1700 against a limit of 1000, so taking the sale as within
    // the limit could come only from a value that was not read.
    exec(QStringLiteral("insert into recpag (Empresa,Cliente,Documento,Tipo,FormaPagamento,ValorPrevisto) "
                        "values ('LOJA','MARIA','VN-OLD-1','2','PRAZO',900)"));
    product(QStringLiteral("3"), QStringLiteral("GELADEIRA"), 800);
    // A limit left from an earlier customer must not stand in either.
    h().setSetting(QStringLiteral("LimiteCredito"), QStringLiteral("5.000,00"));
    h().setSetting(QStringLiteral("LimiteDisponivel"), QStringLiteral("5.000,00"));
    for (const char* table : {"cliente", "recpag"}) {
        SCOPED_TRACE(table);
        exec(QStringLiteral("delete from venda"));
        TBalcao* b = sale({QStringLiteral("3")});
        ASSERT_NE(b, nullptr);
        QStringList asked;
        // The release would be granted if it were asked for. An empty list of requests together
        // with no sale therefore shows that F2 stopped at the failed read and did not go on to the
        // limit question.
        payMariaLater(b, {{2, "PRAZO", "800,00"}}, asked, true);
        ui::MessageBoxScript::clear();
        {
            // The table is unreadable only within this block, so the checks after it can read the
            // database normally.
            const testing_support::UnreadTable unread(h().ZivaraRede.database, QLatin1String(table));
            f2(b);
        }
        ASSERT_FALSE(texts().isEmpty());
        EXPECT_TRUE(texts().last().startsWith(QStringLiteral("ANA, não foi possível ler a tabela (") + QLatin1String(table)
                                              + QStringLiteral(") do servidor")))
            << qPrintable(texts().join(u'\n'));
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
        delete b;
    }
}

// A card of 100,00 at a 3 % fee in three: the instalments add up to the
// net 97,00 (the last one completing it), and with the fee rows to the
// card's amount in the cash book, whether or not the fee has its cost
// centre in the configuration.
TEST_F(PostingSale, CardInstalmentsWithAFeeAddUpToTheCashBooksCardAmount)
{
    // 3 % of 100,00 is 3,00, leaving 97,00. A third is 32,33 rounded, and the last instalment
    // takes 32,34 so that the three make 97,00 exactly.
    exec(QStringLiteral("update formapag set Administracao=3 where Descricao='CARTAO'"));
    product(QStringLiteral("3"), QStringLiteral("FOGAO"), 100);
    h().ListaConfigLocal = QStringList{QStringLiteral("lancarautomatico")};
    // An empty centre is the second case: the fee must still be written, only without a cost
    // centre. The coalesce below makes a null and an empty column read alike.
    for (const QString& centre : {QStringLiteral("VENDAS"), QString()}) {
        SCOPED_TRACE(centre.toStdString());
        for (const char* table : {"venda", "recpag", "caixa"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        h().setSetting(QStringLiteral("CartaoPrincipal"), centre);
        TBalcao* b = sale({QStringLiteral("3")});
        ASSERT_NE(b, nullptr);
        f5(b);
        w<QLineEdit>(b, "Valor1")->setText(QStringLiteral("0,00"));
        w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(QStringLiteral("CARTAO")));
        w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("100"));
        pos::internal::storeTypedAmounts(*b);
        PaymentPanel::of(*b)->Parcelas[0]->setText(QStringLiteral("3"));
        f2(b);
        // The setting is put back right after the sale, so the configured centre does not reach
        // later tests.
        h().setSetting(QStringLiteral("CartaoPrincipal"), QString());
        const QString fee = QStringLiteral("Historico like 'taxa de administra%'");
        EXPECT_EQ(rows(QStringLiteral("select round(ValorPrevisto,2) from recpag where not ") + fee
                       + QStringLiteral(" order by Documento")),
                  (QStringList{QStringLiteral("32,33"), QStringLiteral("32,33"), QStringLiteral("32,34")}));
        EXPECT_EQ(rows(QStringLiteral("select round(sum(ValorPrevisto),2), coalesce(CustoPrincipal,'') from recpag where ") + fee
                       + QStringLiteral(" group by 2")),
                  QStringList{QStringLiteral("3|") + centre});
        // The cash book carries the card's full 100 and the ledger splits the same 100 into 97 and
        // 3, so the two can be matched by their sums.
        EXPECT_EQ(value(QStringLiteral("select round(sum(Valor),2) from caixa where FormaPagamento='CARTAO'")),
                  QStringLiteral("100"));
        EXPECT_EQ(value(QStringLiteral("select round(sum(ValorPrevisto),2) from recpag")), QStringLiteral("100"));
        delete b;
    }
}

TEST_F(PostingSale, LinesWriteOneRowPerSerialReturnsAndCancelledItemsAndMoveOnlyTheSoldStock)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    exec(QStringLiteral("insert into serie (CodigoBarra, Codigo) values ('S3','1'),('S1','1'),('S2','1'),('S9','1')"));
    // The three lines stand for the three ways a line can go: sold with a quantity of 3, struck on
    // the printer (Imprimiu E), and returned (Tipo D). The quotes in the first description must
    // not reach the stored line.
    exec(QStringLiteral("insert into itbalcao (Recno,Codigo,Descricao,Detalhada,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu)"
                        " values (1,'1','ARROZ \"TIPO 1\"','','UN',3,10,30,'C','S'),"
                        "(2,'2','FEIJAO','','UN',1,5.5,5.5,'C','E'),(3,'2','FEIJAO','','UN',2,5.5,11,'D','S')"));
    // The serials are entered as S2, S3, S1 but the rows are expected as S1, S2, S3, so the order
    // of writing does not follow the order of typing.
    for (const char* s : {"S2", "S3", "S1"})
        h().sql().ExecTmpSql(QStringLiteral("insert into serialtmp (codigo, registro, CodigoFornecedor) values ('1','1','")
                       + QLatin1String(s) + QStringLiteral("')"));
    SalePosting s;
    s.numero = kFirstSale;
    s.empresa = QStringLiteral("LOJA");
    s.lido = pos::internal::readCounter(*b);
    // Only the lines are laid out here, with the number and company filled in by hand. The return
    // therefore has no DV- document of its own, and its stock is not given back in this test.
    pos::internal::LancarDetalhe(b->hub(), s);
    ASSERT_TRUE(pos::internal::postSale(h(), s));
    // A quantity of 3 with three serials becomes three rows of quantity 1, and the total of 30 is
    // divided into 10 each. The struck and the returned line keep one row each, under the types R
    // and X.
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Tipo, CodigoFornecedor, Qtde+0, Total+0, Descricao, Detalhada "
                                  "from vendadet order by recno")),
              (QStringList{QStringLiteral("1|1|S1|1|10|ARROZ TIPO 1|"), QStringLiteral("1|1|S2|1|10|ARROZ TIPO 1|"),
                           QStringLiteral("1|1|S3|1|10|ARROZ TIPO 1|"), QStringLiteral("2|R||1|5,5|FEIJAO| [Excluido]"),
                           QStringLiteral("2|X||2|11|FEIJAO| [Troca]")}));
    // The sold serials leave the table of serials on hand; S9, which was not on the sale, has to
    // remain.
    EXPECT_EQ(rows(QStringLiteral("select CodigoBarra from serie")), QStringList{QStringLiteral("S9")});
    EXPECT_EQ(balances(), QStringLiteral("97 100"));
}

// The line struck on the printer moves nothing: it is in neither document.
TEST_F(PostingSale, AnotherCompanysLinesGoThroughAnInternalEntryAndExit)
{
    exec(QStringLiteral("insert into empresa (descricao) values ('FILIAL')"));
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Saldo,TipoProduto) values ('2','FILIAL','FEIJAO',50,'Produto')"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("delete from itbalcao"));
    // The third line belongs to the other company but is struck, so its 16,50 must not show in
    // either internal document: both are expected at 11, which is 2 x 5,50.
    h().sql().ExecLocalSql(QStringLiteral("insert into itbalcao (Recno,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu,Empresa)"
                                    " values (1,'1','ARROZ','UN',1,10,10,'C','S','LOJA'),(2,'2','FEIJAO','UN',2,5.5,11,'C','S','FILIAL'),"
                                    "(3,'2','FEIJAO','UN',3,5.5,16.5,'C','E','FILIAL')"));
    pos::internal::FinishingRun run;
    run.numero = kFirstSale;
    SalePosting s = pos::internal::prepareSalePosting(*b, run);
    ASSERT_TRUE(pos::internal::postSale(h(), s));
    // The goods leave FILIAL by an exit (SI-, type 5) and enter LOJA by an entry (EI-, type 4) of
    // the same value, so LOJA then sells goods it holds.
    const QStringList docs = rows(QStringLiteral("select Numero, Empresa, Tipo, Total+0 from venda where Tipo in ('4','5') order by Tipo"));
    ASSERT_EQ(docs.size(), 2);
    EXPECT_TRUE(docs[0].startsWith(QStringLiteral("EI-"))) << qPrintable(docs[0]);
    EXPECT_TRUE(docs[0].endsWith(QStringLiteral("|LOJA|4|11")));
    EXPECT_TRUE(docs[1].startsWith(QStringLiteral("SI-"))) << qPrintable(docs[1]);
    EXPECT_TRUE(docs[1].endsWith(QStringLiteral("|FILIAL|5|11")));
    // The sale's destinatario keeps the number of the exit document, the link by which an undo
    // could find the internal movement.
    EXPECT_EQ(value(QStringLiteral("select destinatario from venda where Numero='VN-00000001/01'")), docs[1].section(u'|', 0, 0));
    EXPECT_EQ(count(QStringLiteral("vendadet"), QStringLiteral("Codigo='2' and Tipo in ('4','5')")), QStringLiteral("2"));
    // FILIAL goes from 50 to 48. LOJA gains 2 by the entry and loses 2 by the sale, so it reads
    // 100 as before.
    EXPECT_EQ(rows(QStringLiteral("select Empresa, Saldo+0 from estoque where Codigo='2' order by Empresa")),
              (QStringList{QStringLiteral("FILIAL|48"), QStringLiteral("LOJA|100")}));
}

// The other company's lines that cannot be read stop the sale's layout,
// before its coupon closes, naming their table: the sale is never posted
// without the other company's exit.
TEST_F(PostingSale, AnotherCompanysLinesUnreadStopTheSaleNamingTheirTable)
{
    exec(QStringLiteral("insert into empresa (descricao) values ('FILIAL')"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("delete from itbalcao"));
    h().sql().ExecLocalSql(QStringLiteral("insert into itbalcao (Recno,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu,Empresa)"
                                          " values (1,'1','ARROZ','UN',1,10,10,'C','S','LOJA'),(2,'2','FEIJAO','UN',2,5.5,11,'C','S','FILIAL')"));
    pos::internal::FinishingRun run;
    run.numero = kFirstSale;
    SalePosting s;
    s.lido = pos::internal::readCounter(*b);
    // The counter was read just above, while the table could still be read, so the failure can
    // come only from the layout's own reading of the other company's lines. The optional lets the
    // table be restored before the test ends.
    std::optional<testing_support::UnreadTable> unread(std::in_place, h().ZivaraLocal.database, QStringLiteral("itbalcao"));
    QString refusal;
    try {
        pos::internal::LancarVenda(h(), run, s);
    } catch (const db::Error& e) {
        refusal = QString::fromStdString(e.what());
    }
    unread.reset();
    EXPECT_TRUE(refusal.contains(QStringLiteral("(itbalcao)"))) << qPrintable(refusal);
    // No internal document may be half laid out after the refusal, since a caller could otherwise
    // post the sale with part of them.
    EXPECT_TRUE(s.internos.isEmpty());
}

// A line typed over into a box of 12 moves 12 units of the product, as the
// recount of the movements reads the sale (the line's unit and quantity).
TEST_F(PostingSale, ALineSoldInABoxMovesTheUnitsTheBoxHolds)
{
    exec(QStringLiteral("delete from unidade where descricao in ('CX','UN')"));
    // A box is defined as 12 units of UN; the relation is what turns both the price and the stock
    // movement.
    exec(QStringLiteral("insert into unidade (descricao, unidade, relacao) values ('UN','UN',1),('CX','UN',12)"));
    TBalcao* b = sale({QStringLiteral("1")});
    ASSERT_NE(b, nullptr);
    ui::runGuarded([&] { b->editCell(0, QStringLiteral("UNIDADE"), QStringLiteral("CX")); });
    // Changing the unit keeps the quantity at 1 and raises the price from 10 to 120, the price of
    // the twelve units.
    EXPECT_EQ(rows(QStringLiteral("select Unidade, Qtde+0, PrecoVenda+0 from itbalcao")), QStringList{QStringLiteral("CX|1|120")});
    f5(b);
    f2(b);
    EXPECT_EQ(rows(QStringLiteral("select Unidade, Qtde+0 from vendadet where Codigo='1'")), QStringList{QStringLiteral("CX|1")});
    // 100 less 1 box of 12 units leaves 88; the stored line still says 1 CX.
    EXPECT_EQ(value(QStringLiteral("select Saldo+0 from estoque where Codigo='1'")), QStringLiteral("88"));
}

// A sale laid out under one company and operator and posted after the
// workstation logged into another (a retry from its mark) writes its cash
// rows and their fiscal rows under its own company and operator, once.
TEST_F(PostingSale, ASalePostedAfterALoginIntoAnotherCompanyKeepsItsCashRowsInItsOwn)
{
    h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("CAIXA1"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("delete from caixa"));
    exec(QStringLiteral("delete from itbalcao"));
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
    h().sql().ExecLocalSql(QStringLiteral("update cfbalcao set Pagamento1=10, Desconto=0"));
    b->CaixaDb()->CfBalcao.open();
    pos::internal::FinishingRun run;
    run.numero = kFirstSale;
    // The layout is made while LOJA and CAIXA1 are logged in and is then kept unchanged; what it
    // copied here is what the later posting must use.
    const SalePosting s = pos::internal::prepareSalePosting(*b, run);
    ASSERT_TRUE(s.lancarCaixa);
    // From here the settings name another company and operator. A cash row that took its values
    // from the settings at posting time would show FILIAL or CAIXA2.
    h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("FILIAL"));
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("CAIXA2"));
    // Posting the same layout twice plays a retry after a posting that had in fact succeeded: the
    // second call must report success too and add no rows.
    for (int attempt = 0; attempt < 2; ++attempt)
        ASSERT_TRUE(pos::internal::postSale(h(), s));
    h().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ana"));
    for (const char* table : {"caixa", "caixapaf"})
        EXPECT_EQ(rows(QStringLiteral("select Empresa, Documento, Operador from %1 where Documento like 'VN-%'").arg(QLatin1String(table))),
                  QStringList{QStringLiteral("LOJA|") + kFirstSale + QStringLiteral("-F01|CAIXA1")})
            << table;
    delete b;
}

TEST_F(PostingSale, AnotherCompanysLineGoesBackToThatCompanyWhenTheSaleIsDeletedOrReversed)
{
    exec(QStringLiteral("insert into empresa (descricao) values ('FILIAL')"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    const QString number = kFirstSale;
    // This local text hides the fixture's balances() inside the test; here the stock is needed for
    // each company and not only for each product.
    const QString balances = QStringLiteral("select Codigo, Empresa, Saldo+0 from estoque order by Codigo, Empresa");
    // The counter's deletion of the sale, its reversal (the sale's lines back
    // on the counter), and the rental's reversal, which leaves no trail.
    const struct {
        const char* what;
        std::function<bool()> undo;
    } cases[] = {{"deleted",
                  [&] {
                      pos::internal::SaleDeletion d;
                      d.empresa = QStringLiteral("LOJA");
                      d.numero = number;
                      return pos::internal::deleteSaleWithInvoiceLedger(h(), d, QString());
                  }},
                 {"reversed",
                  [&] {
                      db::Query lines;
                      ui::MessageBoxScript::queue(QStringLiteral("SIM"));
                      return pos::reverseOperation(*b, number, lines, {}).outcome == pos::OperationDeletionOutcome::Deleted;
                  }},
                 {"reversed without a trail", [&] {
                      db::Query lines;
                      pos::OperationReversalRules rules;
                      rules.leavesTrail = false;
                      ui::MessageBoxScript::queue(QStringLiteral("SIM"));
                      return pos::reverseOperation(*b, number, lines, rules).outcome == pos::OperationDeletionOutcome::Deleted;
                  }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"venda", "vendadet", "contador"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // The order matters: the FILIAL row is deleted, the remaining stock is set to 100, and
        // only then is FILIAL entered again with 50. An update after the insert would lift it to
        // 100 as well.
        exec(QStringLiteral("delete from estoque where Empresa='FILIAL'"));
        exec(QStringLiteral("update estoque set Saldo=100"));
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Saldo,TipoProduto) values ('2','FILIAL','FEIJAO',50,'Produto')"));
        exec(QStringLiteral("delete from itbalcao"));
        h().sql().ExecLocalSql(QStringLiteral("insert into itbalcao (Recno,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu,Empresa)"
                                              " values (1,'1','ARROZ','UN',1,10,10,'C','S','LOJA'),"
                                              "(2,'2','FEIJAO','UN',2,5.5,11,'C','S','FILIAL')"));
        pos::internal::FinishingRun run;
        run.numero = number;
        SalePosting s = pos::internal::prepareSalePosting(*b, run);
        ASSERT_TRUE(pos::internal::postSale(h(), s));
        ASSERT_EQ(rows(balances), (QStringList{QStringLiteral("1|LOJA|99"), QStringLiteral("2|FILIAL|48"), QStringLiteral("2|LOJA|100")}));
        ui::MessageBoxScript::clear();

        ASSERT_TRUE(c.undo()) << qPrintable(texts().join(u'\n'));

        // FILIAL gets its 2 units back and LOJA stays at 100 for product 2, so the undo must
        // reverse the internal entry and exit as well as the sale.
        EXPECT_EQ(rows(balances), (QStringList{QStringLiteral("1|LOJA|100"), QStringLiteral("2|FILIAL|50"), QStringLiteral("2|LOJA|100")}));
        // A reversal puts the lines back on the counter, and they must not join those of the next
        // case.
        exec(QStringLiteral("delete from itbalcao"));
    }
}

TEST_F(PostingSale, AFailedRowRollsTheSaleBackAndTheNextF2PostsItUnderTheSameNumber)
{
    // A sale line, and the fiscal row that goes with each cash-book row.
    const struct {
        // The first trigger refuses only product 2, so the line of product 1 has already been
        // accepted when the failure comes; the second refuses the fiscal row that follows a
        // cash-book row. Both leave work that has to be rolled back.
        const char* table;
        const char* refusal;
    } cases[] = {{"vendadet", "if new.Codigo='2' then signal sqlstate '45000' set message_text='linha recusada'; end if;"},
                 {"caixapaf", "signal sqlstate '45000' set message_text='linha recusada';"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        for (const char* t : {"venda", "vendadet", "caixa", "caixapaf", "contador"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("delete from ") + h().auditLog().auditTableName());
        exec(QStringLiteral("update estoque set Saldo=100"));
        exec(QStringLiteral("create trigger falha before insert on %1 for each row begin %2 end")
                 .arg(QLatin1String(c.table), QLatin1String(c.refusal)));
        ui::MessageBoxScript::clear();
        TBalcao* b = sale();
        ASSERT_NE(b, nullptr);
        f5(b);
        f2(b);
        // These counts cover tables written before and after the refused row: a single row or a
        // moved balance would mean that part of the posting was stored outside the transaction.
        EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("vendadet")), QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")), QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("caixapaf")), QStringLiteral("0"));
        EXPECT_EQ(balances(), QStringLiteral("100 100"));
        // The audit row has to outlive the rollback and to carry the server's own reason, since it
        // is what explains the failure later.
        EXPECT_EQ(count(h().auditLog().auditTableName(), QStringLiteral("Operacao='VENDA' and Detalhe like '%linha recusada%'")),
                  QStringLiteral("1"));
        ASSERT_FALSE(texts().isEmpty());
        EXPECT_TRUE(texts().last().contains(QStringLiteral("não foi possível gravar a Venda [VN-00000001/01]")));
        // The mark and the items both stay, which is what lets the next F2 post the same sale
        // without anything being typed again.
        EXPECT_TRUE(pendingMark());
        EXPECT_EQ(itemCount(), QStringLiteral("2"));

        exec(QStringLiteral("drop trigger falha"));
        ui::MessageBoxScript::clear();
        // F2 alone is enough for the retry, without another F5, because the failed posting left
        // the payment as it was.
        f2(b);
        EXPECT_EQ(rows(QStringLiteral("select Numero from venda")), QStringList{kFirstSale});
        EXPECT_EQ(count(QStringLiteral("vendadet")), QStringLiteral("2"));
        EXPECT_EQ(balances(), QStringLiteral("99 99"));
        EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")), QStringLiteral("1"));
        EXPECT_EQ(count(QStringLiteral("caixapaf")), QStringLiteral("1"));
        // The counter still says 1, so the retry used the number already drawn and left no gap.
        EXPECT_EQ(value(QStringLiteral("select Venda from contador")), QStringLiteral("1"));
        EXPECT_FALSE(pendingMark());
        EXPECT_EQ(itemCount(), QStringLiteral("0"));
        delete b;
    }
}

// The lines of a posted sale that the workstation's table will not give up
// are told and never sold again: the next F2 clears them and posts nothing.
TEST_F(PostingSale, LinesAClearCannotDeleteAreToldAndNeitherF2NorTheNextItemSellsThemAgain)
{
    const auto local = [](const QString& sql) {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraLocal.lastErrorText());
    };
    // The guard removes the trigger even when an ASSERT leaves the test early. The "if exists" is
    // needed because the test also drops it on its normal way.
    const auto dropTrigger = qScopeGuard([&] { local(QStringLiteral("drop trigger if exists fica")); });
    TBalcao* b = sale();
    ASSERT_NE(b, nullptr);
    local(QStringLiteral("create trigger fica before delete on itbalcao for each row "
                         "signal sqlstate '45000' set message_text='tabela recusada'"));
    const QStringList told{QStringLiteral("ANA, não foi possível apagar da estação os itens da venda anterior: eles continuam "
                                          "na tela, mas não serão vendidos de novo. Verifique o banco de dados local da "
                                          "estação e tecle F2, que os apaga antes da próxima venda !!!")};
    ui::MessageBoxScript::clear();
    f5(b);
    f2(b);
    // The whole list is compared and not only the last text, so a message told twice, or another
    // one beside it, fails the test.
    EXPECT_EQ(texts(), told);
    EXPECT_EQ(itemCount(), QStringLiteral("2"));
    // Pressed again while the table still refuses: told again; nor is the
    // next item entered beside them.
    ui::MessageBoxScript::clear();
    f5(b);
    f2(b);
    EXPECT_EQ(texts(), told);
    ui::MessageBoxScript::clear();
    // An entry is refused as well, because a new item beside the old lines would be hard to tell
    // from them at the next F2.
    type(b, QStringLiteral("1"));
    EXPECT_EQ(texts(), told);
    EXPECT_EQ(itemCount(), QStringLiteral("2"));
    local(QStringLiteral("drop trigger fica"));
    // A line entered beside them without the entry line (a capture, a
    // budget's coupon) is the sale in progress: F2 drops the last sale's
    // lines and sells that line alone.
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 1);
    EXPECT_EQ(itemCount(), QStringLiteral("3"));
    ui::MessageBoxScript::clear();
    f5(b);
    f2(b);
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
    // The second sale holds one line: 2+1 make the 3 below. Product 1 was sold twice and product 2
    // once, hence 98 and 99.
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("vendadet")), QStringLiteral("3"));
    EXPECT_EQ(balances(), QStringLiteral("98 99"));
    delete b;
}

// A posted sale that the workstation's table will not keep as its last sale
// (what F3 cancels the coupon of once the counter is opened again) stays
// posted and paid; the cashier is told once, and the audit log keeps it.
TEST_F(PostingSale, ALastSaleTheWorkstationCannotKeepIsToldOnceAndTheSaleStays)
{
    const auto local = [](const QString& sql) {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraLocal.lastErrorText());
    };
    const auto dropTrigger = qScopeGuard([&] { local(QStringLiteral("drop trigger if exists ultima")); });
    const auto lastSale = [] {
        db::Query q(&h().ZivaraLocal);
        // A failed read gives a question mark and not an empty text, so it cannot be taken for a
        // workstation that has no last sale yet.
        return q.open(QStringLiteral("select ultimavenda from configgrl")) ? q.field(0).asString().trimmed() : u"?"_s;
    };
    TBalcao* b = sale();
    ASSERT_NE(b, nullptr);
    const QString before = lastSale();
    // The trigger refuses an update only when the last sale changes, and the null-safe comparison
    // covers a column that is still null. Other updates of the same row pass, so nothing else in
    // the sale is disturbed.
    local(QStringLiteral("create trigger ultima before update on configgrl for each row begin "
                         "if not (new.ultimavenda <=> old.ultimavenda) then "
                         "signal sqlstate '45000' set message_text='tabela recusada'; end if; end"));
    ui::MessageBoxScript::clear();
    f5(b);
    f2(b);
    EXPECT_EQ(texts(), QStringList{u8("ANA, a Venda [VN-00000001/01] foi gravada, mas não foi possível gravá-la como a última "
                                      "venda no banco de dados local da estação (tabela configgrl): quando o Caixa for "
                                      "aberto de novo, o F3 das Funções Fiscais (F12) não cancelará o Cupom Fiscal desta "
                                      "Venda. Se for preciso cancelá-lo, tecle F12 e F3 antes de fechar o Caixa, e verifique o banco de dados local da "
                                      "estação !!!")});
    // Keeping the last sale is a step after the posting: its failure must neither undo the sale
    // nor keep the items on the counter.
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("1"));
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
    EXPECT_EQ(lastSale(), before);
    EXPECT_EQ(h().setting(QStringLiteral("LastBuy")), kFirstSale);  // F3 of this open counter still cancels it
    EXPECT_EQ(count(h().auditLog().auditTableName(),
                    QStringLiteral("Operacao=%1 and Detalhe like '%[VN-00000001/01]%configgrl%F3%'").arg(db::quote(u8("Última Venda")))),
              QStringLiteral("1"));
    // The table mended, the next sale is kept as the last one, untold.
    local(QStringLiteral("drop trigger ultima"));
    type(b, QStringLiteral("1"));
    ui::MessageBoxScript::clear();
    f5(b);
    f2(b);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    // The next sale is number 2, and it is stored without a message, so the earlier failure left
    // nothing behind that blocks or repeats.
    EXPECT_EQ(lastSale(), QStringLiteral("VN-00000002/01"));
    delete b;
}

// A row of the lines left that holds another line by now (the table
// emptied by other means, the row's number taken again by a capture) is no
// longer theirs: F2 sells that line, and the mark, naming rows that are
// gone, is cleared.
TEST_F(PostingSale, ARowOfTheLinesLeftTakenByAnotherLineIsSoldNotDropped)
{
    const auto local = [](const QString& sql) {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraLocal.lastErrorText());
    };
    TBalcao* b = saleLeftByAFailedClear();
    ASSERT_NE(b, nullptr);
    const QStringList left = rows(QStringLiteral("select Recno from itbalcao order by Recno"));
    local(QStringLiteral("delete from itbalcao"));
    // The new line takes the first old row's number but differs in its contents, so the mark
    // cannot be matched by the row number alone. Here the line is product 2, while the old row
    // held product 1.
    local(QStringLiteral("insert into itbalcao (Recno,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu,"
                         "VlDesconto,VlAcrescimo,Altura) values (%1,'2','FEIJAO','UN',1,5.5,5.5,'C','N',0,0,0)")
              .arg(left.value(0)));
    // The table was changed by SQL, so the counter has to read it again before F5 works with the
    // lines.
    b->reloadSale();
    ui::MessageBoxScript::clear();
    f5(b);
    f2(b);
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("2"));
    // The highest number is the second sale, and its line must be product 2. Having been sold
    // twice, that product stands at 98 below.
    EXPECT_EQ(rows(QStringLiteral("select Codigo from vendadet order by Numero desc limit 1")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(balances(), QStringLiteral("99 98"));
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
    // The mark has to be gone as well: left standing, it would name rows whose numbers later lines
    // can take.
    EXPECT_FALSE(data::PendingMark(pos::leftLinesMarkPath(h())).held());
    delete b;
}

// A line left by a failed clear and changed on the grid since (its quantity
// and total) is still the last sale's: F2 drops it and sells nothing again.
TEST_F(PostingSale, ALineLeftByAClearAndChangedSinceIsNotSoldAgain)
{
    const auto local = [](const QString& sql) {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraLocal.lastErrorText());
    };
    TBalcao* b = saleLeftByAFailedClear();
    ASSERT_NE(b, nullptr);
    const QString stock = balances();
    // One row gets another quantity and total but keeps its number and product. Together with the
    // previous test this fixes the rule: such a change leaves the line the old sale's, a different
    // product in the row does not.
    local(QStringLiteral("update itbalcao set Qtde=Qtde+1, Total=Total*2 order by Recno limit 1"));
    b->reloadSale();
    ui::MessageBoxScript::clear();
    f5(b);
    f2(b);
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("1"));
    // The balances are compared with those taken after the first sale, so a second movement shows
    // even though the line's quantity was changed.
    EXPECT_EQ(balances(), stock);
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
    delete b;
}

TEST_F(PostingSale, ReturnedLinesTravelInTheMarkSoARetryAfterTheCounterWasClearedStillGivesTheirStockBack)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("delete from itbalcao"));
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
    item(QStringLiteral("D"), QStringLiteral("2"), QStringLiteral("FEIJAO"), 5.5);
    pos::internal::FinishingRun run;
    run.numero = kFirstSale;
    // The layout goes straight from preparation into the mark, as it stands when a posting has
    // begun but stored nothing yet.
    ASSERT_TRUE(pos::internal::writePendingMark(h(), pos::internal::prepareSalePosting(*b, run), QStringLiteral("posting")));
    // The counter's closing empties the sale in progress.
    exec(QStringLiteral("delete from itbalcao"));

    SalePosting kept;
    QString phase;
    // The posting is rebuilt only from the mark, since the counter's lines are already deleted.
    // Whatever the mark did not carry would be lacking in the rows checked below.
    ASSERT_TRUE(pos::internal::readPendingMark(h(), kept, phase));
    ASSERT_TRUE(pos::internal::postSale(h(), kept));
    const QString dv = value(QStringLiteral("select Numero from venda where Tipo='7'"));
    EXPECT_TRUE(dv.startsWith(QStringLiteral("DV-"))) << qPrintable(dv);
    EXPECT_EQ(rows(QStringLiteral("select Numero, Codigo, Qtde+0, Total+0 from vendadet where Tipo='7'")),
              QStringList{dv + QStringLiteral("|2|1|5,5")});
    // One sold takes product 1 to 99 and one returned brings product 2 to 101, so the retry moved
    // both directions.
    EXPECT_EQ(balances(), QStringLiteral("99 101"));
    // The sale points to its return document through Placa; the exchange itself also gets a row in
    // the cash book.
    EXPECT_EQ(value(QStringLiteral("select Placa from venda where Numero='VN-00000001/01'")), dv);
    EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("FormaPagamento='( # ) Troca de Mercadoria'")),
              QStringLiteral("1"));
}

// Goods of 50,00 bought against 80,00 returned, the 30,00 left given as a
// change voucher at F5: the voucher is the sale's only money, no cash is
// paid out beside it, and the return keeps the whole 80,00 it took back.
TEST_F(PostingSale, AChangeVoucherIsTheOnlyMoneyOfAnExchangeWorthMoreThanItsGoods)
{
    product(QStringLiteral("3"), QStringLiteral("FOGAO"), 50);
    product(QStringLiteral("4"), QStringLiteral("PANELA"), 80);
    h().setSetting(QStringLiteral("FormaPagamentoTroca"), QStringLiteral("VALE"));
    TBalcao* b = sale({QStringLiteral("3")});
    ASSERT_NE(b, nullptr);
    // The returned line is put into the table directly, so the counter must reload before it can
    // see an exchange of 80 against goods of 50.
    item(QStringLiteral("D"), QStringLiteral("4"), QStringLiteral("PANELA"), 80, QStringLiteral("T"));
    b->reloadSale();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));  // the change voucher
    f5(b);
    h().setSetting(QStringLiteral("FormaPagamentoTroca"), QString());
    // The document is already there after F5 alone: accepting the voucher finishes the sale, and
    // no F2 follows in this test.
    const QString dv = value(QStringLiteral("select Numero from venda where Tipo='7'"));
    ASSERT_TRUE(dv.startsWith(QStringLiteral("DV-"))) << qPrintable(dv);
    // The return is booked at its full 80 and the voucher at -30; together they make 50, the value
    // of the goods taken.
    EXPECT_EQ(rows(QStringLiteral("select Documento, NumeroDocumento, FormaPagamento, Valor+0 from caixa "
                                  "where Documento like 'VN-%' or Documento like 'DV-%' order by recno")),
              (QStringList{dv + QStringLiteral("||( # ) Troca de Mercadoria|80"),
                           kFirstSale + QStringLiteral("-F01|VALE TROCA|VALE TROCA|-30")}));
    EXPECT_EQ(count(QStringLiteral("caixapaf")), QStringLiteral("1"));
    // The return of 80 counts as discount but is cut to the 50 of the goods, so the sale's total
    // is 0 and not -30.
    EXPECT_EQ(rows(QStringLiteral("select Total+0, DescontoTotal+0 from venda where Numero=") + db::quote(kFirstSale)),
              QStringList{QStringLiteral("0|50")});
    EXPECT_EQ(value(QStringLiteral("select Total+0 from venda where Numero=") + db::quote(dv)), QStringLiteral("80"));
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
}

TEST_F(PostingSale, RawMaterialsTakeTheirNumberBeforeThePostingSoAnotherTillDrawsWhileItStandsOpen)
{
    ensure(QStringLiteral("kitprima"), false);
    exec(QStringLiteral("delete from kitprima"));
    // The recipe says that one unit of product 1 uses 2 of MP, so selling one takes the flour from
    // 100 to 98.
    exec(QStringLiteral("insert into kitprima (Empresa,CodigoProduto,Codigo,Qtde,EmpresaBaixa) values "
                        "('LOJA','1','MP',2,'LOJA')"));
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,Saldo,TipoProduto,PrecoCompra) values "
                        "('MP','LOJA','FARINHA','KG',100,'Matéria Prima',3)"));
    h().ListaConfigLocal = QStringList{QStringLiteral("caixabaixamateriaprima")};
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    exec(QStringLiteral("delete from itbalcao"));
    item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
    pos::internal::FinishingRun run;
    run.numero = kFirstSale;
    const SalePosting s = pos::internal::prepareSalePosting(*b, run);
    // The number for the raw-material document is already in the layout at this point, before
    // postSale opens its transaction. Drawn inside it, the counter row would stay locked until the
    // commit.
    ASSERT_EQ(s.numerosMateriaPrima.size(), 1);

    // Another till, on a connection of its own, draws a sale number while
    // the posting's transaction stands open after the raw materials; it is
    // not made to wait for the counter row.
    db::Connection other;
    ASSERT_TRUE(testing_support::connectLike(other, h().ZivaraRede));
    // With a wait of one second a blocked draw fails quickly and its error reaches the check
    // below, instead of holding the test for the server's usual time.
    ASSERT_TRUE(other.execute(QStringLiteral("set session innodb_lock_wait_timeout=1")).ok);
    int held = 0;
    QString drawError = QStringLiteral("not drawn");
    // The hook refers to variables of this test, so it must be removed on any way out, including a
    // failed ASSERT.
    struct HookGuard {
        ~HookGuard() { db::setStepHook({}); }
    } guard;
    // The hook runs in the middle of the posting and tries the draw from the other connection
    // before letting it go on. Steps with other names pass untouched.
    db::setStepHook([&](const char* step) {
        if (std::strcmp(step, "venda.rawmaterials") != 0)
            return;
        ++held;
        const bool drawn =
            other.execute(QStringLiteral("update contador set Venda=last_insert_id(coalesce(Venda,0)+1)")).ok;
        drawError = drawn ? QString() : other.lastErrorText();
    });
    ASSERT_TRUE(pos::internal::postSale(h(), s));
    // Without this count a step that was not reached would look like success; drawError also
    // starts with a text, so it is empty only after a draw that worked.
    EXPECT_EQ(held, 1);
    EXPECT_EQ(drawError, QString());
    // The raw materials leave in a document of type 5 that carries the number drawn beforehand and
    // names the sale in Placa.
    EXPECT_EQ(rows(QStringLiteral("select Numero, Placa from venda where Tipo='5'")),
              QStringList{s.numerosMateriaPrima.first() + QStringLiteral("|") + kFirstSale});
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Qtde+0 from vendadet where Tipo='5'")), QStringList{QStringLiteral("MP|2")});
    EXPECT_EQ(value(QStringLiteral("select Saldo+0 from estoque where Codigo='MP'")), QStringLiteral("98"));
}

// A line that moves no stock takes no raw materials: the goods given back
// in an exchange, and a line cancelled on the printer that the fiscal
// edition keeps. The line sold takes its recipe's.
TEST_F(PostingSale, ReturnedAndCancelledLinesTakeNoRawMaterials)
{
    ensure(QStringLiteral("kitprima"), false);
    struct Case {
        const char* name;
        const char* tipo;
        const char* printed;
        const char* edition;
    };
    // The cancelled case needs the PAF edition, which keeps such lines on the sale; the returned
    // case runs with the plain one.
    for (const Case c : {Case{"returned", "D", "N", ""}, Case{"cancelled", "C", "E", "PAF"}}) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"kitprima", "venda", "vendadet", "caixa", "caixapaf"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("delete from estoque where Codigo='MP'"));
        exec(QStringLiteral("insert into kitprima (Empresa,CodigoProduto,Codigo,Qtde,EmpresaBaixa) values ('LOJA','1','MP',2,'LOJA')"));
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,Saldo,TipoProduto,PrecoCompra) values "
                            "('MP','LOJA','FARINHA','KG',100,'Matéria Prima',3)"));
        h().ListaConfigLocal = QStringList{QStringLiteral("caixabaixamateriaprima")};
        h().setSetting(QStringLiteral("VersaoEspecial"), QLatin1String(c.edition));
        TBalcao* b = start();
        ASSERT_NE(b, nullptr);
        exec(QStringLiteral("delete from itbalcao"));
        // One line of product 1 is sold and a second of the same product is returned or cancelled.
        // If both took materials, MP would be used 4 times and stand at 96.
        item(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
        item(QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("FEIJAO"), 15);
        item(QLatin1String(c.tipo), QStringLiteral("1"), QStringLiteral("ARROZ"), 10, QLatin1String(c.printed));
        pos::internal::FinishingRun run;
        run.numero = kFirstSale;
        const SalePosting s = pos::internal::prepareSalePosting(*b, run);
        // One document number is drawn although two lines have product 1, so the line that moves
        // no stock is left out already at the layout.
        EXPECT_EQ(s.numerosMateriaPrima.size(), 1);
        ASSERT_TRUE(pos::internal::postSale(h(), s));
        EXPECT_EQ(rows(QStringLiteral("select Codigo, Qtde+0 from vendadet where Tipo='5'")), QStringList{QStringLiteral("MP|2")});
        EXPECT_EQ(value(QStringLiteral("select Saldo+0 from estoque where Codigo='MP'")), QStringLiteral("98"));
    }
    h().setSetting(QStringLiteral("VersaoEspecial"), QString());
}

TEST_F(PostingSale, ADetailedPaymentLeftUndoneKeepsTheSalePendingUntilTheDialogSendsIt)
{
    TBalcao* b = sale();
    ASSERT_NE(b, nullptr);
    f5(b);
    // The box sends F2 to the split dialog instead of booking the amounts directly, so the payment
    // becomes a step after the sale's own commit.
    PaymentPanel::of(*b)->CkPagamentoDetalhado->setChecked(true);
    // The dialog is watched for before F2 is pressed, because that call does not give control back
    // until the dialog has closed. Here it is left with Escape.
    whenDialog([](QWidget* d) {
        testing_support::keepPicture(d, QStringLiteral("pagamentovenda.png"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    f2(b);
    // The sale itself is stored already; only its money is lacking, in the ledger as in the cash
    // book. The mark stays so that the next F2 asks for the payment again.
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("recpag")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")), QStringLiteral("0"));
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().contains(QStringLiteral("você não lançou o Pagamento Detalhado")));
    EXPECT_TRUE(pendingMark());

    payableInInstalments();
    whenDialog(sendTwoInstalments);
    // The second F2 takes up the stored sale and does not post a new one, as the count of one sale
    // below confirms. The 15,50 is divided into two parts of 7,75.
    f2(b);
    EXPECT_EQ(rows(QStringLiteral("select Documento, Tipo, ValorPrevisto+0 from recpag order by Documento")),
              (QStringList{kFirstSale + QStringLiteral("-F01|2|7,75"), kFirstSale + QStringLiteral("-F02|2|7,75")}));
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("1"));
    EXPECT_EQ(h().setting(QStringLiteral("PagamentoLancado")), QStringLiteral("S"));
    EXPECT_FALSE(pendingMark());
    EXPECT_EQ(itemCount(), QStringLiteral("0"));
}

// The detailed payment given, the mark cannot say so (its second slot
// stands where nothing can be written, a link that leads back to itself),
// from the sale's commit on (the payment's own phase not kept either) or
// only while the payment is given: the cashier is told to send it again
// when the counter asks for it. Once the slot is mended, the pay key asks
// for it, and sent again it writes nothing a second time and finishes the
// sale.
TEST_F(PostingSale, ADetailedPaymentGivenThatTheMarkCannotKeepIsToldOf)
{
    const struct {
        const char* name;
        const char* brokenAt;  // the step of the posting from which it stands; null: as the dialog shows
    } cases[] = {{"from the commit", "venda.commit"}, {"while the payment is given", nullptr}};
    // The mark is kept in two files, this one being the second, with .b added to the name. Only
    // this one is made unusable, so the mark held in the first still stands.
    const QString twin = hub->folder().file(QStringLiteral("txt/vendapendente.txt.b"));
    // Both the hook and the link are undone when the test is left early; a link left behind would
    // spoil the mark for what runs next.
    struct HookGuard {
        QString twin;
        ~HookGuard()
        {
            db::setStepHook({});
            QFile::remove(twin);
        }
    } guard{twin};
    const QStringList instalments{kFirstSale + QStringLiteral("-F01|2|7,75"), kFirstSale + QStringLiteral("-F02|2|7,75")};
    const QString ledger = QStringLiteral("select Documento, Tipo, ValorPrevisto+0 from recpag order by Documento");
    const QString cashBook = QStringLiteral("select Documento, Valor+0 from caixa where NumeroDocumento='PRODUTO' order by Documento");
    for (const auto& c : cases) {
        // Each case on a fixture of its own.
        if (&c != cases)
            SetUp();
        SCOPED_TRACE(c.name);
        TBalcao* b = sale();
        ASSERT_NE(b, nullptr);
        f5(b);
        PaymentPanel::of(*b)->CkPagamentoDetalhado->setChecked(true);
        payableInInstalments();
        bool broken = false;
        // The slot is broken once only, whichever of the hook and the dialog comes first. A link
        // to itself cannot be opened, so a write to it fails without any change to the folder's
        // rights.
        const auto breakSlot = [&] {
            if (broken)
                return;
            broken = true;
            QFile::remove(twin);
            QFile::link(twin, twin);
        };
        if (c.brokenAt)
            db::setStepHook([&](const char* step) {
                if (std::strcmp(step, c.brokenAt) == 0)
                    breakSlot();
            });
        // The timer deletes itself once it has found the dialog. The QPointer is then null and
        // deleting it does nothing; if no dialog came, the delete ends the search.
        QPointer<QTimer> poll = whenDialog([&](QWidget* d) {
            breakSlot();
            sendTwoInstalments(d);
        });
        f2(b);
        delete poll;
        db::setStepHook({});
        // The payment was written although the mark could not record it. The cash rows are noted
        // too, as what the second sending must leave unchanged.
        EXPECT_EQ(rows(ledger), instalments);
        const QStringList cash = rows(cashBook);
        EXPECT_FALSE(cash.isEmpty());
        QString shown = texts().join(u'\n');
        EXPECT_TRUE(shown.contains(QStringLiteral("distribua os valores e tecle F8 como antes"))) << qPrintable(shown);
        EXPECT_TRUE(pendingMark());

        // Removing the link mends the slot, so from here the mark can keep the payment's phase.
        QFile::remove(twin);
        ui::MessageBoxScript::clear();
        bool asked = false;
        poll = whenDialog([&](QWidget* d) {
            asked = true;
            sendTwoInstalments(d);
        });
        f5(b);
        f2(b);
        delete poll;
        // The flag shows that the dialog did come up again; the unchanged rows would look the same
        // if it had been skipped.
        EXPECT_TRUE(asked) << qPrintable(texts().join(u'\n'));
        // The same two instalments and the same cash rows as before: sending the payment again
        // finds them written and adds none.
        EXPECT_EQ(rows(ledger), instalments);
        EXPECT_EQ(rows(cashBook), cash);
        EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("1"));
        EXPECT_EQ(balances(), QStringLiteral("99 99"));
        EXPECT_EQ(h().setting(QStringLiteral("PagamentoLancado")), QStringLiteral("S"));
        shown = texts().join(u'\n');
        EXPECT_FALSE(shown.contains(QStringLiteral("Pagamento Detalhado"))) << qPrintable(shown);
        EXPECT_FALSE(pendingMark());
        EXPECT_EQ(itemCount(), QStringLiteral("0"));
        delete b;
        TearDown();
    }
}

// ------------------------------------------------------------ other programs

// A second run of this binary, on the same program folder and databases,
// plays one till: "sale" types two items and pays them by F2 (a crash point
// may end it), "till" posts ten one-item sales straight from the data side.
TEST(PostingChild, Run)
{
    // In an ordinary run the variable is empty and the test skips itself; only the parent tests,
    // which set the folder, make it do any work.
    const QString folder = qEnvironmentVariable("ZIVARA_POSTING_CHILD");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the tests below";
    ui::setPacingScale(0);
    shell::TFormDazivid hub(folder);
    ASSERT_TRUE(hub.FormCreate());
    data::TGenericoDb dm(hub);
    dm.CadastrosCreate();
    childTillSettings(hub, QStringLiteral("Rezoru ro Zoved"));
    for (const char* s : {"TipoTef", "VersaoEspecial"})
        hub.setSetting(QLatin1String(s), QString());
    // The printer the parent set up, or none.
    hub.setSetting(QStringLiteral("ImpressoraFiscal"), qEnvironmentVariable("ZIVARA_POSTING_PRINTER"));
    hub.setSetting(QStringLiteral("identificacaofiscal"), qEnvironmentVariable("ZIVARA_POSTING_SERIAL"));
    hub.ListaConfigLocal.clear();

    if (qEnvironmentVariable("ZIVARA_POSTING_MODE") == QLatin1String("till")) {
        for (int i = 0; i < 10; ++i) {
            SalePosting s;
            s.empresa = QStringLiteral("LOJA");
            // The number is drawn from the shared counter before the posting is built, which is
            // the point where four tills running together could collide.
            s.numero = dm.GeraNumero(s.empresa, QStringLiteral("VN"), QStringLiteral("Venda"));
            s.header = {{QStringLiteral("Empresa"), s.empresa}, {QStringLiteral("Numero"), s.numero},
                       {QStringLiteral("Tipo"), QStringLiteral("1")}, {QStringLiteral("Total"), 10.0}};
            s.lines = {{{QStringLiteral("Numero"), s.numero}, {QStringLiteral("Empresa"), s.empresa},
                           {QStringLiteral("Codigo"), QStringLiteral("1")}, {QStringLiteral("Tipo"), QStringLiteral("1")},
                           {QStringLiteral("Qtde"), 1.0}, {QStringLiteral("Total"), 10.0}}};
            // The stock movement is listed apart from the sale's lines, so both have to be given
            // for a posting built by hand to move anything.
            s.estoque = {QJsonObject{{QStringLiteral("codigo"), QStringLiteral("1")}, {QStringLiteral("qtde"), 1.0}}};
            s.lancarCaixa = true;
            s.caixaBloco.kind = QStringLiteral("PRODUTO");
            s.caixaBloco.total = 10;
            // The four entries are the payment slots. The whole 10 stands in the first, so it
            // agrees with the total above.
            s.caixaBloco.pagamentos = {10, 0, 0, 0};
            s.caixaBloco.saleNumber = s.numero;
            QString error;
            EXPECT_TRUE(pos::internal::postSale(hub, s, &error)) << qPrintable(error);
        }
        // The till mode ends here and opens no window; everything below belongs to the sale mode.
        return;
    }
    pos::registerScreens();
    fiscal::registerScreens();
    // The printer is started before the counter opens, and only if one was passed on, so that the
    // sale finds it ready for its coupon.
    if (!hub.setting(QStringLiteral("ImpressoraFiscal")).isEmpty()) {
        ASSERT_TRUE(shell::Screens::openIfPublished(hub, QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
    }
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    shell::Screens::open(hub, QStringLiteral("TBalcao.FormaAtende"),
                         {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
    TBalcao* b = Balcao();
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(b));
    for (const char* code : {"1", "2"}) {
        QTest::keyClicks(w<QLineEdit>(b, "DEntrada"), QLatin1String(code));
        QTest::keyClick(w<QLineEdit>(b, "DEntrada"), Qt::Key_Return);
    }
    w<QPushButton>(b, "ComoPagar")->click();
    QApplication::processEvents();
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();
    delete b;
}

// The child gets its folder, mode and printer through the environment alone. It is pointed at the
// same simulator folder as the parent, so after a kill the parent can look at the printer the
// child left.
class PostingKilled : public PostingSale {
protected:
    std::unique_ptr<testing_support::SelfChild> child(const QString& mode, const QString& crashAt = {})
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ZIVARA_POSTING_CHILD"), hub->folder().path());
        env.insert(QStringLiteral("ZIVARA_POSTING_MODE"), mode);
        env.insert(QStringLiteral("ZIVARA_ECFSIM"), root.path());
        // The crash variable is set only when a step is named; without it the child runs to its
        // normal end.
        if (!crashAt.isEmpty())
            env.insert(QStringLiteral("ZIVARA_CRASH_AT"), crashAt);
        env.insert(QStringLiteral("ZIVARA_POSTING_PRINTER"), h().setting(QStringLiteral("ImpressoraFiscal")));
        env.insert(QStringLiteral("ZIVARA_POSTING_SERIAL"), h().setting(QStringLiteral("identificacaofiscal")));
        return std::make_unique<testing_support::SelfChild>(QStringLiteral("PostingChild.Run"), env);
    }
};

// The steps are taken in shares, each a ctest entry of its own, so that the
// starts they wait on run side by side.
constexpr int kKillShares = 4;
class PostingKilledAt : public PostingKilled, public ::testing::WithParamInterface<int> {};

TEST_P(PostingKilledAt, AKillAtAnyStepLeavesTheSaleWholeOnceWithItsCouponOrAbsentWithItsCouponCancelled)
{
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    // The serial is cut to the width the printer model uses, and the same value goes to the
    // settings, the configuration table and the simulator. A difference would make the program see
    // another printer.
    const QString serial = QStringLiteral("BE0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
    h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
    h().setSetting(QStringLiteral("identificacaofiscal"), serial);
    exec(QStringLiteral("update configgrl set identificacaofiscal=") + db::quote(serial));
    exec(QStringLiteral("update tributo set codigofiscal='01'"));
    exec(QStringLiteral("update formapag set CodigoFormaPagamento='Dinheiro' where Descricao='DINHEIRO'"));
    // A supervisor is entered who may release the cancelling of an open coupon, which the next
    // start asks for when the kill came before the close.
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaCancelaCupomAberto"));

    // A kill before the close leaves the coupon open, one after it a paid
    // coupon, whose sale the next start posts.
    const struct {
        // The steps are listed in the order the sale passes them. The result changes between
        // venda.closing and venda.printed: from the printed coupon on, the sale has to be
        // completed and no longer dropped.
        const char* step;
        bool posted;
    } steps[] = {{"venda.number", false}, {"paykey.number", false}, {"paykey.layOut", false},
                 {"venda.closing", false}, {"venda.printed", true},
                 {"venda.closed", true},  {"venda.header", true},   {"venda.lines", true},
                 {"venda.ledger", true},  {"venda.cashbook", true}, {"venda.commit", true},
                 {"venda.committed", true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // With 12 steps and 4 shares, i*4/12 gives steps 0 to 2 to share 0, 3 to 5 to share 1, and
        // so on, so each step runs in exactly one share even if the list grows.
        if (int(i * kKillShares / std::size(steps)) != GetParam())
            continue;
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        for (const char* t : {"venda", "vendadet", "caixa", "caixapaf", "contador", "estoque"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("delete from itbalcao"));
        product(QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
        product(QStringLiteral("2"), QStringLiteral("FEIJAO"), 5.5);
        // The pending mark and the coupon's file are removed too, as a rest from the previous step
        // would be taken up by the child as its own unfinished sale.
        for (const char* f : {"txt/vendapendente.txt", "txt/cupom.txt"})
            QFile::remove(hub->folder().file(QLatin1String(f)));
        ecf::simulator().reset(serial, model);

        const auto p = child(QStringLiteral("sale"), QLatin1String(c.step));
        ASSERT_TRUE(p->waitForFinished(120000));
        // The child must have ended by the crash. A normal end would mean that the named step was
        // not reached, and the checks below would test nothing.
        EXPECT_TRUE(p->crashed());
        // Only a kill after the commit leaves the sale stored before the start.
        EXPECT_EQ(count(QStringLiteral("venda")),
                  c.step == std::string("venda.committed") ? QStringLiteral("1") : QStringLiteral("0"));

        // The next start of the counter; the supervisor releases the
        // cancellation of an open coupon.
        int released = 0;
        std::unique_ptr<QTimer> release(answerEveryRelease(&released));
        // The setting makes this start behave as one after an abnormal end, which is when the
        // counter looks for an unfinished sale and coupon.
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
        ASSERT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
        TBalcao* b = start();
        ASSERT_NE(b, nullptr);
        // The timer that answers releases is ended before its count is read: one release is
        // expected for a coupon still open and none where the sale is completed.
        release.reset();
        EXPECT_EQ(released, c.posted ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("venda")), c.posted ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("vendadet")), c.posted ? QStringLiteral("2") : QStringLiteral("0"));
        // The balances tell a single posting from a repeated one: a sale stored before the kill
        // and posted again at the start would read 98 98.
        EXPECT_EQ(balances(), c.posted ? QStringLiteral("99 99") : QStringLiteral("100 100"));
        EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")),
                  c.posted ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("caixapaf")), c.posted ? QStringLiteral("1") : QStringLiteral("0"));
        // One number is drawn in either outcome: the recovery posts under the number already
        // taken, and a dropped sale does not give its number back.
        EXPECT_EQ(value(QStringLiteral("select Venda from contador")), QStringLiteral("1"));
        EXPECT_EQ(itemCount(), QStringLiteral("0"));
        EXPECT_FALSE(pendingMark());
        EXPECT_FALSE(QFile::exists(hub->folder().file(QStringLiteral("txt/cupom.txt"))));

        // The printer's standing coupons are the sales' coupons, one to one,
        // and no paid coupon was cancelled.
        QList<qlonglong> standing, cancelledAfterClose;
        // A coupon still marked as standing must belong to a stored sale. A cancellation found as
        // a document of its own would mean a coupon cancelled after it was closed, so that list
        // must stay empty.
        for (const QJsonObject& d : ecf::simulator().documents()) {
            if (d.value(QStringLiteral("kind")) == QLatin1String("coupon") && !d.value(QStringLiteral("cancelled")).toBool())
                standing << d.value(QStringLiteral("coo")).toInteger();
            if (d.value(QStringLiteral("kind")) == QLatin1String("cancellation"))
                cancelledAfterClose << d.value(QStringLiteral("cancelledCoo")).toInteger();
        }
        EXPECT_TRUE(cancelledAfterClose.isEmpty());
        // An empty kind means that the printer has no document open, so the next sale can start
        // its coupon.
        EXPECT_EQ(ecf::simulator().state().doc.kind, QString());
        QList<qlonglong> sold;
        for (const QString& coupon : rows(QStringLiteral("select CupomFiscal from venda where Tipo='1'")))
            sold << coupon.toLongLong();
        // Comparing the lists of numbers covers both errors at once: a paid coupon without a sale,
        // and a sale whose coupon was cancelled.
        EXPECT_EQ(sold, standing);
        EXPECT_EQ(standing.size(), c.posted ? 1 : 0);
        delete b;
    }
}

// The range leaves out its upper end, so the parameters are 0 to 3, one for each share.
INSTANTIATE_TEST_SUITE_P(Shares, PostingKilledAt, ::testing::Range(0, kKillShares));

// A run that ends while the lines of its posted sale stay on the
// workstation (its table would not give them up) leaves them marked: the
// next run, going on with the sale in progress, sells them neither at F2
// nor beside its first item.
TEST_F(PostingKilled, LinesLeftByAClearAreNotSoldAgainByTheNextRun)
{
    const auto local = [](const QString& sql) {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraLocal.lastErrorText());
    };
    const auto dropTrigger = qScopeGuard([&] { local(QStringLiteral("drop trigger if exists fica")); });
    for (const bool byEntry : {false, true}) {
        SCOPED_TRACE(byEntry ? "the first item" : "F2");
        for (const char* t : {"venda", "vendadet", "caixa", "caixapaf", "contador", "estoque"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("delete from itbalcao"));
        product(QStringLiteral("1"), QStringLiteral("ARROZ"), 10);
        product(QStringLiteral("2"), QStringLiteral("FEIJAO"), 5.5);
        local(QStringLiteral("create trigger fica before delete on itbalcao for each row "
                             "signal sqlstate '45000' set message_text='tabela recusada'"));
        // No crash step is given: the child posts its sale and ends by itself, and the trigger
        // alone makes the two lines stay.
        const auto p = child(QStringLiteral("sale"));
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(count(QStringLiteral("venda")), QStringLiteral("1"));
        ASSERT_EQ(itemCount(), QStringLiteral("2"));
        local(QStringLiteral("drop trigger fica"));

        // The counter is opened as after an abnormal end, so it goes on with the lines it finds
        // and does not start empty.
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
        TBalcao* b = start();
        ASSERT_NE(b, nullptr);
        b->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(b));
        ui::MessageBoxScript::clear();
        if (byEntry) {
            type(b, QStringLiteral("1"));
            // Only the newly typed item may be on the counter; the old lines were dropped before
            // it was entered.
            EXPECT_EQ(items(), QStringList{QStringLiteral("1|1|10|N")});
        }
        f5(b);
        f2(b);
        // Without a typed item F2 finds only old lines and posts nothing. With one, a second sale
        // with a single line is added, which takes product 1 from 99 to 98.
        EXPECT_EQ(count(QStringLiteral("venda")), byEntry ? QStringLiteral("2") : QStringLiteral("1"));
        EXPECT_EQ(count(QStringLiteral("vendadet")), byEntry ? QStringLiteral("3") : QStringLiteral("2"));
        EXPECT_EQ(balances(), byEntry ? QStringLiteral("98 99") : QStringLiteral("99 99"));
        EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")),
                  byEntry ? QStringLiteral("2") : QStringLiteral("1"));
        EXPECT_EQ(itemCount(), QStringLiteral("0"));
        EXPECT_FALSE(data::PendingMark(pos::leftLinesMarkPath(h())).held());
        delete b;
    }
}

TEST_F(PostingKilled, FourTillsSellingOneProductAtOnceDrawUniqueNumbersAndMoveTheStockOnce)
{
    // Only product 1 stays, so all four tills work on the same stock row and the balances text
    // holds a single number.
    exec(QStringLiteral("delete from estoque where Codigo<>'1'"));
    std::vector<std::unique_ptr<testing_support::SelfChild>> tills;
    // The four children are created before any is waited for, so their runs overlap; waiting
    // inside this loop would put them one after the other.
    for (int i = 0; i < 4; ++i)
        tills.emplace_back(child(QStringLiteral("till")));
    for (auto& p : tills) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_FALSE(p->crashed());
        // A failed check inside a child makes its test program end with a code other than 0, which
        // is how an error there becomes visible here.
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(count(QStringLiteral("venda")), QStringLiteral("40"));
    // Four tills with ten sales make 40. Two tills drawing the same number would leave fewer
    // distinct ones.
    EXPECT_EQ(value(QStringLiteral("select count(distinct Numero) from venda")), QStringLiteral("40"));
    EXPECT_EQ(count(QStringLiteral("vendadet")), QStringLiteral("40"));
    EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("NumeroDocumento='PRODUTO'")), QStringLiteral("40"));
    // 100 less 40 leaves 60. If two tills had read the same balance and each written back its own
    // result, the figure would be higher.
    EXPECT_EQ(balances(), QStringLiteral("60"));
}

} // namespace
