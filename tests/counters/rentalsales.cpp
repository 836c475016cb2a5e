// The rental counter.
#include "../videorental/rentalfixture.h"
#include "countersales.h"

namespace {

// One product paid in cash with change, and once wholly by card through
// the manager: the coupon, the cash book, the ledger and the stock agree as
// at every counter.
class RentalSaleOnce : public counter_sales::OnItsFixture<RentalPayment> {
public:
    void sell(const testing_support::CounterSale& row, const testing_support::PaidOnce& c)
    {
        using M = testing_support::TefManagerStandIn;
        local(u"update formapag set Dias=30, Administracao=2, TefRedeCartao='REDECARD' where Descricao='CARTAO'"_s);
        // Each form's code on the printer, as the models that ask for it need.
        local(u"update formapag set CodigoFormaPagamento=Descricao"_s);
        product(u"300"_s, 50, 10);
        const bool card = c.card;
        testing_support::TefManagerStandIn manager;
        exec(u"update configcn set TipoTef=%1"_s.arg(db::quote(card ? u"Discado"_s : QString())));
        if (card) {
            ASSERT_TRUE(manager.start({M::card("approve")}));
            h().setSetting(u"ViaTef"_s, u"1"_s);
        }
        const QString model = row.model.isEmpty() ? u"Bematech - MP2100 TH FI"_s : row.model;
        if (!row.model.isEmpty()) {
            counter_sales::taxCodesOnFirstRate([](const QString& sql) { local(sql); }, model, {"T"});
            exec(u"update estoque set Tributaria='T' where Codigo='300'"_s);
            h().setSetting(u"PortaEcf"_s, u"COM1"_s);
            // The day the server is on: only some models ask the printer's
            // check, which reads it again.
            h().setSetting(u"DataDisplay"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
            exec(u"update caixa set DataEmissao=curdate()"_s);
        }
        printer(model);
        ASSERT_TRUE(ecf::simulator().programForm(u"CARTAO"_s, true));
        const double before = value(u"select Saldo+0 from estoque where Codigo='300'"_s).toDouble();
        TCnBalcao* c0 = openSale();
        ASSERT_NE(c0, nullptr) << qPrintable(texts().join(u'|'));
        if (!row.model.isEmpty())
            c0->relogioLocal = [] { return QDateTime::currentDateTime(); };
        if (row.afterZ)
            counter_sales::reduceTheDay(h());
        ui::MessageBoxScript::clear();
        type(c0, u"300"_s);
        if (row.afterZ) {
            counter_sales::expectRefusedAfterZ(h().ZivaraRede, texts(), u"Lance o item no dia seguinte"_s, {},
                                               QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())));
            delete c0;
            return;
        }
        // Refused at the first item, before anything is paid.
        if (counter_sales::refusedAt(row, fiscal::Counter::Rental)) {
            testing_support::expectRefusedByModel(h().ZivaraRede, texts(), model, {},
                                                  QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())),
                                                  &manager);
            exec(u"update configcn set TipoTef=''"_s);
            delete c0;
            return;
        }
        ui::MessageBoxScript::clear();
        if (card)
            pay(c0, u"0"_s, u"50,00"_s);
        else
            pay(c0, u"70,00"_s);
        if (c0->PnTroco->isVisible())
            key(c0->TrocoOk, Qt::Key_Space);
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
        const QString paper = QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath()));
        testing_support::expectSaleAgreement(h().ZivaraRede, row.agreed(c, c0->LastBuy->text()), paper, before, &manager);
        counter_sales::expectCouponOfSale(value(u"select cupomfiscal from os where numero="_s + db::quote(c0->LastBuy->text())), paper);
        exec(u"update configcn set TipoTef=''"_s);
        delete c0;
    }
};

} // namespace

void counter_sales::sellAtTheRental(const std::vector<testing_support::CounterSale>& rows)
{
    sellOn<RentalSaleOnce>(rows, fiscal::Counter::Rental);
}
