// Cancelling a document and its fiscal note. The document is never lost:
// it stays as a cancelled record of kind "C" under a new "CV" number, with
// its old number in Placa. Keeping the sale leaves a copy under a fresh
// number of its kind that carries on with the ledger rows; dropping it
// brings the stock back and removes its ledger and cash rows. The numbers
// are drawn and every line's guards checked before the one write.
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock {

using namespace internal;

namespace {

// The number kind a kept sale draws for its copy; empty for a kind that
// cannot be kept.
QString keptNumberKind(Kind kind)
{
    switch (kind) {
    case Kind::Venda: return data::kind::Sale;
    case Kind::OS: return data::kind::ServiceOrder;
    case Kind::DevolucaoFornecedor: return data::kind::SupplierReturn;
    case Kind::SaidaInterno: return data::kind::InternalExit;
    case Kind::Transporte: return data::kind::Transport;
    case Kind::PrePedido: return data::kind::PreOrder;
    case Kind::Pedido: return data::kind::CustomerOrder;
    case Kind::DevolucaoCliente: return data::kind::CustomerReturn;
    default: return {};
    }
}

QStringList columnsOf(db::WriteStatements& w, const QString& table)
{
    db::Query q(&w.connection());
    if (!q.open(u"select * from "_s + table + u" limit 0"_s)) {
        w.fail(q.lastErrorText(), q.lastErrorNumber());
        return {};
    }
    QStringList out;
    for (const QString& name : q.fieldNames())
        out << name.toLower();
    return out;
}

// The rows of `from` matching `where`, read inside the write and laid out as
// rows of `to`: column by column where both tables have the column (recno
// left to the target), with `overrides` in place of the source's values.
std::vector<data::RowValues> copiedRows(db::WriteStatements& w, const QString& from, const QString& to, const QString& where,
                                        const data::RowValues& overrides)
{
    std::vector<data::RowValues> out;
    if (!w.ok())
        return out;
    const QStringList target = columnsOf(w, to);
    db::Query q(&w.connection());
    if (!w.ok() || !q.open(u"select * from "_s + from + u" where "_s + where + u" order by recno for update"_s)) {
        if (w.ok())
            w.fail(q.lastErrorText(), q.lastErrorNumber());
        return out;
    }
    for (int i = 0; i < q.recordCount(); ++i) {
        const data::RowValues source = data::rowValues(q, i);
        data::RowValues row;
        for (const QString& c : target) {
            if (c == u"recno"_s)
                continue;
            if (overrides.contains(c))
                row.insert(c, overrides.value(c));
            else if (source.contains(c.toUpper()))
                row.insert(c, source.value(c.toUpper()));
        }
        out.push_back(row);
    }
    return out;
}

// The recnos of the rows of `table` matching `where`, read for update.
QStringList recnosOf(db::WriteStatements& w, const QString& table, const QString& where)
{
    QStringList out;
    db::Query q(&w.connection());
    if (!w.ok() || !q.open(u"select recno from "_s + table + u" where "_s + where + u" for update"_s)) {
        if (w.ok())
            w.fail(q.lastErrorText(), q.lastErrorNumber());
        return out;
    }
    for (q.first(); !q.eof(); q.next())
        out << q.field(0).asString();
    return out;
}

} // namespace

TEstoqueArq::Cancelamento TEstoqueArq::CancelaMovimento(bool excluirVenda)
{
    const Kind kind = screen_.kind();
    const QString nick = nickname(hub_);
    db::Query& v = Venda();
    if (!v.isOpen() || v.isEmpty())
        ui::quietAbort();
    if (kind == Kind::VendaConsignada)
        excluirVenda = true;
    const QString oldNumber = txt(v, u"NUMERO"_s), company = txt(v, u"EMPRESA"_s), placa = txt(v, u"PLACA"_s);
    const QString tipo = txt(v, u"TIPO"_s), recno = txt(v, u"RECNO"_s);
    const bool order = kind == Kind::OS;
    const QString headerTable = order ? u"os"_s : u"venda"_s;
    const QString lineTable = order ? u"osdet"_s : u"vendadet"_s;
    const QString keepKind = excluirVenda ? QString() : keptNumberKind(kind);
    if (!excluirVenda && keepKind.isEmpty())
        refuse(nick + u", este movimento não pode ser mantido, só excluído !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    const QString ofLines = u"numero="_s + db::quote(oldNumber) + u" and (empresa="_s + db::quote(company)
                            + u" or empresa is null or empresa='')"_s;
    // A struck-out line keeps its mark in the cancelled record and stays out
    // of a kept copy.
    const QString ofLiveLines = ofLines + u" and "_s + notStruckCondition();
    const QString ofStruckLines = ofLines + u" and tipo='R'"_s;
    const QString ofHeader = u"numero="_s + db::quote(oldNumber) + u" and empresa="_s + db::quote(company);

    // The guards of every line whose stock goes back.
    db::Query rows(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede, u"select * from "_s + lineTable + u" where "_s + ofLines + u" order by codigo,recno"_s,
                                      false))
        refuse(nick + u", não foi possível ler os produtos de "_s + oldNumber + u" !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    std::vector<std::unique_ptr<db::Query>> products;
    std::vector<double> quantities;
    if (excluirVenda) {
        for (rows.first(); !rows.eof(); rows.next()) {
            products.push_back(std::make_unique<db::Query>(&hub_.ZivaraRede));
            double q = 0;
            lineDeletionGuards(rows, *products.back(), q);
            quantities.push_back(q);
        }
    }
    // The ledger rows of the document as the module loaded them.
    // Only its own: the customer's account row the grid may show holds other
    // sales too, and loses only this one's share.
    QList<std::pair<QString, QString>> ledgerRows;  // recno, documento
    db::Query& ledger = dataset(u"RecPag"_s);
    const QString nf = txt(v, u"NF"_s);
    bool onAccount = false;
    if (ledger.isOpen())
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            if (ownLedgerDocument(txt(ledger, u"DOCUMENTO"_s), oldNumber, nf))
                ledgerRows << std::pair{txt(ledger, u"RECNO"_s), txt(ledger, u"DOCUMENTO"_s)};
            else
                onAccount = onAccount || txt(ledger, u"DOCUMENTO"_s) == data::ledger::CustomerAccount;
        }
    const QString ledgerTable = ledgerFromHistory() ? u"hstconta"_s : u"recpag"_s;
    // The document's own freight payable made out to a carrier goes with a
    // dropped document, unless paid.
    QStringList loaded, freightRecnos;
    if (!ledgerFromHistory())
        for (const auto& [row, document] : ledgerRows)
            loaded << row;
    if (excluirVenda)
        for (const auto& [row, amount] : openFreightPayables(hub_, oldNumber, company, loaded))
            freightRecnos << row;

    // The numbers, each in its own statement.
    data::TGenericoDb& dm = data::moduleOf(hub_);
    QString kept, cancelled;
    try {
        if (!keepKind.isEmpty())
            kept = dm.GeraNumero(company, keepKind, headerTable);
        cancelled = dm.GeraNumero(company, data::kind::CancelledSale, u"venda"_s);
    } catch (const db::Error& e) {
        refuse(nick + u", não foi possível gerar o número do cancelamento: "_s + serverText(QString::fromUtf8(e.what())), u"Atenção"_s,
               ui::clRed, u"ERRO"_s);
    }
    if (cancelled.isEmpty() || (!keepKind.isEmpty() && kept.isEmpty()))
        refuse(nick + u", não foi possível gerar o número do cancelamento !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);

    const QString now = shell::DateTimeTextToSql(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay));
    const QString stamp = now.isEmpty() ? u"now()"_s : db::quote(now);
    p_->deletionAudits.clear();
    p_->itemWarnings.clear();
    QString failure;
    {
        db::WriteTransaction tx(hub_.ZivaraRede);
        db::WriteStatements& w = tx.statements();
        if (!tx.active())
            failure = tx.error();
        else if (firstValue(hub_, u"select recno from "_s + headerTable + u" where recno="_s + db::quote(recno) + u" and numero="_s
                                      + db::quote(oldNumber) + u" for update"_s)
                     .isEmpty())
            failure = u"o movimento ["_s + oldNumber + u"] foi alterado ou excluído em outra estação"_s;
        if (failure.isEmpty()) {
            // The document's rows laid out under the write and posted by its
            // kind; the ledger and cash rows are changed beside them.
            const data::DocumentKind& own = data::documentKind(kind);
            const data::DocumentKind& cancelledKind = data::documentKind(Kind::VendaCancelada);
            const QString cancelledTipo = cancelledKind.tipo.toString();
            data::DocumentRecord r;
            r.kind = own.code.toString();
            r.numero = oldNumber;
            r.empresa = company;
            const auto renumberLedger = [&] {
                for (const auto& [row, document] : ledgerRows)
                    w.exec(u"update "_s + ledgerTable + u" set documento="_s + db::quote(kept + instalmentSuffix(document))
                           + u",datahoraatualizado="_s + stamp + u",nf='' where recno="_s + db::quote(row));
            };
            // The header row itself becomes the cancelled record.
            const auto cancelInPlace = [&] {
                r.changes.push_back({.table = own.header.toString(),
                                     .key = {{u"recno"_s, recno}},
                                     .set = {{u"placa"_s, oldNumber}, {u"numero"_s, cancelled}, {u"tipo"_s, cancelledTipo}}});
                for (const QString& line : recnosOf(w, lineTable, ofLiveLines))
                    r.changes.push_back({.table = own.lines.toString(),
                                         .key = {{u"recno"_s, line}},
                                         .set = {{u"numero"_s, cancelled}, {u"tipo"_s, cancelledTipo}}});
                for (const QString& line : recnosOf(w, lineTable, ofStruckLines))
                    r.changes.push_back({.table = own.lines.toString(), .key = {{u"recno"_s, line}}, .set = {{u"numero"_s, cancelled}}});
            };
            // The order's rows move to the cancelled record in `venda`.
            const auto cancelOrder = [&](bool oldNumberInPlaca) {
                data::DocumentRecord moved;
                moved.kind = cancelledKind.code.toString();
                moved.numero = cancelled;
                moved.empresa = company;
                data::RowValues header{{u"tipo"_s, cancelledTipo}, {u"numero"_s, cancelled}};
                if (oldNumberInPlaca)
                    header.insert(u"placa"_s, oldNumber);
                const std::vector<data::RowValues> headers =
                    copiedRows(w, headerTable, cancelledKind.header.toString(), u"recno="_s + db::quote(recno), header);
                if (!headers.empty())
                    moved.header = headers.front();
                moved.lines = copiedRows(w, lineTable, cancelledKind.lines.toString(), ofLiveLines,
                                         {{u"tipo"_s, cancelledTipo}, {u"numero"_s, cancelled}});
                for (data::RowValues& line : copiedRows(w, lineTable, cancelledKind.lines.toString(), ofStruckLines, {{u"numero"_s, cancelled}}))
                    moved.lines.push_back(std::move(line));
                for (const QString& line : recnosOf(w, lineTable, ofLines))
                    r.changes.push_back({.table = lineTable, .key = {{u"recno"_s, line}}, .remove = true});
                r.changes.push_back({.table = headerTable, .key = {{u"numero"_s, oldNumber}, {u"empresa"_s, company}}, .remove = true});
                r.linked.push_back(std::move(moved));
            };
            if (excluirVenda) {
                if (!ledgerFromHistory())
                    takeAccountShare(w, company, txt(v, u"CLIENTE"_s), oldNumber, nf, num(v, u"TOTAL"_s), onAccount, r);
                for (const auto& [row, document] : ledgerRows)
                    w.exec(u"delete from "_s + ledgerTable + u" where recno="_s + db::quote(row));
                for (const QString& row : freightRecnos)
                    w.exec(deleteOpenPayableSql(row));
                w.exec(u"delete from caixa where Empresa="_s + db::quote(company) + u" and Documento like '"_s
                       + db::likeEscape(oldNumber) + u"%'"_s);
                if (placa.startsWith(data::kind::CustomerReturn))
                    ExcluirDevolucao(w, placa, company, oldNumber, r);
                int i = 0;
                for (rows.first(); !rows.eof() && w.ok(); rows.next(), ++i)
                    reverseLine(w, rows, *products[size_t(i)], quantities[size_t(i)], lineTable, false, r);
                rawMaterialsBack(w, tipo, !remembered.KitPrimaVazia, company, oldNumber, QString(), r);
                if (order)
                    cancelOrder(false);
                else
                    cancelInPlace();
            } else {
                // The copy that carries on under the kept number.
                const std::vector<data::RowValues> headers =
                    copiedRows(w, headerTable, headerTable, u"recno="_s + db::quote(recno), {{u"numero"_s, kept}, {u"nf"_s, QString()}});
                if (!headers.empty())
                    r.header = headers.front();
                r.lines = copiedRows(w, lineTable, lineTable, ofLiveLines, {{u"numero"_s, kept}, {u"tipo"_s, tipo}});
                renumberLedger();
                if (!ledgerFromHistory())
                    renameAccountReference(w, company, txt(v, u"CLIENTE"_s), oldNumber, kept, r);
                if (order)
                    cancelOrder(true);
                else
                    cancelInPlace();
            }
            postInWrite(w, own, r);
            if (!w.ok())
                failure = w.error();
            else if (!tx.commit())
                failure = tx.error();
        }
    }
    if (!failure.isEmpty()) {
        p_->deletionAudits.clear();
        p_->itemWarnings.clear();
        hub_.auditLog().WriteAuditLog(u"Cancelamento de Movimento"_s, u"Falha ao cancelar "_s + oldNumber + u": "_s + failure);
        refuse(nick + u", não foi possível cancelar, nada foi alterado: "_s + serverText(failure), u"Atenção"_s, ui::clRed, u"ERRO"_s);
    }
    hub_.auditLog().WriteAuditLog(u"Cancelamento de Movimento"_s, u"Cancelado "_s + oldNumber + u" Empresa:"_s + company + u" Nota Fiscal:"_s
                                                                      + txt(v, u"NF"_s) + u" Cancelamento:"_s + cancelled
                                                                      + (kept.isEmpty() ? QString() : u" Mantido em:"_s + kept));
    const QStringList audits = std::exchange(p_->deletionAudits, {});
    for (qsizetype i = 0; i + 1 < audits.size(); i += 2)
        hub_.auditLog().WriteAuditLog(audits[i], audits[i + 1]);
    for (const QString& warning : std::exchange(p_->itemWarnings, {}))
        say(warning, u"Atenção"_s, ui::clRed);
    return {cancelled, kept};
}

} // namespace stock
