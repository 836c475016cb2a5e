// The front screen's transfers driven by keys: a table moved to a free table
// and joined into an occupied one, the refusals that write nothing, a part
// and the rest of a line moved to another table, and the Enter and Esc keys
// of the small panels; a click on a line makes it the one the item keys act
// on; the utilities panel's kitchen reprint and exchange; a line's discount
// and surcharge within the shop's maximum and never negative.
#include "frontfixture.h"
#include "data/genericodb.h"
#include "restaurant/transfers.h"
#include <QDir>
#include <QFileInfo>
#include <QTableView>

using namespace restaurant_tests;
using namespace Qt::StringLiterals;

namespace {

class TransferTest : public FrontScreenTest {
protected:
    static void SetUpTestSuite() { openHub(u"resttransf"_s); }

    void SetUp() override
    {
        FrontScreenTest::SetUp();
        hub().ListaDireitos << u"transferirmesa"_s;
        net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('012','L','','LOJA')"_s);
    }

    // The table transfer typed as a waiter does: "&T Mesa", the origin, Enter, the destination, Enter.
    static void transferTable(TRestaurante* s, const QString& from, const QString& to)
    {
        activate(s);
        s->buttons.value(u"TMesa"_s)->click();
        settle();
        EXPECT_TRUE(s->PnTransferencia->isVisible());
        s->TransfereOrigem->clear();
        QTest::keyClicks(s->TransfereOrigem, from);
        QTest::keyClick(s->TransfereOrigem, Qt::Key_Return);
        settle();
        EXPECT_TRUE(s->TransfereDestino->hasFocus()) << "Enter in the origin goes to the destination";
        QTest::keyClicks(s->TransfereDestino, to);
        QTest::keyClick(s->TransfereDestino, Qt::Key_Return);
        settle();
    }
    // "&Item" on the shown table's current line: the destination, the quantity, Enter in the destination.
    static void transferItem(TRestaurante* s, const QString& to, const QString& qtde)
    {
        activate(s);
        s->buttons.value(u"Item"_s)->click();
        settle();
        s->TransferenciaItemQtde->setText(qtde);
        s->TransfereItemDestino->setFocus();
        QTest::keyClicks(s->TransfereItemDestino, to);
        QTest::keyClick(s->TransfereItemDestino, Qt::Key_Return);
        settle();
    }
    static QString tableOf(const QString& mesa)
    {
        return testing_support::queryRows(hub().ZivaraRede, u"select concat(situacao,'|',coalesce(numerovenda,'')) from mesas where mesa="_s
                                                                + db::quote(mesa))
            .value(0);
    }
    static QString linesOf(const QString& numero)
    {
        return testing_support::queryRows(hub().ZivaraRede,
                                          u"select concat(codigo,' ',qtde+0e0,' ',total+0e0,' ',coalesce(mesaorigem,'')) from vendadet where numero="_s
                                              + db::quote(numero) + u" order by recno"_s)
            .join(u'|');
    }

