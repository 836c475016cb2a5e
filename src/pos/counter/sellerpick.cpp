// The seller's look-up every counter's F8 opens.
#include "pos/api/sellerpick.h"
#include "platform/db/sqltext.h"
#include "shell/dialogs/f3sql.h"
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pos {

QString pickSeller(shell::HubContext& hub, const SellerPick& pick)
{
    const QString where = u" where (Demissao='' or Demissao is null)"_s
                          + (pick.salespeopleOnly ? u" and (tipo='vendedor' or tipo='' or tipo is null)"_s : QString())
                          + u" and (Empresa="_s + db::quote(pick.company) + u" or Empresa is null or Empresa='')"_s
                          + u" order by Nome"_s;
    // The name chosen goes into a field of the look-up's own.
    QLineEdit chosen;
    shell::OpenF3Lookup(hub, u"vendedor"_s, u"ZivaraRede"_s, u"nome"_s, QString(), QString(), u"Definição do Vendedor"_s,
                        400, 0, 0, 450, shell::FieldTarget{}, u"nome"_s, where, &chosen, QString(), true);
    return chosen.text().trimmed();
}

} // namespace pos
