/*
 * Moves the lines in itbalcao between a product's sale price and its promotion price, and works
 * out again the amounts that depend on it. The lines are read once, then each has its price looked
 * up in estoque and its row updated by recno. A line that cannot take the new price is left
 * untouched. Those held back by their discount are gathered on the way and named in the text
 * returned for the salesperson.
 */
#include "pos/api/promotionprices.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/salelines.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace pos {

// The price comes from estoque each time, not from the line, so switching back and forth does not
// pile up rounding.
QString repriceLines(shell::HubContext& hub, bool toPromotion, const RepricingRules& rules)
{
    const int places = std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais));
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    // Each line by its row, straight on the table: the counter's posting
    // rules are for typed items, not for a repricing.
    const QString sales = u" where coalesce(Tipo,'')<>"_s + db::quote(lineCode(LineKind::Returned))
                          + u" and coalesce(Imprimiu,'')<>"_s + db::quote(lineCode(LinePrint::Cancelled))
                          + u" and coalesce(TipoProduto,'')<>"_s + db::quote(RentalTitle);
    // With salesOnly, returned and cancelled lines and the rental title stay out. The coalesce in
    // those conditions matters: a null column compared with <> would drop an ordinary line from
    // the result.
    db::Query lines;
    hub.sql().OpenQueryRetrying(lines, hub.ZivaraLocal,
                                u"select recno,codigo,descricao,empresa,qtde,comissao,vldesconto,vlacrescimo from itbalcao"_s + (rules.salesOnly ? sales : QString()),
                                true);
    const QString currency = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda) + u" "_s;
    QStringList kept;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString lineCompany = lines.fieldByName(u"empresa"_s).asString().trimmed();
        db::Query product;
        // A line without a company of its own is looked up under the default one. When the product
        // is not found the line is skipped and not reported.
        if (!hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                         u"select PrecoVenda,PrecoPromocao from estoque where Codigo="_s
                                             + db::quote(lines.fieldByName(u"codigo"_s).asString()) + u" and Empresa="_s
                                             + db::quote(lineCompany.isEmpty() ? company : lineCompany) + u" limit 1"_s,
                                         false)
            || product.isEmpty())
            continue;
        // Applies only on the way to the promotion; going back to PrecoVenda skips no line for its
        // price here.
        if (toPromotion && rules.keepWithoutPromotion && product.fieldByName(u"PrecoPromocao"_s).asFloat() <= 0)
            continue;
        // Passing through text brings the price to the configured decimals before anything is
        // worked out, so the stored price and the total rest on the same figure.
        const double price = shell::ParseFloatText(shell::FormatNumberText(
            product.fieldByName(toPromotion ? u"PrecoPromocao"_s : u"PrecoVenda"_s).asFloat(), places));
        // The line's total as its entry takes it: the new price less the
        // discount and plus the surcharge of each unit. A line whose
        // discount the new price no longer holds keeps the price it has, as
        // its entry would refuse it.
        const double quantity = lines.fieldByName(u"qtde"_s).asFloat();
        const double discount = lines.fieldByName(u"vldesconto"_s).asFloat();
        const double surcharge = lines.fieldByName(u"vlacrescimo"_s).asFloat();
        // A discount equal to the price is held back too: 5,00 off a new price of 5,00 keeps the
        // line, while a price of 5,01 goes on.
        if (discount > 0 && price <= discount) {
            kept << lines.fieldByName(u"codigo"_s).asString().trimmed() + u" - "_s
                        + lines.fieldByName(u"descricao"_s).asString().trimmed() + u": desconto de "_s + currency
                        + shell::FormatNumberText(discount, 2) + u" por unidade, novo preço "_s + currency
                        + shell::FormatNumberText(price, places);
            continue;
        }
        // Without a rule of the counter's own, 3 units at 10,00 with 1,00 discount and 0,50
        // surcharge each give 3 * 9,50 = 28,50.
        const double total = rules.lineTotal ? rules.lineTotal(quantity, price, discount, surcharge)
                                             : shell::RoundByPrecision(2, quantity * (price - discount + surcharge));
        const double commission = lines.fieldByName(u"comissao"_s).asFloat();
        // TipoPreco is 'P' while the promotion price holds and is emptied on the way back.
        // Desconto joins the update only for a discounted line: 1,00 off a price of 8,00 is stored
        // as 12,5 percent.
        QString sql = u"update itbalcao set PrecoVenda="_s + db::sqlNumber(price) + u",Total="_s + db::sqlNumber(total)
                      + u",TipoPreco="_s + (toPromotion ? u"'P'"_s : u"''"_s);
        // The discount of each unit stays what the coupon shows; its percent
        // is of the new price.
        if (discount > 0 && price > 0)
            sql += u",Desconto="_s + db::sqlNumber(shell::CutMoneyDecimals(2, discount * 100 / price));
        // Commission follows the new total: 4 percent of 28,50 is 1,14. Without a percentage
        // VlComissao is not written.
        if (commission > 0)
            sql += u",VlComissao="_s + db::sqlNumber(shell::RoundByPrecision(2, commission * total / 100));
        // By recno, two lines of the same product are each updated with their own quantity and
        // discount.
        hub.sql().ExecLocalSql(sql + u" where recno="_s + QString::number(lines.fieldByName(u"recno"_s).asInteger()));
    }
    // Empty means that no discount held a line back, not that every line was repriced.
    if (kept.isEmpty())
        return {};
    return shell::withNickname(u"estes itens ficaram com o preço que tinham, porque o desconto de cada unidade não cabe no novo "_s
                               u"preço:\n"_s
                               + kept.join(u'\n')
                               + u"\nPara dar o novo preço a eles, diminua o desconto do item na tecla F10 (Desconto) e troque "_s
                                 u"os preços outra vez."_s);
}

} // namespace pos
