// The delivery page driven as the cashier does: a new order for a customer
// chosen in the customer dialog, items typed into it, its states, its
// conclusion once paid; the pre-payment panel's checks; the delivery ticket
// and the counter voucher it prints.
#include "frontfixture.h"
#include "fiscal/api/traits.h"
#include "restaurant/deliveryticket.h"
#include "restaurant/salaocaixarelato.h"
#include "stock/api/stockrules.h"
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRegularExpression>

using namespace restaurant_tests;
using namespace Qt::StringLiterals;

namespace {

class DeliveryTest : public FrontScreenTest {
protected:
    static void SetUpTestSuite()
    {
        openHub(u"restdel"_s);
        db::Query q;
        for (const char* t : {"cliente", "recpag", "caixapaf"})
            hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false);
        hub().sql().OpenQueryRetrying(q, hub().ZivaraLocal, u"select * from formapag limit 0"_s, false);
    }
    void SetUp() override
    {
        FrontScreenTest::SetUp();
        net(u"delete from cliente"_s);
        net(u"delete from recpag"_s);
        net(u"delete from caixapaf"_s);
        // The orders' numbers start again at 1 (a test before drew some).
        hub().ZivaraRede.execute(u"delete from contador"_s);
        local(u"delete from formapag"_s);
        local(u"insert into formapag (descricao) values ('DINHEIRO'),('VISA')"_s);
        net(u"insert into cliente (fantasia,foneresidencial,fonecomercial,endereco,bairro,historico) values "
            "('MARIA','3333-1111','3333-2222','RUA DAS FLORES 10','CENTRO','PORTAO AZUL'),('JOSE','','9999-0000','','','')"_s);
    }
    void TearDown() override
    {
        FrontScreenTest::TearDown();
        print::setLocalPrinters({});
        print::setCurrentPrinter({});
        hub().printers().LoadPrinterNames();
    }

    // The screen on its delivery page, the customer dialog answering `customers` in turn.
    static TRestaurante* deliveryPage(QStringList customers = {})
    {
        TRestaurante* s = open();
        s->chooseCustomer = [customers](const QString&) mutable { return customers.isEmpty() ? QString() : customers.takeFirst(); };
        s->Pagina->setCurrentWidget(s->PgDelivery);
        settle();
        return s;
    }
    // A stored order of one pizza of 50,00, its pre-payment panel opened (F6).
    static TRestaurante* prePaymentOf(const char* numero)
    {
        storedOrder(numero, "LOJA", "FAZENDO", 50);
        net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total) values "
            "('%1','LOJA','777','PIZZA CALABRESA GRANDE',1,50,50)"_s.arg(QLatin1String(numero)));
        TRestaurante* s = deliveryPage();
        activate(s);
        QTest::keyClick(s->QtdeProdutos, Qt::Key_F6);
        settle();
        return s;
    }
    // One copy of the ticket on the roll, a file of `dir` answered; the
    // payment posts its ledger rows at once.
    static QString rollAndLedger(const QTemporaryDir& dir)
    {
        const QString paper = voucherPrinter(dir);
        hub().printers().LoadPrinterNames();
        hub().ListaConfigLocal = {u"lancarautomatico"_s};
        local(u"update configgrl set precontapapel='Bobina',ruzavirviasdelivery=1"_s);
        return paper;
    }
    // Enter through the pre-payment panel's fields until it runs.
    static void confirmPrePayment(TRestaurante* s)
    {
        for (int k = 0; k < 5 && s->PnPreDelivery->isVisible(); ++k) {
            activate(s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
        }
        ASSERT_FALSE(s->PnPreDelivery->isVisible());
    }
    // F2 on the payment panel until the payment is posted, nothing asked.
    static void postPayment(TRestaurante* s)
    {
        BoxAnswers boxes;
        for (int press = 0; press < 2 && s->PnForma->isVisible(); ++press) {
            activate(s);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s, Qt::Key_F2);
            settle();
        }
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    }
    // An order of the delivery page stored as a till left it.
    static void storedOrder(const char* numero, const char* empresa, const char* nf, double total, const char* cliente = "MARIA")
    {
        net(u"insert into venda (numero,empresa,tipo,nf,total,cliente,vendedor,placa,data) values "
            "('%1','%2','6','%3',%4,'%5','ANA','3333-1111',curdate())"_s.arg(QLatin1String(numero), QLatin1String(empresa),
                                                                             QLatin1String(nf))
                .arg(total)
                .arg(QLatin1String(cliente)));
    }
    static QString listed(TRestaurante* s, int column)
    {
        QStringList out;
        for (int r = 0; r < s->deliveryModel->rowCount(); ++r)
            out << s->deliveryModel->text(r, column);
        return out.join(u';');
    }
};

