// Document operations of the counter that other screens start: deleting a
// sale with its cancellation trail ("CV"), deleting a customer return ("DV")
// and issuing the raw materials of a till sale.
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "data/rawmaterialexits.h"
#include "data/rowvalues.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "pos/api/salelines.h"
#include "pos/common/counterdata.h"
#include "pos/common/counterstate.h"
#include "pos/common/cancelamentovenda.h"
#include "pos/pos_api.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>
#include <QJsonObject>
#include <functional>
#include <vector>
#include "pos/common/queryfields.h"
#include "stock/api/stockrules.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

QString nickname(shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario).trimmed(); }

// The line columns a cancellation line copies from the deleted line.
const QStringList kCopiedLineColumns = {
    u"Codigo"_s, u"Descricao"_s, u"PrecoVenda"_s, u"CodigoFornecedor"_s, u"Icms"_s,     u"Qtde"_s,
    u"Desconto"_s, u"VlDesconto"_s, u"Acrescimo"_s, u"VlAcrescimo"_s,  u"Total"_s,    u"SitTrib"_s,
    u"Unidade"_s, u"Vendedor"_s,   u"Comissao"_s,  u"VlComissao"_s,    u"Detalhada"_s, u"Empresa"_s};

// The header columns a cancellation header copies from the deleted header.
const QStringList kCopiedHeaderColumns = {u"Empresa"_s, u"Cliente"_s, u"Vendedor"_s, u"NF"_s,
                                          u"CupomFiscal"_s, u"Serie"_s, u"Total"_s, u"DescontoTotal"_s};

using internal::fieldText;
using data::RowValues;

// The rows a deletion reads inside its write, by upper-case column; a read
// that fails ends the write (db::Error), nothing written.
std::vector<RowValues> rowsOf(shell::HubContext& hub, const QString& sql)
{
    // The rows are copied out of the query before it goes out of scope, so a layout can run
    // further reads while it walks them. A failed open is thrown rather than returned as an empty
    // list, which would pass for a document without lines.
    db::Query q(&hub.ZivaraRede);
    if (!q.open(sql))
        throw db::Error(q.lastErrorText().toStdString());
    std::vector<RowValues> out;
    for (int i = 0; i < q.recordCount(); ++i)
        out.push_back(data::rowValues(q, i));
    return out;
}

// A null or absent column reads as 0, and so does a value held as text, since a JSON value
// converts only from a number here.
double numberOf(const RowValues& row, const QString& column) { return row.value(column.toUpper()).toDouble(); }

// Numbers lose their fraction: 12.0 gives "12" and 2.5 gives "2". That suits codes and record
// numbers; quantities go through numberOf instead. A null gives an empty text.
QString textOf(const RowValues& row, const QString& column)
{
    const QJsonValue v = row.value(column.toUpper());
    return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
}

// The row's `columns` under their own names (null where the row lacks one).
RowValues copied(const RowValues& row, const QStringList& columns)
{
    // The result is keyed in the spelling of the list, while rows read from the database are keyed
    // in upper case, so textOf and numberOf are meant for the source row and not for this copy.
    RowValues out;
    for (const QString& c : columns)
        out.insert(c, row.value(c.toUpper()));
    return out;
}

// The kind of a deleted document: by its tipo, else by its number.
const data::DocumentKind& kindOf(const QString& tipo, const QString& numero)
{
    // The tipo wins over the number when both name a kind. With neither recognised the document
    // counts as a plain sale, so a caller gets a kind in all cases.
    if (const data::DocumentKind* k = data::documentKindOfTipo(tipo.trimmed()))
        return *k;
    if (const data::DocumentKind* k = data::documentKindOfNumber(numero))
        return *k;
    return data::documentKind(data::MovementKind::Venda);
}

