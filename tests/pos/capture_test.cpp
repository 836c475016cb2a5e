// Pulling waiting documents into the sale at the counter, driven by keys as
// the cashier does: counter notes, quotes and service orders.
#include "counter_fixture.h"
#include "pos/capture/capturar.h"
#include "pos/items/troca.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/rights.h"
#include "waitfor.h"
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

using namespace pos_testing;
using pos::internal::TCapturar;

namespace {

// Pulls documents written by SQL into an open till sale through the real capture window, then
// checks the sale's lines, the source tables and the messages shown. A test opens the till with
// cashier() or quoteCashier(), queues the answers to the questions it expects, and hands
// whileCapturing() the keys to press in the window. The sale's lines live in the workstation's
// local database, while the documents and their ledger rows live in the main one, so both sides
// are read after a capture. Several tests change the source while the window is open, to act as a
// second counter.
class Capture : public CounterTest {
protected:
    static void SetUpTestSuite()
    {
        CounterTest::SetUpTestSuite();
        for (const char* t : {"estoque", "vendedor", "transito", "ittrans", "os", "osdet", "recpag", "vendadet"})
            ensure(QString::fromLatin1(t), false);
    }
    // The till number 03 set here is what completes a typed 15 to OR-00000015/03, so the documents
    // in the tests end in /03. The fixture's tables are emptied first, because the tests reuse the
    // same numbers.
    void SetUp() override
    {
        CounterTest::SetUp();
        for (const char* t : {"estoque", "vendedor", "transito", "ittrans", "os", "osdet", "recpag", "vendadet", "serie"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("update configgrl set numerocaixa='03', caixacliente='CONSUMIDOR', caixavendedor='PEDRO', "
                            "balcaocliente='CONSUMIDOR', balcaovendedor='PEDRO', CodigoFilizola='', CodigoToledo=''"));
        h().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h().ListaConfigRede = {QStringLiteral("converterdolar")};
    }
    // h() is reached from static functions too and does not belong to one test, so the network
    // settings that SetUp put in it are taken out again.
    void TearDown() override
    {
        CounterTest::TearDown();
        h().ListaConfigRede.clear();
    }
    // The code serves as description as well, and the price is 10 throughout. Only the balance
    // varies, which is what decides whether a captured line is taken.
    static void product(const QString& code, double balance)
    {
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                            "Tributaria,CodigoFornecedor) values (%1,'LOJA',%1,'UN',10,%2,'Produto','S','00','')")
                 .arg(db::quote(code), QString::number(balance)));
    }
    // Opening the till asks about the opening amount, so the answer has to be queued before
    // open(). Clearing afterwards makes a test's texts() start with its own messages. The caller
    // must check the result for null.
    TBalcao* cashier()
    {
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the opening amount
        TBalcao* b = open(QStringLiteral("CAIXA"));
        ui::MessageBoxScript::clear();
        return b;
    }
    // A cashier that lists the quotes in their grid, removes a quote it
    // captures and sells serial products without asking their serial.
    TBalcao* quoteCashier()
    {
        TBalcao* b = cashier();
        // A till that did not open is passed on as null, so that the caller's ASSERT_NE reports it
        // rather than a crash here.
        if (b) {
            auto& c = b->settings();
            c.BalcaoVerOrcamentoCapturar = true;
            c.convorcsemapagar = false;
            c.caixavendasemserial = true;
        }
        return b;
    }
    // Runs `drive` on the capture window once it is shown, then presses
    // `key` on the counter's entry line (or clicks `button`).
    static void whileCapturing(TBalcao* b, QWidget* trigger, const std::function<void(TCapturar*)>& drive)
    {
        // The trigger may not return until the capture window closes, so the driving code is
        // scheduled before the trigger is pressed and runs from the event loop. The flag tells the
        // end of this function that the timer has done its work.
        bool driven = false;
        QTimer::singleShot(0, [&] {
            TCapturar* w = nullptr;
            (void)testing_support::waitFor([&] { return (w = b->findChild<TCapturar*>()) && w->isVisible(); }, 5000);
            // When no window appears within five seconds the keys are skipped and the test's own
            // expectations report it.
            if (w)
                drive(w);
            // A window the keys did not close fails the test, not the run.
            if (w && b->findChild<TCapturar*>() == w && w->isVisible()) {
                // The condition asks the counter for its child again before it touches w, since a
                // window that closed may already be deleted. Rejecting the one left open lets the
                // trigger return.
                ADD_FAILURE() << "the capture window stayed open: " << qPrintable(texts().join(u'\n'));
                w->reject();
            }
            driven = true;
        });
        // A trigger that is not a button gets F7, the key that opens the capture from the entry
        // line.
        if (auto* button = qobject_cast<QPushButton*>(trigger))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(trigger, Qt::Key_F7);
        (void)testing_support::waitFor([&] { return driven; }, 5000);
        // The timer uses this function's locals by reference, which is why the wait before this
        // check gives it time to finish.
        ASSERT_TRUE(driven);
    }
    // Types after whatever the field already holds, so a second number in the same field relies on
    // the window having emptied it.
    static void typeEnter(QWidget* field, const QString& text)
    {
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Gives each line as code|quantity|description in the order the lines were added, for example
    // A|3|PARAFUSO 3/4. A query that cannot be opened gives an empty list.
    static QStringList workstationItems()
    {
        db::Query q(&h().ZivaraLocal);
        QStringList list;
        if (q.open(QStringLiteral("select Codigo,Qtde+0,Descricao from itbalcao order by recno")))
            for (q.first(); !q.eof(); q.next())
                list << q.field(0).asString() + u'|' + q.field(1).asString() + u'|' + q.field(2).asString();
        return list;
    }
};

// The function takes the date as an argument, so the cases hold on any day and need neither
// database nor window. A bare number is trimmed, padded to eight digits and given the till as
// suffix: 15 at till 03 becomes OR-00000015/03. Without a till the two digits of the year take its
// place, here 07. A suffix typed by hand is kept, and a complete number passes unchanged. A bare
// service order number gets the prefix Os, one typed with its suffix gets OS.
TEST(CaptureNumbers, TypedNumbersTakeTheirStoredForm)
{
    using pos::internal::completeDocumentNumber;
    const QDate today(2007, 5, 1);
    struct Case {
        const char* typed;
        const char* kind;
        const char* till;
        const char* expected;
    } cases[] = {
        {"15", "OR", "03", "OR-00000015/03"},
        {"15/07", "OR", "03", "OR-00000015/07"},
        {"OR-00000015/07", "OR", "03", "OR-00000015/07"},
        {"15", "OR", "", "OR-00000015/07"},
        {"15", "OS", "03", "Os-00000015/03"},
        {"15/03", "OS", "03", "OS-00000015/03"},
        {" 7 ", "VN", "01", "VN-00000007/01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completeDocumentNumber(QLatin1String(c.typed), QLatin1String(c.kind), QLatin1String(c.till), today),
                  QLatin1String(c.expected))
            << c.typed << " " << c.kind;
}

TEST_F(Capture, QuoteByNumberSkipsWhatLacksStockAndRemovesTheSource)
{
    product(QStringLiteral("A"), 10);
    // B has no stock at all, so it is the one line of the quote that the sale must leave out.
    product(QStringLiteral("B"), 0);
    product(QStringLiteral("C"), 10);
    exec(QStringLiteral("insert into os (Numero,Empresa,Tipo,Cliente,Vendedor,Total,DescontoTotal) "
                        "values ('OR-00000015/03','LOJA','3','MARIA','PEDRO',30,0)"));
    for (const char* code : {"A", "B", "C"})
        exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,VlDesconto,"
                            "VlAcrescimo,SitTrib,Tipo) values ('OR-00000015/03','LOJA',%1,%1,'UN',1,10,0,0,'00','3')")
                 .arg(db::quote(QLatin1String(code))));
    TBalcao* b = quoteCashier();
    ASSERT_NE(b, nullptr);

