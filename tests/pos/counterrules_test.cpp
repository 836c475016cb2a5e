// The shared counter functions where the shop and the rental differ by a
// rule: the port receipt's unit price and discount line, the release of a
// payment's forms, the line's commission, the minimum-stock alert and the
// promotion switch's repricing, what F4 does to a line, and what leaving
// with a sale does.
#include "pos/api/counterleave.h"
#include "pos/api/directroll.h"
#include "pos/api/linedeletion.h"
#include "pos/api/productentry.h"
#include "pos/api/receiptdocument.h"
#include "pos/api/promotionprices.h"
#include "pos/api/release.h"
#include "sale_fixture.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

pos::internal::ReceiptDocument discountedSale()
{
    pos::internal::ReceiptDocument d;
    d.found = true;
    d.numero = u"OS-00000001/01"_s;
    d.moeda = u"R$"_s;
    d.total = 95;
    d.descontoTotal = 5;
    pos::internal::ReceiptItem it;
    it.qtde = 1;
    it.codigo = u"200"_s;
    it.descricao = u"ITEM 200"_s;
    it.unidade = u"UN"_s;
    it.precoVenda = 100;
    it.vlDesconto = 10;
    d.items.push_back(it);
    d.pagamentos = {95, 0, 0, 0};
    return d;
}

TEST(CounterRules, ThePortReceiptPrintsEachCountersPriceAndDiscountLine)
{
    const QString m(15, u' ');
    const struct {
        pos::DirectRollRules rules;
        QString item, totals;
    } cases[] = {
        {{}, m + u"1   |200   |ITEM 200            |UN |   90,00"_s,
         m + u"Total: 100,00  Desconto: 5,00  Total a Pagar: 95,00"_s},
        {{.netUnitPrice = false, .grossWithDiscount = false}, m + u"1   |200   |ITEM 200            |UN |  100,00"_s,
         QString(18, u' ') + u"Desconto: 5,00        Total a Pagar: 95,00"_s},
    };
    for (const auto& c : cases) {
        const QStringList lines = pos::internal::directRollLines(discountedSale(), u"CUPOM"_s, c.rules);
        const qsizetype item = lines.indexOf(c.item);
        ASSERT_GE(item, 0) << qPrintable(lines.join(u'\n'));
        EXPECT_EQ(lines.value(item + 2), c.totals) << qPrintable(lines.join(u'\n'));
        EXPECT_TRUE(lines.contains(m + u"Em Dinheiro  R$:95,00"_s)) << qPrintable(lines.join(u'\n'));
    }
    // Without a discount both print what is to pay alone.
    pos::internal::ReceiptDocument plain = discountedSale();
    plain.descontoTotal = 0;
    for (const pos::DirectRollRules rules : {pos::DirectRollRules{}, pos::DirectRollRules{false, false}})
        EXPECT_TRUE(pos::internal::directRollLines(plain, u"CUPOM"_s, rules).contains(QString(42, u' ') + u"Total a Pagar: 95,00"_s));
}

