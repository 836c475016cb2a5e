// The cost of a bought product: what one unit cost the shop, and how the
// product's current, average and previous costs follow a purchase.
#include "stock/movement/internal.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace stock {

namespace {

// Costs are kept with four decimals: a cost worked out to more places is
// the same cost when it rounds to the stored one.
bool sameCost(double a, double b) { return std::fabs(a - b) < 0.00005; }

// The product's costs as they stood before a purchase line an earlier post
// already costed: that post left its cost as the product's and, the same
// day, the cost before it as the previous one. By the balance, the stock
// held weighed at the cost before, so that cost is what the average less
// the earlier units leaves; by halves, the average before is what the
// earlier halving started from.
ProductCost beforeThePurchase(const ProductCost& product, const CostUpdate& u)
{
    ProductCost before = product;
    const double left = product.PrecoCusto;
    const double q = u.postedQuantity;
    const double was = product.Atualizado == u.workingDate && product.PrecoCustoAntigo != 0 ? product.PrecoCustoAntigo
                                                                                            : product.PrecoCusto;
    if (u.balanceMethod && product.Saldo > 0) {
        const double held = std::max(0.0, product.Saldo - u.quantity);
        if (held > 0)
            before.PrecoCusto = (product.CustoMedio * (held + q) - left * q) / held;
        return before;
    }
    before.PrecoCusto = was;
    if (!sameCost(was, left) && was > 0)
        before.CustoMedio = sameCost(product.CustoMedio, left) ? 0 : 2 * product.CustoMedio - left;
    return before;
}

} // namespace

std::optional<double> CalculaNovoCusto(const PurchaseCostInput& in)
{
    const double P = in.PrecoVenda;
    // The header's totals spread over the goods by the item's price; a
    // document without goods value spreads nothing.
    const double headerTotals = in.Frete + in.AcrescimoTotal - in.DescontoTotal;
    const double spread = in.goods > 0 ? P * headerTotals / in.goods : 0;
    double cost = 0;
    if (in.mva > 0) {
        const double T = in.Qtde != 0 ? in.Total / in.Qtde : P;
        const double B = T + P * in.IPI / 100;
        const double owed = in.IcmsSubstituicao * (B + B * in.mva) / 100 - in.Icms * T / 100;
        cost = owed + T + P * in.IPI / 100 + in.VlAcrescimo - in.VlDesconto + P * (in.pis + in.cofins) / 100 + spread;
    } else {
        cost = P + spread - in.VlDesconto + in.VlAcrescimo + P * (in.pis + in.cofins + in.IcmsSubstituicao + in.IPI) / 100;
    }
    // The cost of one item unit spread over the product units it holds.
    if (in.relacao) {
        if (!(*in.relacao > 0))
            return std::nullopt;
        cost /= *in.relacao;
    }
    return std::isfinite(cost) ? std::optional<double>(cost) : std::nullopt;
}