    // A number that does not exist first, then the quote.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    // Inside these functions w is the capture window and hides the helper w<T>(), so the counter's
    // widgets are looked up outside them.
    whileCapturing(b, w<QLineEdit>(b, "DEntrada"), [&](TCapturar* w) {
        typeEnter(w->OrcamentoNumero, QStringLiteral("99"));
        // The unknown number must be cleared from the field, or the 15 typed next would be
        // appended to it.
        EXPECT_EQ(w->OrcamentoNumero->text(), QString());
        testing_support::keepPicture(w, QStringLiteral("capturar_orcamento.png"));
        typeEnter(w->OrcamentoNumero, QStringLiteral("15"));
    });
    // A successful capture closes the window by itself, without Escape.
    EXPECT_EQ(b->findChild<TCapturar*>(), nullptr);
    const QStringList shown = texts();
    // Stops the test before the three messages are read by index.
    ASSERT_GE(shown.size(), 3) << qPrintable(shown.join(u'\n'));
    EXPECT_EQ(shown[0], u8("ANA, Número: LOJA OR-00000099/03 não foi Encontrado !!!"));
    // The total is the quote's own, 30, although only 20 of it will reach the sale.
    EXPECT_EQ(shown[1], u8("ANA, a Nota de Balcão a ser capturada Pertence a [MARIA] no valor de [30,00] ?"));
    EXPECT_EQ(shown[2], u8("ANA, Saldo insuficiente no Produto [B] não será lançado na Venda !!!"));
    EXPECT_EQ(workstationItems(), (QStringList{QStringLiteral("A|1|A"), QStringLiteral("C|1|C")}));
    // The whole quote goes, the refused line of B included; what remains of that line is the audit
    // entry checked below.
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from os")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + h().auditLog().auditTableName()
                    + QStringLiteral(" where Detalhe like '%Produto [B] não foi lançado%'")),
              QStringLiteral("1"));
    // The customer comes over from the quote, and the label shows the name after a leading space.
    EXPECT_EQ(w<QLabel>(b, "NomeCliente")->text(), QStringLiteral(" MARIA"));
}