TEST_F(DeliveryTest, ANewOrderIsMadeForTheChosenCustomerAndTakesTheItemsTyped)
{
    // MARIA's last sale at a table shows in the new order's notes.
    net(u"insert into venda (numero,empresa,tipo,cliente,data) values ('VN-00000009/01','LOJA','1','MARIA','2026-01-05')"_s);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,total) values ('VN-00000009/01','LOJA','777','CHOPP',1,8)"_s);
    TRestaurante* s = deliveryPage({u"MARIA"_s, u"JOSE"_s});
    EXPECT_EQ(s->PnGarcon->text(), u"Moto-Boy"_s);
    EXPECT_TRUE(s->buttons.value(u"Delivery"_s)->isVisible());
    EXPECT_FALSE(s->DbMesa->isVisible());

    // No moto-boy shown: the default one takes the order, straight to the customer dialog.
    s->BtIncluirDelivery->click();
    settle();
    const QString first = value(u"select numero from venda where cliente='MARIA' and tipo='6'"_s);
    EXPECT_EQ(first, u"PD-00000001/01"_s);
    EXPECT_EQ(value(u"select concat_ws('|',nf,placa,vendedor,operador,empresa) from venda where numero='PD-00000001/01'"_s),
              u"FAZENDO|3333-1111/3333-2222|ANA|JOAO|LOJA"_s);
    const QString notes = value(u"select observacao from venda where numero='PD-00000001/01'"_s);
    EXPECT_TRUE(notes.startsWith(u"PORTAO AZUL"_s)) << notes.toStdString();
    EXPECT_TRUE(notes.contains(u"05/01/26 - CHOPP"_s) || notes.contains(u"05/01/2026 - CHOPP"_s)) << notes.toStdString();
    EXPECT_EQ(s->NumeroVenda->text(), first);
    EXPECT_EQ(s->PnPerfilCliente->toPlainText(), QString(notes).remove(u'\r'));

    // The moto-boy shown goes with the next order; the newest is listed first.
    s->BtIncluirDelivery->click();
    settle();
    EXPECT_EQ(listed(s, 1), u"PD-00000002/01;PD-00000001/01"_s);
    EXPECT_EQ(listed(s, 0), u"9999-0000;3333-1111/3333-2222"_s);
    EXPECT_EQ(s->NomeCliente->text().trimmed(), u"JOSE"_s);

    // An item typed goes into the order shown, and the list shows its total.
    activate(s);
    s->DEntrada->setFocus();
    QTest::keyClicks(s->DEntrada, u"777"_s);
    QTest::keyClick(s->DEntrada, Qt::Key_Return);
    settle();
    EXPECT_EQ(value(u"select concat(numero,'|',round(total,2)) from vendadet where codigo='777' and numero like 'PD-%'"_s),
              u"PD-00000002/01|8.00"_s);
    EXPECT_EQ(listed(s, 2), u"8,00;0,00"_s);
}

// A line on the delivery page reads no table's sale beside it, and takes
// none a table's refused line left behind: the map it builds is the one the
// server holds after another device's order.
TEST_F(DeliveryTest, ALineOfAnOrderBuildsTheMapAsItStandsNotAsARefusedLineReadIt)
{
    for (const char* mesa : {"003", "006"})
        net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('%1','L','','LOJA')"_s.arg(QLatin1String(mesa)));
    sale("005", "VN-00000002/01", "F", {{"777", 1, 8}});
    TRestaurante* s = deliveryPage({u"MARIA"_s});
    s->Pagina->setCurrentWidget(s->PgPeriferica);
    settle();
    BoxAnswers boxes;
    order(s, u"005"_s, u"777"_s);
    ASSERT_EQ(s->Arvore->count(), 4);
    // A code no product has: the line is refused after its side read went.
    order(s, u"005"_s, u"99999"_s);
    EXPECT_TRUE(boxes.texts.join(u" | "_s).contains(u"não Encontrado"_s)) << boxes.texts.join(u" | "_s).toStdString();
    net(u"update mesas set situacao='F',ultimopedido=now() where mesa='006'"_s);
    s->Pagina->setCurrentWidget(s->PgDelivery);
    settle();
    s->BtIncluirDelivery->click();
    settle();
    activate(s);
    s->DEntrada->setFocus();
    QTest::keyClicks(s->DEntrada, u"777"_s);
    QTest::keyClick(s->DEntrada, Qt::Key_Return);
    settle();
    ASSERT_EQ(value(u"select count(*) from vendadet where numero like 'PD-%'"_s), u"1"_s) << boxes.texts.join(u" | "_s).toStdString();
    QString busy;
    for (int i = 0; i < s->Arvore->count(); ++i)
        if (s->Arvore->item(i)->text() == u"006"_s)
            busy = s->Arvore->item(i)->data(Qt::UserRole).toString();
    EXPECT_EQ(busy, u"0"_s) << "the other device's order on the map";
}

