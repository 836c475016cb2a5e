/*
 * Holds the decisions made when a product enters a sale: which commission applies, how much of the
 * product the sale already holds, and whether stock covers what is asked. Queries give nullopt
 * when they cannot be read, and stockShortage turns such a gap into a refusal instead of taking it
 * as zero. The alert and refusal texts are returned, not shown, and start with a comma so that a
 * name can go before them.
 */
#include "pos/api/productentry.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/salelines.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace pos {

bool isStockedKind(const QString& tipoProduto) { return tipoProduto == u"Produto"_s || tipoProduto == u"Matéria Prima"_s; }

QString belowMinimumAlert(const QString& tipoProduto, double minimo, double saldo, bool closing)
{
    // The balance must be strictly below a positive minimum: minimum 5 with balance 5 gives no
    // alert, balance 4 does.
    if (!(minimo > 0) || !isStockedKind(tipoProduto) || !(minimo > saldo))
        return {};
    return u", Estoque abaixo do mínimo. Saldo [ "_s + shell::FormatGeneral(saldo) + u" ] Estoque Mínimo [ "_s
           + shell::FormatGeneral(minimo) + (closing ? u" ] !!!"_s : u" ]"_s);
}

QString sellerPercentSelect(const QString& seller, const QString& company)
{
    // Sorting by the company match, descending, puts the seller's row for this company ahead of
    // one with an empty Empresa, and the limit keeps just that row.
    return u"select Percentual from vendedor where Nome="_s + db::quote(seller) + u" and (Empresa="_s + db::quote(company)
           + u" or Empresa is null or Empresa='') order by Empresa="_s + db::quote(company) + u" desc limit 1"_s;
}

std::optional<double> sellerPercent(shell::HubContext& hub, const QString& seller, const QString& company)
{
    db::Query v;
    // A failed query and an unknown seller both give nullopt, which keeps them apart from a seller
    // whose percentage is 0.
    if (!hub.sql().OpenQueryRetrying(v, hub.ZivaraRede, sellerPercentSelect(seller, company), false) || v.isEmpty())
        return std::nullopt;
    return v.field(0).asFloat();
}

LineCommission lineCommission(double sellerPercent, double productPercent, double productValue)
{
    LineCommission c;
    // Seller 3 with product 0 gives 3 percent; product 5 overrides it with 5. A negative product
    // percentage switches the commission off unless the product has a value, and a positive value
    // replaces the percentage, which becomes 0.
    c.applies = (sellerPercent > 0 && productPercent >= 0) || productValue != 0;
    if (c.applies) {
        c.percent = productPercent > 0 ? productPercent : sellerPercent;
        if (productValue > 0) {
            c.value = productValue;
            c.percent = 0;
        }
    }
    return c;
}

// Gives the quantity sold less the quantity returned: 5 sold and 2 returned count as 3. A nonzero
// besides leaves out that recno, so a line being changed is not counted against itself.
std::optional<double> quantityInSale(shell::HubContext& hub, const QString& code, qint64 besides, const QString& company)
{
    db::Query items(&hub.ZivaraLocal);
    const QString other = besides != 0 ? u" and recno<>"_s + db::quote(QString::number(besides)) : QString();
    // A line with a blank EmpresaBaixa counts as belonging to the default company from the
    // settings.
    const QString ofCompany =
        company.isEmpty() ? QString()
                          : u" and coalesce(nullif(trim(EmpresaBaixa),''),"_s
                                + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)) + u")="_s
                                + db::quote(company);
    if (!items.open(u"select sum(case when "_s + linePrintIsNot(LinePrint::Cancelled) + u" and "_s
                    + lineKindIsNot(LineKind::Returned) + other + u" then qtde else 0 end),sum(case when "_s
                    + lineKindIs(LineKind::Returned) + other + u" then qtde else 0 end) from itbalcao where Codigo="_s
                    + db::quote(code) + ofCompany))
        return std::nullopt;
    if (items.isEmpty())
        return 0;
    // A sum over no rows is null in SQL, so a product not yet in the sale counts as 0.
    return (items.field(0).isNull() ? 0 : items.field(0).asFloat()) - (items.field(1).isNull() ? 0 : items.field(1).asFloat());
}

QString stockRefusal(double asked, double available, bool closing)
{
    return u", Solicitado [ "_s + shell::FormatGeneral(asked) + u" ] Disponível [ "_s + shell::FormatGeneral(available)
           + (closing ? u" ] !!!"_s : u" ]"_s);
}

QString registerUnreadRefusal(const QString& item, const QString& what)
{
    return u", não foi possível ler o cadastro do produto ["_s + item.trimmed() + u"] para conferir "_s + what + u": "_s + what
           + u" não foi alterado; digite-o de novo !!!"_s;
}

std::optional<QString> stockShortage(const StockAsk& ask)
{
    if (!ask.balance || !ask.inSale)
        return u", não foi possível conferir o estoque do produto ["_s + ask.item.trimmed() + u"]: "_s
               + (!ask.balance ? u"o cadastro do produto não pôde ser lido. "_s
                               : u"os itens desta venda não puderam ser lidos. "_s)
               + (ask.changing ? u"A quantidade não foi alterada; digite-a de novo !!!"_s
                               : u"O item não foi lançado; lance-o de novo !!!"_s);
    // Balance 10 with 7 in the sale lets 3 more through; asking 4 is refused with 3 shown as
    // available.
    if (*ask.balance >= *ask.inSale + ask.asked)
        return std::nullopt;
    return stockRefusal(ask.asked, *ask.balance - *ask.inSale);
}

} // namespace pos