// A deletion's record of the document's kind, its cancellation document
// ("CV") to be linked to it.
data::DocumentRecord deletionOf(const data::DocumentKind& kind, const QString& numero, const QString& empresa)
{
    // Only the identity is filled in. Row removals, stock movements and linked documents are added
    // by the caller, so a record posted as it leaves here would say nothing about what to delete.
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    r.numero = numero;
    r.empresa = empresa;
    return r;
}

data::DocumentRecord cancellationOf(const QString& cancelNumber, const QString& empresa)
{
    return deletionOf(data::documentKind(data::MovementKind::VendaCancelada), cancelNumber, empresa);
}

// The key may hold several columns; with Empresa and Numero one change covers all the lines of a
// document.
data::RowChange removed(const QString& table, const RowValues& key) { return {.table = table, .key = key, .remove = true}; }

// The trail of one deleted line, laid out into the deletion `r` of its
// document and its cancellation `cv`: the line copied as a "C" line, its
// stock given back by the document's kind, its serial back in stock; a line
// that moved no stock is copied with its own mark and gives nothing back,
// nor does one whose goods came back already (`cameBack`: a rented title
// returned). Quote and dispatch lines, and lines of unknown products, leave
// none.
void layOutLineCancellation(shell::HubContext& hub, const data::DocumentKind& kind, const RowValues& line,
                            const QString& currentCompany, bool servicesKeepStock, data::DocumentRecord& r,
                            data::DocumentRecord& cv, bool cameBack = false)
{
    // Returning here skips the copied line as well as the stock and the serial, so a quote or
    // dispatch line adds nothing to either record.
    const QString tipo = textOf(line, u"Tipo"_s).trimmed();
    if (tipo == data::documentKind(data::MovementKind::Orcamento).tipo
        || tipo.compare(data::documentKind(data::MovementKind::Expedicao).tipo, Qt::CaseInsensitive) == 0)
        return;
    const QString code = textOf(line, u"Codigo"_s);
    const QString company = stockCompanyOfLine(textOf(line, u"EmpresaBaixa"_s), textOf(line, u"Empresa"_s));
    const std::vector<RowValues> stock = rowsOf(hub, u"select recno,TipoProduto from estoque where Codigo="_s + db::quote(code)
                                                         + u" and Empresa="_s + db::quote(company) + u" limit 0,1"_s);
    // A code with no stock row in the company that supplied the line ends the layout before the
    // copy is made, so cv.lines can stay empty for a document that has lines. The callers test for
    // that.
    if (stock.empty())
        return;
    // Lines already marked as returned or cancelled are still copied to the trail, under their own
    // mark, which is why the early return comes after the line is pushed and not before.
    const bool noStock = isLine(tipo, StoredLine::Returned) || isLine(tipo, StoredLine::Cancelled);
    RowValues c = copied(line, kCopiedLineColumns);
    c.insert(u"Numero"_s, cv.numero);
    c.insert(u"Data"_s, QDate::currentDate().toString(Qt::ISODate));
    c.insert(u"Tipo"_s, noStock ? tipo : data::documentKind(data::MovementKind::VendaCancelada).tipo.toString());
    cv.lines.push_back(c);
    if (noStock)
        return;
    // The line's goods go back as the kind took them; a kind that moves no
    // stock took none.
    if (kind.stock != 0 && !cameBack && (!servicesKeepStock || textOf(stock.front(), u"TipoProduto"_s).trimmed() != u"Serviço"_s))
        r.estoque.append(QJsonObject{{u"recno"_s, textOf(stock.front(), u"recno"_s)},
                                     {u"codigo"_s, code},
                                     {u"empresa"_s, company},
                                     {u"qtde"_s, -numberOf(line, u"Qtde"_s)}});
    const QString serial = textOf(line, u"CodigoFornecedor"_s).trimmed();
    if (serial.isEmpty())
        return;
    // A line without a supplying company puts its serial back under the company doing the
    // deletion.
    const QString serialCompany = company.isEmpty() ? currentCompany : company;
    // The product code and document number of the serial come from its purchase record, the one
    // with the lowest recno if there are several. A serial with no purchase record is not put
    // back.
    const std::vector<RowValues> bought =
        rowsOf(hub, u"select codigo,numero from seriecp where codigobarra="_s + db::quote(serial) + u" order by recno limit 1"_s);
    if (!bought.empty())
        r.inserts.push_back({u"serie"_s,
                             {{{u"empresa"_s, serialCompany},
                               {u"codigobarra"_s, serial},
                               {u"codigo"_s, bought.front().value(u"CODIGO"_s)},
                               {u"numero"_s, bought.front().value(u"NUMERO"_s)}}},
                             {u"codigobarra"_s, u"empresa"_s}});
}