TEST_F(Capture, QuoteKeptWhenConvertingWithoutPayingAndSerialProductsRefusedAtTheCashier)
{
    product(QStringLiteral("A"), 10);
    product(QStringLiteral("S"), 10);
    // A row in serie is what makes S a serial product. Its balance is 10, so stock cannot be the
    // reason it is refused.
    exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP','S','SN1')"));
    exec(QStringLiteral("insert into os (Numero,Empresa,Tipo,Cliente,Total) values ('OR-00000016/03','LOJA','3','ZE',20)"));
    for (const char* code : {"A", "S"})
        exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,SitTrib) "
                            "values ('OR-00000016/03','LOJA',%1,%1,'UN',1,10,'00')")
                 .arg(db::quote(QLatin1String(code))));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    auto& c = b->settings();
    // These two settings are the opposite of those in quoteCashier(): the quote outlives its
    // capture, and serial products need their serial.
    c.convorcsemapagar = true;
    c.caixavendasemserial = false;
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    whileCapturing(b, w<QLineEdit>(b, "DEntrada"), [&](TCapturar* w) { typeEnter(w->OrcamentoNumero, QStringLiteral("16")); });
    EXPECT_EQ(workstationItems(), QStringList{QStringLiteral("A|1|A")});
    EXPECT_TRUE(texts().contains(u8("ANA, Este produto só pode ser lançado pelo código de Serial, não será lançado "
                                    "automáticamente, faça o lançamento pelo Número de Série pela tela do caixa !!!")))
        << qPrintable(texts().join(u'\n'));
    // Both lines stay on the quote, the one sold as well as the one refused.
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from os")), QStringLiteral("1"));
}

