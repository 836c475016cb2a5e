// A movement line counted in its product's stock balance.
#include "stock/api/stockrules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"

namespace stock {

void StockRules::ContarEstoque(const QString& company, const QString& code, const QString& quantity,
                               const QString& unit, const QString& kind) const
{
    shell::HubContext& hub = hub_;
    const QString product = QStringLiteral(" where empresa=") + db::quote(company) + QStringLiteral(" and codigo=")
        + db::quote(code);
    db::Query stockRow;
    const bool found = hub.sql().OpenQueryRetrying(stockRow, hub.ZivaraRede,
                                                   QStringLiteral("select unidade from estoque") + product
                                                       + QStringLiteral(" limit 0,1"),
                                                   false)
        && !stockRow.isEmpty();
    const QString stockUnit = found ? stockRow.field(0).asString() : QString();
    stockRow.close();
    if (!found)
        return;

    // Purchases, customer returns, consignment returns, production orders
    // and consigned purchases come in; every other kind goes out.
    const bool entry = kind.size() == 1 && QStringLiteral("27BZF").contains(kind);
    double amount = shell::ParseFloatText(quantity);
    if (unit != stockUnit) {
        db::Query units;
        const bool known = hub.sql().LocateFields(units, hub.ZivaraRede, QStringLiteral("unidade"),
                                                  QStringLiteral("Descricao"), unit, QStringLiteral("relacao"), QString());
        const double relation = known ? units.field(0).asFloat() : 0;
        if (!known)
            return;
        amount *= relation;
    }
    // A relative update: another workstation may be moving the same balance.
    hub.sql().ExecNetworkSql(QStringLiteral("update estoque set saldo=coalesce(saldo,0)")
                             + (entry ? QStringLiteral("+") : QStringLiteral("-")) + db::sqlNumber(amount) + product);
}

} // namespace stock