// The cancellation header of the deleted header row.
void layOutHeaderCancellation(shell::HubContext& hub, const db::Query& header, const QString& motivo, data::DocumentRecord& cv)
{
    // Values set after the copy complete or override it. Placa takes the number of the deleted
    // document, which is how the cancellation header points back to it, while Numero is the
    // cancellation's own.
    const RowValues row = data::rowValues(header);
    cv.header = copied(row, kCopiedHeaderColumns);
    cv.header.insert(u"Numero"_s, cv.numero);
    cv.header.insert(u"Placa"_s, fieldText(header, "Numero"));
    cv.header.insert(u"Data"_s, QDate::currentDate().toString(Qt::ISODate));
    cv.header.insert(u"Operador"_s, nickname(hub));
    // The reason is joined straight to the existing remark with no separator, so a caller that
    // wants a space or a line break has to begin motivo with it.
    cv.header.insert(u"Observacao"_s, fieldText(header, "Observacao") + motivo);
    cv.header.insert(u"Tipo"_s, data::documentKind(data::MovementKind::VendaCancelada).tipo.toString());
}

// The raw-material issues made from the sale, whichever form their Placa
// names it by, each a linked deletion of its own kind: its materials go
// back to the stock they left and the document goes.
void layOutRawMaterialIssues(shell::HubContext& hub, const QString& empresa, const QString& numero, data::DocumentRecord& r)
{
    // The failure comes back as a flag and a text. It is thrown because this runs inside the
    // deletion's write, where an exception is what stops the sale from going without its materials
    // being returned.
    QString error;
    if (!data::layOutRawMaterialsBack(hub.ZivaraRede, empresa, numero, QString(), r, &error))
        throw db::Error(error.toStdString());
}

// Posts a deletion laid out inside its write; a read that failed in the
// layout is audited like a failed write.
bool postDeletion(shell::HubContext& hub, const data::DocumentKind& kind, const QString& audit, const QString& subject,
                  const std::function<data::DocumentRecord(const std::vector<RowValues>&)>& layout)
{
    // The record passed to post is empty because the layout builds the real one inside the write.
    // An exception of another type than db::Error is not caught here and reaches the caller.
    data::TGenericoDb& dm = data::moduleOf(hub);
    try {
        return data::post(dm, kind, {}, layout, {.audit = audit, .subject = subject, .steps = "exclusao"});
    } catch (const db::Error& e) {
        // The message is kept on the module as well as audited: deleteSaleWithInvoiceLedger reads
        // lastWriteError after its rollback to report why the deletion failed.
        dm.lastWriteError = QString::fromUtf8(e.what());
        hub.auditLog().WriteAuditLog(audit, subject + u": "_s + dm.lastWriteError);
        return false;
    }
}

} // namespace

