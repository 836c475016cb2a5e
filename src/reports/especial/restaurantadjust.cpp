/*
 * Mends documents already stored in the venda table, in two passes of the same shape: read the
 * whole list, test each document against the database, write what it lacks and count the outcome
 * in an AdjustResult. Testing right before each write is what lets a repeated run pass over
 * documents mended earlier. A document that cannot be mended does not stop the pass: it is counted
 * as left, and the first reason that has any text is kept for the closing message. Both passes
 * look for that reason in lastWriteError of the data module they get from the hub.
 */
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

namespace {

// The text of a run that could not read its documents: nothing was done.
QString unread(const db::Query& q, const QString& table, const QString& notDone)
{
    // The reason is read from q itself, so the caller must pass the query that failed, before
    // using it for anything else.
    return shell::TableUnread(table, q.lastErrorText()) + u". "_s + notDone + u": verifique a conexão com o servidor e tecle Siga de novo !!!"_s;
}

// The text of a run that left some documents as they were, with the first
// reason met; a second run takes them up.
void tellLeft(AdjustResult& r, const QString& notFinished, const QString& what, const QString& why)
{
    if (r.left == 0)
        return;
    // With 3 sales left and the reason "x", the text reads "Ajuste de Serviço não concluído: 3
    // venda(s) ficaram sem a Taxa de Serviço (x). Tecle Siga de novo !!!". Without a reason the
    // parentheses go too.
    r.failure = notFinished + u": "_s + QString::number(r.left) + u" "_s + what
                + (why.isEmpty() ? QString() : u" ("_s + why + u")"_s) + u". Tecle Siga de novo !!!"_s;
}

} // namespace

// Works out the missing service charge of a sale from its own figures and posts it as one more
// line in vendadet; the sale's row in venda is only read, as its total already holds the charge.
AdjustResult AjusteRuzavir(shell::HubContext& hub, const AdjustProgress& progress)
{
    AdjustResult result;
    if (!data::anyNetworkRow(hub, u"select recno from vendadet where codigo='TXSERVICO' limit 1"_s)) {
        result.untouched = true;
        return result;
    }
    db::Query sales;
    if (!hub.sql().OpenQueryRetrying(sales, hub.ZivaraRede,
                                     u"select numero,empresa,total,vendedor,data,descontototal from venda where "_s + data::kindIn({data::MovementKind::Venda}), false)) {
        result.failure = unread(sales, u"venda"_s, u"O Ajuste de Serviço não foi feito"_s);
        return result;
    }
    const int count = sales.recordCount();
    int position = 0;
    QString why;
    data::TGenericoDb& dm = data::moduleOf(hub);
    // The position advances in the loop header, so sales passed over with continue still count
    // towards it.
    for (sales.first(); !sales.eof(); sales.next(), ++position) {
        const QString numero = sales.textOf(u"numero"_s), empresa = sales.textOf(u"empresa"_s);
        // A sale with a service line in any company of that number is left alone.
        if (data::anyNetworkRow(hub, u"select recno from vendadet where numero="_s + db::quote(numero) + u" and codigo='TXSERVICO' limit 1"_s))
            continue;
        // The lines that count in the sale's total: a struck line or goods
        // handed back in an exchange sold nothing.
        db::Query lines;
        // A sum without grouping gives one row even for a sale with no lines, and coalesce turns
        // its null into 0. An empty result therefore means a failed read, not a sale without
        // lines.
        if (!hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                         u"select coalesce(sum(total),0) from vendadet where numero="_s + db::quote(numero)
                                             + u" and empresa="_s + db::quote(empresa) + u" and "_s + data::linesMovingStock(),
                                         false)
            || lines.isEmpty()) {
            // Without its lines the gap is unknown: the sale waits for the next run.
            ++result.left;
            if (why.isEmpty())
                why = lines.lastErrorText().trimmed();
            continue;
        }
        const double items = lines.field(0).asFloat();
        // The total is the lines less the discount, and the service.
        const double total = shell::TruncateToDecimals(sales.numberOf(u"total"_s));
        // Lines of 105.00 less a discount of 5.00 plus a service of 10.00 make a total of 110.00;
        // the gap is then 110.00 + 5.00 - 105.00 = 10.00, the service alone.
        const double gap = total + sales.numberOf(u"descontototal"_s) - items;
        // The margin keeps rounding residue of the floating-point sums from becoming a service
        // line. A sale with no gap, or a negative one, counts neither as done nor as left.
        if (gap > 0.001) {
            data::LineRecord line;
            // Quantity 1 at a price equal to the gap keeps price times quantity equal to the
            // line's total.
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
                           {.audit = u"Ajuste Ruzavir"_s, .subject = numero})) {
                ++result.done;
            } else {
                ++result.left;
                if (why.isEmpty())
                    why = dm.lastWriteError.trimmed();
            }
        }
        // The callback may be empty, and calling an empty std::function throws.
        if (progress)
            progress(position + 1, count);
    }
    tellLeft(result, u"Ajuste de Serviço não concluído"_s, u"venda(s) ficaram sem a Taxa de Serviço"_s, why);
    return result;
}

