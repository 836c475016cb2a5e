// The discount on the preview of the payment and its promotion key, for every counter.
#include "pos/api/previewdiscount.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// The percentage the amount wrote, kept on its field: leaving the field with
// that text keeps the amount, as the percentage shown is only its rounding.
constexpr const char* kPercentOfAmount = "percentOfAmount";

// Above the maximum: asked, aborted until the answer; refused, no discount
// and the focus on `refocus`. False when no release is needed.
bool released(const PreviewDiscountFields& f, const PreviewDiscountRules& rules, double percent, QWidget* refocus)
{
    const PreviewDiscountRelease answer = rules.release(percent);
    if (answer == PreviewDiscountRelease::Asked)
        ui::quietAbort();
    if (answer == PreviewDiscountRelease::Refused) {
        rules.refusedRelease();
        rules.store(0);
        f.net->setText(f.total->text());
        f.percent->setText(shell::FormatNumberText(0, rules.decimals));
        refocus->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    return true;
}

} // namespace

void takePreviewDiscountAmount(const PreviewDiscountFields& f, const PreviewDiscountRules& rules)
{
    const QString zero = shell::FormatNumberText(0, rules.decimals);
    const double total = shell::ParseFloatText(f.total->text());
    const double discount = rules.discount();
    // Nothing above the sale is offered for release.
    if (total - discount <= 0) {
        f.net->setText(f.total->text());
        f.percent->setText(zero);
        rules.store(0);
        ui::ShowMessageBox(rules.nick(u", O desconto oferecido é maior que o valor da Compra. Verifique !!!"_s),
                           u"Dados Incorretos"_s, u"Ok"_s, 0, rules.refusalColour);
        f.percent->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    const double percent = total != 0 ? discount * 100 / total : 0;
    const bool typedPercent = shell::ParseFloatText(f.percent->text()) != 0;
    if (!typedPercent) {
        f.percent->setText(rules.percentText(percent));
        f.percent->setProperty(kPercentOfAmount, f.percent->text());
    }
    if (!typedPercent && rules.maximum > 0 && percent > rules.maximum && released(f, rules, percent, f.amount)
        && rules.afterRelease)
        rules.afterRelease->setFocus(Qt::OtherFocusReason);
    f.net->setText(shell::FormatNumberText(total - discount, rules.decimals));
}

void takePreviewDiscountPercent(const PreviewDiscountFields& f, const PreviewDiscountRules& rules)
{
    // Only a typed percentage gives the amount: the one the amount wrote is
    // rounded (10,00 of 30,00 shows 33,33, which would give 9,99 back).
    const bool typed = f.percent->text() != f.percent->property(kPercentOfAmount).toString();
    const double percent = shell::ParseFloatText(f.percent->text());
    f.percent->setText(rules.percentText(percent));
    f.percent->setProperty(kPercentOfAmount, typed ? QVariant() : QVariant(f.percent->text()));
    const double total = shell::ParseFloatText(f.total->text());
    const double discount = typed ? shell::TruncateToPlaces(rules.decimals, total * percent / 100) : rules.discount();
    const bool above = rules.maximum > 0 && percent + rules.granted > rules.maximum;
    const bool releasedAbove = above && released(f, rules, percent, f.percent);
    rules.store(discount);
    f.net->setText(shell::FormatNumberText(total - discount, rules.decimals));
    if (releasedAbove)
        f.amount->setFocus(Qt::OtherFocusReason);
}

void switchPromotionPrices(QPushButton* key, QLabel* total, QLabel* net, const PromotionSwitchRules& rules)
{
    const bool toPromotion = key->text() == u"&Desconto"_s;
    const QString kept = rules.reprice(toPromotion);
    key->setText(toPromotion ? u"&Acrescimo"_s : u"&Desconto"_s);
    const QString shown = rules.displayedTotal();
    if (total)
        total->setText(shown);
    if (net)
        net->setText(shell::FormatNumberText(shell::ParseFloatText(shown) - rules.discount(), rules.decimals));
    rules.cashTakesTheTotal();
    if (!kept.isEmpty())
        ui::ShowMessageBox(kept, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
}

} // namespace pos