    // Table 005's line, 2 PICANHA at 10,00, with the discount panel (F10) open on it.
    TRestaurante* openDiscountPanel()
    {
        product("888", "PICANHA", 10, 20);
        sale("005", "VN-00000050/01", "F", {{"888", 2, 10}});
        TRestaurante* s = open();
        s->focusTable(u"005"_s);
        restaurant::internal::TRuzavirDb::of(hub()).Scroll();
        QTest::keyClick(s->DbMesa, Qt::Key_F10);
        settle();
        EXPECT_TRUE(s->PnDesconto->isVisible());
        return s;
    }
    // The line's discount, its value, its surcharge, the surcharge's value and its total.
    static QString discountLine()
    {
        return value(u"select concat_ws(' ',coalesce(desconto,0)+0e0,coalesce(vldesconto,0)+0e0,coalesce(acrescimo,0)+0e0,"
                     u"coalesce(vlacrescimo,0)+0e0,total+0e0) from vendadet"_s);
    }
    // Types into a field of a panel and presses Enter.
    static void typeAndEnter(TRestaurante* s, QLineEdit* e, const QString& text)
    {
        activate(s);
        e->setFocus();
        settle();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
    }
};

TEST_F(TransferTest, ATableMovesToAFreeTableAndJoinsAnOccupiedOne)
{
    sale("007", "VN-00000070/01", "C", {{"777", 2, 8}, {"TXSERVICO", 1, 1.6}});
    TRestaurante* s = open();
    transferTable(s, u"7"_s, u"12"_s);
    EXPECT_FALSE(s->PnTransferencia->isVisible());
    EXPECT_EQ(tableOf(u"012"_s), u"F|VN-00000070/01"_s) << "the sale keeps its number and follows the table";
    EXPECT_EQ(tableOf(u"007"_s), u"L|"_s);
    EXPECT_EQ(value(u"select concat(placa,'|',total+0e0) from venda where numero='VN-00000070/01'"_s), u"Mesa 012|17.6"_s)
        << "the service line follows the sale";
    EXPECT_EQ(linesOf(u"VN-00000070/01"_s), u"777 2 16 007|TXSERVICO 1 1.6 007"_s);
    EXPECT_EQ(s->MesaFocada(), u"012"_s);

    // Joined: 012's items go into 005's sale, whose service line is 10 % of them all.
    sale("005", "VN-00000050/01", "F", {{"777", 1, 8}, {"TXSERVICO", 1, 0.8}});
    transferTable(s, u"012"_s, u"5"_s);
    EXPECT_EQ(tableOf(u"005"_s), u"F|VN-00000050/01"_s);
    EXPECT_EQ(tableOf(u"012"_s), u"L|"_s);
    EXPECT_EQ(linesOf(u"VN-00000050/01"_s), u"777 2 16 012|777 1 8 |TXSERVICO 1 2.4 "_s);
    EXPECT_EQ(linesOf(u"VN-00000070/01"_s), QString());
    EXPECT_EQ(value(u"select total+0e0 from venda where numero='VN-00000050/01'"_s), u"26,4"_s);
    EXPECT_TRUE(value(u"select observacao from venda where numero='VN-00000050/01'"_s)
                    .endsWith(u"Transferência Mesa 012 Venda:VN-00000070/01 Total de R$:16,00"_s));
    EXPECT_EQ(value(u"select concat('[',trim(placa),']',total+0e0) from venda where numero='VN-00000070/01'"_s), u"[]0"_s)
        << "the emptied sale has no table and nothing to pay";
}

TEST_F(TransferTest, ARefusedTableTransferWritesNothing)
{
    sale("007", "VN-00000070/01", "F", {{"777", 2, 8}});
    net(u"update mesas set situacao='F' where mesa='005'"_s);
    TRestaurante* s = open();
    const QString before = tableOf(u"005"_s) + tableOf(u"007"_s) + tableOf(u"012"_s);
    struct Case {
        const char *from, *to, *answer, *text;
    };
    const Case cases[] = {
        {"7", "007", "", "JOAO, Mesa Destino não pode ser igual a mesa origem. Verifique !!!"},
        {"7", "99", "", "JOAO, Mesa destino [099] não Existe. Verifique !!!"},
        {"98", "12", "", "JOAO, Mesa Origem [098] não existe. Verifique !!!"},
        {"12", "7", "", "JOAO, Mesa Origem [012] está Livre não existe dados para Transferir. Verifique !!!"},
        {"5", "12", "NAO", "JOAO, Mesa Origem [005] ainda não consumiu nada deseja que eu a torne Livre ?"},
    };
    for (const Case& c : cases) {
        BoxAnswers boxes{c.answer};
        transferTable(s, QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.text)}) << c.from << " to " << c.to;
        EXPECT_EQ(tableOf(u"005"_s) + tableOf(u"007"_s) + tableOf(u"012"_s), before) << c.from << " to " << c.to;
        s->SaidaClick();
    }
    // "SIM": the origin that never ordered is freed, and nothing else moves.
    BoxAnswers boxes{"SIM"};
    transferTable(s, u"5"_s, u"7"_s);
    EXPECT_EQ(tableOf(u"005"_s), u"L|"_s);
    EXPECT_EQ(tableOf(u"007"_s), u"F|VN-00000070/01"_s);
    EXPECT_EQ(linesOf(u"VN-00000070/01"_s), u"777 2 16 "_s);
}

