// The shop's discount on the whole sale at payment (its rules for the
// counters' routine, the percentage that rewrites the amount as it is typed)
// and the promotion switch of the payment panel.
#include "pos/api/previewdiscount.h"
#include "pos/api/promotionprices.h"
#include "pos/api/salediscount.h"
#include "pos/payment/pagamento.h"
#include "platform/db/query.h"
#include "pos/api/countercontext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The shop weighs the discount against the sale's total and releases it
// through the supervisor's dialog.
SaleDiscountRules saleDiscountRules(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    const auto release = [&b, p](double percent) {
        if (p->releasedPercent && percent <= *p->releasedPercent + 0.0001)
            return SaleDiscountRelease::Granted;
        const QString log = u"Desconto no Total Caixa superior ao Configurado o Cliente(a) "_s + b.customerName().trimmed()
                            + u" Desconto de "_s + p->DescontoPercentual->text() + u"% sobre Total Venda:"_s
                            + p->ValorTotal->text();
        if (!p->authorize(u"Liberação de Desconto"_s, u"CaixaDesconto"_s, log, false, percent))
            return SaleDiscountRelease::Refused;
        p->releasedPercent = percent;
        p->Valor1->setFocus(Qt::OtherFocusReason);
        return SaleDiscountRelease::Granted;
    };
    return {.total = b.saleTotal(),
            .percentBase = netTotal(b),
            .exchange = b.exchangeTotal(),
            .maximum = shell::ParseFloatText(shell::cfg::text(b.hub().settings, shell::cfg::DescontoMaximo)),
            .granted = shell::ParseFloatText(p->DescontoConcedido->text()),
            .itemsDiscounted = [p] { return p->DescontoNosItens; },
            .release = release,
            .show = [&b] { showPaymentBlock(b); }};
}

} // namespace

void DescontoPercentualChange(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    db::Query& cf = b.saleHeader();
    if (!cf.isOpen() || cf.isEmpty())
        return;
    cf.edit();
    cf.fieldByName(u"Desconto"_s)
        .setAsFloat(shell::TruncateToDecimals(netTotal(b) * shell::ParseFloatText(p->DescontoPercentual->text()) / 100));
}

void DbDescontoExit(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    takeSaleDiscountAmount(b.hub(), b.saleHeader(), {p->DbDesconto, p->DescontoPercentual}, saleDiscountRules(b));
}

bool DescontoPercentualExit(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    const bool taken =
        takeSaleDiscountPercent(b.hub(), b.saleHeader(), {p->DbDesconto, p->DescontoPercentual}, saleDiscountRules(b));
    // The percentage no longer rewrites the discount once it is left.
    p->percentageAttached = false;
    return taken;
}

QString applyPromotionPrices(CounterContext& b, bool toPromotion)
{
    shell::HubContext& hub = b.hub();
    db::Query& it = b.saleItems();
    b.setSaleGridEnabled(false);
    if (it.state() == db::DatasetState::Edit || it.state() == db::DatasetState::Insert)
        it.post();
    // Only the goods sold take the promotion: a returned or a cancelled line
    // keeps the value it was entered at, and a product without a promotion
    // price keeps the price its line has instead of going free.
    const QString kept = repriceLines(hub, toPromotion,
                                      {.salesOnly = true,
                                       .keepWithoutPromotion = true,
                                       .lineTotal = [&b](double quantity, double price, double discount, double surcharge) {
                                           return b.lineTotal(quantity, price, discount, surcharge);
                                       }});
    hub.sql().OpenQueryRetrying(it, hub.ZivaraLocal, u"select * from itbalcao order by "_s + b.settings().OrdemProdutos,
                                true);
    b.recountTotals();
    b.refreshSaleGrid();
    b.setSaleGridEnabled(true);
    it.first();
    return kept;
}

void DescontoEspecialCaixaClick(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    switchPromotionPrices(p->DescontoEspecialCaixa, b.counterWindow().findChild<QLabel*>(u"PreviaTotal"_s), nullptr,
                          {.reprice = [&b](bool toPromotion) { return applyPromotionPrices(b, toPromotion); },
                           .displayedTotal = [&b] { return b.displayedTotal(); },
                           .cashTakesTheTotal =
                               [&b, p] {
                                   p->ValorTotal->setText(u"Total "_s
                                                          + shell::cfg::text(b.hub().settings, shell::cfg::GlobalMoeda)
                                                          + u" "_s + b.displayedTotal());
                                   db::Query& cf = b.saleHeader();
                                   if (cf.isOpen() && !cf.isEmpty()) {
                                       cf.edit();
                                       cf.fieldByName(u"Pagamento1"_s).setAsFloat(b.saleTotal());
                                       cf.post();
                                   }
                                   showPaymentBlock(b);
                               }});
}

} // namespace pos::internal