TEST(CounterRules, APaymentAsksTheReleaseForAListedFormThatPaysWhereTheRuleSaysSo)
{
    const std::array<QString, 4> forms{u"DINHEIRO"_s, u"CHEQUE"_s, u""_s, u"CARTAO"_s};
    const struct {
        QString listed;
        std::array<double, 4> amounts;
        bool paidOnly, asks;
    } cases[] = {
        {u""_s, {0, 10, 0, 0}, false, false},          // nothing listed
        {u"CHEQUE,BOLETO"_s, {0, 10, 0, 0}, true, true},
        {u"CHEQUE,BOLETO"_s, {10, 0, 0, 0}, true, false},  // the listed form pays nothing
        {u"CHEQUE,BOLETO"_s, {10, 0, 0, 0}, false, true},  // the shop: its naming is enough
        {u"CHEQUE"_s, {0, 0, 0, 0.0004}, true, false},
        {u"BOLETO"_s, {10, 10, 10, 10}, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pos::paymentNeedsRelease(c.listed, forms, c.amounts, c.paidOnly), c.asks) << qPrintable(c.listed);
}

TEST(CounterRules, TheLineCommissionAndTheMinimumAlert)
{
    const struct {
        double seller, productPercent, productValue;
        bool applies;
        double percent, value;
    } commissions[] = {
        {5, 0, 0, true, 5, 0},     // the seller's
        {5, 8, 0, true, 8, 0},     // the product's percentage first
        {5, 8, 2, true, 0, 2},     // a fixed value instead of any percentage
        {0, 8, 0, false, 0, 0},    // a seller without commission earns none
        {0, 0, 3, true, 0, 3},
        {5, -1, 0, false, 0, 0},
    };
    for (const auto& c : commissions) {
        const pos::LineCommission got = pos::lineCommission(c.seller, c.productPercent, c.productValue);
        EXPECT_EQ(got.applies, c.applies) << c.seller << " " << c.productPercent << " " << c.productValue;
        EXPECT_DOUBLE_EQ(got.percent, c.percent);
        EXPECT_DOUBLE_EQ(got.value, c.value);
    }
    EXPECT_EQ(pos::belowMinimumAlert(u"Produto"_s, 5, 3), u", Estoque abaixo do mínimo. Saldo [ 3 ] Estoque Mínimo [ 5 ] !!!"_s);
    EXPECT_FALSE(pos::belowMinimumAlert(u"Matéria Prima"_s, 5, 3).isEmpty());
    EXPECT_TRUE(pos::belowMinimumAlert(u"Locação"_s, 5, 3).isEmpty());
    EXPECT_TRUE(pos::belowMinimumAlert(u"Produto"_s, 5, 5).isEmpty());
    EXPECT_TRUE(pos::belowMinimumAlert(u"Produto"_s, 0, -2).isEmpty());
}

// The shop works the coupon at the cashier only, at the model's width, and
// cancels the coupon with its only row; the rental in both modes, at its own
// numbering, and cancels it with its last live line. Both keep a cancelled
// line (so that the positions after it hold) and drop a returned one.
TEST(CounterRules, F4CancelsOnTheCouponMarksOrDeletesALineByEachCountersRules)
{
    using Action = pos::LineDeletionPlan::Action;
    const pos::LineDeletionRules shop;
    const pos::LineDeletionRules rental{.postsPendingRow = true,
                                        .printsInEveryMode = true,
                                        .positionWidth = 3,
                                        .lastLiveLineCancelsCoupon = true,
                                        .fiscalEdition = false};
    const QString caixa = u"Caixa"_s, balcao = u"Balcão"_s;
    const struct {
        const char* what;
        const pos::LineDeletionRules& rules;
        pos::LineDeletionFacts facts;
        bool cancelCoupon;
        int width;
        Action action;
    } cases[] = {
        {"shop, printed at the cashier", shop, {caixa, true, false, 3, u"C"_s, u"*"_s, 6, 5}, false, 3, Action::Mark},
        {"rental, printed at the cashier", rental, {caixa, true, false, 3, u"C"_s, u"*"_s, 6, 5}, false, 3, Action::Mark},
        {"shop, printed at the counter", shop, {balcao, true, false, 3, u"B"_s, u"*"_s, 6, 5}, false, 0, Action::Delete},
        {"rental, printed at the counter", rental, {balcao, true, false, 3, u"B"_s, u"*"_s, 6, 5}, false, 3, Action::Mark},
        {"shop, a model that cancels no item", shop, {caixa, true, false, 0, u"C"_s, u"*"_s, 6, 5}, false, 0, Action::Mark},
        {"rental, a model that cancels no item", rental, {caixa, true, false, 0, u"C"_s, u"*"_s, 6, 5}, false, 3, Action::Mark},
        {"shop, the only row", shop, {caixa, true, false, 3, u"C"_s, u"N"_s, 1, 1}, true, 0, Action::Delete},
        {"shop, a cancelled row beside", shop, {caixa, true, false, 3, u"C"_s, u"*"_s, 2, 1}, false, 3, Action::Mark},
        {"rental, the last live line", rental, {caixa, true, false, 3, u"C"_s, u"*"_s, 3, 1}, true, 0, Action::Delete},
        {"rental, the only line not printed", rental, {caixa, true, false, 3, u"C"_s, u"N"_s, 1, 1}, false, 0, Action::Delete},
        {"shop, a cancelled line", shop, {caixa, true, false, 3, u"C"_s, u"E"_s, 6, 5}, false, 0, Action::Keep},
        {"rental, a cancelled line", rental, {balcao, true, false, 3, u"C"_s, u"E"_s, 6, 5}, false, 0, Action::Keep},
        {"shop, a returned line", shop, {caixa, true, false, 3, u"D"_s, u"T"_s, 6, 5}, false, 0, Action::Delete},
        {"rental, a returned line", rental, {caixa, true, false, 3, u"D"_s, u"T"_s, 6, 5}, false, 0, Action::Delete},
        {"shop, the fiscal edition", shop, {balcao, false, true, 0, u"B"_s, u"N"_s, 6, 5}, false, 0, Action::Mark},
        {"rental, the fiscal edition", rental, {balcao, false, true, 0, u"B"_s, u"N"_s, 6, 5}, false, 0, Action::Delete},
        {"rental, no fiscal printer", rental, {caixa, false, false, 0, u"C"_s, u"*"_s, 6, 5}, false, 0, Action::Delete},
    };
    for (const auto& c : cases) {
        const pos::LineDeletionPlan plan = pos::lineDeletionPlan(c.facts, c.rules);
        EXPECT_EQ(plan.cancelCoupon, c.cancelCoupon) << c.what;
        EXPECT_EQ(plan.positionWidth, c.width) << c.what;
        EXPECT_EQ(plan.action, c.action) << c.what;
    }
}

TEST(CounterRules, LeavingWithASaleAsksRefusesOrGivesBackByEachCountersRules)
{
    using Q = pos::LeavePlan::Question;
    const pos::LeaveRules shop;
    pos::LeaveRules rental;
    rental.cashierQuestionInEveryMode = true;
    const QString caixa = u"Caixa"_s, balcao = u"Balcão"_s, expedicao = u"Expedição"_s;
    const struct {
        const char* what;
        const pos::LeaveRules& rules;
        pos::LeaveFacts facts;  // mode, lines pending, may leave with a sale, serials, fiscal printer
        Q question;
        bool serials, coupon, dispatch;
    } cases[] = {
        {"shop, nothing pending", shop, {caixa, false, false, true, true}, Q::Leave, false, false, false},
        {"rental, nothing pending", rental, {balcao, false, true, true, true}, Q::Leave, false, false, false},
        {"shop, cashier without the right", shop, {caixa, true, false, true, true}, Q::Refused, false, false, false},
        {"rental, cashier without the right", rental, {caixa, true, false, true, true}, Q::Refused, false, false, false},
        {"shop, cashier with the right", shop, {caixa, true, true, true, true}, Q::CashierSale, true, true, false},
        {"shop, cashier without serials or printer", shop, {caixa, true, true, false, false}, Q::CashierSale, false, false, false},
        {"shop, counter", shop, {balcao, true, false, true, true}, Q::CounterSale, false, false, false},
        {"rental, counter", rental, {balcao, true, false, true, true}, Q::CashierSale, true, true, false},
        {"shop, dispatch", shop, {expedicao, true, false, true, true}, Q::Dispatch, false, false, true},
        {"shop, another mode", shop, {u"Livre"_s, true, false, true, true}, Q::None, false, false, false},
    };
    for (const auto& c : cases) {
        const pos::LeavePlan plan = pos::leavePlan(c.facts, c.rules);
        EXPECT_EQ(plan.question, c.question) << c.what;
        EXPECT_EQ(plan.returnsSerials, c.serials) << c.what;
        EXPECT_EQ(plan.cancelsCoupon, c.coupon) << c.what;
        EXPECT_EQ(plan.withdrawsDispatch, c.dispatch) << c.what;
    }
}

class Repricing : public pos_testing::SaleTest {};

TEST_F(Repricing, TheRentalsRulesKeepTitlesReturnsAndProductsWithoutAPromotion)
{
    const auto lines = [] {
        exec(u"delete from itbalcao"_s);
        item(u"C"_s, u"A"_s, u"SALE"_s, 10);
        item(u"C"_s, u"A"_s, u"TITLE"_s, 10);
        exec(u"update itbalcao set TipoProduto='L' where Descricao='TITLE'"_s);
        item(u"D"_s, u"A"_s, u"BACK"_s, 10);
        item(u"C"_s, u"A"_s, u"GONE"_s, 10, u"E"_s);
        item(u"C"_s, u"B"_s, u"PLAIN"_s, 20);
    };
    product(u"A"_s, u"A"_s, 10);
    product(u"B"_s, u"B"_s, 20);
    exec(u"update estoque set PrecoPromocao=8 where Codigo='A'"_s);
    const struct {
        pos::RepricingRules rules;
        QStringList prices;  // SALE, TITLE, BACK, GONE, PLAIN
    } cases[] = {
        {{.salesOnly = true, .keepWithoutPromotion = true}, {u"8"_s, u"10"_s, u"10"_s, u"10"_s, u"20"_s}},
        {{.salesOnly = false, .keepWithoutPromotion = true}, {u"8"_s, u"8"_s, u"8"_s, u"8"_s, u"20"_s}},
    };
    for (const auto& c : cases) {
        lines();
        pos::repriceLines(h(), true, c.rules);
        EXPECT_EQ(rows(u"select PrecoVenda+0 from itbalcao order by recno"_s), c.prices);
        pos::repriceLines(h(), false, c.rules);
        EXPECT_EQ(rows(u"select PrecoVenda+0 from itbalcao order by recno"_s),
                  (QStringList{u"10"_s, u"10"_s, u"10"_s, u"10"_s, u"20"_s}));
    }
}

} // namespace
