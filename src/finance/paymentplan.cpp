// The payment plan's one check and the reading of its forms.
#include "finance/api/paymentplan.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <algorithm>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

// Decides whether a sale's payment plan may go ahead and fills in what the shop's table knows
// about each form of payment. readPlanForms runs one lookup per named slot and stores the result
// in the slot; checkPlan then reads those fields, so with the registered or printerCodes rules on,
// the forms have to be read first. checkPlan tries its rule groups in a fixed order and hands back
// the first refusal, or nothing when the plan passes. Totals come from paid() and change(), and
// most comparisons go through cut, which adds 1e-9 before truncating so that binary rounding just
// under a decimal value does not cost a whole step.
double cut(double v) { return shell::TruncateToDecimals(v + 1e-9); }

} // namespace

// Zero, negative and tiny amounts such as 0.0005 leave the slot unused, and most checks in
// checkPlan then pass over it.
bool PlanSlot::used() const { return cut(amount) > 0.001; }

// The name alone decides, without regard to case or outer blanks: " Dinheiro " is cash, while a
// name with any further word is not. The amount plays no part, so checkPlan pairs this with used()
// where an empty slot must not count.
bool PlanSlot::cash() const { return form.trimmed().toUpper() == u"DINHEIRO"_s; }

double PaymentPlan::paid() const
{
    // Adds the raw amounts of all slots, unused ones too; truncation is left to the callers.
    double sum = 0;
    for (const PlanSlot& s : payments)
        sum += s.amount;
    return sum;
}

// With total 100, discount 10 and 95 paid the change is 95 + 10 - 100 = 5. A plan that falls short
// gives 0, not a negative value.
double PaymentPlan::change() const { return std::max(0.0, cut(paid() + otherwise + discount - total)); }

const PlanSlot* PaymentPlan::slot(int n) const
{
    // Matches the slot's own number, not its position in the list; with a duplicate number the
    // first one wins.
    const auto it = std::find_if(payments.begin(), payments.end(), [n](const PlanSlot& s) { return s.slot == n; });
    // The pointer leads into the plan's own list, so it must not outlive the plan or a change to
    // that list. A null result means no slot has the number.
    return it == payments.end() ? nullptr : &*it;
}

