// A restaurant table and the fast-food counter.
#include "../restaurant/fastfood_fixture.h"
#include "../restaurant/tablepayment_fixture.h"
#include "countersales.h"
#include "fiscal/api/restaurant.h"

namespace {

// A table of one dish paid in cash with change, and once wholly by card
// through the manager: the coupon, the cash book, the ledger and the stock
// agree as at every counter.
class TableSale : public counter_sales::OnItsFixture<TablePaymentTest> {
public:
    // The table is not ordered through the screen: its document, line and product are written
    // straight to the network base, and the restaurant is opened on them afterwards.
    void sell(const testing_support::CounterSale& row, const testing_support::PaidOnce& c)
    {
        using M = testing_support::TefManagerStandIn;
        const bool card = c.card;
        net(u"insert into venda (numero,empresa,tipo,placa,total,cliente,vendedor,data) values "
            "('VN-00000001/01','LOJA','1','Mesa 005',50,'CONSUMIDOR','ANA',curdate())"_s);
        net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,unidade,sittrib) values "
            "('VN-00000001/01','LOJA','555','PICANHA',1,50,50,'1',curdate(),'UN','F')"_s);
        // The line took its dish out of the 10 in stock as it was rung.
        net(u"insert into estoque (codigo,descricao,empresa,unidade,precovenda,saldo,tipoproduto) values "
            "('555','PICANHA','LOJA','UN',50,9,'Produto')"_s);
        // Built only for a card run. Further down an empty optional becomes a null manager in the
        // checks.
        std::optional<TableCard> manager;
        if (card)
            manager.emplace(hub(), QJsonArray{M::card("approve")});
        TRestaurante* s = open();
        const QString model = row.model.isEmpty() ? u"Bematech - MP2100 TH FI"_s : row.model;
        if (!row.model.isEmpty()) {
            // Only a row that names its model gets this preparation; the default printer is used
            // as the fixture sets it up. F is the tax code the dish line was stored with.
            counter_sales::taxCodesOnFirstRate([](const QString& sql) { local(sql); }, model, {"F"});
            shell::cfg::set(hub().settings, shell::cfg::PortaEcf, u"COM1"_s);
            // The forms of payment are changed in the local and in the network base alike, so that
            // both give the same code.
            for (const QString& set : {u"update formapag set CodigoFormaPagamento=Descricao"_s})
                local(set), net(set);
        }
        printer(model);
        // The printer that keeps table accounts took the dish as it was ordered.
        if (fiscal::couponWay(model, fiscal::Counter::Table) == fiscal::CouponWay::TableAccount)
            ASSERT_TRUE(fiscal::BemaRestRegisterTableItem(
                hub(), u"005"_s, {.code = u"555"_s, .description = u"PICANHA"_s, .taxCode = u"F"_s, .quantity = 1, .price = 50}));
        // The printer has to know the form CARTAO before the coupon is paid with it.
        if (card) {
            ASSERT_TRUE(ecf::simulator().programForm(u"CARTAO"_s, true));
        }
        BoxAnswers boxes;
        if (card) {
            payPanel(s, u"0,00"_s, u"DINHEIRO"_s);
            // No cash: its proposed form taken out of slot 1.
            QLineEdit* cash = s->Forma1->lineEdit();
            // Cleared with real keys and left with Tab, so that the handlers of the field run as
            // they would for a cashier.
            cash->setFocus();
            cash->selectAll();
            QTest::keyClick(cash, Qt::Key_Backspace);
            QTest::keyClick(cash, Qt::Key_Tab);
            settle();
            // The first slot has its form in Forma1, so the Formas list starts at the second: the
            // amount at index 1 belongs to the form at index 0.
            typeAndLeave(s->ValorPagamento[1], u"50,00"_s);
            typeAndLeave(s->Formas[0]->lineEdit(), u"CARTAO"_s);
        } else {
            // 70,00 for a dish of 50,00 leaves 20,00 of change, which is why the cash run needs a
            // second F2.
            payPanel(s, u"70,00"_s, u"DINHEIRO"_s);
        }
        // The payment is already typed when the day is reduced, so the refusal is met at F2.
        if (row.afterZ)
            counter_sales::reduceTheDay(hub());
        f2(s);
        if (row.afterZ) {
            // When the first press raised no box, the refusal is still to come and F2 is pressed
            // again.
            if (boxes.texts.isEmpty())
                f2(s);  // the first press shows the change
            counter_sales::expectRefusedAfterZ(hub().ZivaraRede, boxes.texts, u"Tecle F2 no dia seguinte"_s, u"VN-00000001/01"_s,
                                               journal());
            // The table must stay tied to its document, so that it can be paid later.
            EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda) from mesas where mesa='005'"_s), u"F|VN-00000001/01"_s);
            return;
        }
        if (counter_sales::refusedAt(row, fiscal::Counter::Table)) {
            testing_support::expectRefusedByModel(hub().ZivaraRede, boxes.texts, model, u"VN-00000001/01"_s, journal(),
                                                  manager ? &manager->manager : nullptr);
            EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda) from mesas where mesa='005'"_s), u"F|VN-00000001/01"_s);
            return;
        }
        if (!card)
            f2(s);  // the first press shows the change
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
        // The stock before the sale is 10, not the 9 seeded above: the line had already taken its
        // one dish out.
        testing_support::expectSaleAgreement(hub().ZivaraRede, row.agreed(c, u"VN-00000001/01"_s),
                                             journal(), 10, manager ? &manager->manager : nullptr);
        counter_sales::expectCouponOfSale(value(u"select cupomfiscal from venda where numero='VN-00000001/01'"_s), journal());
    }
};

