// The card transactions and the coupon close of a till sale. Every card of
// the sale is charged before the coupon closes, so that a refused card
// leaves nothing posted: the cards approved before it are not confirmed.
// Each approved card keeps its answer until its voucher prints (which
// confirms it) or until it is undone.
#include "fiscal/fiscal_api.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/cardpayment.h"
#include "finance/api/paymentplan.h"
#include "pos/api/coupon.h"
#include "pos/api/paykey.h"
#include "fiscal/api/traits.h"
#include "pos/api/countercontext.h"
#include "pos/common/counterstate.h"
#include "pos/posting/finalizar.h"
#include "pos/pos_api.h"
#include "pos/payment/slotsvenda.h"
#include "shell/routines/text.h"
#include "tef/tef_api.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QTableView>
#include <algorithm>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

void undoApproved(CounterContext& counter, FinishingRun& run, bool show)
{
    pos::undoCards(counter.hub(), show);
    run.cartaoAprovado = {};
}

namespace {

bool fuelEdition(const shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s; }

} // namespace

bool settleLeftCards(CounterContext& counter, FinishingRun& run)
{
    run.cartaoAprovado = {};
    // Cards an earlier press left approved are settled before new ones.
    return tef::SettleLeftCards(counter.hub());
}

void printForecourtCoupon(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    // A forecourt sale's coupon is printed from its stored lines first. A
    // press that stopped after it (a refused card, a silent printer) left
    // that coupon open: the next press of the same sale closes it instead
    // of opening a second one.
    if (fuelEdition(hub) && !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).isEmpty()) {
        // A model that prints no coupon here sells nothing, before any card.
        if (const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
            fiscal::couponWay(model, fiscal::Counter::Forecourt) == fiscal::CouponWay::Refused) {
            ui::ShowMessageBox(shell::withNickname(fiscal::couponRefusal(model, fiscal::Counter::Forecourt)), u"Alerta"_s, u"ERRO"_s, 0,
                               ui::clRed);
            ui::quietAbort();
        }
        static QString printedSale;
        const QString sale = counter.shownSaleNumber();
        if (sale != printedSale || !couponLeftOpen(hub)) {
            printedSale.clear();
            fiscal::ImprimeCupomVenda(hub, sale);
            printedSale = sale;
        }
    }
}

PayCards shopCards(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    // The card slots as a plan: a slot not paid by card charges nothing.
    const PaymentBlock block = readPaymentBlock(hub);
    finance::PaymentPlan plan;
    pos::PlanCards rules;
    for (int slot = 2; slot <= 4; ++slot) {
        plan.payments.push_back({.slot = slot,
                                 .form = slotForm(counter, slot),
                                 .amount = paidByCard(counter, slot) ? block.pagamento[size_t(slot - 1)] : 0});
        rules.combos[size_t(slot - 1)] = PaymentPanel::of(counter)->formaCombo(slot);
    }
    rules.entryEnabled = [&counter] { return counter.entryEnabled(); };
    rules.setEntryEnabled = [&counter](bool on) { counter.setEntryEnabled(on); };
    pos::CardCharge charge = pos::cardChargeOf(plan, rules);
    charge.panel = PaymentPanel::of(counter)->PnForma;
    return {.charge = charge, .approved = &run.cartaoAprovado};
}

bool TransacoesCartao(CounterContext& counter, FinishingRun& run)
{
    if (!settleLeftCards(counter, run))
        return false;
    printForecourtCoupon(counter);
    const PayCards cards = shopCards(counter, run);
    return pos::chargeCards(counter.hub(), cards.charge, cards.approved);
}

bool ImpressoraDisponivel(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    if (pos::waitForPrinter(hub))
        return true;
    undoApproved(counter, run, true);
    hub.panels().ShowStatusPanel({});
    return false;
}

bool FecharCupomVenda(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    const auto& code = run.CodigoFiscalForma;
    try {
        if (fuelEdition(hub)) {
            if (!model.isEmpty())
                fiscal::TotalizaCupom(hub, counter.shownSaleNumber(), code[0], code[1], code[2], code[3]);
            return true;
        }
        pos::PlanCoupon coupon;
        fiscal::CouponClose& close = coupon.close;
        close.customer = counter.customerName().trimmed();
        close.seller = counter.sellerName().trimmed();
        close.forms = {code[0], code[1], code[2], code[3]};
        close.discountValue = run.DescontoCupom;
        close.discountPercent = shell::ParseFloatText(PaymentPanel::of(counter)->DescontoPercentual->text());
        close.saleGrid = &counter.saleGridView();
        close.saleNumber = run.numero;
        // A coupon that none of the four forms pays (an exchange of equal
        // value) is paid on the Epson under the printer's code of the
        // exchange form.
        if (fiscal::printerTraits(model).paysExchangeForm
            && std::all_of(code.begin(), code.end(), [](const QString& c) { return c.isEmpty(); }))
            close.exchangeForm = hub.sql().LookupFieldValue(u"formapag"_s, hub.ZivaraLocal, u"descricao"_s,
                                                            shell::UseDefaultIfBlank(shell::cfg::text(hub.settings, shell::cfg::FormaPagamentoTroca),
                                                                                     u"DINHEIRO"_s),
                                                            u"CodigoFormaPagamento"_s);
        return pos::closePlanCoupon(hub, coupon);
    } catch (const ui::QuietAbort&) {
        return false;
    }
    return true;
}

bool ComprovantesCartao(CounterContext& counter, FinishingRun& run)
{
    const bool slot2 = pos::printCardVouchers(counter.hub(), run.CodigoFiscalForma);
    run.cartaoAprovado = {};
    return slot2;
}

} // namespace pos::internal

namespace pos {

QStringList printerLabels(const finance::PaymentPlan& plan, int count)
{
    QStringList labels;
    for (int n = 1; n <= count; ++n) {
        const finance::PlanSlot* s = plan.slot(n);
        labels << (s && s->used() ? s->printerLabel : QString());
    }
    return labels;
}

bool closePlanCoupon(shell::HubContext& hub, const PlanCoupon& coupon)
{
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = coupon.printer.driver ? coupon.printer.driver : session ? session->driver() : nullptr;
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    if (model.trimmed().isEmpty())
        return true;
    if (!driver || fiscal::printerTraits(model).couponClose == fiscal::CouponCloseKind::None)
        return false;
    fiscal::CouponClose close = coupon.close;
    if (session && coupon.saleOfCoupon)
        session->state.NumeroVendaCupom = *coupon.saleOfCoupon;
    if (session && coupon.messageLine4)
        session->state.MensagemCupom4 = *coupon.messageLine4;
    // The fifth payment is in the block while the coupon closes: the
    // coupon's payments then add up to the sale. The slot is given back
    // empty, for the next sale of this workstation reads the same block.
    if (coupon.fifth) {
        close.forms << coupon.fifth->label;
        coupon.fifth->write(coupon.fifth->amount);
    }
    const auto after = qScopeGuard([&] {
        if (coupon.fifth)
            coupon.fifth->write(0);
        if (session && coupon.saleOfCoupon)
            session->state.NumeroVendaCupom.clear();
        if (session && coupon.messageLine4)
            session->state.MensagemCupom4.clear();
    });
    return pos::closeCoupon(hub, close, coupon.printer);
}

} // namespace pos