TEST_F(DeliveryTest, TheStateButtonsChangeTheOrderShownAndAnOrderIsConcludedOnlyOncePaid)
{
    storedOrder("PD-00000001/01", "LOJA", "FAZENDO", 20);
    // Another company's order of the same number is not this screen's.
    storedOrder("PD-00000001/01", "OUTRA", "FAZENDO", 30);
    TRestaurante* s = deliveryPage();
    ASSERT_EQ(listed(s, 1), u"PD-00000001/01"_s);
    EXPECT_EQ(s->deliveryModel->data(s->deliveryModel->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    s->BtViajando->click();
    settle();
    EXPECT_EQ(value(u"select group_concat(concat(empresa,'=',nf) order by empresa) from venda"_s), u"LOJA=VIAJANDO,OUTRA=FAZENDO"_s);
    EXPECT_EQ(s->deliveryModel->data(s->deliveryModel->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    {
        BoxAnswers boxes;
        s->BtConcluido->click();
        settle();
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, não é possível concluir pois não existem Pagamentos Associados !!!"_s});
    }
    EXPECT_EQ(value(u"select nf from venda where empresa='LOJA'"_s), u"VIAJANDO"_s);

    // A ledger row whose document begins with the number concludes it: it leaves the list.
    net(u"insert into recpag (empresa,documento,valorprevisto) values ('LOJA','PD-00000001/01-F01',20)"_s);
    // The profile shows whose order it is and its ledger rows.
    s->BtFazendo->click();
    settle();
    EXPECT_EQ(s->PnPerfil->text(), u"Perfil de  MARIA"_s);
    EXPECT_EQ(s->profileModel->rowCount(), 1);
    EXPECT_EQ(value(u"select nf from venda where empresa='LOJA'"_s), u"FAZENDO"_s);
    s->BtConcluido->click();
    settle();
    EXPECT_EQ(value(u"select group_concat(concat(empresa,'=',nf) order by empresa) from venda"_s), u"LOJA=,OUTRA=FAZENDO"_s);
    EXPECT_EQ(s->deliveryModel->rowCount(), 0);
}

TEST_F(DeliveryTest, ThePrePaymentMustCoverTheTotalThenTheTicketAndTheVoucherPrint)
{
    QTemporaryDir dir;
    const QString paper = voucherPrinter(dir);
    hub().printers().LoadPrinterNames();
    local(u"update configgrl set precontapapel='Bobina',tempoentrega=30,ruzavirviasdelivery=2"_s);
    shell::cfg::set(hub().settings, shell::cfg::HoraDisplay, u"23:50"_s);
    TRestaurante* s = prePaymentOf("PD-00000001/01");
    ASSERT_TRUE(s->PnPreDelivery->isVisible());
    EXPECT_EQ(s->ValorPagoDelivery1->text(), u"50,00"_s);
    EXPECT_EQ(s->FormaDelivery1->currentText(), u"DINHEIRO"_s);

    // 30,00 left on the first form proposes the 20,00 left in the second.
    const auto typeInto = [](QWidget* field, const QString& text) {
        ASSERT_TRUE(field->hasFocus());
        if (auto* e = qobject_cast<QLineEdit*>(field)) {
            e->selectAll();
            QTest::keyClicks(e, text);
        }
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    };
    typeInto(s->ValorPagoDelivery1, u"30"_s);
    EXPECT_EQ(s->ValorPagoDelivery1->text(), u"30,00"_s);
    EXPECT_EQ(s->ValorPagoDelivery2->text(), u"20,00"_s);
    s->FormaDelivery2->setCurrentText(u"VISA"_s);
    typeInto(s->FormaDelivery2, {});
    typeInto(s->ValorPagoDelivery2, u"10"_s);
    typeInto(s->ContraVale, {});
    {
        BoxAnswers boxes;
        typeInto(s->EdValorTroco, {});
        EXPECT_EQ(boxes.texts,
                  QStringList{u"JOAO, o somatório da Forma de Pagamento 1 e 2 não pode ser menor que o total !!!"_s});
    }
    // What the moto-boy collects is kept even when the sum is refused; nothing is printed.
    EXPECT_EQ(value(u"select round(frete,2) from venda where empresa='LOJA'"_s), u"40"_s);
    EXPECT_TRUE(s->PnPreDelivery->isVisible());
    EXPECT_TRUE(fileBytes(paper).isEmpty());

    // 30,00 and 20,00 in cash with 5,00 of counter voucher: two copies, cut by hand after each.
    activate(s);
    s->ValorPagoDelivery1->setFocus();
    settle();
    // An amount corrected downwards takes its change back (none is due).
    typeInto(s->ValorPagoDelivery1, u"100"_s);
    EXPECT_EQ(s->EdValorTroco->text(), u"60,00"_s);
    s->ValorPagoDelivery1->setFocus();
    settle();
    typeInto(s->ValorPagoDelivery1, u"30"_s);
    EXPECT_EQ(s->EdValorTroco->text(), u"0,00"_s);
    typeInto(s->FormaDelivery2, {});
    typeInto(s->ValorPagoDelivery2, u"20"_s);
    typeInto(s->ContraVale, u"5"_s);
    {
        BoxAnswers boxes;
        typeInto(s->EdValorTroco, {});
        EXPECT_EQ(boxes.texts, (QStringList{u"JOAO, Corte o papel da impressão via [ 1 ] !!!"_s,
                                            u"JOAO, Corte o papel da impressão via [ 2 ] !!!"_s}));
    }
    EXPECT_FALSE(s->PnPreDelivery->isVisible());
    EXPECT_EQ(value(u"select round(frete,2) from venda where empresa='LOJA'"_s), u"50"_s);
    const QString printed = QString::fromLatin1(fileBytes(paper));
    for (const QString& part : {u"Cliente:MARIA"_s, u"Endereco:RUA DAS FLORES 10"_s, u"Chegada Prevista:00:20"_s, u"   Via 1"_s,
                                u"   Via 2"_s, u"Pizza Calabresa G"_s.toUpper(), u"   20,00  == > VISA"_s, u"Contra Vale R$ 5,00"_s})
        EXPECT_TRUE(printed.contains(part)) << part.toStdString() << "\n" << printed.toStdString();
    EXPECT_EQ(value(u"select concat_ws('|',documento,formapagamento,round(valor,2),vendedor) from caixa where "
                    "formapagamento='CONTRA VALE'"_s),
              u"PD-00000001/01-F00|CONTRA VALE|5.00|ANA"_s);
}

// A pre-account printer this machine does not have takes nothing: the
// ticket comes out on the default printer.
TEST_F(DeliveryTest, TheTicketGoesToTheDefaultPrinterWhereThePreAccountPrinterIsMissing)
{
    QTemporaryDir dir;
    const QString roll = rollWithoutPreAccountPrinter(dir);
    local(u"update configgrl set precontapapel='Bobina',ruzavirviasdelivery=1"_s);
    // Another company's order of the same number was paid: its payment is
    // none of this ticket's.
    net(u"insert into caixa (empresa,documento,valor,formapagamento,dataemissao) values "
        "('FILIAL','PD-00000002/01-F01',33.33,'CHEQUE',curdate())"_s);
    TRestaurante* s = prePaymentOf("PD-00000002/01");
    ASSERT_TRUE(s->PnPreDelivery->isVisible());
    for (QWidget* field : {static_cast<QWidget*>(s->ValorPagoDelivery1), static_cast<QWidget*>(s->FormaDelivery2),
                           static_cast<QWidget*>(s->ValorPagoDelivery2), static_cast<QWidget*>(s->ContraVale),
                           static_cast<QWidget*>(s->EdValorTroco)}) {
        ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    EXPECT_FALSE(s->PnPreDelivery->isVisible());
    const QString ticket = QString::fromLatin1(fileBytes(roll));
    EXPECT_TRUE(ticket.contains(u"Cliente:MARIA"_s) && !ticket.contains(u"33,33"_s) && !ticket.contains(u"CHEQUE"_s))
        << ticket.toStdString();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, QString());
}

// F5 on the delivery page pays the order shown, without a table; the
// ledger row it leaves lets the order be concluded. Paying again asks first.
// An order kept without a company (as an older till left it) is paid under
// the workstation's company: its profile shows those rows.
TEST_F(DeliveryTest, AnOrderWithoutACompanyShowsItsPaymentsInTheProfile)
{
    storedOrder("PD-00000002/01", "", "FAZENDO", 20);
    net(u"insert into recpag (empresa,documento,valorprevisto) values ('LOJA','PD-00000002/01-F01',20)"_s);
    TRestaurante* s = deliveryPage();
    ASSERT_EQ(s->deliveryModel->rowCount(), 1);
    s->BtFazendo->click();
    settle();
    EXPECT_EQ(s->profileModel->rowCount(), 1);
}

// The pre-payment is made for an open order of the page: a number typed
// there that is none (or a concluded order's) is refused before anything is
// written or printed, never mixed with the order shown.
TEST_F(DeliveryTest, APrePaymentForANumberNotOpenIsRefused)
{
    storedOrder("PD-00000004/01", "LOJA", "", 50);  // concluded
    TRestaurante* s = prePaymentOf("PD-00000005/01");
    ASSERT_TRUE(s->PnPreDelivery->isVisible());
    for (const char* other : {"PD-00000004/01", "PD-00000099/01"}) {
        SCOPED_TRACE(other);
        s->EdPedidoDelivery->setText(QLatin1String(other));
        s->ValorPagoDelivery1->setText(u"50,00"_s);
        BoxAnswers boxes;
        EXPECT_FALSE(ui::runGuarded([&] { s->PreDeliverySigaClick(); }));
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, o Pedido ["_s + QLatin1String(other)
                                           + u"] não está entre os Pedidos de Delivery em aberto, Verifique !!!"_s});
    }
    EXPECT_EQ(value(u"select concat(numero,'|',round(coalesce(frete,0),2)) from venda where numero like 'PD-%' order by numero"_s),
              u"PD-00000004/01|0.00"_s);
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'PD-%'"_s), u"0"_s);
}

TEST_F(DeliveryTest, TheOrderShownIsPaidAndThenConcluded)
{
    hub().ListaConfigLocal = {u"lancarautomatico"_s};
    storedOrder("PD-00000001/01", "LOJA", "VIAJANDO", 20);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo) values "
        "('PD-00000001/01','LOJA','777','CHOPP',2.5,8,20,'1')"_s);
    // The chopp's recipe: its malt leaves the stock with each payment.
    {
        db::Query made;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(made, hub().ZivaraRede, u"select * from kitprima limit 0"_s, false));
    }
    net(u"delete from kitprima where codigoproduto='777'"_s);
    net(u"delete from estoque where codigo='M1'"_s);
    net(u"insert into estoque (codigo,descricao,empresa,unidade,saldo,precocusto,precocompra,tipoproduto) values "
        "('M1','MALTE','LOJA','KG',10,2,3,'Produto')"_s);
    net(u"insert into kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa) values ('LOJA','777','M1',0.2,'LOJA')"_s);
    shell::cfg::set(hub().settings, shell::cfg::CaixaForma2, u"VISA"_s);
    TRestaurante* s = deliveryPage();
    activate(s);
    QTest::keyClick(s->QtdeProdutos, Qt::Key_F5);
    settle();
    ASSERT_TRUE(s->PnForma->isVisible());
    EXPECT_FALSE(s->EdMesaPagamento->isVisible());
    EXPECT_EQ(s->ValorTotal->text(), u"20,00"_s);
    // The slots are proposed as at a table: cash first, the workstation's second form next.
    EXPECT_EQ(s->Forma1->currentText() + u"|"_s + s->Formas[0]->currentText(), u"DINHEIRO|VISA"_s);
    shell::cfg::set(hub().settings, shell::cfg::CaixaForma2, QString());
    s->Formas[0]->setCurrentIndex(-1);
    const auto pay = [&] {
        for (auto [box, text] : {std::pair{s->ValorPagamento[0], u"20"_s}, std::pair{s->Forma1->lineEdit(), u"DINHEIRO"_s}}) {
            activate(s);
            box->setFocus();
            settle();
            box->selectAll();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
            settle();
        }
        activate(s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        settle();
    };
    pay();
    EXPECT_FALSE(s->PnForma->isVisible());
    EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'PD-%'"_s), u"PD-00000001/01-F01|20.00"_s);
    EXPECT_EQ(value(u"select count(*) from recpag where documento like 'PD-00000001/01%'"_s), u"1"_s);
    EXPECT_EQ(value(u"select concat(situacao,'|',coalesce(numerovenda,'')) from mesas where mesa='005'"_s), u"L|"_s);

    // Paid already: "NAO" keeps the rows and opens nothing.
    activate(s);
    {
        BoxAnswers boxes{"NAO"};
        QTest::keyClick(s->QtdeProdutos, Qt::Key_F5);
        settle();
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, já existe lançamento feito no Movimento de Caixa. Deseja Refazer ?"_s});
    }
    EXPECT_FALSE(s->PnForma->isVisible());
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'PD-%'"_s), u"1"_s);
    // "SIM" undoes the payment's rows and opens the panel to pay anew.
    activate(s);
    {
        BoxAnswers boxes{"SIM"};
        QTest::keyClick(s->QtdeProdutos, Qt::Key_F5);
        settle();
    }
    EXPECT_TRUE(s->PnForma->isVisible());
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'PD-%'"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
    // A minute later, so that the payment's exit stamp is another.
    shell::cfg::set(hub().settings, shell::cfg::DataHoraDisplay, now.addSecs(60).toString(u"dd/MM/yyyy hh:mm:ss"_s));
    pay();
    EXPECT_EQ(value(u"select count(*) from recpag where documento like 'PD-00000001/01%'"_s), u"1"_s);
    // The redone payment took the malt once: the first one's exit was given back.
    EXPECT_EQ(value(u"select concat(round(saldo,3)) from estoque where codigo='M1'"_s), u"9.500"_s);

    s->Pagina->setCurrentWidget(s->PgDelivery);
    settle();
    s->BtConcluido->click();
    settle();
    EXPECT_EQ(value(u"select nf from venda where numero='PD-00000001/01'"_s), QString());
    EXPECT_EQ(s->deliveryModel->rowCount(), 0);
    net(u"delete from kitprima where codigoproduto='777'"_s);
    net(u"delete from estoque where codigo='M1'"_s);
}

// Another company of the database has an order of the same number, paid:
// F5 on this company's order reads and undoes only this company's payment,
// whether it was paid before (redone) or not (paid at once, nothing asked).
TEST_F(DeliveryTest, RedoingAPaymentLeavesTheSameNumberOfAnotherCompanyWhole)
{
    const struct {
        const char* name;
        bool paidBefore;
    } cases[] = {{"redone", true}, {"first payment", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        storedOrder("PD-00000001/01", "LOJA", "VIAJANDO", 20);
        net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo) values "
            "('PD-00000001/01','LOJA','777','CHOPP',2.5,8,20,'1')"_s);
        QStringList companies{u"FILIAL"_s};
        if (c.paidBefore)
            companies << u"LOJA"_s;
        for (const QString& empresa : companies) {
            net(u"insert into caixa (empresa,documento,valor,formapagamento,dataemissao) values "
                "('%1','PD-00000001/01-F01',20,'DINHEIRO',curdate())"_s.arg(empresa));
            net(u"insert into recpag (empresa,documento,valorprevisto) values ('%1','PD-00000001/01-01',20)"_s.arg(empresa));
        }
        TRestaurante* s = deliveryPage();
        activate(s);
        {
            BoxAnswers boxes{"SIM"};
            QTest::keyClick(s->QtdeProdutos, Qt::Key_F5);
            settle();
            EXPECT_EQ(boxes.texts.size(), c.paidBefore ? 1 : 0) << boxes.texts.join(u'|').toStdString();
        }
        EXPECT_TRUE(s->PnForma->isVisible());
        for (const char* table : {"caixa", "recpag"})
            EXPECT_EQ(value(u"select group_concat(empresa order by empresa) from %1 where documento like 'PD-%'"_s.arg(QLatin1String(table))),
                      u"FILIAL"_s)
                << table;
    }
}