ProductCost applyNewCost(const ProductCost& current, const CostUpdate& u)
{
    const bool again = u.postedQuantity > 0 && u.caller != CostCaller::Conversion;
    const ProductCost product = again ? beforeThePurchase(current, u) : current;
    ProductCost out = product;
    const double v = u.newCost;
    const bool conversion = u.caller == CostCaller::Conversion;
    const bool costChanges = !sameCost(product.PrecoCusto, v);

    // 1. The average. By the balance, the units already in stock weigh at
    // the current cost and the bought ones at the new cost; stock that was
    // below zero before the purchase weighs nothing.
    bool byBalance = false;
    if (u.balanceMethod && product.Saldo > 0) {
        const double held = std::max(0.0, product.Saldo - u.quantity);
        const double units = held + u.quantity;
        if (units > 0) {
            out.CustoMedio = (product.PrecoCusto * held + v * u.quantity) / units;
            byBalance = true;
        }
    }
    if (!byBalance && conversion) {
        if (costChanges && product.CustoMedio != 0)
            out.CustoMedio = product.PrecoCusto > 0 ? (v + product.CustoMedio) / 2 : v;
        else if (product.CustoMedio == 0)
            out.CustoMedio = v;
        out.Atualizado = u.workingDate;
        out.Validade = u.workingDate;
    } else if (!byBalance) {
        if (!costChanges) {
            if (product.CustoMedio == 0)
                out.CustoMedio = v;
        } else if (product.CustoMedio == 0 || product.PrecoCusto <= 0 || (u.workingDate == u.itemDate && u.rateioDesconto))
            out.CustoMedio = v;
        else if (!again && u.caller == CostCaller::HeaderPost && sameCost(u.itemPrice, product.PrecoCompra)
                 && product.Atualizado == u.itemDate)
            out.CustoMedio = v;   // the purchase was already applied that day
        else
            out.CustoMedio = (product.CustoMedio + v) / 2;
    }

    // 2. The previous cost, recorded at most once a day: the cost the
    // product stands at when it changes. A line costed again on a later day
    // changes the cost its first post left, whatever sales took from the
    // stock since (the cost worked back from the average is no cost the
    // product had); on its own day the first post recorded it already.
    const double standing = again ? current.PrecoCusto : product.PrecoCusto;
    if (!(product.PrecoCustoAntigo != 0 && sameCost(standing, v)) && out.Atualizado != u.workingDate) {
        out.PrecoCustoAntigo = standing;
        out.Atualizado = u.workingDate;
        if (conversion)
            out.Validade = u.workingDate;
    }

    // 3. The cost itself.
    out.PrecoCusto = u.costFollows ? v : current.PrecoCusto;
    return out;
}

bool writeProductCost(db::WriteStatements& w, const QString& code, const QString& company, const CostUpdate& update,
                      bool recipes)
{
    if (!w.ok())
        return false;
    db::Query row(&w.connection());
    if (!row.open(u"select recno,PrecoCusto,CustoMedio,PrecoCustoAntigo,PrecoCompra,Saldo,Atualizado,Validade,TipoProduto"
                  u" from estoque where codigo="_s
                  + db::quote(code) + u" and empresa="_s + db::quote(company) + u" limit 1 for update"_s)) {
        w.fail(row.lastErrorText(), row.lastErrorNumber());
        return false;
    }
    if (row.isEmpty() || internal::isService(row))
        return false;
    ProductCost before;
    before.PrecoCusto = row.field(1).asFloat();
    before.CustoMedio = row.field(2).asFloat();
    before.PrecoCustoAntigo = row.field(3).asFloat();
    before.PrecoCompra = row.field(4).asFloat();
    before.Saldo = row.field(5).asFloat();
    before.Atualizado = row.field(6).asDate();
    before.Validade = row.field(7).asDate();
    const ProductCost after = applyNewCost(before, update);

    QStringList set;
    const auto number = [&](const char* column, double was, double is) {
        if (was != is)
            set << QLatin1String(column) + u"="_s + db::sqlNumber(is);
    };
    const auto date = [&](const char* column, const QDate& was, const QDate& is) {
        if (was != is)
            set << QLatin1String(column) + u"="_s + db::sqlDate(is);
    };
    number("PrecoCusto", before.PrecoCusto, after.PrecoCusto);
    number("CustoMedio", before.CustoMedio, after.CustoMedio);
    number("PrecoCustoAntigo", before.PrecoCustoAntigo, after.PrecoCustoAntigo);
    date("Atualizado", before.Atualizado, after.Atualizado);
    date("Validade", before.Validade, after.Validade);
    if (!set.isEmpty())
        w.exec(u"update estoque set "_s + set.join(QLatin1Char(',')) + u" where recno="_s + row.field(0).asString());
    if (recipes)
        w.exec(u"update kitprima set precocusto="_s + db::sqlNumber(update.newCost) + u" where codigo="_s + db::quote(code)
               + u" and (empresabaixa="_s + db::quote(company) + u" or empresabaixa is null)"_s);
    return w.ok();
}

} // namespace stock
