// A document line taken back: its quantity returns to stock and the serials
// sold of its product on the document are released.
#include "stock/api/stockrules.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include <algorithm>

namespace stock {

bool StockRules::DevolverEstoque(const QString& tabela, const QString& recno) const
{
    shell::HubContext& hub = hub_;
    data::TGenericoDb& dm = data::moduleOf(hub);
    dm.lastWriteError.clear();
    if (!data::isPlainTableName(tabela))
        return false;
    db::Query line(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(line, hub.ZivaraRede,
                                     QStringLiteral("select empresa,numero,codigo,qtde from ") + tabela
                                         + QStringLiteral(" where recno=") + db::quote(recno),
                                     false))
        return false;
    if (line.isEmpty())
        return true;
    const QString company = line.field(0).asString();
    const QString number = line.field(1).asString();
    const QString code = line.field(2).asString();
    const double quantity = shell::ParseFloatText(line.field(3).asString());
    line.close();
    const int decimals = std::max(0, shell::MoneyDecimals());

    return data::run(dm, QStringLiteral("Devolver Estoque"), [&](db::WriteStatements& w) {
        w.exec(QStringLiteral("delete from serievn where empresa=") + db::quote(company) + QStringLiteral(" and numero=")
               + db::quote(number) + QStringLiteral(" and codigo=") + db::quote(code));
        db::Query stock(&w.connection());
        if (!stock.open(QStringLiteral("select recno,tipoproduto from estoque where Codigo=") + db::quote(code)
                        + QStringLiteral(" and Empresa=") + db::quote(company) + QStringLiteral(" limit 0,1"))) {
            w.fail(stock.lastErrorText(), stock.lastErrorNumber());
            return;
        }
        // A service keeps no stock: only the exact kind "Serviço" is one.
        if (stock.isEmpty() || stock.field(1).asString() == QStringLiteral("Serviço"))
            return;
        // Relative, and cut (not rounded) to the configured decimals; the
        // sum is first rounded far below them, so that binary noise
        // (0,7 + 0,1 = 0,79999...) is not cut down a whole step.
        w.exec(QStringLiteral("update estoque set Saldo=truncate(round(coalesce(Saldo,0)+") + db::sqlNumber(quantity)
               + QStringLiteral(",9),") + QString::number(decimals) + QStringLiteral(") where recno=")
               + QString::number(stock.field(0).asInteger()));
    });
}

} // namespace stock