TEST_F(TransferTest, PartOfALineAndThenTheRestMoveToAnotherTable)
{
    sale("005", "VN-00000050/01", "F", {{"777", 3, 8}});
    net(u"update venda set vendedor='ANA',cliente='MARIA' where numero='VN-00000050/01'"_s);
    TRestaurante* s = open();
    QStringList released;
    s->authorize = [&](const QString& caption, const QString& right, const QString& log) {
        released << caption + u"|"_s + right + u"|"_s + log;
        return true;
    };
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    transferItem(s, u"7"_s, u"1"_s);
    EXPECT_EQ(s->TransfereItemDestino->text(), u"007"_s);
    EXPECT_EQ(released, QStringList{u"Senha para Transferir Ítem|transferiritem|Liberada Transferência item Venda VN-00000050/01 Mesa 005  777"_s});
    const QString made = value(u"select numerovenda from mesas where mesa='007'"_s);
    ASSERT_FALSE(made.trimmed().isEmpty()) << "the free table got a sale";
    EXPECT_EQ(value(u"select concat(vendedor,'|',cliente,'|',placa) from venda where numero="_s + db::quote(made)), u"ANA|MARIA|Mesa 007"_s);
    EXPECT_EQ(linesOf(made), u"777 1 8 005"_s);
    EXPECT_EQ(linesOf(u"VN-00000050/01"_s), u"777 2 16 "_s);
    EXPECT_EQ(value(u"select total+0e0 from venda where numero='VN-00000050/01'"_s), u"16"_s);
    EXPECT_EQ(value(u"select total+0e0 from venda where numero="_s + db::quote(made)), u"8"_s);
    EXPECT_EQ(value(u"select sum(qtde)+0e0 from vendadet"_s), u"3"_s) << "nothing lost or doubled";

    // The rest: the line goes, the origin's header turns idle and its table is freed.
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    transferItem(s, u"7"_s, u"2"_s);
    EXPECT_EQ(linesOf(made), u"777 1 8 005|777 2 16 005"_s);
    EXPECT_EQ(linesOf(u"VN-00000050/01"_s), QString());
    EXPECT_EQ(value(u"select concat('[',placa,vendedor,operador,']',total+0e0,descontototal+0e0,frete+0e0) from venda where numero='VN-00000050/01'"_s),
              u"[]000"_s);
    EXPECT_EQ(tableOf(u"005"_s), u"L|"_s);
    EXPECT_EQ(value(u"select total+0e0 from venda where numero="_s + db::quote(made)), u"24"_s);
}

// A line's discount is per unit and its surcharge the whole line's: a part
// moved takes the discount of its units and its share of the surcharge, to
// the cent, and what the two tables charge is what the line charged. The
// waiter's commission on the line is shared the same way, never counted on
// both tables; a line without one leaves none on either. The moved part
// keeps the line's price, discount, tax and rates to their last place.
TEST_F(TransferTest, AMovedPartKeepsItsDiscountAndItsShareOfTheSurcharge)
{
    struct Case {
        const char* what;
        double qtde, price, vlacrescimo;
        const char* vlcomissao;   // the line's, "null" for none
        const char *moved, *left;
        const char* commissions;  // moved|left
    };
    const Case cases[] = {
        {"1,00 off each of 2 at 10,00 (18,00)", 2, 10, 0, "1.8", "777 1 9.00 005", "777 1 9.00 ", "0.9000|0.9000"},
        {"1,00 off each of 3 and 1,00 on the line (28,00)", 3, 10, 1, "1", "777 1 9.33 005", "777 2 18.67 ", "0.3333|0.6667"},
        {"no commission, 1,00 off each of 3 at 8,50 (22,50)", 3, 8.5, 0, "null", "777 1 7.50 005", "777 2 15.00 ", "none|none"},
    };
    TRestaurante* s = open();
    s->authorize = [](const QString&, const QString&, const QString&) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"venda", "vendadet"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        net(u"update mesas set situacao='L',numerovenda='' where mesa='007'"_s);
        sale("005", "VN-00000050/01", "F", {{"777", c.qtde, c.price}});
        const double total = c.qtde * (c.price - 1) + c.vlacrescimo;
        net(u"update vendadet set vldesconto=1,vlacrescimo=%1,total=%2,icms=7.5,comissao=2.5,vlcomissao=%3"_s.arg(c.vlacrescimo)
                .arg(total)
                .arg(QLatin1String(c.vlcomissao)));
        net(u"update venda set total=%1"_s.arg(total));
        s->focusTable(u"005"_s);
        restaurant::internal::TRuzavirDb::of(hub()).Scroll();
        transferItem(s, u"7"_s, u"1"_s);
        const QString made = value(u"select numerovenda from mesas where mesa='007'"_s);
        const auto commission = [](const QString& numero) {
            return value(u"select coalesce(cast(vlcomissao as decimal(12,4)),'none') from vendadet where numero="_s + db::quote(numero));
        };
        EXPECT_EQ(commission(made) + u'|' + commission(u"VN-00000050/01"_s), QString::fromLatin1(c.commissions));
        EXPECT_EQ(value(u"select group_concat(distinct concat_ws(' ',precovenda+0e0,vldesconto+0e0,icms+0e0,comissao+0e0)) "
                        u"from vendadet"_s),
                  QString::number(c.price) + u" 1 7.5 2.5"_s);
        const auto lines = [&](const QString& numero) {
            return value(u"select group_concat(concat(codigo,' ',qtde+0e0,' ',round(total,2),' ',coalesce(mesaorigem,''))) "
                         u"from vendadet where numero="_s + db::quote(numero));
        };
        EXPECT_EQ(lines(made), QString::fromLatin1(c.moved));
        EXPECT_EQ(lines(u"VN-00000050/01"_s), QString::fromLatin1(c.left));
        EXPECT_EQ(value(u"select concat(cast(sum(vlacrescimo) as decimal(12,2))) from vendadet"_s), QString::number(c.vlacrescimo, 'f', 2))
            << "the surcharge shared, not copied";
        EXPECT_EQ(value(u"select concat(cast(sum(total) as decimal(12,2))) from venda"_s), QString::number(total, 'f', 2)) << "nothing charged twice";
    }
}