// Two of one product paid in cash with change, and once wholly by card
// through the manager: the coupon, the cash book, the ledger and the stock
// agree as at every counter.
class FastFoodSale : public counter_sales::OnItsFixture<restaurant_tests::FastFoodTest> {
public:
    // The three endings do not return early here, because the clean-up at the bottom has to run
    // after each of them.
    void sell(const testing_support::CounterSale& row, const testing_support::PaidOnce& c)
    {
        using M = testing_support::TefManagerStandIn;
        const bool card = c.card;
        // With no older sale left, the plain selects on venda below can only find the one made
        // here.
        net(u"delete from venda"_s);
        net(u"delete from caixa where documento like 'VN-%'"_s);
        // Each form's code on the printer, as the models that ask for it need.
        for (const QString& set : {u"update formapag set dias=30, tefredecartao='REDECARD' where descricao='VISA'"_s,
                                   u"update formapag set CodigoFormaPagamento=Descricao"_s})
            local(set), net(set);
        std::optional<testing_support::TefManagerStandIn> manager;
        if (card) {
            manager.emplace();
            ASSERT_TRUE(manager->start({M::card("approve")}));
            // The card settings are written before the front is opened.
            shell::cfg::set(hub().settings, shell::cfg::TipoTef, u"Discado"_s);
            shell::cfg::set(hub().settings, shell::cfg::ViaTef, u"1"_s);
        }
        const QString model = row.model.isEmpty() ? u"Bematech - MP2100 TH FI"_s : row.model;
        if (!row.model.isEmpty()) {
            counter_sales::taxCodesOnFirstRate([](const QString& sql) { local(sql); }, model, {"F"});
            shell::cfg::set(hub().settings, shell::cfg::PortaEcf, u"COM1"_s);
        }
        printerFront(model, {"VISA"});
        BoxAnswers boxes;
        TFastFood* s = openFast(boxes);
        group(s, "LANCHES");
        // Two portions come to the 50,00 that the card pays whole; 70,00 in cash leave 20,00 of
        // change.
        launch(s, "BATATA FRITA", 2);
        touch(s->BtFastPagar);
        ASSERT_TRUE(s->PnFastPagar->isVisible());
        if (card) {
            // On this screen the amount and its form share the same index, unlike the table's
            // panel.
            s->Valor[0]->setText(u"0,00"_s);
            s->FastForma[1]->setCurrentIndex(s->FastForma[1]->findText(u"VISA"_s));
            s->Valor[1]->setText(u"50,00"_s);
        } else {
            s->Valor[0]->setText(u"70,00"_s);
        }
        // Boxes may have been shown while opening and launching. Only those from this count on are
        // judged as the answer to F2.
        const qsizetype shown = boxes.texts.size();
        if (row.afterZ)
            counter_sales::reduceTheDay(hub());
        activate(s);
        QTest::keyClick(s->Valor[0], Qt::Key_F2);
        settle();
        const QString paper = QString::fromUtf8(restaurant_tests::fileBytes(ecf::simulator().journalPath()));
        if (row.afterZ) {
            // No number is passed, since a refused fast-food sale leaves no document behind, where
            // the table keeps its own.
            counter_sales::expectRefusedAfterZ(hub().ZivaraRede, boxes.texts.mid(shown), u"Tecle F2 no dia seguinte"_s, {}, paper);
            EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
        } else if (counter_sales::refusedAt(row, fiscal::Counter::FastFood)) {
            testing_support::expectRefusedByModel(hub().ZivaraRede, boxes.texts.mid(shown), model, {}, paper,
                                                  manager ? &*manager : nullptr);
            EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
        } else {
            EXPECT_EQ(boxes.texts.size(), shown) << boxes.texts.join(u" | "_s).toStdString();
            // The 20 is the stock before the two portions were sold.
            testing_support::expectSaleAgreement(hub().ZivaraRede, row.agreed(c, value(u"select numero from venda"_s)), paper, 20,
                                                 manager ? &*manager : nullptr);
            counter_sales::expectCouponOfSale(value(u"select cupomfiscal from venda"_s), paper);
        }
        // The front is closed before the printer and card settings are emptied, so that the next
        // run starts without them.
        endFiscalFront();
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
        shell::cfg::set(hub().settings, shell::cfg::TipoTef, QString());
    }
};

} // namespace

// Each function hands its rows to sellOn together with the fixture class that sells them and the
// counter they belong to.
void counter_sales::sellAtATable(const std::vector<testing_support::CounterSale>& rows) { sellOn<TableSale>(rows, fiscal::Counter::Table); }
void counter_sales::sellAtTheFastFood(const std::vector<testing_support::CounterSale>& rows)
{
    sellOn<FastFoodSale>(rows, fiscal::Counter::FastFood);
}
