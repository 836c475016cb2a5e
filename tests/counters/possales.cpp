// The shop counter and the forecourt till.
#include "../pos/finishing_fixture.h"
#include "../pos/forecourt_fixture.h"
#include "countersales.h"

namespace {

// A sale of one product paid in cash with change, and once wholly by card
// through the manager: the coupon, the cash book, the ledger and the stock
// agree as at every counter.
class ShopSale : public counter_sales::OnItsFixture<Finishing> {
public:
    // The stock and the journal position are both taken before the item is typed. The method then
    // ends in one of three ways: refused after the day's reduction, refused for the model at the
    // first item, or paid and compared.
    void sell(const testing_support::CounterSale& row, const testing_support::PaidOnce& c)
    {
        // These are the same 30 and 2 that the shop's row carries after the name of its form in
        // couponmodels_test.cpp, so the two places change together.
        exec(QStringLiteral("update formapag set Dias=30, Administracao=2 where Descricao='CARTAO'"));
        // The shop keeps its ledger by itself, the cash paid too.
        h().ListaConfigLocal = {QStringLiteral("lancarautomatico"), QStringLiteral("enviarpagamentosavista")};
        // Emptied at the start of each run, so that rows left by an earlier one cannot mix with
        // those of this sale.
        for (const char* t : {"venda", "caixa", "recpag"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        const bool card = c.card;
        // Stopped even for a cash run, as a card run before it may have left the manager going.
        // Only a card run starts it again, with the single approving rule.
        stopManager();
        if (card)
            startManager({rule("approve")});
        // Read before the item is rung, as the comparison at the end needs the stock without this
        // sale. The +0 makes the server hand back a number.
        const double before = value(QStringLiteral("select Saldo+0 from estoque where Codigo='00010'")).toDouble();
        // A row without a model sells on kYancoModel; the rows of CouponModels always name theirs.
        const QString model = row.model.isEmpty() ? kYancoModel : row.model;
        // The first rate as every maker's X reading shows it.
        TBalcao* b = cashierPrintingOn(model, model.startsWith(QLatin1String("Daruma")) || model.startsWith(QLatin1String("Epson")) ? QStringLiteral("18,00")
                                                                                                      : QStringLiteral("01"));
        ASSERT_NE(b, nullptr);
        w<QLabel>(b, "NomeVendedor")->setText(QStringLiteral(" PEDRO"));
        // The journal may already hold earlier printing. Everything from here on belongs to this
        // run, the day's reduction included, and the checks below read only that part.
        const qsizetype from = journal().size();
        if (row.afterZ)
            counter_sales::reduceTheDay(h());
        ui::MessageBoxScript::clear();
        type(b, QStringLiteral("10"));
        if (row.afterZ) {
            // The item itself is turned away, so there is no sale number to pass and itbalcao must
            // stay without a line.
            counter_sales::expectRefusedAfterZ(h().ZivaraRede, texts(), QStringLiteral("Lance o item no dia seguinte"), {},
                                               journal().mid(from));
            EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao")), QStringLiteral("0"));
            delete b;
            return;
        }
        // Refused at the first item, before anything is paid.
        if (counter_sales::refusedAt(row, fiscal::Counter::Shop)) {
            // The name passed is the one the till was opened with, so the check also fits a row
            // that left its model empty.
            testing_support::expectRefusedByModel(h().ZivaraRede, texts(), model, {}, journal().mid(from), manager());
            EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao")), QStringLiteral("0"));
            delete b;
            return;
        }
        // Boxes shown while the item was rung are dropped, so that a failure below prints only
        // what the payment said.
        ui::MessageBoxScript::clear();
        // By card the first amount is 0 and the whole tendered sum sits in the second slot under
        // CARTAO. In cash it all goes into the first.
        if (card)
            pay(b, {0, c.tendered, 0, 0}, {"CARTAO", "", ""});
        else
            pay(b, {c.tendered, 0, 0, 0});
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
        // The number of the closed sale is read from LastBuy. If it is empty there is nothing to
        // compare, so the test stops and prints the boxes that were shown.
        const QString sale = h().setting(QStringLiteral("LastBuy"));
        ASSERT_FALSE(sale.isEmpty()) << qPrintable(texts().join(u'\n'));
        testing_support::expectSaleAgreement(h().ZivaraRede, row.agreed(c, sale),
                                             journal().mid(from), before, manager());
        counter_sales::expectCouponOfSale(value(QStringLiteral("select cupomfiscal from venda where numero=") + db::quote(sale)),
                                          journal().mid(from));
        delete b;
    }
};

// Ten litres paid in cash with change, and once wholly by card through the
// manager: the coupon, the cash book, the ledger and the stock agree as at
// every counter.
class ForecourtSale : public counter_sales::OnItsFixture<StoredDocumentEnding> {
public:
    // Unlike the shop, the document exists from the fuelling on, before any payment. Its number is
    // therefore read early and also serves the refusals, which come at the pay key.
    void sell(const testing_support::CounterSale& row, const testing_support::PaidOnce& c)
    {
        exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,Administracao,Dias,Avista,TefRedeCartao) "
                            "values ('CARTAO','Cartao',2,30,'S','REDECARD')"));
        // The shop keeps its ledger by itself, the cash paid too.
        h().ListaConfigLocal = {QStringLiteral("lancarautomatico"), QStringLiteral("enviarpagamentosavista")};
        for (const char* t : {"venda", "vendadet", "caixa", "recpag", "moviment"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // The pump is freed of the sale of an earlier run, so that the next fuelling can start on
        // it.
        exec(QStringLiteral("update bomba set Status='L', NumeroVenda=''"));
        testing_support::TefManagerStandIn manager;
        // Set in both cases: a cash run must not find the card setting of a run before it.
        h().setSetting(QStringLiteral("TipoTef"), c.card ? QStringLiteral("Discado") : QString());
        if (c.card) {
            h().setSetting(QStringLiteral("ViaTef"), QStringLiteral("1"));
            ASSERT_TRUE(manager.start({testing_support::TefManagerStandIn::card("approve")}));
        }
        const QString model = row.model.isEmpty() ? kYancoModel : row.model;
        printer(true, model);
        const double before = value(QStringLiteral("select Saldo+0 from estoque where Codigo='00500'")).toDouble();
        TBalcao* b = forecourt();
        ASSERT_NE(b, nullptr);
        fuel(b, QStringLiteral("01"), QStringLiteral("10"));
        ASSERT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
        // Taken from the screen before paying, since every ending below needs it.
        const QString number = w<QLabel>(b, "PnNumeroVenda")->text().trimmed();
        // Reduced after the fuelling and before the payment, so that the fuel is accepted and only
        // the coupon is refused.
        if (row.afterZ)
            counter_sales::reduceTheDay(h());
        ui::MessageBoxScript::clear();
        // The card pays exactly 50,00, so the ten litres cost 50,00, and the 70,00 in cash leave
        // 20,00 of change.
        payForecourt(b, [&](PaymentPanel& p) {
            w<QLineEdit>(b, "Valor1")->setText(c.card ? QStringLiteral("0") : QStringLiteral("70,00"));
            if (!c.card)
                return;
            w<QComboBox>(b, "Forma2")->setCurrentIndex(w<QComboBox>(b, "Forma2")->findText(c.form));
            w<QLineEdit>(b, "Valor2")->setText(QStringLiteral("50,00"));
            // Setting the text of a field sends no key or focus event, so the typed amounts are
            // stored by hand here.
            pos::internal::storeTypedAmounts(*b);
            p.Contagem[0]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        });
        // The fuelling is kept, its coupon for the next day.
        if (row.afterZ) {
            counter_sales::expectRefusedAfterZ(h().ZivaraRede, texts(),
                                               QStringLiteral("O documento fica gravado; emita o seu Cupom no dia seguinte"), number,
                                               journal());
            delete b;
            return;
        }
        // Refused at the pay key, before the card.
        if (counter_sales::refusedAt(row, fiscal::Counter::Forecourt)) {
            testing_support::expectRefusedByModel(h().ZivaraRede, texts(), model, number, journal(), &manager);
            h().setSetting(QStringLiteral("TipoTef"), QString());
            delete b;
            return;
        }
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
        testing_support::expectSaleAgreement(h().ZivaraRede, row.agreed(c, number),
                                             journal(), before, c.card ? &manager : nullptr);
        counter_sales::expectCouponOfSale(value(QStringLiteral("select cupomfiscal from venda where numero=") + db::quote(number)),
                                          journal());
        h().setSetting(QStringLiteral("TipoTef"), QString());
        delete b;
    }
};

} // namespace

void counter_sales::sellAtTheShop(const std::vector<testing_support::CounterSale>& rows) { sellOn<ShopSale>(rows, fiscal::Counter::Shop); }
void counter_sales::sellAtTheForecourt(const std::vector<testing_support::CounterSale>& rows)
{
    sellOn<ForecourtSale>(rows, fiscal::Counter::Forecourt);
}
