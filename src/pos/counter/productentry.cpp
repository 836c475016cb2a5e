/*
 * Rules for the product being entered: whether its stock is below the minimum, and what commission
 * its line earns. The percent that sellerPercent reads is meant for lineCommission, which weighs
 * it against the product's own percent and value.
 */
#include "pos/api/productentry.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace pos {

bool isStockedKind(const QString& tipoProduto) { return tipoProduto == u"Produto"_s || tipoProduto == u"Matéria Prima"_s; }

QString belowMinimumAlert(const QString& tipoProduto, double minimo, double saldo)
{
    // A balance equal to the minimum raises no alert: with minimum 10, a balance of 10 gives an
    // empty text and 9.5 gives the warning.
    if (!(minimo > 0) || !isStockedKind(tipoProduto) || !(minimo > saldo))
        return {};
    return u", Estoque abaixo do mínimo. Saldo [ "_s + shell::FormatGeneral(saldo) + u" ] Estoque Mínimo [ "_s
           + shell::FormatGeneral(minimo) + u" ] !!!"_s;
}

std::optional<double> sellerPercent(shell::HubContext& hub, const QString& seller, const QString& company)
{
    db::Query v;
    // The descending sort puts the company's own row ahead of one with no company, so limit 1
    // falls back to the shared row only when there is no own row.
    if (!hub.sql().OpenQueryRetrying(v, hub.ZivaraRede,
                                     u"select Percentual from vendedor where Nome="_s + db::quote(seller) + u" and (Empresa="_s
                                         + db::quote(company) + u" or Empresa is null or Empresa='') order by Empresa="_s
                                         + db::quote(company) + u" desc limit 1"_s,
                                     false)
        || v.isEmpty())
        return std::nullopt;
    return v.field(0).asFloat();
}

LineCommission lineCommission(double sellerPercent, double productPercent, double productValue)
{
    LineCommission c;
    // A negative product percent blocks the seller's percent, but a nonzero value still makes the
    // commission apply.
    c.applies = (sellerPercent > 0 && productPercent >= 0) || productValue != 0;
    if (c.applies) {
        // With seller 3 and product 0 the percent is 3; with product 5 it is 5. A value of 2
        // replaces either, leaving percent 0.
        c.percent = productPercent > 0 ? productPercent : sellerPercent;
        if (productValue > 0) {
            c.value = productValue;
            c.percent = 0;
        }
    }
    return c;
}

} // namespace pos
