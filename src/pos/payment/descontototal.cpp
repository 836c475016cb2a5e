// The discount on the whole sale at payment (amount or percentage, the
// fiscal printer's limits and the release above the maximum) and the
// promotion switch of the payment panel.
#include "pos/api/promotionprices.h"
#include "pos/payment/pagamento.h"
#include "fiscal/api/traits.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include "pos/common/counterhelpers.h"
#include "pos/common/queryfields.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

const QString itemsAlreadyDiscounted = QStringLiteral(
    ", Já foi  concedido desconto nos itens de forma individual, não é permitido fornecer mais descontos na nota "
    "geral pois a impressora Fiscal não aceita tal operação.");

// Cash takes what remains after the discount.
void cashTakesTheRest(CounterContext& b, db::Query& cf)
{
    cf.edit();
    cf.fieldByName(u"Pagamento1"_s)
        .setAsFloat(shell::TruncateToDecimals(b.saleTotal() - cf.fieldByName(u"Desconto"_s).asFloat()
                                              - b.exchangeTotal()));
    cf.post();
}

void refuseIncorrectData(CounterContext& b, const QString& text, QWidget* focus)
{
    ui::ShowMessageBox(nick(b, text), u"Dados Incorretos"_s, u"OK"_s, 0, ui::clRed);
    focus->setFocus(Qt::OtherFocusReason);
    ui::quietAbort();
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
    shell::HubContext& hub = b.hub();
    db::Query& cf = b.saleHeader();
    if (!cf.isOpen() || cf.isEmpty())
        return;
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed();
    double desconto = cf.fieldByName(u"Desconto"_s).asFloat();
    // 2. A discount on top of item discounts is refused by the printers.
    if (!model.isEmpty() && p->DescontoNosItens && desconto != 0 && !fiscal::printerTraits(model).discountOverItemDiscounts) {
        cf.edit();
        cf.fieldByName(u"Desconto"_s).setAsFloat(0);
        cf.post();
        p->DbDesconto->setText(shell::FormatNumberText(0, decimals(hub)));
        ui::ShowMessageBox(nick(b, itemsAlreadyDiscounted), u"Dados Incorretos"_s, u"OK"_s, 0, ui::clRed);
        p->DescontoPercentual->setFocus(Qt::OtherFocusReason);
        return;
    }
    // 3.
    double percent = shell::ParseFloatText(p->DescontoPercentual->text());
    if (netTotal(b) != 0) {
        percent = shell::RoundByPrecision(3, desconto * 100 / netTotal(b));
        const bool attached = p->percentageAttached;
        p->percentageAttached = false;
        p->DescontoPercentual->setText(shell::FormatNumberText(percent, decimals(hub)));
        p->percentageAttached = attached;
    }
    // 4.
    if (desconto != 0) {
        if (desconto > b.saleTotal())
            refuseIncorrectData(b, u", Desconto não pode ser maior que o Total da Venda."_s, p->DbDesconto);
        if (percent > 100)
            refuseIncorrectData(b, u", o desconto não pode ser maior que o total da venda."_s, p->DescontoPercentual);
        if (!counterSale(cf))
            cashTakesTheRest(b, cf);
    }
    showPaymentBlock(b);
}