// Finds the documents whose recipe products moved stock without a raw material exit, and has the
// stock screen write the exits; nothing is written to the tables directly here.
AdjustResult AjusteMateriaPrima(shell::HubContext& hub, const AdjustProgress& progress)
{
    AdjustResult result;
    db::Query docs;
    if (!hub.sql().OpenQueryRetrying(docs, hub.ZivaraRede,
                                     u"select numero,empresa,placa,total,vendedor,data,descontototal from venda where "_s
                                         + data::kindIn({data::MovementKind::Venda, data::MovementKind::Pedido}),
                                     false)) {
        result.failure = unread(docs, u"venda"_s, u"A Baixa de Matéria Prima não foi feita"_s);
        return result;
    }
    const int count = docs.recordCount();
    int position = 0;
    QString why;
    data::TGenericoDb& dm = data::moduleOf(hub);
    for (docs.first(); !docs.eof(); docs.next(), ++position) {
        const QString numero = docs.textOf(u"numero"_s), empresa = docs.textOf(u"empresa"_s);
        // A line that moved stock whose product has a recipe, and no exit
        // written yet: a sale's exits are written together, all or none.
        const bool recipe = data::anyNetworkRow(hub, u"select v.recno from vendadet v join kitprima k on k.empresa=v.empresa and "
                                       u"k.codigoproduto=v.codigo where v.numero="_s
                                           + db::quote(numero) + u" and v.empresa="_s + db::quote(empresa) + u" and "_s
                                           + data::linesMovingStock(u"v.tipo") + u" limit 1"_s);
        // The second query runs only for documents with a recipe. Finding an exit ends the matter,
        // as running the screen again would issue the same materials twice.
        if (recipe && !data::anyNetworkRow(hub, u"select recno from venda where "_s + data::rawMaterialExitsOf(empresa, numero)
                                      + u" limit 1"_s)) {
            // The stored date goes through ISO form to a QDate because the screen is handed
            // day/month/year text; a date that does not parse gives an empty text.
            const QDate day = QDate::fromString(shell::FormatIsoDate(docs.textOf(u"data"_s)), u"yyyy-MM-dd"_s);
            // Counted when its exits were written ("1").
            QString answer;
            // Cleared for each document, or the reason of an earlier failure could be reported for
            // this one.
            dm.lastWriteError.clear();
            const bool ran = shell::Screens::openIfPublished({.hub = hub,
                                                              .key = stock::screens::BaixaMateriaPrima,
                                                              .args = {numero, empresa, day.toString(u"dd/MM/yyyy"_s)},
                                                              .answer = &answer});
            // The return value only tells whether the screen was there to open; the answer decides
            // success. An answer left empty, as when the screen did not open, counts as left.
            if (answer == u"1"_s) {
                ++result.done;
            } else {
                ++result.left;
                if (why.isEmpty())
                    why = ran ? dm.lastWriteError.trimmed() : u"a baixa de estoque não faz parte deste programa"_s;
            }
        }
        if (progress)
            progress(position + 1, count);
    }
    tellLeft(result, u"Baixa de Matéria Prima não concluída"_s, u"documento(s) ficaram sem a saída da Matéria Prima"_s, why);
    return result;
}

} // namespace reports::internal