// What the moto-boy took on the pre-payment (F6) is what F5 proposes in
// cash: the order of 56,00 paid with 100,00 gives 44,00 of change, and the
// panel shows this order's service, not the last table's.
TEST_F(DeliveryTest, ThePaymentProposesWhatThePrePaymentTookAndGivesItsChange)
{
    QTemporaryDir dir;
    const QString paper = rollAndLedger(dir);
    storedOrder("PD-00000001/01", "LOJA", "VIAJANDO", 56);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo) values "
        "('PD-00000001/01','LOJA','777','PIZZA MUSSARELA',1,40,40,'1'),('PD-00000001/01','LOJA','777','FILE DE FRANGO',1,16,16,'1')"_s);
    fiscal::registerScreens();
    ecf::simulator().reset(u"BE0123456789012345"_s, u"Bematech - MP2100 TH FI"_s);
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, u"Bematech - MP2100 TH FI"_s);
    ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
    TRestaurante* s = deliveryPage();
    activate(s);
    QTest::keyClick(s->QtdeProdutos, Qt::Key_F6);
    settle();
    ASSERT_TRUE(s->PnPreDelivery->isVisible());
    s->ValorPagoDelivery1->selectAll();
    QTest::keyClicks(s->ValorPagoDelivery1, u"100"_s);
    confirmPrePayment(s);
    EXPECT_EQ(value(u"select round(frete,2) from venda where numero='PD-00000001/01'"_s), u"100"_s);
    const QString ticket = QString::fromLatin1(fileBytes(paper));
    EXPECT_TRUE(ticket.contains(u"Troco Para = 100,00"_s) && ticket.contains(u"Troco = 44,00"_s)) << ticket.toStdString();

    // The service figure a table left behind is not this order's.
    s->EdServico->setText(u"7,90"_s);
    activate(s);
    QTest::keyClick(s->QtdeProdutos, Qt::Key_F5);
    settle();
    ASSERT_TRUE(s->PnForma->isVisible());
    EXPECT_EQ(s->EdServico->text(), u"5,60"_s);
    EXPECT_EQ(s->ValorTotal->text(), u"56,00"_s);
    EXPECT_EQ(s->ValorPagamento[0]->text(), u"100,00"_s);
    EXPECT_EQ(s->Forma1->currentText(), u"DINHEIRO"_s);
    postPayment(s);
    EXPECT_EQ(s->PnLbTroco->text(), u"44,00"_s);
    EXPECT_EQ(value(u"select group_concat(concat(documento,'|',formapagamento,'|',round(valor,2))) from caixa where documento like 'PD-%'"_s),
              u"PD-00000001/01-F01|DINHEIRO|56.00"_s);
    EXPECT_EQ(value(u"select concat(documento,'|',round(valorreal,2)) from recpag"_s), u"PD-00000001/01-F01|56.00"_s);
    QFile journal(ecf::simulator().journalPath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QString coupon = QString::fromUtf8(journal.readAll());
    EXPECT_TRUE(coupon.contains(u"100,00"_s) && coupon.contains(u"44,00"_s)) << coupon.toStdString();
    endFiscalFront();
}

