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
#include <algorithm>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// The work on one payment block by one counter's rules.
struct Work {
    shell::HubContext& hub;
    db::Query& block;
    const SaleDiscountFields& f;
    const SaleDiscountRules& rules;

    bool open() const { return block.isOpen() && !block.isEmpty(); }
    double discount() const { return block.fieldByName(rules.discountColumn).asFloat(); }
    void store(const QString& column, double value) const
    {
        if (rules.store)
            return rules.store(column, value);
        block.edit();
        block.fieldByName(column).setAsFloat(value);
        block.post();
    }
    // No discount, and the percentage 0 (unseen by a counter that follows
    // its text with the amount).
    void noDiscount() const
    {
        const QSignalBlocker quiet(f.percent);
        f.percent->setText(shell::FormatNumberText(0, internal::decimals(hub)));
        store(rules.discountColumn, 0);
    }
    void cashTakesTheRest(double discount) const
    {
        store(u"Pagamento1"_s, shell::TruncateToDecimals(rules.total - discount - rules.exchange));
    }
    void tell(const QString& text, const QString& caption = u"Dados Incorretos"_s, const QString& kind = u"OK"_s) const
    {
        ui::ShowMessageBox(internal::nick(hub, text), caption, kind, 0, rules.refusalColour);
    }
    [[noreturn]] void refuse(const QString& text, QWidget* focus) const
    {
        tell(text);
        focus->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    // Whether the printer takes a discount on the whole sale once its lines
    // carry their own is its model's trait, for an amount and a percentage
    // apart. Refused: no discount.
    bool refusedOverItemDiscounts(bool percent) const
    {
        const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed();
        const fiscal::PrinterTraits& traits = fiscal::printerTraits(model);
        if (model.isEmpty() || (percent ? traits.percentOverItemDiscounts : traits.discountOverItemDiscounts)
            || !rules.itemsDiscounted || !rules.itemsDiscounted())
            return false;
        f.amount->setText(shell::FormatNumberText(0, internal::decimals(hub)));
        noDiscount();
        rules.show();
        tell(u", Já foi  concedido desconto nos itens de forma individual, não é permitido fornecer mais descontos na "_s
             u"nota geral pois a impressora Fiscal não aceita tal operação."_s);
        f.percent->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // An amount typed, taken here: never negative, above the maximum only
    // released, the one held given back when refused.
    void takeTyped(double typed, double percent) const
    {
        const bool negative = typed < 0;
        if (negative || (needsRelease(percent, 0) && (!rules.release || rules.release(percent) != SaleDiscountRelease::Granted))) {
            f.amount->setText(shell::FormatNumberText(negative ? 0 : discount(), 2));
            if (negative)
                tell(rules.negativeAlert, u"Alerta"_s, u"ERRO"_s);
            f.amount->setFocus(Qt::OtherFocusReason);
            ui::quietAbort();
        }
        store(rules.discountColumn, shell::TruncateToDecimals(typed));
    }
    bool needsRelease(double percent, double discount) const
    {
        const SaleDiscountRules& r = rules;
        return !r.unlimited && r.maximum > 0 && r.percentBase > 0 && r.exchange == 0
               && (percent + r.granted > r.maximum || discount * 100 / r.percentBase > r.maximum);
    }
};

} // namespace

void takeSaleDiscountAmount(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& f,
                            const SaleDiscountRules& rules)
{
    const Work w{hub, block, f, rules};
    if (!w.open())
        return;
    const double discount = rules.typedAmount ? rules.typedAmount() : w.discount();
    if (discount != 0 && w.refusedOverItemDiscounts(false))
        return;
    double percent = shell::ParseFloatText(f.percent->text());
    if (rules.percentBase != 0) {
        percent = shell::RoundByPrecision(3, discount * 100 / rules.percentBase);
        const QSignalBlocker quiet(f.percent);
        f.percent->setText(shell::FormatNumberText(percent, internal::decimals(hub)));
    }
    if (discount != 0) {
        if (discount > rules.total)
            w.refuse(u", Desconto não pode ser maior que o Total da Venda."_s, f.amount);
        if (percent > 100)
            w.refuse(u", o desconto não pode ser maior que o total da venda."_s, f.percent);
        if (!rules.typedAmount && !internal::counterSale(block))
            w.cashTakesTheRest(discount);
        // Above the maximum an amount is released as a percentage is;
        // refused, no discount stays. (A typed amount is weighed as it is
        // taken.)
        if (!rules.typedAmount && w.needsRelease(percent, discount)) {
            const SaleDiscountRelease answer = rules.release ? rules.release(percent) : SaleDiscountRelease::Refused;
            if (answer != SaleDiscountRelease::Granted) {
                if (answer == SaleDiscountRelease::Refused) {
                    f.amount->setText(shell::FormatNumberText(0, internal::decimals(hub)));
                    answerSaleDiscountRelease(hub, block, f, rules, false);
                }
                ui::quietAbort();
            }
        }
    }
    if (rules.typedAmount)
        w.takeTyped(discount, percent);
    rules.show();
}

bool takeSaleDiscountPercent(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& f,
                             const SaleDiscountRules& rules)
{
    const Work w{hub, block, f, rules};
    if (!w.open())
        return false;
    // A percentage refused takes the discount with it: none stays that the
    // field no longer shows.
    const double percent = shell::ParseFloatText(f.percent->text());
    if (percent < 0 || percent > 100) {
        w.noDiscount();
        rules.show();
        if (!rules.negativeAlert.isEmpty()) {
            w.tell(percent < 0 ? rules.negativeAlert : rules.aboveHundredAlert, u"Alerta"_s, u"ERRO"_s);
            return false;
        }
        if (percent > 100)
            w.refuse(u", o desconto não pode ser maior que o total da venda."_s, f.percent);
        w.tell(u", não são permitidos valores negativos !!!"_s, u"Alerta"_s, u"ERRO"_s);
        return false;
    }
    if (percent != 0 && w.refusedOverItemDiscounts(true))
        return false;
    // What the percentage comes to may not pass what a discount may take
    // (the rental's goods alone, its rentals being paid apart), as an
    // amount typed may not: refused, no discount stays.
    if (std::max(w.discount(), shell::TruncateToDecimals(rules.percentBase * percent / 100)) > rules.total + 0.001) {
        w.noDiscount();
        rules.show();
        w.refuse(u", Desconto não pode ser maior que o Total da Venda."_s, f.percent);
    }
    const double discount = w.discount();
    if (w.needsRelease(percent, discount)) {
        if (discount > 0 && !internal::counterSale(block))
            w.cashTakesTheRest(discount);
        const SaleDiscountRelease answer = rules.release ? rules.release(percent) : SaleDiscountRelease::Refused;
        if (answer != SaleDiscountRelease::Granted) {
            if (answer == SaleDiscountRelease::Refused)
                answerSaleDiscountRelease(hub, block, f, rules, false);
            return false;
        }
    }
    answerSaleDiscountRelease(hub, block, f, rules, true);
    return true;
}

void answerSaleDiscountRelease(shell::HubContext& hub, db::Query& block, const SaleDiscountFields& f,
                               const SaleDiscountRules& rules, bool granted)
{
    const Work w{hub, block, f, rules};
    if (!w.open())
        return;
    if (!granted) {
        w.noDiscount();
        w.cashTakesTheRest(0);
    } else if (w.discount() == 0) {
        w.store(rules.discountColumn,
                shell::TruncateToDecimals(rules.percentBase * shell::ParseFloatText(f.percent->text()) / 100));
    } else if (block.state() == db::DatasetState::Edit) {
        block.post();
    }
    if (granted && rules.cashAfterPercent && !internal::counterSale(block))
        w.cashTakesTheRest(w.discount());
    rules.show();
    if (!granted)
        f.percent->setFocus(Qt::OtherFocusReason);
}

} // namespace pos
