#include "reports/especial/restaurantadjust.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/rowqueries.h"
#include "data/posting.h"
#include "data/rawmaterialexits.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

int AjusteRuzavir(shell::HubContext& hub, const AdjustProgress& progress)
{
    if (!data::anyNetworkRow(hub, u"select recno from vendadet where codigo='TXSERVICO' limit 1"_s))
        return -1;
    db::Query sales;
    if (!hub.sql().OpenQueryRetrying(sales, hub.ZivaraRede,
                                     u"select numero,empresa,total,vendedor,data,descontototal from venda where "_s + data::kindIn({data::MovementKind::Venda}), false))
        return 0;
    const int count = sales.recordCount();
    int written = 0, position = 0;
    data::TGenericoDb& dm = data::moduleOf(hub);
    for (sales.first(); !sales.eof(); sales.next(), ++position) {
        const QString numero = sales.textOf(u"numero"_s), empresa = sales.textOf(u"empresa"_s);
        // A sale with a service line in any company of that number is left alone.
        if (data::anyNetworkRow(hub, u"select recno from vendadet where numero="_s + db::quote(numero) + u" and codigo='TXSERVICO' limit 1"_s))
            continue;
        db::Query lines;
        hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                    u"select coalesce(sum(total),0) from vendadet where numero="_s + db::quote(numero)
                                        + u" and empresa="_s + db::quote(empresa),
                                    false);
        const double items = lines.isOpen() && !lines.isEmpty() ? lines.field(0).asFloat() : 0;
        const double total = shell::TruncateToDecimals(sales.numberOf(u"total"_s));
        const double gap = total - items;
        if (gap > 0.001) {
            data::LineRecord line;
            line.table = u"vendadet"_s;
            line.row = {{u"numero"_s, numero},
                        {u"data"_s, shell::FormatIsoDate(sales.textOf(u"data"_s))},
                        {u"tipo"_s, u"G"_s},  // the service charge's line
                        {u"codigo"_s, u"TXSERVICO"_s},
                        {u"empresa"_s, empresa},
                        {u"codigofornecedor"_s, u"TXSERVICO"_s},
                        {u"unidade"_s, u"UND"_s},
                        {u"descricao"_s, u"TAXA DE SERVIÇOS"_s},
                        {u"Detalhada"_s, u"TAXA DE SERVIÇOS"_s},
                        {u"precovenda"_s, gap},
                        {u"qtde"_s, 1},
                        {u"total"_s, gap},
                        {u"vendedor"_s, sales.textOf(u"vendedor"_s)}};
            if (data::post(dm, data::documentKind(data::MovementKind::Venda), line, nullptr,
                           {.audit = u"Ajuste Ruzavir"_s, .subject = numero}))
                ++written;
        }
        if (progress)
            progress(position + 1, count);
    }
    return written;
}

int AjusteMateriaPrima(shell::HubContext& hub, const AdjustProgress& progress)
{
    db::Query docs;
    if (!hub.sql().OpenQueryRetrying(docs, hub.ZivaraRede,
                                     u"select numero,empresa,placa,total,vendedor,data,descontototal from venda where "_s
                                         + data::kindIn({data::MovementKind::Venda, data::MovementKind::Pedido}),
                                     false))
        return 0;
    const int count = docs.recordCount();
    int issued = 0, position = 0;
    for (docs.first(); !docs.eof(); docs.next(), ++position) {
        const QString numero = docs.textOf(u"numero"_s), empresa = docs.textOf(u"empresa"_s);
        // A line that moved stock whose product has a recipe, and no exit
        // written yet: a sale's exits are written together, all or none.
        const bool recipe = data::anyNetworkRow(hub, u"select v.recno from vendadet v join kitprima k on k.empresa=v.empresa and "
                                       u"k.codigoproduto=v.codigo where v.numero="_s
                                           + db::quote(numero) + u" and v.empresa="_s + db::quote(empresa) + u" and "_s
                                           + data::linesMovingStock(u"v.tipo") + u" limit 1"_s);
        if (recipe && !data::anyNetworkRow(hub, u"select recno from venda where "_s + data::rawMaterialExitsOf(empresa, numero)
                                      + u" limit 1"_s)) {
            const QDate day = QDate::fromString(shell::FormatIsoDate(docs.textOf(u"data"_s)), u"yyyy-MM-dd"_s);
            // Counted when its exits were written ("1").
            QString answer;
            shell::Screens::openIfPublished({.hub = hub,
                                             .key = stock::screens::BaixaMateriaPrima,
                                             .args = {numero, empresa, day.toString(u"dd/MM/yyyy"_s)},
                                             .answer = &answer});
            if (answer == u"1"_s)
                ++issued;
        }
        if (progress)
            progress(position + 1, count);
    }
    return issued;
}

} // namespace reports::internal