// The order of the groups decides which message is shown when several rules fail at once. Slot 0
// in a refusal means that it concerns the plan as a whole.
std::optional<PlanRefusal> checkPlan(const PaymentPlan& plan, const PlanRules& rules)
{
    const auto refuse = [&](PlanFault fault, int slot, const QString& text, const QString& field) {
        PlanRefusal r{fault, slot, {}};
        r.refusal.text = text;
        r.refusal.field = field;
        // Without a colourOf callback the refusal keeps its default colour.
        if (rules.colourOf)
            r.refusal.colour = rules.colourOf(fault, slot);
        return std::optional<PlanRefusal>(r);
    };
    const auto number = [](int slot) { return QString::number(slot); };

    // Change is handed in cash only.
    if (rules.change == ChangeRule::FirstSlotInCash) {
        // Slot 1 is measured against the total alone: with a total of 50, a first slot of 60 is
        // refused on a card and passes in cash. A plan without slot 1 passes.
        if (const PlanSlot* first = plan.slot(1); first && first->amount > plan.total + 1e-9 && !first->cash())
            return refuse(PlanFault::ChangeNotInCash, 1,
                          rules.changeText.isEmpty()
                              ? u"o valor da primeira forma de pagamento está maior que o valor total, isso só pode acontecer "_s
                                u"se o pagamento for em dinheiro !!!"_s
                              : rules.changeText,
                          rules.formField + u"1"_s);
    } else if (rules.change == ChangeRule::OnlyWhenAllCash) {
        // Both flags are needed because cash mixed with another form gives no right to change.
        // With total 100 and discount 10, 60 in cash plus 40 on a card is 100 against 90 and is
        // refused, while 100 all in cash passes.
        bool cash = false, other = false;
        for (const PlanSlot& s : plan.payments)
            if (s.used())
                (s.cash() ? cash : other) = true;
        if (!(cash && !other) && cut(plan.paid()) > plan.total - plan.discount + 0.000001)
            return refuse(PlanFault::ChangeNotInCash, 1,
                          rules.changeText.isEmpty() ? u"a soma dos pagamentos não pode ser maior que o total da Venda !!!"_s
                                                     : rules.changeText,
                          rules.amountField + u"1"_s);
    } else if (rules.change == ChangeRule::FromCashOnly) {
        // The other forms pay at most what is due; what is handed over above
        // it comes out of the cash.
        const double due = plan.total - plan.discount - plan.otherwise;
        // Running sum of the non-cash slots already accepted, in list order, so the refusal falls
        // on the slot that crosses the limit.
        double others = 0;
        for (const PlanSlot& s : plan.payments) {
            if (!s.used() || s.cash())
                continue;
            // Tested before the amount is added, so others still holds only the earlier slots when
            // the allowed maximum is worked out. With 100 due, a card of 70 passes and a second
            // one of 40 makes 110: it is refused with 30 as its maximum.
            if (cut(others + s.amount) > due + 0.000001) {
                // The amount due can be below zero when discount and otherwise exceed the total;
                // the message then offers 0.
                const double most = std::max(0.0, cut(due - others));
                const QString form = s.form.trimmed();
                return refuse(PlanFault::ChangeNotInCash, s.slot,
                              rules.overDueText.isEmpty()
                                  ? u"só o Dinheiro dá troco: as outras formas de pagamento não podem somar mais que o total, "_s
                                        u"a forma ["_s + form + u"] pode pagar no máximo "_s + shell::FormatNumberText(most, 2)
                                        + u" !!!"_s
                                  : rules.overDueText.arg(form, shell::FormatNumberText(most, 2)),
                              rules.amountField + number(s.slot));
            }
            others += s.amount;
        }
    }
    // The discount against the sale.
    if (rules.discountAgainstSale && !(plan.total > plan.discount + 1e-9))
        return refuse(PlanFault::DiscountOverSale, 0, u"o valor do desconto não pode ser maior que a venda !!!"_s,
                      rules.discountField);
    // A term form counts from today on.
    if (rules.startDates != PlanRules::Dates::None)
        for (const PlanSlot& s : plan.payments)
            if (s.start.isValid() && s.start < plan.today && (rules.startDates == PlanRules::Dates::EverySlot || s.used()))
                return refuse(PlanFault::PastStartDate, s.slot,
                              u"A data Inicial para Contagem de Pré-Datado não pode ser Menor que a data de Hoje."_s,
                              rules.dateField + number(s.slot));
    // What is paid covers the sale.
    if (rules.covered && cut(plan.total) > cut(plan.paid() + plan.otherwise + plan.discount) + rules.coverSlack)
        return refuse(PlanFault::NotCovered, 0,
                      rules.shortText ? rules.shortText(plan)
                                      : u"A Soma dos valores Pagos pelo Cliente tem que ser igual ou maior que o valor da Conta, "_s
                                        u"por favor verifique !!!"_s,
                      rules.amountField + u"1"_s);
    // An amount needs its form.
    for (const PlanSlot& s : plan.payments)
        if (s.slot >= rules.firstNamedSlot && s.used() && s.form.trimmed().isEmpty())
            return refuse(PlanFault::AmountWithoutForm, s.slot,
                          rules.namedText.isEmpty() ? u"Informe qual a forma de pagamento "_s + number(s.slot) + u"."_s
                                                    : rules.namedText.arg(s.slot),
                          rules.formField + number(s.slot));
    // A card form needs its amount before any transaction starts.
    if (rules.tef)
        for (const PlanSlot& s : plan.payments)
            if (s.slot >= rules.firstTefSlot && !s.form.trimmed().isEmpty() && !(s.amount > 0))
                return refuse(PlanFault::FormWithoutAmount, s.slot,
                              u"A Forma de pagamento: "_s + s.form.trimmed()
                                  + u" deve ter um valor associado! Favor, informe o valor."_s,
                              rules.amountField + number(s.slot));
    // Every form paid is one of the shop's, with the code and the place the
    // printer closes the coupon under: refused before the coupon, never
    // after it closed.
    for (const PlanSlot& s : plan.payments) {
        // A used slot without a name can get this far when its number is below firstNamedSlot;
        // there is no form to look up for it.
        if (!s.used() || s.form.trimmed().isEmpty())
            continue;
        if (rules.registered && !s.formFound) {
            std::optional<PlanRefusal> r =
                refuse(PlanFault::FormNotRegistered, s.slot,
                       u"Forma de Pagamento ["_s + s.form + u"] não encontrada na Tabela de Forma de Pagamento !!!"_s,
                       rules.formField + number(s.slot));
            // The title is set here because refuse fills only text, field and colour.
            r->refusal.title = u"Operação Abortada"_s;
            return r;
        }
        // An empty codedSlots list means that the printer code is demanded of all slots, not of
        // none.
        const bool coded = rules.printerCodes
                           && (rules.codedSlots.empty()
                               || std::find(rules.codedSlots.begin(), rules.codedSlots.end(), s.slot) != rules.codedSlots.end());
        if (coded && s.printerCode.trimmed().isEmpty())
            return refuse(PlanFault::FormWithoutCode, s.slot,
                          rules.withoutCodeText
                              ? rules.withoutCodeText(s.slot)
                              : u"a forma de [Pagamento "_s + number(s.slot)
                                    + u"] está sem [Código da forma de pagamento na Imp Fiscal] Solução: click na imagem ao "_s
                                      u"lado direito da Forma de Pagamento 2 e defina o código correspondente na Impressora Fiscal."_s,
                          rules.formField + number(s.slot));
        // readPlanForms does not set printerHolds, so this rule depends on the caller having
        // filled it.
        if (rules.printerHolds && s.printerHolds == false)
            return refuse(PlanFault::FormNotHeld, s.slot,
                          rules.notHeldText.isEmpty()
                              ? u"a Forma de Pagamento ["_s + s.form.trimmed()
                                    + u"] não está programada na Impressora Fiscal. Pague com outra forma ou programe-a na "_s
                                      u"Impressora pela Configuração !!!"_s
                              : rules.notHeldText.arg(s.form.trimmed()),
                          rules.formField + number(s.slot));
    }
    return std::nullopt;
}

