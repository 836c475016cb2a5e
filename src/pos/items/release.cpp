#include "pos/api/release.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/passwords.h"

using namespace Qt::StringLiterals;

namespace pos {

Releaser checkReleaser(shell::HubContext& hub, const QString& nickname, const QString& typed)
{
    Releaser r;
    db::Query user;
    if (nickname.isEmpty()
        || !hub.sql().OpenQueryRetrying(user, hub.ZivaraRede,
                                        u"select Senha,Direitos,TipoUsuario from senhagr where Apelido="_s
                                            + db::quote(nickname) + u" limit 1"_s,
                                        false)
        || user.isEmpty())
        return r;
    const shell::PasswordCheck check = shell::CheckPassword(typed.trimmed().toUpper(), user.field(0).asString(), typed);
    if (!check.matches) {
        r.verdict = Releaser::Verdict::WrongPassword;
        return r;
    }
    if (check.replace)
        if (const QString hash = shell::HashPassword(typed.trimmed().toUpper()); !hash.isEmpty())
            hub.sql().ExecNetworkSql(u"update senhagr set Senha="_s + db::quote(hash) + u" where Apelido="_s + db::quote(nickname));
    r.verdict = Releaser::Verdict::Valid;
    r.rights = user.field(1).asString();
    r.userType = user.field(2).asString();
    return r;
}

bool paymentNeedsRelease(const QString& listed, const std::array<QString, 4>& forms,
                         const std::array<double, 4>& amounts, bool paidOnly)
{
    if (listed.trimmed().isEmpty())
        return false;
    for (size_t slot = 0; slot < forms.size(); ++slot)
        if (!forms[slot].isEmpty() && listed.contains(forms[slot])
            && (!paidOnly || shell::TruncateToDecimals(amounts[slot]) > 0.001))
            return true;
    return false;
}

} // namespace pos