// The counter voucher the pre-payment (F6) gave is the till's, not the
// order's payment: F5 pays at once, nothing asked; a redo undoes the
// payment's rows, its own voucher among them, and leaves the pre-payment's
// in the till's "Contra Vale". A ticket printed again lists the forms typed,
// not that voucher, and the till report names the form the order was paid by.
TEST_F(DeliveryTest, ThePrePaymentsVoucherIsNoPaymentAndOutlivesARedo)
{
    QTemporaryDir dir;
    const QString paper = rollAndLedger(dir);
    TRestaurante* s = prePaymentOf("PD-00000001/01");
    const auto prePay = [&](const QString& voucher) {
        ASSERT_TRUE(s->PnPreDelivery->isVisible());
        s->ContraVale->setText(voucher);
        confirmPrePayment(s);
    };
    prePay(u"5,00"_s);
    const QString vouchers = u"select group_concat(concat(formapagamento,'|',round(valor,2)) order by recno) from caixa "
                             "where documento like 'PD-%'"_s;
    ASSERT_EQ(value(vouchers), u"CONTRA VALE|5.00"_s);
    // The ticket printed again, no voucher this time.
    ASSERT_TRUE(QFile::remove(paper));
    activate(s);
    QTest::keyClick(s->QtdeProdutos, Qt::Key_F6);
    settle();
    prePay(u"0,00"_s);
    const QString ticket = QString::fromLatin1(fileBytes(paper));
    EXPECT_TRUE(ticket.contains(u"50,00  == > DINHEIRO"_s) && !ticket.contains(u"CONTRA VALE"_s)) << ticket.toStdString();

    const auto pay = [&] {
        ASSERT_TRUE(s->PnForma->isVisible());
        typeAndLeave(s->ValorPagamento[0], u"60,00"_s);
        typeAndLeave(s->EdContraVale, u"2,00"_s);
        postPayment(s);
        // 60,00 for 50,00: 2,00 in the voucher, 8,00 in change.
        EXPECT_EQ(s->PnLbTroco->text(), u"8,00"_s);
        s->TrocoOk->click();
        settle();
        ASSERT_FALSE(s->PnForma->isVisible());
    };
    {
        BoxAnswers boxes;
        activate(s);
        QTest::keyClick(s->QtdeProdutos, Qt::Key_F5);
        settle();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    }
    pay();
    EXPECT_EQ(value(vouchers), u"CONTRA VALE|5.00,DINHEIRO|50.00,CONTRA VALE|2.00"_s);
    // The till report: both vouchers, and the order paid in cash.
    const auto report = [] {
        using namespace restaurant::internal;
        const QDate today = QDate::currentDate();
        CashReportRequest rq{.start = today.addDays(-1).toString(u"dd/MM/yyyy 00:00"_s),
                             .end = today.addDays(1).toString(u"dd/MM/yyyy 23:59"_s),
                             .company = u"LOJA"_s};
        rq.ticked = {cashReport::Financeiro, cashReport::DeliveryAnalitico};
        QStringList lines;
        for (const QString& l : cashMovementReport(hub(), rq))
            if (l.startsWith(u"  Contra Vale"_s) || l.startsWith(u" Forma Pag"_s))
                lines << l.simplified();
        return lines.join(u'|');
    };
    EXPECT_EQ(report(), u"Contra Vale ------ 7,00|Forma Pag : DINHEIRO"_s);

    // The redo asks, then undoes the payment's rows only.
    {
        BoxAnswers boxes{"SIM"};
        activate(s);
        QTest::keyClick(s->QtdeProdutos, Qt::Key_F5);
        settle();
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, já existe lançamento feito no Movimento de Caixa. Deseja Refazer ?"_s});
    }
    EXPECT_TRUE(s->PnForma->isVisible());
    EXPECT_EQ(value(vouchers), u"CONTRA VALE|5.00"_s);
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
    EXPECT_EQ(report(), u"Contra Vale ------ 5,00|Forma Pag :"_s);
}