// A slot with a blank form is left exactly as it came in, including its formFound.
void readPlanForms(db::Connection& forms, PaymentPlan& plan)
{
    for (PlanSlot& s : plan.payments) {
        if (s.form.trimmed().isEmpty())
            continue;
        db::Query q(&forms);
        // A failed query and an empty result both count as not found, which checkPlan then reports
        // as an unregistered form. The name is matched as typed, without trimming, and limit 1
        // takes a single row if a description is repeated.
        s.formFound = q.open(u"select CodigoFormaPagamento, TefRedeCartao, ClienteConta, Dias, Administracao from formapag "_s
                             u"where Descricao="_s
                             + db::quote(s.form) + u" limit 1"_s)
                      && !q.isEmpty();
        if (s.formFound) {
            // The indexes follow the column order of the select, so the two have to change
            // together. When the form is not found these fields keep their earlier values.
            s.printerCode = q.field(0).asString().trimmed();
            s.tefNetwork = q.field(1).asString().trimmed();
            s.account = q.field(2).asString().trimmed();
            s.days = int(q.field(3).asInteger());
            s.fee = q.field(4).asFloat();
        }
        // Without a printer code the label falls back to the trimmed name of the form.
        s.printerLabel = s.printerCode.isEmpty() ? s.form.trimmed() : s.printerCode;
    }
}

} // namespace finance