TEST_F(Capture, CounterNoteOfAnotherCustomerIsRefusedAndOfTheSameOneIsPulled)
{
    product(QStringLiteral("A"), 10);
    exec(QStringLiteral("insert into transito (Numero,Empresa,Origem,Cliente,Vendedor,Total,Desconto) "
                        "values ('OR-00000020/03','LOJA','B','JOAO','PEDRO',30,0)"));
    // The quotes around 3/4 are there on purpose: the description must reach the sale without
    // them.
    exec(QStringLiteral("insert into ittrans (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib) "
                        "values ('OR-00000020/03','LOJA','A','PARAFUSO \"3/4\"','UN',3,10,30,'00')"));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    b->settings().BalcaoVerOrcamentoCapturar = true;

    // Items of another customer on the sale: refused, nothing changes.
    item(QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("A"), 10);
    // The check compares the name on this label with the note's customer, so MARIA here against
    // JOAO on the note sets up the conflict.
    w<QLabel>(b, "NomeCliente")->setText(QStringLiteral(" MARIA"));
    whileCapturing(b, w<QPushButton>(b, "CapturarBalcao"), [&](TCapturar* w) {
        w->DbgCapturarBalcao->setFocus();
        QTest::keyClick(w->DbgCapturarBalcao, Qt::Key_Return);
        // A refused capture may leave the window open, and Escape then closes it before
        // whileCapturing() reports it as stuck.
        if (w->isVisible())
            QTest::keyClick(w->BalcaoNumero, Qt::Key_Escape);
    });
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().startsWith(u8("ANA, não é possivel capturar este balcão pois existem Itens Pendentes no "
                                             "seu Caixa e estes são para outro Cliente. ")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from transito")), QStringLiteral("1"));

    // Emptying the sale is enough to lift the refusal: the label is not reset here, and JOAO's
    // note is accepted all the same.
    h().ZivaraLocal.execute(QStringLiteral("delete from itbalcao"));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    whileCapturing(b, w<QPushButton>(b, "CapturarBalcao"), [&](TCapturar* w) { typeEnter(w->BalcaoNumero, QStringLiteral("20")); });
    EXPECT_EQ(texts().value(0), u8("ANA, a Nota de Balcão a ser capturada Pertence a [JOAO] no valor de [30,00] ?"));
    EXPECT_EQ(workstationItems(), QStringList{QStringLiteral("A|3|PARAFUSO 3/4")});
    // Unlike a refused capture, a complete one removes the note and its lines.
    EXPECT_EQ(value(QStringLiteral("select count(*) from transito")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from ittrans")), QStringLiteral("0"));
    // The sale remembers which note it came from.
    EXPECT_EQ(pos::internal::captureValues().NumeroPreVenda, QStringLiteral("OR-00000020/03"));

    // A second note of his while the first one's lines are on the sale is
    // refused: its discount and payments would replace the first's.
    exec(QStringLiteral("insert into transito (Numero,Empresa,Origem,Cliente,Vendedor,Total,Desconto) "
                        "values ('OR-00000021/03','LOJA','B','JOAO','PEDRO',10,2)"));
    exec(QStringLiteral("insert into ittrans (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib) "
                        "values ('OR-00000021/03','LOJA','A','A','UN',1,10,10,'00')"));
    ui::MessageBoxScript::clear();
    // The question is answered with yes, so that a no from the cashier cannot be what stops the
    // second note.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    whileCapturing(b, w<QPushButton>(b, "CapturarBalcao"), [&](TCapturar* w) {
        typeEnter(w->BalcaoNumero, QStringLiteral("21"));
        if (w->isVisible())
            QTest::keyClick(w->BalcaoNumero, Qt::Key_Escape);
    });
    EXPECT_TRUE(texts().last().startsWith(u8("ANA, não é possivel capturar a Nota de Balcão Número: OR-00000021/03 pois")))
        << qPrintable(texts().join(u'\n'));
    // The sale still holds just the first note's line, and the second note's line is still in
    // ittrans.
    EXPECT_EQ(workstationItems(), QStringList{QStringLiteral("A|3|PARAFUSO 3/4")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from ittrans")), QStringLiteral("1"));
}

// A note's line sold in a box keeps the units the box holds on the sale,
// which its stock moves by.
TEST_F(Capture, ACounterNotesBoxKeepsTheUnitsItHolds)
{
    product(QStringLiteral("A"), 10);
    exec(QStringLiteral("insert into transito (Numero,Empresa,Origem,Cliente,Vendedor,Total,Desconto) "
                        "values ('OR-00000040/03','LOJA','B','JOAO','PEDRO',120,0)"));
    // One box at 120 with Relacao 12: the quantity counts boxes, and the relation says how many
    // units each holds.
    exec(QStringLiteral("insert into ittrans (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib,Relacao) "
                        "values ('OR-00000040/03','LOJA','A','A','CX',1,120,120,'00',12)"));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    whileCapturing(b, w<QPushButton>(b, "CapturarBalcao"), [&](TCapturar* w) { typeEnter(w->BalcaoNumero, QStringLiteral("40")); });
    db::Query line(&h().ZivaraLocal);
    // Rounding drops the decimals of the columns, so the three values compare as one plain text.
    ASSERT_TRUE(line.open(QStringLiteral("select concat(Unidade,'|',round(Qtde),'|',round(Relacao)) from itbalcao")));
    // A capture that lost the relation would still show CX and 1, which is why the third value is
    // checked with them.
    EXPECT_EQ(line.field(0).asString(), QStringLiteral("CX|1|12")) << qPrintable(texts().join(u'\n'));
}

// A line the sale does not take (its stock short) stays on the note, the
// note's total then its own, and the cashier is told which.
TEST_F(Capture, ACounterNotesLineTheSaleRefusesStaysOnTheNote)
{
    product(QStringLiteral("A"), 10);
    product(QStringLiteral("B"), 1);
    // The note's total is 3 x 10 + 5 x 10 = 80. B has a balance of 1 against the 5 asked for, so
    // its 50 cannot be sold.
    exec(QStringLiteral("insert into transito (Numero,Empresa,Origem,Cliente,Vendedor,Total,Desconto) "
                        "values ('OR-00000030/03','LOJA','B','JOAO','PEDRO',80,4)"));
    // Each text fills six columns at once, from the code to the total, through the single
    // placeholder.
    for (const char* line : {"'A','A','UN',3,10,30", "'B','BROCA','UN',5,10,50"})
        exec(QStringLiteral("insert into ittrans (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib) "
                            "values ('OR-00000030/03','LOJA',%1,'00')")
                 .arg(QLatin1String(line)));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    whileCapturing(b, w<QPushButton>(b, "CapturarBalcao"), [&](TCapturar* w) { typeEnter(w->BalcaoNumero, QStringLiteral("30")); });
    EXPECT_EQ(workstationItems(), QStringList{QStringLiteral("A|3|A")});
    // The note shrinks to the line left on it: 80 - 30 = 50. Its discount drops from 4 to 0.
    EXPECT_EQ(rows(QStringLiteral("select concat(Numero,'|',Cliente,'|',round(Total),'|',round(Desconto)) from transito")),
              QStringList{QStringLiteral("OR-00000030/03|JOAO|50|0")});
    EXPECT_EQ(rows(QStringLiteral("select concat(Numero,'|',Codigo,'|',round(Qtde)) from ittrans")),
              QStringList{QStringLiteral("OR-00000030/03|B|5")});
    ASSERT_FALSE(texts().isEmpty());
    // The cashier reads the description, BROCA, and not the code B.
    EXPECT_EQ(texts().last(), u8("ANA, os itens [BROCA] da Nota de Balcão Número: OR-00000030/03 não foram lançados na "
                                 "Venda e ficaram na Nota de Balcão para serem capturados de novo !!!"));
}

TEST_F(Capture, ServiceOrdersOfOneCustomerGatherInOneSaleWithAllTheirLedgerRows)
{
    product(QStringLiteral("A"), 10);
    // The apostrophe is deliberate: the name goes through SQL while capturing, both typed as a
    // search and as the key of the ledger rows.
    const QString customer = u8("D'Ávila");
    for (int n = 1; n <= 3; ++n) {
        const QString number = QStringLiteral("OS-0000000%1/03").arg(n);
        exec(QStringLiteral("insert into os (Numero,Empresa,Tipo,Cliente,Total) values (%1,'LOJA','0',%2,10)")
                 .arg(db::quote(number), db::quote(customer)));
        exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib) "
                            "values (%1,'LOJA','A','A','UN',1,10,10,'00')")
                 .arg(db::quote(number)));
        // The first, second and third order carry 10, 20 and 30 already paid in cash, so the memo
        // shows which order a line came from.
        exec(QStringLiteral("insert into recpag (Empresa,Cliente,Documento,FormaPagamento,ValorReal,ValorPrevisto) "
                            "values ('LOJA',%1,%2,'DINHEIRO',%3,0)")
                 .arg(db::quote(customer), db::quote(number + QStringLiteral("-1")), QString::number(n * 10)));
    }
    // Another customer's order, which the search by name must leave alone.
    exec(QStringLiteral("insert into os (Numero,Empresa,Tipo,Cliente,Total) values ('OS-00000009/03','LOJA','0','OUTRO',5)"));
    // The same customer's order of another company is not this till's.
    exec(QStringLiteral("insert into os (Numero,Empresa,Tipo,Cliente,Total) values ('OS-00000012/03','FILIAL','0',%1,10)")
             .arg(db::quote(customer)));
    exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib) "
                        "values ('OS-00000012/03','FILIAL','A','A','UN',1,10,10,'00')"));
    exec(QStringLiteral("insert into recpag (Empresa,Cliente,Documento,FormaPagamento,ValorReal,ValorPrevisto) "
                        "values ('FILIAL',%1,'OS-00000012/03-1','DINHEIRO',10,0)")
             .arg(db::quote(customer)));
    // The second order's invoice 12: its rows go, those of invoices 120 and
    // 1250 of the same customer stay.
    exec(QStringLiteral("update os set NF='12' where Numero='OS-00000002/03'"));
    // Their discounts add up on the sale.
    exec(QStringLiteral("update os set DescontoTotal=10 where Numero='OS-00000001/03'"));
    // The second order has no discount set here, so the sale should end with 10 + 0 + 5 = 15.
    exec(QStringLiteral("update os set DescontoTotal=5 where Numero='OS-00000003/03'"));
    // The numbers 120 and 1250 begin with 12 on purpose: a match on the first digits alone would
    // delete them too.
    for (const char* document : {"12", "12-2", "120-1", "1250-1"})
        exec(QStringLiteral("insert into recpag (Empresa,Cliente,Documento,FormaPagamento,ValorReal,ValorPrevisto) "
                            "values ('LOJA',%1,%2,'BOLETO',0,5)")
                 .arg(db::quote(customer), db::quote(QLatin1String(document))));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    // The panel and its button are shown and enabled by hand, because a disabled button does not
    // react to a click.
    w<QFrame>(b, "PnCapturarOrdemServico")->show();
    w<QPushButton>(b, "BtCapturarOrdemServico")->setEnabled(true);

    whileCapturing(b, w<QPushButton>(b, "BtCapturarOrdemServico"), [&](TCapturar* w) {
        QTest::keyClick(w->OrdemServicoNumero, Qt::Key_Return);  // empty: on to the customer
        EXPECT_EQ(w->focusWidget(), w->OrdemServicoCliente);
        // Three letters are enough to search by, and here they include the apostrophe. The two
        // dates are then passed with Return as they stand, and Return on the last one captures the
        // orders.
        typeEnter(w->OrdemServicoCliente, customer.left(3));
        QTest::keyClick(w->OrdemServicoInicio, Qt::Key_Return);
        testing_support::keepPicture(w, QStringLiteral("capturar_os.png"));
        QTest::keyClick(w->OrdemServicoFim, Qt::Key_Return);
    });
    // One line from each of the three orders.
    EXPECT_EQ(workstationItems().size(), 3) << qPrintable(texts().join(u'\n'));
    // Service orders are marked with OK and kept, whereas a captured counter note is deleted.
    EXPECT_EQ(value(QStringLiteral("select count(*) from os where CupomFiscal='OK'")), QStringLiteral("3"));
    // Of eight ledger rows five go: one for each captured order, and 12 and 12-2 of the second
    // order's invoice.
    EXPECT_EQ(rows(QStringLiteral("select Documento from recpag order by Documento")),
              (QStringList{QStringLiteral("120-1"), QStringLiteral("1250-1"), QStringLiteral("OS-00000012/03-1")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from os where Empresa='FILIAL' and CupomFiscal='OK'")), QStringLiteral("0"));
    db::Query block(&h().ZivaraLocal);
    ASSERT_TRUE(block.open(QStringLiteral("select Desconto from cfbalcao")) && !block.isEmpty());
    // The discounts are summed in the local sale header, not taken from the last order captured.
    EXPECT_DOUBLE_EQ(block.field(0).asFloat(), 15);
    auto* memo = b->findChild<QPlainTextEdit*>(QStringLiteral("PnMemoBalcao"));
    ASSERT_NE(memo, nullptr);
    const QString due = QStringLiteral(" A Prazo => BOLETO..............            5,00   Data = ");
    // The rows come order by order. For the second one the two invoice instalments of 5 stand
    // before its own payment of 20. An amount in ValorReal is listed as A Vista, one in
    // ValorPrevisto as A Prazo.
    EXPECT_EQ(memo->toPlainText().split(u'\n'),
              (QStringList{QStringLiteral(" A Vista => DINHEIRO............           10,00"), due, due,
                           QStringLiteral(" A Vista => DINHEIRO............           20,00"),
                           QStringLiteral(" A Vista => DINHEIRO............           30,00")}));
    // The button's tooltip serves as the sign that the sale holds service orders; the next test
    // expects it to be absent.
    EXPECT_EQ(w<QPushButton>(b, "BtCapturarOrdemServico")->toolTip(), QStringLiteral("Capturando OS"));
}

TEST_F(Capture, AServiceOrderTakenByAnotherCounterIsNotPulledAgainAndKeepsItsLedger)
{
    product(QStringLiteral("A"), 10);
    for (const char* number : {"OS-00000001/03", "OS-00000002/03"}) {
        exec(QStringLiteral("insert into os (Numero,Empresa,Tipo,Cliente,Total) values (%1,'LOJA','0','ZE',300)")
                 .arg(db::quote(QLatin1String(number))));
        exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib) "
                            "values (%1,'LOJA','A','A','UN',1,300,300,'00')")
                 .arg(db::quote(QLatin1String(number))));
    }
    exec(QStringLiteral("insert into recpag (Empresa,Cliente,Documento,FormaPagamento,ValorReal,ValorPrevisto) "
                        "values ('LOJA','ZE','OS-00000002/03-1','BOLETO',0,300)"));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    w<QFrame>(b, "PnCapturarOrdemServico")->show();
    w<QPushButton>(b, "BtCapturarOrdemServico")->setEnabled(true);

    // The list shows both; another counter takes the second meanwhile.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    whileCapturing(b, w<QPushButton>(b, "BtCapturarOrdemServico"), [&](TCapturar* w) {
        // Marks the order after the window has opened, so what the window has listed is out of
        // date and the capture has to check the table itself.
        exec(QStringLiteral("update os set CupomFiscal='OK' where Numero='OS-00000002/03'"));
        // The number is typed with its suffix, which completes it to OS-00000002/03.
        typeEnter(w->OrdemServicoNumero, QStringLiteral("2/03"));
    });
    EXPECT_TRUE(workstationItems().isEmpty());
    EXPECT_TRUE(texts().contains(u8("ANA, a Ordem de Serviço Número = [OS-00000002/03] já foi capturada em outro Caixa e "
                                    "não será lançada nesta Venda !!!")))
        << qPrintable(texts().join(u'\n'));
    // The order's instalment of 300 must survive, because it now belongs to the counter that took
    // the order.
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
    EXPECT_NE(w<QPushButton>(b, "BtCapturarOrdemServico")->toolTip(), QStringLiteral("Capturando OS"));
}

