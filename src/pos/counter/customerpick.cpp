// The customer a counter's F3 picks and the seller its F8 picks.
#include "pos/api/customerpick.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QLineEdit>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pos {

PickedCustomer pickCustomer(shell::HubContext& hub, const CustomerPick& pick)
{
    using namespace shell::cfg;
    setText(hub.settings, VidaCliente, QString());
    const QStringList args = {pick.shown, text(hub.settings, EmpresaPadrao), text(hub.settings, VendaContaCliente),
                              pick.defaultCustomer, pick.caller, u"NAO"_s};
    if (shell::Screens::openIfPublished(hub, finance::screens::VidaMostrar, args, pick.parent))
        return {text(hub.settings, VidaCliente).trimmed(), false};
    QLineEdit chosen;
    shell::OpenF3Lookup(hub, u"cliente"_s, u"ZivaraRede"_s, u"Fantasia"_s, QString(), QString(), u"Vida do Cliente com a Empresa"_s, 300,
                        0, 0, 450, {}, u"Fantasia"_s, u" order by Fantasia"_s, &chosen, QString(), true);
    const QString name = chosen.text().trimmed();
    setText(hub.settings, VidaCliente, name);
    return {name, true};
}

QString pickSeller(shell::HubContext& hub, const SellerPick& pick)
{
    const QString where = u" where (Demissao='' or Demissao is null)"_s
                          + (pick.salespeopleOnly ? u" and (tipo='vendedor' or tipo='' or tipo is null)"_s : QString())
                          + u" and (Empresa="_s + db::quote(pick.company) + u" or Empresa is null or Empresa='')"_s
                          + u" order by Nome"_s;
    QLineEdit chosen;
    shell::OpenF3Lookup(hub, u"vendedor"_s, u"ZivaraRede"_s, u"nome"_s, QString(), QString(), u"Definição do Vendedor"_s,
                        400, 0, 0, 450, shell::FieldTarget{}, u"nome"_s, where, &chosen, QString(), true);
    return chosen.text().trimmed();
}

} // namespace pos
