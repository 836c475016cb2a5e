/*
 * Stores the hash of a typed password in the user's senhagr row; the caller must have matched the
 * password already, as nothing here compares it.
 */
#include "shell/routines/userpasswords.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/passwords.h"

namespace shell {

void ReplaceOldUserPasswordCode(HubContext& hub, const QString& nickname, const QString& typed)
{
    const QString hash = HashPassword(typed);
    // Without a hash the row keeps its older code.
    if (!hash.isEmpty())
        hub.sql().ExecNetworkSql(QStringLiteral("update senhagr set senha=") + db::quote(hash) + QStringLiteral(" where apelido=")
                                 + db::quote(nickname));
}

} // namespace shell
