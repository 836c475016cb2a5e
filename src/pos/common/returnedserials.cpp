/*
 * Puts a returned serial into serie under a Numero made from the till, and takes such rows out
 * again by the same mark. Both calls need the same till, or the release finds nothing to delete.
 */
#include "pos/common/returnedserials.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The till holds a returned serial under its own name until the return is
// posted, which names it with its document.
QString heldSerialNumber(const QString& till) { return u"caixa-"_s + till; }

} // namespace

// Check and insert are one statement. A serial the company already has, under whatever Numero,
// adds no row and keeps the Numero it bears.
void holdReturnedSerial(shell::HubContext& hub, const QString& serial, const QString& code, const QString& till)
{
    const QString company = db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao));
    hub.sql().ExecNetworkSql(u"insert into serie (empresa,codigobarra,codigo,numero) select "_s + company + u","_s
                             + db::quote(serial) + u","_s + db::quote(code) + u","_s + db::quote(heldSerialNumber(till))
                             + u" from dual where not exists (select recno from serie where CodigoBarra="_s + db::quote(serial)
                             + u" and Empresa="_s + company + u")"_s);
}

void releaseReturnedSerials(shell::HubContext& hub, const QStringList& serials, const QString& till)
{
    // An empty list would make "in ()", which is not valid SQL.
    if (serials.isEmpty())
        return;
    QStringList quoted;
    for (const QString& serial : serials)
        quoted << db::quote(serial);
    // Numero must still be the till's mark, such as "caixa-3", so rows already named with a
    // document stay.
    hub.sql().ExecNetworkSql(u"delete from serie where CodigoBarra in ("_s + quoted.join(u',') + u") and Numero="_s
                             + db::quote(heldSerialNumber(till)) + u" and Empresa="_s
                             + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)));
}

} // namespace pos::internal