namespace internal {

// A number is drawn only while `pending` is empty, and the caller's variable decides how long it
// lives. deleteSale passes a fresh local and gets a new number per document; the delete rules pass
// the shared PendingCancelNumber, so lines removed one after another carry the same one. Callers
// expect a db::Error when drawing fails.
QString PendingCancelNumberFor(shell::HubContext& hub, const QString& empresa, const QString& tillNumber,
                               QString& pending)
{
    if (pending.isEmpty())
        pending = data::moduleOf(hub).GeraNumero(empresa, data::kind::CancelledSale, u"Venda"_s, tillNumber);
    return pending;
}

// The texts come from the header query, not from the table, so this works after the row is deleted
// as long as the query still holds it. Callers run it only once the write has succeeded.
void auditSaleDeletion(shell::HubContext& hub, const db::Query& header)
{
    hub.auditLog().WriteAuditLog(u"Exclusão"_s, u"Excluída Venda ==>"_s + fieldText(header, "Numero") + u"\rData   ==>"_s
                                         + fieldText(header, "Data") + u"\rCliente==>"_s + fieldText(header, "Cliente")
                                         + u"\rVendedor=>"_s + fieldText(header, "Vendedor") + u"\rN.Fiscal=>"_s
                                         + fieldText(header, "NF") + u"\rTotal====>"_s + fieldText(header, "Total"));
}

bool titleCameBack(bool returnedTitlesKeepStock, const QString& terminoServico)
{
    // Both parts are needed: a filled TerminoServico means nothing unless the option is on, and a
    // blank one counts as a title still out.
    return returnedTitlesKeepStock && !terminoServico.trimmed().isEmpty();
}

// The header is read and the cancellation number drawn first, then a single post writes the
// removals together with the trail, and the audit and any linked return follow. False before the
// post means nothing was deleted.
bool deleteSale(shell::HubContext& hub, const SaleDeletion& d)
{
    const QString table = d.table.isEmpty() ? u"venda"_s : d.table;
    // The table name is joined into the SQL without quoting, so a name that is not plain ends the
    // deletion before the first query.
    if (!data::isPlainTableName(table))
        return false;
    const QString where = u" where Empresa="_s + db::quote(d.empresa) + u" and Numero="_s + db::quote(d.numero);
    db::Query header(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(header, hub.ZivaraRede, u"select * from "_s + table + where, false))
        return false;
    // Quotes are told by the prefix of the number. They draw no cancellation number, return no raw
    // materials, leave no trail and write no deletion entry in the audit; their rows are simply
    // removed.
    const bool quote = d.numero.startsWith(data::kind::Quote);

    // The cancellation number is drawn before the writes.
    QString cancelNumber;
    if (!quote) {
        try {
            PendingCancelNumberFor(hub, d.empresa, d.tillNumber, cancelNumber);
        } catch (const db::Error& e) {
            hub.auditLog().WriteAuditLog(u"Exclusão"_s, QString::fromUtf8(e.what()));
            return false;
        }
    }
    // Taken before the write because it decides at the end whether a customer return has to be
    // deleted too.
    const QString placa = fieldText(header, "Placa").trimmed();
    if (d.cashAndLedger) {
        // A table is built by its first open, which would end the write's
        // transaction: the fiscal cash records are opened before it.
        db::Query records;
        hub.sql().OpenQueryRetrying(records, hub.ZivaraRede, u"select * from caixapaf limit 0"_s, false);
    }

    const QString lineTable = table + u"det"_s;
    const RowValues byNumber{{u"Empresa"_s, d.empresa}, {u"Numero"_s, d.numero}};
    // With no header row the kind rests on the number alone, so lines left without a header can
    // still be deleted.
    const data::DocumentKind& kind = kindOf(header.isEmpty() ? QString() : fieldText(header, "Tipo"), d.numero);
    // The layout captures locals by reference, which holds because postDeletion runs it before
    // returning. Lines are read inside the write, so the trail copies the rows as they stand when
    // they are removed.
    const bool written = postDeletion(hub, kind, u"Exclusão"_s, d.numero, [&](const std::vector<RowValues>&) {
        data::DocumentRecord r = deletionOf(kind, d.numero, d.empresa);
        if (d.cashAndLedger)
            data::removePaymentRows(r, d.empresa, d.numero);
        if (!quote && !header.isEmpty())
            layOutRawMaterialIssues(hub, d.empresa, d.numero, r);
        data::DocumentRecord cv = cancellationOf(cancelNumber, d.empresa);
        if (!quote)
            for (const RowValues& line : rowsOf(hub, u"select * from "_s + lineTable + u" where Empresa="_s + db::quote(d.empresa)
                                                         + u" and Numero="_s + db::quote(d.numero) + u" order by recno"_s))
                layOutLineCancellation(hub, kind, line, d.empresa, d.servicesKeepStock, r, cv,
                                       titleCameBack(d.returnedTitlesKeepStock, textOf(line, u"TerminoServico"_s)));
        r.changes.push_back(removed(lineTable, byNumber));
        // Quotes and documents without a header end here. The header table is still cleared by
        // number, and a cancellation is linked only if some line was copied, so no empty one is
        // written.
        if (quote || header.isEmpty()) {
            r.changes.push_back(removed(table, byNumber));
            if (!cv.lines.empty())
                r.linked.push_back(std::move(cv));
            return r;
        }
        layOutHeaderCancellation(hub, header, d.motivo, cv);
        r.linked.push_back(std::move(cv));
        // Each fuel movement of the sale gives its litres back to the tank it names: one of 40
        // TotalLitros adds 40 to Ocupacao. The movement is then removed by its own recno, so the
        // same litres cannot be given back twice.
        if (d.fuelScreen)
            for (const RowValues& fuel : rowsOf(hub, u"select recno,Tanque,TotalLitros from moviment"_s + where)) {
                r.changes.push_back({.table = u"tanque"_s,
                                     .key = {{u"Nome"_s, fuel.value(u"TANQUE"_s)}},
                                     .add = {{u"Ocupacao"_s, numberOf(fuel, u"TotalLitros"_s)}}});
                r.changes.push_back(removed(u"moviment"_s, {{u"recno"_s, fuel.value(u"RECNO"_s)}}));
            }
        // The header goes by the recno read at the start, not by number, so the row removed is the
        // one whose values went into the cancellation header.
        r.changes.push_back(removed(table, {{u"recno"_s, header.fieldByName(u"recno"_s).asInteger()}}));
        return r;
    });
    if (!written)
        return false;
    if (!quote && !header.isEmpty())
        auditSaleDeletion(hub, header);
    // A sale that took goods back through a return removes that return too.
    if (d.withReturn && placa.startsWith(data::kind::CustomerReturn, Qt::CaseInsensitive))
        return ExcluirDevolucao(hub, placa, d.empresa, d.numero);
    return true;
}

// Wraps deleteSale in an outer transaction so the invoice's ledger rows and the sale go together
// or not at all. The deletion is taken by value because cashAndLedger is forced on whatever the
// caller set.
bool deleteSaleWithInvoiceLedger(shell::HubContext& hub, SaleDeletion d, const QString& nf)
{
    d.cashAndLedger = true;
    {
        // The fiscal cash records and the trail's tables exist before the
        // transaction: building one would end it.
        db::Query q;
        for (const char* t : {"caixapaf", "recpag", "caixa"})
            hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false);
    }
    db::WriteTransaction tx(hub.ZivaraRede);
    if (!tx.active()) {
        hub.auditLog().WriteAuditLog(u"Exclusão"_s, tx.error());
        return false;
    }
    // A blank invoice number skips this step; the condition is built from the trimmed number and
    // limited to the sale's company.
    if (!nf.trimmed().isEmpty())
        tx.statements().exec(u"delete from recpag where Empresa="_s + db::quote(d.empresa) + u" and "_s
                             + data::ledger::documentCondition(nf.trimmed()));
    // The order matters: if the ledger statement failed, deleteSale is not started. If deleteSale
    // fails, the rollback also restores the ledger rows already deleted.
    if (!tx.statements().ok() || !deleteSale(hub, d)) {
        tx.rollback();
        // The audit is written after the rollback, so it is not part of what is undone. The text
        // is the statement's error if the ledger delete failed, else the one postDeletion left on
        // the module.
        hub.auditLog().WriteAuditLog(u"Exclusão"_s, tx.statements().ok() ? data::moduleOf(hub).lastWriteError
                                                                          : tx.statements().error());
        return false;
    }
    if (!tx.commit()) {
        hub.auditLog().WriteAuditLog(u"Exclusão"_s, tx.error());
        return false;
    }
    return true;
}