// F12 on the delivery page sends the whole order again, lines sent before
// included, under the order's number and its moto-boy; nothing is asked.
TEST_F(DeliveryTest, F12SendsTheWholeOrderAgainMarkedAsAReprint)
{
    QTemporaryDir dir;
    const QString kitchen = dir.filePath(u"COZINHA.txt"_s);
    print::setLocalPrinters({{u"COZINHA"_s, kitchen}});
    hub().printers().LoadPrinterNames();
    product("888", "FILE DE FRANGO", 16, 10);
    net(u"update estoque set impressoraruzavir='COZINHA'"_s);
    storedOrder("PD-00000001/01", "LOJA", "FAZENDO", 56);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,converte,vendedor) values "
        "('PD-00000001/01','LOJA','777','PIZZA MUSSARELA',1,40,40,'1','C','ANA'),"
        "('PD-00000001/01','LOJA','888','FILE DE FRANGO',1,16,16,'1','C','ANA')"_s);
    TRestaurante* s = deliveryPage();
    activate(s);
    BoxAnswers boxes;
    QTest::keyClick(s->QtdeProdutos, Qt::Key_F12);
    settle();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    const QString printed = QString::fromLatin1(fileBytes(kitchen));
    for (const QString& part : {u"PIZZA MUSSARELA"_s, u"FILE DE FRANGO"_s, u"Pedido:PD-00000001/01"_s, u"MotoBoy:ANA"_s})
        EXPECT_TRUE(printed.contains(part)) << part.toStdString() << "\n" << printed.toStdString();
    // Sent already: the tickets say they are a reprint.
    EXPECT_TRUE(printed.contains(u"REIMPRESSAO"_s)) << printed.toStdString();
    EXPECT_EQ(value(u"select group_concat(converte) from vendadet"_s), u"C,C"_s);
    // An order not sent yet goes unmarked.
    QFile::remove(kitchen);
    net(u"update vendadet set converte=''"_s);
    activate(s);
    QTest::keyClick(s->QtdeProdutos, Qt::Key_F12);
    settle();
    const QString first = QString::fromLatin1(fileBytes(kitchen));
    EXPECT_TRUE(first.contains(u"PIZZA MUSSARELA"_s)) << first.toStdString();
    EXPECT_FALSE(first.contains(u"REIMPRESSAO"_s)) << first.toStdString();
}