TEST_F(Capture, ACounterNoteQuoteOrPreOrderTakenByAnotherCounterIsNotPulled)
{
    product(QStringLiteral("A"), 10);
    exec(QStringLiteral("insert into transito (Numero,Empresa,Origem,Cliente,Vendedor,Total,Desconto) "
                        "values ('OR-00000020/03','LOJA','B','JOAO','PEDRO',30,0)"));
    exec(QStringLiteral("insert into ittrans (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib) "
                        "values ('OR-00000020/03','LOJA','A','A','UN',3,10,30,'00')"));
    exec(QStringLiteral("insert into os (Numero,Empresa,Tipo,Cliente,Total) values ('OR-00000015/03','LOJA','3','MARIA',10)"));
    exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,SitTrib,Tipo) "
                        "values ('OR-00000015/03','LOJA','A','A','UN',1,10,'00','3')"));
    // The fixture's own list does not include venda, so the tests that need pre-orders create and
    // empty it themselves.
    ensure(QStringLiteral("venda"), false);
    exec(QStringLiteral("delete from venda"));
    exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo,Cliente,Total) values ('PP-00000012/03','LOJA','D','LIA',10)"));
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,SitTrib,Tipo) "
                        "values ('PP-00000012/03','LOJA','A','A','UN',2,5,'00','D')"));
    TBalcao* b = quoteCashier();
    ASSERT_NE(b, nullptr);
    w<QFrame>(b, "PnCapturarPrePedido")->show();
    w<QPushButton>(b, "BtCapturarPrePedido")->setEnabled(true);

    // Each is listed, then taken by another counter before the Enter: its
    // lines stay where they were, none is pulled.
    struct Case {
        // Each case pairs what opens the window with the grid that lists the document. Quotes and
        // pre-orders share one grid, so the trigger alone tells them apart.
        QWidget* trigger;
        QTableView* TCapturar::* grid;
        const char* takenElsewhere;
        const char* message;
        const char* lines;
    } cases[] = {
        {w<QPushButton>(b, "CapturarBalcao"), &TCapturar::DbgCapturarBalcao, "delete from transito",
         "ANA, a Nota de Balcão Número: OR-00000020/03 já foi capturada em outro Caixa e não será lançada nesta Venda !!!",
         "select count(*) from ittrans"},
        {w<QLineEdit>(b, "DEntrada"), &TCapturar::DbgCapturarOrcamento, "delete from os",
         "ANA, o Orçamento Número [OR-00000015/03] não foi capturado: ele já foi capturado em outro Caixa ou excluído. "
         "Nada foi lançado na Venda !!!",
         "select count(*) from osdet"},
        {w<QPushButton>(b, "BtCapturarPrePedido"), &TCapturar::DbgCapturarOrcamento, "delete from venda",
         "ANA, o Pré-Pedido Número [PP-00000012/03] não foi capturado: ele já foi capturado em outro Caixa ou excluído. "
         "Nada foi lançado na Venda !!!",
         "select count(*) from vendadet"},
    };
    // One till serves all three cases in turn. That works because a refused capture leaves the
    // sale empty for the next.
    for (const Case& k : cases) {
        ui::MessageBoxScript::clear();
        whileCapturing(b, k.trigger, [&](TCapturar* w) {
            // Removes only the document's header, so that a capture going by its lines alone would
            // still find something to pull.
            exec(QLatin1String(k.takenElsewhere));
            (w->*k.grid)->setFocus();
            QTest::keyClick(w->*k.grid, Qt::Key_Return);
        });
        EXPECT_TRUE(texts().contains(u8(k.message))) << qPrintable(texts().join(u'\n'));
        EXPECT_TRUE(workstationItems().isEmpty()) << k.takenElsewhere;
        // The one line each document had is neither sold nor deleted.
        EXPECT_EQ(value(QLatin1String(k.lines)), QStringLiteral("1")) << k.lines;
    }
}

