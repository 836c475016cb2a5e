// The customer a counter's F3 picks, the sellers its seller pick offers and
// the seller its F8 picks.
#include "pos/api/customerpick.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QLineEdit>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pos {

// Tries the published customer screen first and falls back to the F3 lookup. Both ways leave the
// name in VidaCliente, and the flag in the result is true only for the lookup.
PickedCustomer pickCustomer(shell::HubContext& hub, const CustomerPick& pick)
{
    using namespace shell::cfg;
    // Cleared first, so a screen closed without a choice cannot hand back the customer of an
    // earlier pick.
    setText(hub.settings, VidaCliente, QString());
    const QStringList args = {pick.shown, text(hub.settings, EmpresaPadrao), text(hub.settings, VendaContaCliente),
                              pick.defaultCustomer, pick.caller, u"NAO"_s};
    if (shell::Screens::openIfPublished(hub, finance::screens::VidaMostrar, args, pick.parent))
        return {text(hub.settings, VidaCliente).trimmed(), false};
    // Never shown: it only receives the name the lookup writes, and stays empty when nothing is
    // chosen.
    QLineEdit chosen;
    shell::OpenF3Lookup(hub, u"cliente"_s, u"ZivaraRede"_s, u"Fantasia"_s, QString(), QString(), u"Vida do Cliente com a Empresa"_s, 300,
                        0, 0, 450, {}, u"Fantasia"_s, u" order by Fantasia"_s, &chosen, QString(), true);
    const QString name = chosen.text().trimmed();
    setText(hub.settings, VidaCliente, name);
    return {name, true};
}

namespace {

QString activeSellersCondition(const QString& company, const SellerListRules& rules)
{
    // The parentheses keep each group of alternatives together when more conditions are added with
    // "and". Sellers without a company are offered in every company, and those with a dismissal
    // date in none.
    QString c = u"(Demissao is null or Demissao='') and (Empresa="_s + db::quote(company) + u" or Empresa is null or Empresa='')"_s;
    if (rules.sellersOnly)
        c += u" and (tipo='vendedor' or tipo='' or tipo is null)"_s;
    // Without coalesce a null Nome would make the comparison null and drop that seller along with
    // the excluded one.
    if (!rules.excluded.isEmpty())
        c += u" and coalesce(Nome,'')<>"_s + db::quote(rules.excluded);
    return c;
}

} // namespace

QStringList activeSellers(shell::HubContext& hub, const QString& company, const SellerListRules& rules)
{
    // Stays empty when the query fails, so a caller cannot tell that from a company without
    // sellers.
    QStringList names;
    db::Query q;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select Nome from vendedor where "_s + activeSellersCondition(company, rules) + u" order by Nome"_s,
                                    false))
        for (q.first(); !q.eof(); q.next())
            names << q.field(0).asString();
    return names;
}

QString pickSeller(shell::HubContext& hub, const SellerListRules& rules)
{
    // The same condition and order as activeSellers, so under the same rules the lookup offers the
    // sellers that list has for the default company.
    const QString where =
        u" where "_s + activeSellersCondition(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao), rules) + u" order by Nome"_s;
    QLineEdit chosen;
    shell::OpenF3Lookup(hub, u"vendedor"_s, u"ZivaraRede"_s, u"nome"_s, QString(), QString(), u"Definição do Vendedor"_s,
                        400, 0, 0, 450, shell::FieldTarget{}, u"nome"_s, where, &chosen, QString(), true);
    // Empty when no seller was chosen; unlike pickCustomer, nothing is stored in the settings.
    return chosen.text().trimmed();
}

} // namespace pos