void DescontoPercentualExit(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    shell::HubContext& hub = b.hub();
    db::Query& cf = b.saleHeader();
    if (!cf.isOpen() || cf.isEmpty())
        return;
    auto setPercent = [&](double value) {
        // Through the change handler, as typing would.
        p->DescontoPercentual->setText(shell::FormatNumberText(value, decimals(hub)));
    };
    double percent = shell::ParseFloatText(p->DescontoPercentual->text());
    // 1.
    if (percent < 0) {
        ui::ShowMessageBox(nick(b, u", não são permitidos valores negativos !!!"_s), u"Alerta"_s, u"ERRO"_s, 0,
                           ui::clRed);
        p->DescontoPercentual->setText(u"0,00"_s);
        cf.edit();
        cf.fieldByName(u"Desconto"_s).setAsFloat(0);
        cf.post();
        p->percentageAttached = false;
        showPaymentBlock(b);
        return;
    }
    if (percent > 100) {
        ui::ShowMessageBox(nick(b, u", o desconto não pode ser maior que o total da venda."_s), u"Dados Incorretos"_s,
                           u"OK"_s, 0, ui::clRed);
        p->percentageAttached = true;
        p->DescontoPercentual->setText(u"0,00"_s);
        cf.post();
        showPaymentBlock(b);
        p->DescontoPercentual->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed();
    bool skipLimit = false;
    // 3.
    if (!model.isEmpty() && p->DescontoNosItens && percent != 0
        && !fiscal::printerTraits(model).percentOverItemDiscounts) {
        const bool attached = p->percentageAttached;
        p->percentageAttached = true;
        setPercent(0);
        p->percentageAttached = attached;
        percent = 0;
        cf.edit();
        ui::ShowMessageBox(nick(b, itemsAlreadyDiscounted), u"Dados Incorretos"_s, u"OK"_s, 0, ui::clRed);
        p->DescontoPercentual->setFocus(Qt::OtherFocusReason);
        skipLimit = true;
    }
    // 4. The limit.
    const double maximum = shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::DescontoMaximo));
    const double net = netTotal(b);
    if (!skipLimit && maximum > 0 && net > 0 && b.exchangeTotal() == 0) {
        const double granted = shell::ParseFloatText(paymentPanel(b).DescontoConcedido->text());
        const double desconto = cf.fieldByName(u"Desconto"_s).asFloat();
        if (percent + granted > maximum || desconto / net * 100 > maximum) {
            if (desconto > 0 && !counterSale(cf))
                cashTakesTheRest(b, cf);
            PaymentPanel* panel = PaymentPanel::of(b);
            const QString log = u"Desconto no Total Caixa superior ao Configurado o Cliente(a) "_s
                                + b.customerName().trimmed() + u" Desconto de "_s + p->DescontoPercentual->text()
                                + u"% sobre Total Venda:"_s + panel->ValorTotal->text();
            if (panel->authorize(u"Liberação de Desconto"_s, u"CaixaDesconto"_s, log, false, percent)) {
                paymentPanel(b).Valor1->setFocus(Qt::OtherFocusReason);
            } else {
                p->percentageAttached = true;
                setPercent(0);
                cf.edit();
                cf.fieldByName(u"Desconto"_s).setAsFloat(0);
                cf.fieldByName(u"Pagamento1"_s)
                    .setAsFloat(shell::TruncateToDecimals(b.saleTotal() - b.exchangeTotal()));
                cf.post();
                p->percentageAttached = false;
                showPaymentBlock(b);
                p->DescontoPercentual->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    // 5.
    if (cf.fieldByName(u"Desconto"_s).asFloat() == 0) {
        cf.edit();
        cf.fieldByName(u"Desconto"_s).setAsFloat(shell::TruncateToDecimals(net * percent / 100));
    }
    cf.post();
    // 6.
    p->percentageAttached = false;
    showPaymentBlock(b);
}

void applyPromotionPrices(CounterContext& b, bool toPromotion)
{
    shell::HubContext& hub = b.hub();
    db::Query& it = b.saleItems();
    b.setSaleGridEnabled(false);
    if (it.state() == db::DatasetState::Edit || it.state() == db::DatasetState::Insert)
        it.post();
    repriceLines(hub, toPromotion, {});
    hub.sql().OpenQueryRetrying(it, hub.ZivaraLocal, u"select * from itbalcao order by "_s + b.settings().OrdemProdutos,
                                true);
    b.recountTotals();
    b.refreshSaleGrid();
    b.setSaleGridEnabled(true);
    it.first();
}

void DescontoEspecialCaixaClick(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    PaymentPanel* p = PaymentPanel::of(b);
    const bool toPromotion = paymentPanel(b).DescontoEspecialCaixa->text() == u"&Desconto"_s;
    applyPromotionPrices(b, toPromotion);
    paymentPanel(b).DescontoEspecialCaixa->setText(toPromotion ? u"&Acrescimo"_s : u"&Desconto"_s);
    if (auto* previewTotal = b.counterWindow().findChild<QLabel*>(u"PreviaTotal"_s))
        previewTotal->setText(b.displayedTotal());
    p->ValorTotal->setText(u"Total "_s + shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda) + u" "_s + b.displayedTotal());
    db::Query& cf = b.saleHeader();
    if (cf.isOpen() && !cf.isEmpty()) {
        cf.edit();
        cf.fieldByName(u"Pagamento1"_s).setAsFloat(b.saleTotal());
        cf.post();
    }
    showPaymentBlock(b);
}

} // namespace pos::internal