TEST_F(Capture, APreOrderTypedByNumberIsFoundWithItsOwnPrefix)
{
    ensure(QStringLiteral("venda"), false);
    exec(QStringLiteral("delete from venda"));
    product(QStringLiteral("A"), 10);
    exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo,Cliente,Total) values ('PP-00000012/03','LOJA','D','LIA',10)"));
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,SitTrib,Tipo) "
                        "values ('PP-00000012/03','LOJA','A','A','UN',2,5,'00','D')"));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    // Set for pre-orders separately from convorcsemapagar, which the quotes use.
    b->settings().convorcsemapagarprepedido = true;
    w<QFrame>(b, "PnCapturarPrePedido")->show();
    w<QPushButton>(b, "BtCapturarPrePedido")->setEnabled(true);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    whileCapturing(b, w<QPushButton>(b, "BtCapturarPrePedido"), [&](TCapturar* w) {
        // The field is the same one the quotes use. Opened from the pre-order button, a typed 12
        // must become PP-00000012/03 and not OR-00000012/03.
        typeEnter(w->OrcamentoNumero, QStringLiteral("12"));
    });
    EXPECT_EQ(texts().value(0), u8("ANA, a Nota de Balcão a ser capturada Pertence a [LIA] no valor de [10,00] ?"))
        << qPrintable(texts().join(u'\n'));
    // Two units at 5 make the 10,00 named in the question.
    EXPECT_EQ(workstationItems(), QStringList{QStringLiteral("A|2|A")});
}