// A line the fiscal-coupon edition kept as removed (tipo "R") was cancelled
// already: F4 and "&Item" on it are refused with the reason, and so are
// the cancellation and the transfer every screen and handheld goes through;
// its stock, the cash book and both tables stay as they were.
TEST_F(TransferTest, ARemovedLineIsNeitherCancelledAgainNorMoved)
{
    sale("005", "VN-00000050/01", "F", {{"777", 2, 8}});
    net(u"update vendadet set tipo='R',descricao='CHOPP'"_s);
    net(u"update venda set total=0"_s);
    const QString recno = value(u"select recno from vendadet"_s);
    const auto state = [] {
        return value(u"select concat_ws('|',(select round(saldo,2) from estoque where codigo='777'),"
                     u"(select count(*) from venda),(select count(*) from caixa),"
                     u"(select group_concat(concat(numero,tipo,qtde+0e0)) from vendadet))"_s)
               + tableOf(u"007"_s);
    };
    const QString before = state();
    const QString refusal = u"JOAO, o Ítem [CHOPP] já foi cancelado: não pode ser cancelado de novo nem transferido, "
                            u"escolha outro ítem da Mesa !!!"_s;
    TRestaurante* s = open();
    s->authorize = [](const QString&, const QString&, const QString&) { return true; };
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    {
        BoxAnswers boxes{"SIM"};
        QTest::keyClick(s->DbMesa, Qt::Key_F4);
        settle();
        EXPECT_EQ(boxes.texts, QStringList{refusal}) << "F4";
        EXPECT_FALSE(s->PnCancelar->isVisible());
    }
    {
        BoxAnswers boxes;
        activate(s);
        s->buttons.value(u"Item"_s)->click();
        settle();
        EXPECT_EQ(boxes.texts, QStringList{refusal}) << "&Item";
        EXPECT_FALSE(s->PnTransferirItem->isVisible());
    }
    QString error;
    EXPECT_FALSE(restaurant::internal::cancelItem(restaurant::internal::TRuzavirDb::of(hub()), {.recno = recno, .quantity = 2}, &error));
    EXPECT_EQ(u"JOAO, "_s + error, refusal);
    EXPECT_FALSE(restaurant::internal::transferItem(hub(), {.recno = recno, .quantity = 2, .lineQuantity = 2, .origem = u"005"_s,
                                                            .origemCompany = u"LOJA"_s, .saleFrom = u"VN-00000050/01"_s,
                                                            .saleTo = u"VN-00000070/01"_s, .saleCompany = u"LOJA"_s}));
    EXPECT_EQ(u"JOAO, "_s + data::moduleOf(hub()).lastWriteError, refusal);
    EXPECT_EQ(state(), before);
}

