// The line rules both counters share.
#include "pos/api/linerules.h"
#include "pos/api/salelines.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "stock/api/stockrules.h"
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pos {

// The unit is looked up as a case-sensitive substring of wholeUnits. With "UN,PC", 1.5 UN is
// refused, while 2 UN and 1.5 KG pass. A blank list or a blank unit refuses nothing.
bool SaleLineRules::fractionalRefused(const QString& wholeUnits, const QString& unit, double quantity)
{
    const QString u = unit.trimmed();
    return !wholeUnits.trimmed().isEmpty() && !u.isEmpty() && wholeUnits.contains(u) && quantity != std::floor(quantity);
}

// Discount and surcharge are amounts per unit, applied before the quantity: price 10, discount 1,
// surcharge 0.5 and quantity 3 give 9.5 * 3 = 28.5, which then goes to TruncateToPlaces. Negative
// decimals are passed as 0.
double SaleLineRules::cutLineTotal(double price, double discount, double surcharge, double quantity, int decimals)
{
    return shell::TruncateToPlaces(std::max(0, decimals), (price - discount + surcharge) * quantity);
}

// Registered 100 and typed 85 is 15 percent off, above a maximum of 10; typed 90 is exactly 10 and
// passes. A maximum or a registered price of 0 or less turns the limit off, and a typed price
// above the registered one passes.
bool SaleLineRules::discountAboveLimit(double registered, double typed, double maximumPercent)
{
    return maximumPercent > 0 && registered > 0 && (registered - typed) * 100 / registered > maximumPercent;
}

// Drops the first character, taken to be the asterisk, and reads up to ten after it: "*3" gives
// the text "3".
double SaleLineRules::multiplierOf(const QString& entry) { return shell::ParseFloatText(entry.mid(1, 10)); }

// An empty result means the multiplier can be used. For "3*" the text before the asterisk is a
// number, so the hint offers "*3" built from it; anything else gets the fixed sample. The leading
// comma lets nick() put the user's name in front.
QString SaleLineRules::multiplierRefusal(const QString& entry, double quantity)
{
    const QString typed = entry.trimmed();
    if (!typed.startsWith(u'*')) {
        const QString before = typed.section(u'*', 0, 0).trimmed();
        const bool number = shell::ParseFloatText(before) > 0;
        return u", a Quantidade vem depois do asterisco: digite "_s + (number ? u"*"_s + before : u"*3"_s)
               + u" e Enter, e então o código do produto !!!"_s;
    }
    if (quantity == 0)
        return u", Informe a Quantidade a multiplicar depois do asterisco: digite *3 e Enter, e então o código do "_s
               u"produto !!!"_s;
    if (quantity < 0)
        return u", a Quantidade a multiplicar não pode ser negativa !!!"_s;
    return {};
}

std::optional<double> SaleLineRules::labelTotal(const QString& entry, bool filizola)
{
    if (filizola) {
        static const QRegularExpression amount(u"^[0-9]{5}$"_s);
        const QString digits = entry.mid(7, 5);
        // Exactly five digits must stand at position 7, so a short entry fails too. "01234" then
        // gives 12 + 34 / 100 = 12.34.
        if (!amount.match(digits).hasMatch())
            return std::nullopt;
        return digits.left(3).toInt() + digits.mid(3).toInt() / 100.0;
    }
    bool ok = false;
    const double cents = entry.mid(7, 5).toDouble(&ok);
    // Outside the filizola layout an unreadable amount counts as 0 and not as nullopt, so only a
    // filizola label can make the caller report a bad label.
    return ok ? cents / 100 : 0;
}

QString SaleLineRules::nick(const QString& text) const
{
    return text.startsWith(u", "_s) ? shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text : text;
}

// Drops the pending edit before leaving through quietAbort. The checks below rely on control not
// coming back: they have no result that tells the caller to stop.
void SaleLineRules::refuse(const QString& text, const QString& caption) const
{
    ui::ShowMessageBox(nick(text), caption, u"ERRO"_s, 0, ui::clRed);
    items_.cancel();
    ui::quietAbort();
}

void SaleLineRules::refuseWhenPrinted() const
{
    if (isLine(items_.fieldByName(u"Imprimiu"_s).asString(), LinePrint::Printed))
        refuse(u", Este item já foi impresso na Impressora Fiscal não é possível altera-lo será necessário excluir e "
               u"incluir outra vez."_s,
               u"Alerta"_s);
}

void SaleLineRules::refuseNegative(double typed) const
{
    if (typed < 0)
        refuse(u", não são permitidos valores negativos !!!"_s, u"Alerta"_s);
}

// Judges the unit and quantity already in the row, so both must be written before the call.
void SaleLineRules::refuseFractional(const QString& wholeUnits) const
{
    if (fractionalRefused(wholeUnits, items_.fieldByName(u"Unidade"_s).asString(),
                          items_.fieldByName(u"Qtde"_s).asFloat())) {
        ui::ShowMessageBox(u"Produto só pode ter Quantidade Inteira !!!"_s, u"Dados Incorretos !!!"_s, u"OK"_s, 0,
                           ui::clRed);
        items_.cancel();
        ui::quietAbort();
    }
}

// Finds the typed unit and what it relates to in unidade, then the product's own unit and price in
// estoque. The row is written only after the conflict test, so the early returns leave its unit
// and price as they were, with the edit still open.
void SaleLineRules::setUnit(const QString& typed, const UnitChange& how) const
{
    db::Query& it = items_;
    if (it.state() == db::DatasetState::Browse)
        it.edit();
    if (how.refuseWhenPrinted)
        refuseWhenPrinted();
    const QString unit = shell::UpperCaseNoQuotes(typed).trimmed();
    db::Query u;
    if (!hub_.sql().OpenQueryRetrying(u, hub_.ZivaraRede,
                                      u"select Relacao,Unidade from unidade where descricao="_s + db::quote(unit)
                                          + u" limit 1"_s,
                                      false)
        || u.isEmpty()) {
        ui::ShowMessageBox(nick(u", "_s + stock::unitNotRegisteredText(unit)), u"Dados Incorretos !!!"_s,
                           u"OK"_s, 0, ui::clRed);
        return;
    }
    db::Query product;
    QString own;
    double registered = 0;
    if (hub_.sql().OpenQueryRetrying(product, hub_.ZivaraRede,
                                     u"select UNIDADE,PRECOVENDA from estoque where codigo="_s
                                         + db::quote(it.fieldByName(u"Codigo"_s).asString()) + u" and empresa="_s
                                         + db::quote(how.company) + u" limit 1"_s,
                                     false)
        && !product.isEmpty()) {
        own = product.field(0).asString().trimmed();
        registered = product.field(1).asFloat();
    } else {
        ui::ShowMessageBox(u"Produto não Encontrado na Arquivo de Estoque !!!"_s, u"Dados Incorretos !!!"_s, u"OK"_s, 0,
                           ui::clRed);
    }
    const QString related = u.fieldByName(u"Unidade"_s).asString().trimmed();
    // A product kept in UN accepts UN itself, or CX when CX relates to UN. A KG that relates to G
    // is turned down.
    if (unit != own && related != own) {
        ui::ShowMessageBox(stock::unitConflictText(unit, related, own), u"Operação Incorreta !!!"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    const double ratio = u.fieldByName(u"Relacao"_s).asFloat();
    // With base 2.50 and a ratio of 12 the new price is 30.00. Starting from the registered price
    // keeps repeated unit changes from multiplying each other; without that rule, or with the
    // product unread, the price now in the row is the base.
    const double base = how.fromRegisteredPrice && !product.isEmpty() ? registered
                                                                       : it.fieldByName(u"PRECOVENDA"_s).asFloat();
    it.fieldByName(u"UNIDADE"_s).setAsString(unit);
    it.fieldByName(u"PRECOVENDA"_s).setAsFloat(base * ratio);
    // The line keeps the product units one of its units holds, which its
    // stock moves by (the product's own unit, or a relation not given: 1).
    it.fieldByName(u"RELACAO"_s).setAsFloat(unit == own || ratio <= 0 ? 1.0 : ratio);
}

// Every check runs before the first write, so a refusal cancels the edit with the typed value not
// yet in the row.
void SaleLineRules::setDiscountOrSurcharge(const QString& fieldName, const QString& typed,
                                           const DiscountSurcharge& how) const
{
    db::Query& it = items_;
    if (it.state() == db::DatasetState::Browse)
        it.edit();
    if (how.refuseWhenPrinted)
        refuseWhenPrinted();
    const double value = shell::ParseFloatText(typed);
    refuseNegative(value);
    const QString field = fieldName.toUpper();
    // Only discounts are held back for price kinds R and P; a surcharge on the same line still
    // goes through.
    if ((field == u"DESCONTO"_s || field == u"VLDESCONTO"_s) && how.promotionBlocksDiscount) {
        const QString kind = it.fieldByName(u"TipoPreco"_s).asString();
        if (kind == u"R"_s || kind == u"P"_s)
            refuse(u", não é permitido dar desconto, nesse Item, pois o valor é de Revenda ou de Promoção !!!"_s,
                   u"Alerta"_s);
    }
    it.fieldByName(field).setAsFloat(value);
    // Keeps the percentage in step with the typed amount: 2 on a price of 40 writes 5 to
    // ACRESCIMO. A price of 0 would divide by zero, so ACRESCIMO then keeps its value.
    if (field == u"VLACRESCIMO"_s && how.surchargePercentFromValue) {
        const double price = it.fieldByName(u"PRECOVENDA"_s).asFloat();
        if (price != 0)
            it.fieldByName(u"ACRESCIMO"_s).setAsFloat(value * 100 / price);
    }
}

// Checks the code already in the row, which must be in edit because an unknown code is cleared. A
// blank code is accepted, and a query that fails is handled like a code not found.
void SaleLineRules::validateTaxCode(bool abortWhenUnknown) const
{
    const QString code = items_.fieldByName(u"SITTRIB"_s).asString().trimmed();
    if (code.isEmpty())
        return;
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal,
                                     u"select recno from tributo where Codigo="_s + db::quote(code) + u" limit 1"_s, false)
        && !q.isEmpty())
        return;
    ui::ShowMessageBox(u"Situação Tributária do Produto não existe na tabela de Tributos, Verifique !!!"_s,
                       u"Atenção !!!"_s, u"OK"_s, 0, ui::clRed);
    items_.fieldByName(u"SITTRIB"_s).setAsString(QString());
    // The field is cleared before the abort, so the unknown code is gone from the row whether or
    // not the caller goes on.
    if (abortWhenUnknown)
        ui::quietAbort();
}

} // namespace pos