// Hooks the trail to rows deleted one at a time through the module's datasets. The handlers keep
// references to the hub and its data module and the bare view pointer, so these must outlive them;
// a null view is accepted and gives an empty till number.
void installSaleDeleteRules(TCaixaDb& module, shell::HubContext& hub, CounterView* view)
{
    data::TGenericoDb& dm = data::moduleOf(hub);
    // The counter's till number when the row goes (the suffix of the number).
    auto tillNumber = [view] { return view ? view->tillNumber() : QString(); };
    module.dataset(u"VendaDetX"_s).events.beforeDelete = [&hub, tillNumber](db::Query& line) {
        if (!line.hasField(u"recno"_s))
            return;
        const QString number = fieldText(line, "Numero");
        const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
        // The number's prefix decides the table the line is read from again: service orders keep
        // their lines in osdet, other documents in vendadet.
        const QString table = number.startsWith(data::kind::ServiceOrder, Qt::CaseInsensitive) ? u"osdet"_s : u"vendadet"_s;
        const QString recno = QString::number(line.fieldByName(u"recno"_s).asInteger());
        const QString tipo = fieldText(line, "Tipo").trimmed();
        // Quote and dispatch lines leave before a number is drawn, so deleting them does not use
        // one up.
        if (tipo == data::documentKind(data::MovementKind::Orcamento).tipo
            || tipo.compare(data::documentKind(data::MovementKind::Expedicao).tipo, Qt::CaseInsensitive) == 0)
            return;
        bool ok = true;
        try {
            PendingCancelNumberFor(hub, company, tillNumber(), TCaixaDb::PendingCancelNumber);
            const data::DocumentKind& kind = kindOf(tipo, number);
            // The record holds no removal of the line itself, because the dataset is about to
            // delete that row; only the stock, the serial and the copied line are posted. Services
            // are given back too here, as servicesKeepStock is passed as false.
            ok = postDeletion(hub, kind, u"Exclusão"_s, number, [&](const std::vector<RowValues>&) {
                data::DocumentRecord r = deletionOf(kind, number, company);
                data::DocumentRecord cv = cancellationOf(TCaixaDb::PendingCancelNumber, company);
                for (const RowValues& l : rowsOf(hub, u"select * from "_s + table + u" where recno="_s + recno))
                    layOutLineCancellation(hub, kind, l, company, false, r, cv);
                if (!cv.lines.empty())
                    r.linked.push_back(std::move(cv));
                return r;
            });
        } catch (const db::Error&) {
            ok = false;
        }
        // A trail that failed is thrown back to the code deleting the row, so the failure cannot
        // pass unnoticed as it would with a plain return.
        if (!ok)
            throw db::Error("vendadet: the cancellation line was not written");
    };
    // Comes into play after the line rule: three lines deleted and then their header give three
    // "C" lines and one cancellation header under a single number, because all of them use
    // PendingCancelNumber.
    module.VendaX.events.beforeDelete = [&hub, &dm, tillNumber](db::Query& header) {
        const QString number = fieldText(header, "Numero");
        if (number.startsWith(data::kind::Quote))
            return;
        bool ok = true;
        try {
            PendingCancelNumberFor(hub, fieldText(header, "Empresa"), tillNumber(), TCaixaDb::PendingCancelNumber);
data::DocumentRecord cv = cancellationOf(TCaixaDb::PendingCancelNumber, fieldText(header, "Empresa"));
            layOutHeaderCancellation(hub, header, QString(), cv);
            // The cancellation is posted as the main record instead of linked to a deletion, since
            // the dataset removes the header itself.
            ok = data::post(dm, data::documentKind(data::MovementKind::VendaCancelada), cv, nullptr,
                            {.audit = u"Exclusão"_s, .subject = number});
        } catch (const db::Error&) {
            ok = false;
        }
        if (!ok)
            throw db::Error("venda: the cancellation header was not written");
        auditSaleDeletion(hub, header);
        // Cleared only when the header's trail is written, so the next sale draws a new number.
        // After a failure the number stays, and a second attempt joins the lines already posted
        // under it.
        TCaixaDb::PendingCancelNumber.clear();
    };
}

