// The discount on the whole sale at payment, for every counter.
#include "pos/api/salediscount.h"
#include "fiscal/api/traits.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/common/counterhelpers.h"
#include "pos/common/queryfields.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

using internal::decimals;
using internal::nick;

double discountOf(db::Query& block) { return block.fieldByName(u"Desconto"_s).asFloat(); }

void storeColumn(db::Query& block, const SaleDiscountRules& rules, const QString& column, double value)
{
    if (rules.store) {
        rules.store(column, value);
        return;
    }
    block.edit();
    block.fieldByName(column).setAsFloat(value);
    block.post();
}

void showBlock(const SaleDiscountRules& rules)
{
    if (rules.show)
        rules.show();
}

// The percentage shown as the counter writes it; a counter that follows its
// text with the amount does not see this one.
void showPercent(shell::HubContext& hub, const SaleDiscountFields& f, double percent)
{
    const QSignalBlocker quiet(f.percent);
    f.percent->setText(shell::FormatNumberText(percent, decimals(hub)));
}

void cashTakesTheRest(db::Query& block, const SaleDiscountRules& rules)
{
    storeColumn(block, rules, u"Pagamento1"_s, shell::TruncateToDecimals(rules.total - discountOf(block) - rules.exchange));
}

[[noreturn]] void refuseIncorrect(shell::HubContext& hub, const SaleDiscountRules& rules, const QString& text,
                                  QWidget* focus)
{
    ui::ShowMessageBox(nick(hub, text), u"Dados Incorretos"_s, u"OK"_s, 0, rules.refusalColour);
    focus->setFocus(Qt::OtherFocusReason);
    ui::quietAbort();
}

// Whether the printer takes a discount on the whole sale once its lines
// carry their own is its model's trait, for an amount and a percentage
// apart. Refused: the discount back to 0.
bool refusedOverItemDiscounts(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& f,
                              const SaleDiscountRules& rules, bool percent)
{
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed();
    const fiscal::PrinterTraits& traits = fiscal::printerTraits(model);
    if (model.isEmpty() || (percent ? traits.percentOverItemDiscounts : traits.discountOverItemDiscounts)
        || !rules.itemsDiscounted || !rules.itemsDiscounted())
        return false;
    f.amount->setText(shell::FormatNumberText(0, rules.amountDecimals));
    showPercent(hub, f, 0);
    storeColumn(block, rules, u"Desconto"_s, 0);
    showBlock(rules);
    ui::ShowMessageBox(nick(hub, u", Já foi  concedido desconto nos itens de forma individual, não é permitido "_s
                                 u"fornecer mais descontos na nota geral pois a impressora Fiscal não aceita tal operação."_s),
                       u"Dados Incorretos"_s, u"OK"_s, 0, rules.refusalColour);
    f.percent->setFocus(Qt::OtherFocusReason);
    return true;
}

bool paymentBlockOpen(db::Query& block) { return block.isOpen() && !block.isEmpty(); }

} // namespace

bool saleDiscountNeedsRelease(const SaleDiscountRules& r, double percent, double discount)
{
    if (r.unlimited || r.maximum <= 0 || r.percentBase <= 0 || r.exchange != 0)
        return false;
    return percent + r.granted > r.maximum || discount * 100 / r.percentBase > r.maximum;
}

void takeSaleDiscountAmount(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& f,
                            const SaleDiscountRules& rules)
{
    if (!paymentBlockOpen(block))
        return;
    const double discount = discountOf(block);
    if (discount != 0 && refusedOverItemDiscounts(hub, block, f, rules, false))
        return;
    double percent = shell::ParseFloatText(f.percent->text());
    if (rules.percentBase != 0) {
        percent = shell::RoundByPrecision(3, discount * 100 / rules.percentBase);
        showPercent(hub, f, percent);
    }
    if (discount != 0) {
        if (discount > rules.total)
            refuseIncorrect(hub, rules, u", Desconto não pode ser maior que o Total da Venda."_s, f.amount);
        if (percent > 100)
            refuseIncorrect(hub, rules, u", o desconto não pode ser maior que o total da venda."_s, f.percent);
        if (!internal::counterSale(block))
            cashTakesTheRest(block, rules);
    }
    showBlock(rules);
}

bool takeSaleDiscountPercent(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& f,
                             const SaleDiscountRules& rules)
{
    if (!paymentBlockOpen(block))
        return false;
    const double percent = shell::ParseFloatText(f.percent->text());
    // A percentage refused takes the discount with it: none is left that the
    // field no longer shows.
    auto noDiscount = [&] {
        showPercent(hub, f, 0);
        storeColumn(block, rules, u"Desconto"_s, 0);
        showBlock(rules);
    };
    if (percent < 0) {
        ui::ShowMessageBox(nick(hub, u", não são permitidos valores negativos !!!"_s), u"Alerta"_s, u"ERRO"_s, 0,
                           rules.refusalColour);
        noDiscount();
        return false;
    }
    if (percent > 100) {
        noDiscount();
        refuseIncorrect(hub, rules, u", o desconto não pode ser maior que o total da venda."_s, f.percent);
    }
    if (percent != 0 && refusedOverItemDiscounts(hub, block, f, rules, true))
        return false;
    const double discount = discountOf(block);
    if (saleDiscountNeedsRelease(rules, percent, discount)) {
        if (discount > 0 && !internal::counterSale(block))
            cashTakesTheRest(block, rules);
        switch (rules.release ? rules.release(percent) : SaleDiscountRelease::Refused) {
        case SaleDiscountRelease::Granted:
            f.cash->setFocus(Qt::OtherFocusReason);
            break;
        case SaleDiscountRelease::Refused:
            refuseSaleDiscountRelease(hub, block, f, rules);
            return false;
        case SaleDiscountRelease::Asked:
            return false;
        }
    }
    takeReleasedSaleDiscount(hub, block, f, rules);
    return true;
}

void takeReleasedSaleDiscount(shell::HubContext&, db::Query& block, const SaleDiscountFields& f,
                              const SaleDiscountRules& rules)
{
    if (!paymentBlockOpen(block))
        return;
    if (discountOf(block) == 0)
        storeColumn(block, rules, u"Desconto"_s,
              shell::TruncateToDecimals(rules.percentBase * shell::ParseFloatText(f.percent->text()) / 100));
    else if (block.state() == db::DatasetState::Edit)
        block.post();
    if (rules.cashAfterPercent && !internal::counterSale(block))
        cashTakesTheRest(block, rules);
    showBlock(rules);
}

void refuseSaleDiscountRelease(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& f,
                               const SaleDiscountRules& rules)
{
    showPercent(hub, f, 0);
    storeColumn(block, rules, u"Desconto"_s, 0);
    storeColumn(block, rules, u"Pagamento1"_s, shell::TruncateToDecimals(rules.total - rules.exchange));
    showBlock(rules);
    f.percent->setFocus(Qt::OtherFocusReason);
}

} // namespace pos