// The row the raw materials' exits are made out to is no moto-boy or waiter.
TEST_F(DeliveryTest, TheStocksOwnStaffRowIsNoMotoBoy)
{
    net(u"insert into vendedor (nome,apelido,empresa) values ('JOAO','JOAO','LOJA'),(%1,%1,'LOJA')"_s.arg(
        db::quote(stock::rawMaterialExitStaff())));
    TRestaurante* s = deliveryPage();
    activate(s);
    s->buttons.value(u"Garcom"_s)->click();
    settle();
    ASSERT_TRUE(s->PnVendedor->isVisible());
    QStringList listed;
    for (int k = 0; k < s->ListaVendedor->count(); ++k)
        listed << s->ListaVendedor->item(k)->text();
    EXPECT_EQ(listed, QStringList{u"JOAO"_s});
    QStringList waiters;
    for (int k = 0; k < s->DbGarcomProduto->count(); ++k)
        waiters << s->DbGarcomProduto->itemText(k);
    EXPECT_EQ(waiters, QStringList{u"JOAO"_s});
}

// "F3 Clientes" names a table's customer; on the delivery page it changes
// the order's customer, and its telephone, only once confirmed.
TEST_F(DeliveryTest, TheCustomerDialogNamesTheTablesCustomerOrChangesTheOrders)
{
    net(u"insert into cliente (fantasia,foneresidencial) values ('ANA','5555-0000')"_s);
    storedOrder("PD-00000001/01", "LOJA", "FAZENDO", 20);
    TRestaurante* s = open();
    s->chooseCustomer = [](const QString&) { return u"ANA"_s; };
    s->focusTable(u"007"_s);
    activate(s);
    QTest::keyClick(s->DbMesa, Qt::Key_F3);
    settle();
    EXPECT_EQ(s->NomeCliente->text(), u" ANA"_s);
    EXPECT_EQ(value(u"select concat(situacao,'|',cliente) from mesas where mesa='007'"_s), u"F|ANA"_s);

    s->Pagina->setCurrentWidget(s->PgDelivery);
    settle();
    {
        BoxAnswers boxes{"NAO"};
        s->buttons.value(u"Clientes"_s)->click();
        settle();
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Deseja Realmente alterar o nome do Cliente ?"_s});
    }
    EXPECT_EQ(value(u"select concat(cliente,'|',placa) from venda where numero='PD-00000001/01'"_s), u"MARIA|3333-1111"_s);
    {
        BoxAnswers boxes{"SIM"};
        s->buttons.value(u"Clientes"_s)->click();
        settle();
    }
    EXPECT_EQ(value(u"select concat(cliente,'|',placa) from venda where numero='PD-00000001/01'"_s), u"ANA|5555-0000"_s);
    EXPECT_EQ(listed(s, 0), u"5555-0000"_s);
}