data::RowGuard capturedRowGuard(const QString& table, const QString& recno)
{
    return {.table = table,
            .key = {{u"recno"_s, recno}},
            .refusal = u"ele já foi capturado em outro Caixa ou excluído"_s,
            .lock = true};
}

// Unlike deleteSale, the record is built before the write from a header already in memory, which
// is why it carries a guard on that row. Lines are not copied and no stock is given back; the
// caller passes in alsoRemoved whatever rows must go along.
bool deleteHeaderWithTrail(shell::HubContext& hub, const db::Query& header, const QString& headerTable,
                           const QString& tillNumber, std::vector<data::RowChange> alsoRemoved)
{
    if (!data::isPlainTableName(headerTable))
        return false;
    const QString number = fieldText(header, "Numero");
    const bool quote = number.startsWith(data::kind::Quote);
    QString cancelNumber;
    if (!quote) {
        try {
            PendingCancelNumberFor(hub, fieldText(header, "Empresa"), tillNumber, cancelNumber);
        } catch (const db::Error& e) {
            hub.auditLog().WriteAuditLog(u"Exclusão"_s, QString::fromUtf8(e.what()));
            return false;
        }
    }
    const data::DocumentKind& kind = kindOf(fieldText(header, "Tipo"), number);
    data::DocumentRecord r = deletionOf(kind, number, fieldText(header, "Empresa"));
    if (!quote) {
        data::DocumentRecord cv = cancellationOf(cancelNumber, r.empresa);
        layOutHeaderCancellation(hub, header, QString(), cv);
        r.linked.push_back(std::move(cv));
    }
    // Between reading the header and this write another till may have taken the row; the guard
    // names it by recno so that the write is refused with the text above.
    r.guards.push_back(capturedRowGuard(headerTable, fieldText(header, "recno")));
    // The caller's rows are queued ahead of the header, so dependent rows come first in the list
    // of changes. The vector was taken by value and can be emptied here.
    for (data::RowChange& line : alsoRemoved)
        r.changes.push_back(std::move(line));
    r.changes.push_back(removed(headerTable, {{u"recno"_s, header.fieldByName(u"recno"_s).asInteger()}}));
    const bool written = data::post(data::moduleOf(hub), kind, r, nullptr, {.audit = u"Exclusão"_s, .subject = number});
    if (written && !quote)
        auditSaleDeletion(hub, header);
    return written;
}

} // namespace internal