// The service charge follows the items: after a CHOPP leaves 005 for 007
// each sale's service line is 10 % of what is left on it, and so is each
// total, on the screen as in the sale; a tip typed on 007 stands beside
// its total and bears no service.
TEST_F(TransferTest, TheServiceChargeFollowsAMovedItem)
{
    sale("005", "VN-00000050/01", "F", {{"777", 2, 8}, {"555", 1, 71}, {"TXSERVICO", 1, 8.7}});
    sale("007", "VN-00000070/01", "F", {{"777", 1, 8}, {"REPIQUE", 1, 5}, {"TXSERVICO", 1, 0.8}});
    TRestaurante* s = open();
    s->authorize = [](const QString&, const QString&, const QString&) { return true; };
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    transferItem(s, u"7"_s, u"1"_s);
    EXPECT_EQ(linesOf(u"VN-00000050/01"_s), u"777 1 8 |555 1 71 |TXSERVICO 1 7.9 "_s);
    EXPECT_EQ(linesOf(u"VN-00000070/01"_s), u"777 1 8 |REPIQUE 1 5 |TXSERVICO 1 1.6 |777 1 8 005"_s);
    EXPECT_EQ(value(u"select group_concat(total+0e0 order by numero) from venda"_s), u"86.9,17.6"_s);
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    EXPECT_EQ(s->LbTotalDisplay->text(), u"86,90"_s);

    // The last item leaving takes the service line with it and frees the table.
    sale("012", "VN-00000120/01", "F", {{"777", 1, 8}, {"TXSERVICO", 1, 0.8}});
    s->focusTable(u"012"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    transferItem(s, u"7"_s, u"1"_s);
    EXPECT_EQ(linesOf(u"VN-00000120/01"_s), QString());
    EXPECT_EQ(tableOf(u"012"_s), u"L|"_s);
    EXPECT_EQ(value(u"select concat(total+0e0) from venda where numero='VN-00000070/01'"_s), u"26.4"_s);
}

TEST_F(TransferTest, AnItemTransferIsRefusedBeforeOrAfterTheRelease)
{
    sale("005", "VN-00000050/01", "F", {{"777", 3, 8}});
    sale("007", "VN-00000070/01", "C", {{"777", 1, 8}});
    TRestaurante* s = open();
    int releases = 0;
    bool grant = true;
    s->authorize = [&](const QString&, const QString&, const QString&) {
        ++releases;
        return grant;
    };
    struct Case {
        const char *to, *qtde;
        bool grant;
        int releases;
        const char* text;
    };
    const Case cases[] = {
        {"5", "4", true, 0, "JOAO, quantidade não pode ser maior que o lançado no ítem !!!"},
        {"7", "1", true, 0, "JOAO, mesa [007] em pré-conta impossível transferir  !!!"},
        {"12", "1", false, 1, ""},
        {"99", "1", true, 1, "JOAO, Mesa [099] não Existe ou não está disponível em tela. Verifique !!!"},
        {"12", "0", true, 1, "JOAO, quantidade não pode ser menor ou igual a zero !!!"},
    };
    for (const Case& c : cases) {
        s->focusTable(u"005"_s);
        restaurant::internal::TRuzavirDb::of(hub()).Scroll();
        releases = 0;
        grant = c.grant;
        BoxAnswers boxes;
        transferItem(s, QString::fromLatin1(c.to), QString::fromLatin1(c.qtde));
        EXPECT_EQ(boxes.texts.join(u'|'), QString::fromUtf8(c.text)) << c.to << " " << c.qtde;
        EXPECT_EQ(releases, c.releases) << c.to << " " << c.qtde;
        EXPECT_EQ(linesOf(u"VN-00000050/01"_s), u"777 3 24 "_s) << c.to << " " << c.qtde;
        EXPECT_EQ(tableOf(u"012"_s), u"L|"_s);
        s->SaidaClick();
    }
    // An empty table has nothing to move.
    s->focusTable(u"012"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    BoxAnswers boxes;
    s->buttons.value(u"Item"_s)->click();
    settle();
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Não Existem Itens Lançados para Transferir !!!"_s});
    EXPECT_FALSE(s->PnTransferirItem->isVisible());
}

TEST_F(TransferTest, EnterAndEscInThePanels)
{
    sale("006", "VN-00000060/01", "F", {{"777", 10, 10}});
    local(u"update configgrl set mesapadrao='006'"_s);
    shell::cfg::set(hub().settings, shell::cfg::DescontoMaximo, u"10"_s);
    TRestaurante* s = open();
    QStringList released;
    s->authorize = [&](const QString& caption, const QString& right, const QString&) {
        released << caption + u"|"_s + right;
        return false;
    };
    s->focusTable(u"006"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    // A discount in money above the maximum asks a release; refused, no pre-account.
    QTest::keyClick(s->DbMesa, Qt::Key_F6);
    settle();
    ASSERT_TRUE(s->PnPreConta->isVisible());
    s->EdDescontoReal->setFocus();
    s->EdDescontoReal->setText(u"15,00"_s);
    QTest::keyClick(s->EdDescontoReal, Qt::Key_Return);
    settle();
    EXPECT_EQ(released, QStringList{u"Liberação de Desconto|ruzavirdesconto"_s});
    EXPECT_EQ(s->EdDescontoReal->text(), u"0,00"_s);
    EXPECT_EQ(tableOf(u"006"_s), u"F|VN-00000060/01"_s) << "the pre-account did not run";
    {
        // More than the sale's total is refused before any release.
        BoxAnswers boxes;
        s->EdDescontoReal->setText(u"100,01"_s);
        QTest::keyClick(s->EdDescontoReal, Qt::Key_Return);
        settle();
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, não pode dara desconto maior qu 100 % !!!"_s});
        EXPECT_EQ(released.size(), 1);
    }
    // Esc in the table box puts the default table back and closes the panels.
    s->EdMesaPreconta->setFocus();
    s->EdMesaPreconta->setText(u"009"_s);
    QTest::keyClick(s->EdMesaPreconta, Qt::Key_Escape);
    settle();
    EXPECT_EQ(s->EdMesaPreconta->text(), u"006"_s);
    EXPECT_FALSE(s->PnPreConta->isVisible());
    // Within the maximum: the pre-account runs from the money box.
    QTest::keyClick(s->DbMesa, Qt::Key_F6);
    settle();
    s->EdDescontoReal->setFocus();
    s->EdDescontoReal->setText(u"10,00"_s);
    QTest::keyClick(s->EdDescontoReal, Qt::Key_Return);
    settle();
    EXPECT_EQ(released.size(), 1);
    EXPECT_EQ(tableOf(u"006"_s), u"C|VN-00000060/01"_s);
    EXPECT_EQ(value(u"select descontototal+0e0 from venda where numero='VN-00000060/01'"_s), u"10"_s);
}

TEST_F(TransferTest, ClickingALineMakesItCurrentAndShowsItsKitchenNote)
{
    sale("005", "VN-00000050/01", "F", {{"777", 1, 8}, {"888", 2, 5}});
    net(u"update vendadet set detalhada='X-SALADA { sem cebola }' where codigo='888'"_s);
    TRestaurante* s = open();
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    settle();
    const auto click = [&](int row) {
        const QRect r = s->DbgVenda->visualRect(s->DbgVenda->model()->index(row, 1));
        QTest::mouseClick(s->DbgVenda->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    };
    auto& d = restaurant::internal::TRuzavirDb::of(hub()).VendaDet;
    click(1);
    EXPECT_EQ(d.textOf(u"CODIGO"_s), u"888"_s);
    EXPECT_TRUE(s->PnObservacaoCozinha->isVisible());
    EXPECT_EQ(s->EdObsCozinha->text(), u"sem cebola"_s);
    s->ObservacaoSaidaClick();
    click(0);
    EXPECT_EQ(d.textOf(u"CODIGO"_s), u"777"_s);
    EXPECT_FALSE(s->PnObservacaoCozinha->isVisible()) << "a line without a note opens nothing";
}

TEST_F(TransferTest, TheUtilitiesPanelReprintsForTheKitchen)
{
    QTemporaryDir dir;
    print::setLocalPrinters({{u"BAR"_s, dir.filePath(u"BAR.txt"_s)}});
    hub().printers().LoadPrinterNames();
    net(u"update estoque set impressoraruzavir='BAR' where codigo='777'"_s);
    sale("005", "VN-00000050/01", "F", {{"777", 2, 8}});
    net(u"update vendadet set descricao='CHOPP',vendedor='JOAO'"_s);
    TRestaurante* s = open();
    s->focusTable(u"005"_s);
    restaurant::internal::TRuzavirDb::of(hub()).Scroll();
    QTest::keyClick(s->DbMesa, Qt::Key_F11);
    settle();
    ASSERT_TRUE(s->PnUtil->isVisible());
    EXPECT_TRUE(s->BtRelato->hasFocus());
    QTest::keyClick(s->BtRelato, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(s->PnUtil->isVisible()) << "Esc on its buttons closes it";

    QTest::keyClick(s->DbMesa, Qt::Key_F11);
    settle();
    s->PnUtil->findChild<QPushButton*>(u"BtReimpressaoCozinha"_s)->click();
    settle();
    const QString paper = QString::fromLatin1(fileBytes(dir.filePath(u"BAR.txt"_s)));
    EXPECT_TRUE(paper.contains(u"REIMPRESSAO"_s)) << paper.toStdString();
    EXPECT_TRUE(paper.contains(u" 2    - CHOPP"_s));
    EXPECT_FALSE(s->PnUtil->isVisible());

    // No exchange program in the program folder: it says so and opens nothing.
    QTest::keyClick(s->DbMesa, Qt::Key_F11);
    settle();
    BoxAnswers boxes;
    s->PnUtil->findChild<QPushButton*>(u"BtRivuna"_s)->click();
    settle();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, Você clikou no Ícone do Módulo do Rivuna"_s));

    // The program beside ours: the exchange opens as a branch, last run's
    // success marks gone, the panel closed.
    const QString program = hub().inProgramFolder(u"rivuna"_s);
    const QStringList marks{hub().inProgramFolder(u"internet/enviar/sucesso.db"_s),
                            hub().inProgramFolder(u"internet/recebido/sucesso.db"_s)};
    for (const QString& f : QStringList{program} + marks) {
        QDir().mkpath(QFileInfo(f).path());
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const shell::Screens::Opener real = shell::Screens::opener(u"TAutoria.MostraRivuna"_s);
    QStringList opened;
    shell::Screens::registerOpener(u"TAutoria.MostraRivuna"_s, [&](const shell::ScreenRequest& r) { opened << r.args; });
    s->PnUtil->findChild<QPushButton*>(u"BtRivuna"_s)->click();
    settle();
    if (real)
        shell::Screens::registerOpener(u"TAutoria.MostraRivuna"_s, real);
    else
        shell::Screens::unregisterOpener(u"TAutoria.MostraRivuna"_s);
    QFile::remove(program);
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(opened, QStringList{u"FILIAL"_s});
    for (const QString& f : marks)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_FALSE(s->PnUtil->isVisible());
}

TEST_F(TransferTest, ALinesDiscountAndSurchargeKeepWithinTheMaximum)
{
    shell::cfg::set(hub().settings, shell::cfg::DescontoMaximo, u"10"_s);
    TRestaurante* s = openDiscountPanel();
    QStringList released;
    bool grant = false;
    s->authorize = [&](const QString& caption, const QString& right, const QString&) {
        released << caption + u"|"_s + right;
        return grant;
    };
    const auto line = [] { return discountLine(); };
    const auto type = [&](QLineEdit* e, const QString& text) { typeAndEnter(s, e, text); };
    type(s->DescontoP, u"10"_s);
    EXPECT_TRUE(released.isEmpty()) << "the maximum itself needs no release";
    EXPECT_EQ(line(), u"10 1 0 0 18"_s) << "a percentage of the unit price, off each unit";
    EXPECT_TRUE(s->AcrescimoP->hasFocus()) << "a percentage given: on to the surcharge";
    type(s->DescontoP, u"10.01"_s);
    EXPECT_EQ(released, QStringList{u"Senha para Desconto|ruzavirdesconto"_s}) << "'.' typed as ','";
    EXPECT_EQ(line(), u"10 1 0 0 18"_s) << "refused: the line as it was";
    grant = true;
    {
        BoxAnswers boxes;
        type(s->DescontoP, u"100"_s);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, o valor do desconto tem que ser menor que o valor do prooduto."_s});
        EXPECT_EQ(line(), u"10 1 0 0 18"_s);
        s->DescontoP->setText(u"10,00"_s);
    }
    // An amount per unit, its percentage taken on the unit price.
    type(s->DescontoR, u"2,50"_s);
    EXPECT_EQ(line(), u"25 2.5 0 0 15"_s);
    EXPECT_EQ(s->DescontoP->text(), u"25,00"_s);
    // A surcharge on the gross line, of any size.
    type(s->AcrescimoP, u"50"_s);
    EXPECT_EQ(line(), u"25 2.5 50 10 25"_s);
    EXPECT_FALSE(s->PnDesconto->isVisible()) << "Enter on a surcharge percentage closes the panel";
    EXPECT_EQ(value(u"select total+0e0 from venda where numero='VN-00000050/01'"_s), u"25"_s);
}

// No field of the panel takes a negative amount (a negative surcharge would
// be a discount no one released); the surcharge in money is the line's.
TEST_F(TransferTest, ALinesDiscountOrSurchargeIsNeverNegative)
{
    TRestaurante* s = openDiscountPanel();
    for (QLineEdit* e : {s->DescontoP, s->DescontoR, s->AcrescimoP, s->AcrescimoR}) {
        BoxAnswers boxes;
        typeAndEnter(s, e, u"-5"_s);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, não são permitidos valores negativos !!!"_s}) << e->objectName().toStdString();
        EXPECT_EQ(discountLine(), u"0 0 0 0 20"_s) << e->objectName().toStdString() << ": the line as it was";
        EXPECT_EQ(s->focusWidget(), e) << e->objectName().toStdString();
        e->setText(u"0,00"_s);
    }
    typeAndEnter(s, s->AcrescimoR, u"6"_s);
    EXPECT_EQ(discountLine(), u"0 0 30 6 26"_s) << "6,00 on the line of 20,00";
    EXPECT_FALSE(s->PnDesconto->isVisible());
}

// With "ImprimaPrecontaTrocaMesa" the origin's bill prints anew naming the
// table it moves to; without the option nothing prints.
TEST_F(TransferTest, AMovedTablePrintsItsBillWhenTheNetworkAsks)
{
    QTemporaryDir dir;
    const QString path = voucherPrinter(dir);
    hub().printers().LoadPrinterNames();
    local(u"update configgrl set precontapapel='Genérica'"_s);
    sale("007", "VN-00000070/01", "F", {{"777", 2, 8}});
    TRestaurante* s = open();
    restaurant::internal::TRuzavirDb::of(hub()).loadScreenSettings();
    transferTable(s, u"7"_s, u"12"_s);
    EXPECT_TRUE(fileBytes(path).isEmpty()) << "the option is off";
    net(u"delete from mesas where mesa='007'"_s);
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('007','L','','LOJA')"_s);
    hub().ListaConfigRede << u"imprimaprecontatrocamesa"_s;
    transferTable(s, u"12"_s, u"7"_s);
    const QString printed = QString::fromLatin1(fileBytes(path));
    EXPECT_TRUE(printed.contains(u"Mesa Origem:012 Destino:007"_s)) << printed.toStdString();
    EXPECT_EQ(tableOf(u"007"_s), u"F|VN-00000070/01"_s);
    local(u"update configgrl set precontapapel=''"_s);
}

// The printer that keeps an account per table is told of the move.
TEST_F(TransferTest, ThePrinterKeepingTheTablesMovesTheTablesAccount)
{
    sale("007", "VN-00000070/01", "F", {{"777", 1, 8}});
    TRestaurante* s = open();
    activateTablePrinter();
    restaurant::internal::TRuzavirDb::of(hub()).loadScreenSettings();
    transferTable(s, u"7"_s, u"12"_s);
    EXPECT_TRUE(printerCalls().contains(u"Bematech_FIR_TransferenciaMesa"_s)) << printerCalls().toStdString();
    EXPECT_EQ(tableOf(u"012"_s), u"F|VN-00000070/01"_s);
    endFiscalFront();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
}

} // namespace

TEST_F(TransferTest, PreAccountDiscountWeighsTheUsersOwnLimitInMoneyAsInPerCent)
{
    // Each case on its own table of a sale of 100,00.
    struct Case {
        const char *mesa, *numero, *user, *shop;
        bool money;
        const char* typed;
        bool asked;
    };
    const Case cases[] = {
        {"006", "VN-00000061/01", "20", "10", true, "15,00", false},  // the user's own limit above the shop's
        {"007", "VN-00000062/01", "20", "10", false, "15", false},
        {"008", "VN-00000063/01", "5", "10", true, "8,00", true},  // and below it
        {"009", "VN-00000064/01", "5", "10", false, "8", true},
        {"010", "VN-00000065/01", "", "10", true, "15,00", true},  // none of his own: the shop's
    };
    for (const Case& c : cases)
        sale(c.mesa, c.numero, "F", {{"777", 10, 10}});
    hub().ListaConfigLocal << u"precontadesconto"_s;  // the percentage box shown
    TRestaurante* s = open();
    int asked = 0;
    s->authorize = [&](const QString&, const QString&, const QString&) {
        ++asked;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesa);
        shell::cfg::set(hub().settings, shell::cfg::DescontoMaximoUsuario, QString::fromLatin1(c.user));
        shell::cfg::set(hub().settings, shell::cfg::DescontoMaximo, QString::fromLatin1(c.shop));
        s->AssimilaConfiguracao();
        asked = 0;
        s->focusTable(QString::fromLatin1(c.mesa));
        restaurant::internal::TRuzavirDb::of(hub()).Scroll();
        QTest::keyClick(s->DbMesa, Qt::Key_F6);
        settle();
        ASSERT_TRUE(s->PnPreConta->isVisible());
        QLineEdit* box = c.money ? s->EdDescontoReal : s->EdDescontoPreConta;
        if (c.money) {
            box->setFocus();
            box->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(box, Qt::Key_Return);
            settle();
        } else {
            typeAndLeave(s->EdMesaPreconta, QString::fromLatin1(c.mesa));
            typeAndLeave(box, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        if (c.asked)
            EXPECT_EQ(box->text(), u"0,00"_s) << "a refused release gives no discount";
        else if (c.money)
            EXPECT_EQ(tableOf(QString::fromLatin1(c.mesa)), u"C|"_s + QString::fromLatin1(c.numero)) << "the pre-account ran";
        else
            EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        s->PnPreConta->hide();
    }
    shell::cfg::set(hub().settings, shell::cfg::DescontoMaximoUsuario, QString());
    hub().ListaConfigLocal.removeAll(u"precontadesconto"_s);
}
