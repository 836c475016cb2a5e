// The customer register's EditarCliente as the movement rules use it, while
// the register is not part of the program: the named customer is saved.
#include "stock/api/movement.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/cfg.h"

namespace stock {

// Adds a customer to the register unless the Fantasia is already there. The parties screen goes
// first: when it is published it opens with the four values and nothing more is done here.
// Otherwise a blank name is ignored, a known one is left as it is, and a new row is inserted; mode
// matters to the screen alone.
void EditarCliente(shell::HubContext& hub, const QString& name, const QString& company, const QString& phone,
                   const QString& mode)
{
    if (shell::Screens::openIfPublished(hub, parties::screens::GerClienteEditarCliente, {name, company, phone, mode}))
        return;
    if (name.trimmed().isEmpty())
        return;
    db::Query q(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    QStringLiteral("select recno from cliente where Fantasia=") + db::quote(name) + QStringLiteral(" limit 0,1"),
                                    false)
        && !q.isEmpty())
        return;
    // The one name given fills both Fantasia and Nome; state and city come from the settings, as
    // the caller has none to give.
    hub.sql().ExecNetworkSql(QStringLiteral("insert into cliente (Fantasia,Nome,TipoCli,Empresa,FoneResidencial,Estado,Cidade) values (")
                             + db::quote(name) + QLatin1Char(',') + db::quote(name) + QStringLiteral(",'BOM',") + db::quote(company)
                             + QLatin1Char(',') + db::quote(phone) + QLatin1Char(',') + db::quote(shell::cfg::text(hub.settings, shell::cfg::EstadoEmpresa))
                             + QLatin1Char(',') + db::quote(shell::cfg::text(hub.settings, shell::cfg::CidadePadrao)) + QLatin1Char(')'));
}

} // namespace stock