bool ExcluirVenda(shell::HubContext& hub, const QString& empresa, const QString& numero, const QString& motivo,
                  const QString& tillNumber, bool fuelScreen)
{
    // The table is left empty, which deleteSale reads as venda. Options not assigned here keep the
    // defaults of SaleDeletion.
    internal::SaleDeletion d;
    d.empresa = empresa;
    d.numero = numero;
    d.motivo = motivo;
    d.tillNumber = tillNumber;
    d.fuelScreen = fuelScreen;
    return internal::deleteSale(hub, d);
}

bool ExcluirDocumento(shell::HubContext& hub, const DocumentDeletion& deletion)
{
    // Carries over the table and the stock options that ExcluirVenda does not offer. The fuel and
    // linked-return options are not part of DocumentDeletion and keep their defaults.
    internal::SaleDeletion d;
    d.table = deletion.table;
    d.empresa = deletion.empresa;
    d.numero = deletion.numero;
    d.motivo = deletion.motivo;
    d.tillNumber = deletion.tillNumber;
    d.servicesKeepStock = deletion.servicesKeepStock;
    d.returnedTitlesKeepStock = deletion.returnedTitlesKeepStock;
    d.cashAndLedger = deletion.cashAndLedger;
    return internal::deleteSale(hub, d);
}