TEST_F(Capture, ReturnedGoodsJoinTheSaleUnprintedAndCountAsExchange)
{
    ensure(QStringLiteral("seriecp"), false);
    exec(QStringLiteral("delete from seriecp"));
    // Written out instead of using product(), because the code needs its leading zeros and a
    // description of its own.
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                        "Tributaria,CodigoFornecedor) values ('00123','LOJA','PARAFUSO','UN',10,5,'Produto','S','00','')"));
    TBalcao* b = cashier();
    ASSERT_NE(b, nullptr);
    auto* code = w<QFrame>(b, "PnTroca")->findChild<QLineEdit*>(QStringLiteral("CodigoTroca"));
    auto* discount = w<QFrame>(b, "PnTroca")->findChild<QLineEdit*>(QStringLiteral("TrocaDesconto"));
    ASSERT_TRUE(code && discount);

    // An empty sale without serial control: the new goods come first.
    QTest::mouseClick(w<QPushButton>(b, "BtCaixaTroca"), Qt::LeftButton);
    EXPECT_EQ(texts(), QStringList{u8("ANA, faça a Saída do Produto Primeiro, depois lançe o Produto devolvido !!!")});
    EXPECT_FALSE(w<QFrame>(b, "PnTroca")->isVisible());

    // With the right granted and an item on the sale, the same button now opens the exchange
    // panel.
    b->rights().CaixaTrocaProduto = true;
    item(QStringLiteral("C"), QStringLiteral("X"), QStringLiteral("NOVO"), 50);
    QTest::mouseClick(w<QPushButton>(b, "BtCaixaTroca"), Qt::LeftButton);
    ASSERT_TRUE(w<QFrame>(b, "PnTroca")->isVisible());
    // The discount is entered first, because Return in the code field already returns the goods.
    QTest::keyClicks(discount, QStringLiteral("1"));
    // 123 is completed to 00123 before the product is looked up.
    typeEnter(code, QStringLiteral("123"));
    testing_support::keepPicture(b, QStringLiteral("balcao_troca.png"));
    db::Query q(&h().ZivaraLocal);
    ASSERT_TRUE(q.open(QStringLiteral("select Codigo,Total+0,VlDesconto+0,Imprimiu from itbalcao where Tipo='D'")));
    ASSERT_EQ(q.recordCount(), 1) << qPrintable(texts().join(u'\n'));
    // The price of 10 less the discount of 1 gives 9. Imprimiu is already T on the new line, so it
    // counts as printed.
    EXPECT_EQ(q.field(0).asString() + u'|' + q.field(1).asString() + u'|' + q.field(2).asString() + u'|'
                  + q.field(3).asString(),
              QStringLiteral("00123|9|1|T"));
    EXPECT_DOUBLE_EQ(b->exchangeTotal(), 9);

    // Serials: one still in stock is refused; a range returns one item each.
    exec(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP','00123','00049')"));
    for (const char* serial : {"00050", "00051", "00052"})
        exec(QStringLiteral("insert into seriecp (Empresa,Numero,Codigo,CodigoBarra) values ('LOJA','CP','00123',%1)")
                 .arg(db::quote(QLatin1String(serial))));
    ui::MessageBoxScript::clear();
    typeEnter(code, QStringLiteral("00049"));
    EXPECT_EQ(texts(), QStringList{u8("ANA, Serial Está disponivel para Venda não é possível fazer Devolução, Verifique !!!")});
    typeEnter(code, QStringLiteral("00050-00052"));
    // The range yields 50, 51 and 52, each put back in serie under caixa- and the till's number.
    EXPECT_EQ(rows(QStringLiteral("select CodigoBarra,Numero from serie where Numero like 'caixa-%' order by CodigoBarra")),
              (QStringList{QStringLiteral("00050|caixa-03"), QStringLiteral("00051|caixa-03"),
                           QStringLiteral("00052|caixa-03")}));
    // The first return, made by product code, has an empty CodigoFornecedor and is left out; the
    // others hold their serial there.
    ASSERT_TRUE(q.open(QStringLiteral("select CodigoFornecedor from itbalcao where Tipo='D' and CodigoFornecedor<>'' "
                                      "order by recno")));
    EXPECT_EQ(q.recordCount(), 3);

    // A returned serial taken out of the sale leaves stock again.
    db::Query& it = b->CaixaDb()->ItBalcao;
    // The line is removed through the counter's own query, so that the counter's handling of a
    // removed line takes part; a delete sent straight to the table would pass it by.
    ASSERT_TRUE(it.locate(QStringLiteral("CodigoFornecedor"), {QStringLiteral("00052")}));
    it.remove();
    // The return had put 00052 into serie, so taking it back must remove that row, or the serial
    // would remain on sale.
    EXPECT_EQ(value(QStringLiteral("select count(*) from serie where CodigoBarra='00052'")), QStringLiteral("0"));
}

} // namespace
