/*
 * Builds the list of sellers to choose from: those with no dismissal recorded who belong to the
 * company or to none. The condition is a function of its own, so another query on the same table
 * can apply the same rules.
 */
#include "pos/api/sellerlist.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace pos {

QString activeSellersCondition(const QString& company, const SellerListRules& rules)
{
    QString c = u"(Demissao is null or Demissao='') and (Empresa="_s + db::quote(company) + u" or Empresa is null or Empresa='')"_s;
    if (rules.sellersOnly)
        c += u" and (tipo='vendedor' or tipo='' or tipo is null)"_s;
    // Without coalesce, a null Nome compared with <> would give null and the row would drop out
    // along with the excluded one.
    if (!rules.excluded.isEmpty())
        c += u" and coalesce(Nome,'')<>"_s + db::quote(rules.excluded);
    return c;
}

QStringList activeSellers(shell::HubContext& hub, const QString& company, const SellerListRules& rules)
{
    QStringList names;
    db::Query q;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select Nome from vendedor where "_s + activeSellersCondition(company, rules) + u" order by Nome"_s,
                                    false))
        for (q.first(); !q.eof(); q.next())
            names << q.field(0).asString();
    return names;
}

} // namespace pos