QString openCouponMarkerPath(const shell::HubContext& hub) { return internal::openCouponMarkerPath(hub); }

bool couponLeftOpen(const shell::HubContext& hub)
{
    // The fiscal front's plain marker, written over a mark the restaurant
    // cleared, is held as well: the mark's twin is not taken over it.
    return data::PendingMark(openCouponMarkerPath(hub)).held();
}

// Undoes a customer return in one write: goods, lines, header, cash book row and serials.
// `referencia` only ends up in the audit text; deleteSale passes the sale's number there.
bool ExcluirDevolucao(shell::HubContext& hub, const QString& numero, const QString& empresa,
                      const QString& referencia)
{
    const QString byNumber = u" where Numero="_s + db::quote(numero);
    const QString where = byNumber + u" and Empresa="_s + db::quote(empresa);
    const data::DocumentKind& kind = data::documentKind(data::MovementKind::DevolucaoCliente);
    const bool written = postDeletion(hub, kind, u"Exclusão Devolução"_s, numero, [&](const std::vector<RowValues>&) {
        // The returned goods leave the stock again (a service keeps none).
        data::DocumentRecord r = deletionOf(kind, numero, empresa);
        // The quantity is negated against the return's own kind: a returned Qtde of 2 is laid out
        // as -2, so what the return brought in is taken out.
        for (const RowValues& l : rowsOf(hub, u"select Codigo,Qtde,Empresa from vendadet"_s + where))
            r.estoque.append(QJsonObject{{u"codigo"_s, textOf(l, u"Codigo"_s)},
                                         {u"empresa"_s, textOf(l, u"Empresa"_s)},
                                         {u"qtde"_s, -numberOf(l, u"Qtde"_s)}});
        r.changes.push_back(removed(kind.lines.toString(), {{u"Numero"_s, numero}, {u"Empresa"_s, empresa}}));
        // With an empty company the Empresa condition is left out of these keys, and the header,
        // cash row and serials are matched by the return's number alone.
        const auto ofCompany = [&](RowValues key) {
            if (!empresa.isEmpty())
                key.insert(u"Empresa"_s, empresa);
            return key;
        };
        r.changes.push_back(removed(kind.header.toString(), ofCompany({{u"Numero"_s, numero}})));
        // Its row in the cash book goes with it, and the serials it put back
        // in stock leave it again.
        r.changes.push_back(removed(u"caixa"_s, ofCompany({{u"Documento"_s, numero}})));
        r.changes.push_back(removed(u"serie"_s, ofCompany({{u"Numero"_s, numero}})));
        return r;
    });
    // Audited only on success here; a failed write has already been reported by the time
    // postDeletion returns after a read error.
    if (written)
        hub.auditLog().WriteAuditLog(u"Exclusão Devolução"_s,
                                     u"Exclusão "_s + numero + (empresa.isEmpty() ? QString() : u" Empresa:"_s + empresa)
                                         + u" Exclusão Referente a Venda "_s + referencia);
    return written;
}

bool BaixaMateriaPrima(shell::HubContext& hub, const QString& empresa, const QString& numero)
{
    // The stock rule takes the number before the company, the reverse of this function's own
    // parameters. The date is the one shown in the program's settings, not the computer's.
    return stock::StockRules(hub).BaixaMateriaPrima(numero, empresa, shell::cfg::text(hub.settings, shell::cfg::DataDisplay), true);
}

} // namespace pos