// The ticket's layout on the roll and on the "Lx 300".
TEST(DeliveryTicket, ChangeCopiesForecastAndItemColumns)
{
    using namespace restaurant::internal;
    DeliveryTicket t;
    t.empresa = u"CANTINA"_s;
    t.customer.fantasia = u"MARIA"_s;
    t.motoboy = u"ANA"_s;
    t.numero = u"PD-00000001/01"_s;
    t.items = {{u"Pizza Calabresa Grande"_s, u"1"_s, 38.5, 38.5, u"PIZZA { sem cebola }"_s},
               {u"Pizza Mussarela"_s, u"0,25"_s, 0, 0, {}},
               {u"Pizza Atum"_s, u"0,09"_s, 0, 0, {}}};
    t.total = 38.5;
    t.forma1 = u"DINHEIRO"_s;
    t.valor1 = 50;
    t.troco = 11.5;
    t.fracaoPizza = true;
    t.copies = 2;
    t.minutesNow = 23 * 60 + 50;
    t.tempoEntrega = 30;
    const QStringList lines = deliveryTicketLines(t, 2);
    const auto has = [&](const QString& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(part); });
    };
    EXPECT_TRUE(has(u"  Troco Para = 50,00"_s));
    EXPECT_TRUE(has(u"  Troco = 11,50"_s));
    EXPECT_TRUE(has(u"    50,00  == > DINHEIRO"_s));
    EXPECT_TRUE(lines.contains(u"   Via 2"_s));
    EXPECT_TRUE(lines.contains(u"Chegada Prevista:00:20"_s));
    EXPECT_TRUE(lines.contains(u"sem cebola"_s));
    const QString item = u"Pizza Calabresa G 1           38,50        38,50"_s;
    EXPECT_TRUE(lines.contains(item));
    EXPECT_EQ(item.size(), 48);
    EXPECT_TRUE(has(u"Pizza Mussarela   1/4 "_s));
    EXPECT_TRUE(has(u"Pizza Atum        1/11"_s));
    // The "Lx 300" resets by SI and names the customer without double width.
    t.paper = u"Lx 300"_s;
    t.copies = 1;
    const QStringList lx = deliveryTicketLines(t, 1);
    EXPECT_TRUE(lx.contains(u"Cliente:MARIA"_s));
    EXPECT_FALSE(lx.join(u'\n').contains(u"Via"_s));
    EXPECT_EQ(sliceQuantityText(u"0,25"_s, false), u"0,25"_s);
    EXPECT_EQ(arrivalForecast(10 * 60, 45), u"10:45"_s);
}


// Every model the configuration offers, on a delivery order of 20,00 paid
// in cash: its coupon prints with the sale's number and total, or the model
// that keeps table accounts, which holds no account of an order, is refused
// by its name with nothing written.
TEST_F(DeliveryTest, EveryModelOfferedPrintsTheOrdersCouponOrIsRefusedByName)
{
    hub().ListaConfigLocal = {u"lancarautomatico"_s};
    local(u"update formapag set codigoformapagamento=descricao"_s);
    for (const QString& model : fiscal::configurableModels()) {
        if (model.isEmpty())
            continue;
        SCOPED_TRACE(model.toStdString());
        for (const char* t : {"venda", "vendadet", "recpag"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        net(u"delete from caixa where documento like 'PD-%'"_s);
        // The first rate, as the model's X reading names it.
        const QString rate = model.startsWith(u"Daruma"_s) || model.startsWith(u"Epson"_s) ? u"18,00"_s : u"01"_s;
        for (const auto& run : {&FrontScreenTest::net, &FrontScreenTest::local}) {
            run(u"delete from tributo"_s);
            run(u"insert into tributo (codigo,codigofiscal) values ('T',%1)"_s.arg(db::quote(rate)));
        }
        storedOrder("PD-00000001/01", "LOJA", "VIAJANDO", 20);
        net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,sittrib,unidade) values "
            "('PD-00000001/01','LOJA','777','CHOPP',2.5,8,20,'1','T','UN')"_s);
        // A new printer: no serial captured yet.
        shell::cfg::set(hub().settings, shell::cfg::identificacaofiscal, QString());
        local(u"update configgrl set identificacaofiscal=''"_s);
        fiscal::registerScreens();
        ecf::simulator().reset(u"BE0123456789012345"_s, model);
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, model);
        shell::cfg::set(hub().settings, shell::cfg::PortaEcf, u"COM1"_s);
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
        TRestaurante* s = deliveryPage();
        activate(s);
        QTest::keyClick(s->QtdeProdutos, Qt::Key_F5);
        settle();
        ASSERT_TRUE(s->PnForma->isVisible());
        typeAndLeave(s->ValorPagamento[0], u"20"_s);
        typeAndLeave(s->Forma1->lineEdit(), u"DINHEIRO"_s);
        BoxAnswers boxes;
        activate(s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        settle();
        const QString paper = QString::fromUtf8(fileBytes(ecf::simulator().journalPath()));
        const QString cash = value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'PD-%'"_s);
        if (fiscal::couponWay(model, fiscal::Counter::Delivery) == fiscal::CouponWay::Refused) {
            EXPECT_EQ(boxes.texts.filter(u"["_s + model + u"]"_s).size(), 1) << boxes.texts.join(u" | "_s).toStdString();
            EXPECT_EQ(cash, QString());
            EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
            EXPECT_FALSE(paper.contains(u"TOTAL R$"_s));
        } else {
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
            EXPECT_EQ(cash, u"PD-00000001/01-F01|20.00"_s);
            EXPECT_TRUE(QRegularExpression(u"TOTAL R\\$ +20,00\\n"_s).match(paper).hasMatch()) << paper.toStdString();
            const QString coupon = value(u"select cupomfiscal from venda where numero='PD-00000001/01'"_s);
            EXPECT_TRUE(coupon.toInt() > 0 && paper.contains(u"COO:"_s + coupon.rightJustified(6, u'0'))) << coupon.toStdString();
        }
        delete s;
        endFiscalFront();
    }
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
}

} // namespace
