// The restaurant's tables recovered from today's open sales when the table
// `mesas` is built afresh.
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include <QDate>

namespace data {

void RecuperaMesas(shell::HubContext& hub)
{
    db::Query sales(&hub.ZivaraRede);
    // In the order the sales were written: the latest open sale of a table
    // is the one it shows.
    if (!hub.sql().OpenQueryOnce(sales, hub.ZivaraRede,
                                 QStringLiteral("select numero,placa,observacao from venda where data=")
                                     + db::sqlDate(QDate::currentDate()) + QStringLiteral(" order by recno"),
                                 false))
        return;

    db::Query probe(&hub.ZivaraRede);
    for (sales.first(); !sales.eof(); sales.next()) {
        const QString number = sales.field(0).asString();
        if (!hub.sql().OpenQueryRetrying(probe, hub.ZivaraRede,
                                         QStringLiteral("select recno from vendadet where numero=") + db::quote(number)
                                             + QStringLiteral(" limit 0,1"),
                                         false)
            || probe.isEmpty())
            continue;
        // A ledger row of the sale, whatever its company or till suffix: the
        // bill was settled. A ledger that cannot be read leaves the table
        // shown as taken, which the staff can free, rather than free.
        if (hub.sql().OpenQueryRetrying(probe, hub.ZivaraRede,
                                        QStringLiteral("select recno from recpag where documento like '")
                                            + db::likeEscape(number.left(13)) + QStringLiteral("%' limit 0,1"),
                                        false)
            && !probe.isEmpty())
            continue;
        probe.close();

        const QString key = shell::KeepDigits(sales.field(1).asString(), 3);
        // "C": the guests asked for the bill; "F": the table is taken.
        const QString state = sales.field(2).asString().contains(QLatin1String("Saida")) ? QStringLiteral("C")
                                                                                        : QStringLiteral("F");
        const bool known = hub.sql().OpenQueryRetrying(probe, hub.ZivaraRede,
                                                       QStringLiteral("select mesa from mesas where mesa=") + db::quote(key)
                                                           + QStringLiteral(" limit 0,1"),
                                                       false)
            && !probe.isEmpty();
        probe.close();
        if (known)
            hub.sql().ExecNetworkSql(QStringLiteral("update mesas set situacao=") + db::quote(state) + QStringLiteral(",numerovenda=")
                                     + db::quote(number) + QStringLiteral(" where mesa=") + db::quote(key));
        else
            hub.sql().ExecNetworkSql(QStringLiteral("insert into mesas (mesa,situacao,numerovenda,empresa,fumante) VALUES (")
                                     + db::quote(key) + QLatin1Char(',') + db::quote(state) + QLatin1Char(',') + db::quote(number)
                                     + QStringLiteral(",'','N')"));
    }
    sales.close();
}

} // namespace data
