// "Excluir Operação" and "Estornar" at every counter: a stored sale or
// service order deleted with its rows, its ledger (and its invoice's) and
// cash-book rows and its cancellation trail in one write, or reversed, its
// lines handed back for the sale in progress.
#include "pos/api/operationdeletion.h"
#include "pos/api/deletionpanel.h"
#include "pos/api/salelines.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/messagebox.h"
#include "pos/api/countercontext.h"
#include "pos/common/cancelamentovenda.h"
#include "pos/common/counterhelpers.h"
#include "pos/common/queryfields.h"
#include "pos/common/documentnumber.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// A refusal, and a write that failed as the counter words it.
void refuse(const OperationMessages& m, const QString& text, const QString& kind = u"OK"_s)
{
    ui::ShowMessageBox(text, u"Atenção"_s, kind, 0, m.refusalColour);
}
// The text starts with a space and has no article, because both branches put one before it: "
// Operação de Número ..." becomes "A Operação ..." or, when failureNamesUser is set, goes through
// nick as ", a Operação ...".
void refuseFailure(shell::HubContext& hub, const OperationMessages& m, const QString& text)
{
    refuse(m, m.failureNamesUser ? internal::nick(hub, u", a"_s + text) : u"A"_s + text, m.failureKind);
}

} // namespace

// Works on its two texts alone and reads nothing. deleteOperation calls it twice: first with the
// number, to learn which table holds the header, then with that header's Placa as well, to learn
// what the operation is tied to.
OperationDeletionPlan operationDeletionPlan(const QString& typed, const QString& placa)
{
    OperationDeletionPlan p;
    // Upper case matters here: the prefix test on the next line is case-sensitive, so a service
    // order typed in small letters would otherwise be looked up in venda.
    p.number = typed.trimmed().toUpper();
    p.table = p.number.startsWith(data::kind::ServiceOrder) ? u"os"_s : u"venda"_s;
    const QString link = placa.trimmed();
    // Placa serves as a link when it begins with the code of a return or of a dispatch. It is
    // compared without regard to case, since it is only trimmed, and a Placa with neither prefix
    // leaves both flags false.
    p.withReturn = link.startsWith(data::kind::CustomerReturn, Qt::CaseInsensitive);
    p.dispatchCheck = link.startsWith(data::kind::Dispatch, Qt::CaseInsensitive);
    return p;
}

QString operationNotFoundText(const QString& number, const OperationDeletionRules& rules)
{
    return u"A Operação de Número "_s + number + u" não foi Encontrada no Movimento de "_s + rules.movement
           + u", Portanto não pode ser Excluída."_s;
}

// Runs every check and the question before the single write, so each exit above
// deleteSaleWithInvoiceLedger leaves the operation as it was. Refused covers both an existing
// dispatch and a write that failed; the other outcomes have one cause each.
OperationDeletionOutcome deleteOperation(CounterSetup& counter, const OperationDeletionRequest& request,
                                         const OperationDeletionRules& rules)
{
    using Outcome = OperationDeletionOutcome;
    shell::HubContext& hub = counter.hub();
    const OperationMessages& m = rules.messages;
    // Tested before the panel is hidden, so a blank reason leaves the panel as it is for the user
    // to fill in.
    if (request.reason.trimmed().isEmpty()) {
        refuse(m, u"É necessário Preencher o motivo da Exclusão !!!"_s);
        return Outcome::NoReason;
    }
    if (request.hidePanel)
        request.hidePanel();
    OperationDeletionPlan plan = operationDeletionPlan(request.number);
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    db::Query row;
    if (!operationHeader(hub, row, plan.table, company, plan.number)) {
        refuse(m, operationNotFoundText(plan.number, rules));
        return Outcome::NotFound;
    }
    const QString placa = internal::fieldText(row, "Placa").trimmed();
    // Number and table come out the same as before, since they depend on the typed number only;
    // what this second plan adds is withReturn and dispatchCheck.
    plan = operationDeletionPlan(request.number, placa);
    // A sale a dispatch was made from goes only after its dispatch.
    if (plan.dispatchCheck) {
        // Placa alone does not block the deletion: the dispatch it names must still have a header
        // in venda, under the sale's own company. Once that dispatch is deleted, the same sale
        // passes.
        db::Query expedition;
        if (operationHeader(hub, expedition, u"venda"_s, internal::fieldText(row, "Empresa"), placa)) {
            refuse(m, internal::nick(hub, u", não é possível excluir esta Venda pois existe a expedição de Número ["_s + placa
                                              + u"], será necessário primeiro excluir esta Expedição !!!"_s),
                   u"ERRO"_s);
            return Outcome::Refused;
        }
    }
    // Any answer other than "SIM" counts as a no.
    if (ui::ShowMessageBox(u"Deseja realmente excluir a Operação de Número "_s + plan.number + u", "_s + u"Cliente [ "_s
                               + internal::fieldText(row, "Cliente") + u" ]"_s,
                           u"Responda-me"_s, u"?"_s, 0, rules.messages.questionColour)
        != u"SIM"_s)
        return Outcome::Declined;
    internal::SaleDeletion d;
    d.table = plan.table;
    d.empresa = company;
    d.numero = plan.number;
    d.motivo = request.reason;
    d.tillNumber = counter.tillNumber();
    d.withReturn = plan.withReturn;
    d.servicesKeepStock = rules.servicesKeepStock;
    d.returnedTitlesKeepStock = rules.returnedTitlesKeepStock;
    // NF comes from the header row read above, so the invoice's ledger rows can be found although
    // the header itself is among the rows being deleted.
    if (!internal::deleteSaleWithInvoiceLedger(hub, d, internal::fieldText(row, "NF"))) {
        refuseFailure(hub, m, u" Operação de Número "_s + plan.number + u" não foi Excluída: "_s + data::moduleOf(hub).lastWriteError);
        return Outcome::Refused;
    }
    // Written only after the deletion succeeded, so a refused or declined one leaves no "EXCLUSÃO"
    // entry here.
    hub.auditLog().WriteAuditLog(u"EXCLUSÃO"_s, u"Exclusão da Operação ["_s + plan.number + u"]"_s);
    ui::ShowMessageBox(u"A Operação de Número "_s + plan.number + u" foi Excluída com Sucesso."_s, u"Sucesso"_s, u"OK"_s, 0,
                       m.questionColour);
    return Outcome::Deleted;
}

namespace {

// Any table other than "os" is taken as a sale.
const data::DocumentKind& reversedKind(const OperationReversalRules& rules)
{
    return data::documentKind(rules.table == u"os"_s ? data::MovementKind::OS : data::MovementKind::Venda);
}

// The sale's rows gone with no trail: its goods back (a service's, an
// unknown product's and, by the rules, a returned title's none) to the
// company they left, its lines and header,
// its ledger rows and its invoice's, its cash-book rows, in one write.
bool removeWithoutTrail(shell::HubContext& hub, const data::DocumentKind& kind, const QString& company, const QString& number,
                        const QString& nf, db::Query& lines, bool returnedTitlesKeepStock)
{
    // The record only collects stock movements and row removals; nothing reaches the database
    // until the post at the end, which takes them all together.
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    r.numero = number;
    r.empresa = company;
    // Starts from the first row wherever the cursor stands, and leaves it past the last one:
    // whoever reads these lines afterwards has to go back to the first.
    for (lines.first(); !lines.eof(); lines.next()) {
        // This column comes from the subselect in reverseOperation and is empty when the product
        // has no estoque row in the company its stock left, so there is no stock to correct.
        const QString productKind = lines.fieldByName(u"TipoProdutoEstoque"_s).asString();
        if (productKind.isEmpty() || productKind == u"Serviço"_s)
            continue;
        // TerminoServico is not taken for granted in the lines table, so its presence is tested
        // before it is read.
        if (lines.hasField(u"TerminoServico"_s)
            && internal::titleCameBack(returnedTitlesKeepStock, lines.fieldByName(u"TerminoServico"_s).asString()))
            continue;
        // The sign is turned round to undo the sale: a line that sold 3 is posted as -3, which
        // gives 3 back.
        r.estoque.append(QJsonObject{{u"codigo"_s, lines.fieldByName(u"Codigo"_s).asString()},
                                     {u"empresa"_s, stockCompanyOfLine(lines.fieldByName(u"EmpresaBaixa"_s).asString(),
                                                                       lines.fieldByName(u"Empresa"_s).asString())},
                                     {u"qtde"_s, -lines.fieldByName(u"Qtde"_s).asFloat()}});
    }
    const data::RowValues byNumber{{u"Empresa"_s, company}, {u"Numero"_s, number}};
    r.changes.push_back({.table = kind.lines.toString(), .key = byNumber, .remove = true});
    r.changes.push_back({.table = kind.header.toString(), .key = byNumber, .remove = true});
    for (const QString& book : {u"recpag"_s, u"caixa"_s})
        r.changes.push_back(
            {.table = book, .key = {{u"Empresa"_s, company}}, .like = {{u"Documento"_s, db::likeText(number) + u"%"_s}}, .remove = true});
    // The invoice's own ledger rows: its number alone or followed by a
    // separator, never another invoice's that begins with it.
    const QString invoice = nf.trimmed();
    // Without this test a sale with no invoice would remove the company's recpag rows whose
    // Documento is empty or begins with a bare "-" or "/".
    if (!invoice.isEmpty()) {
        // For invoice 123 the exact key takes "123" and the two patterns below take "123-1" and
        // "123/2", while "1234" matches none of them.
        r.changes.push_back({.table = u"recpag"_s, .key = {{u"Empresa"_s, company}, {u"Documento"_s, invoice}}, .remove = true});
        for (const QString& separator : {u"-"_s, u"/"_s})
            r.changes.push_back({.table = u"recpag"_s,
                                 .key = {{u"Empresa"_s, company}},
                                 .like = {{u"Documento"_s, db::likeText(invoice + separator) + u"%"_s}},
                                 .remove = true});
    }
    return data::post(data::moduleOf(hub), kind, r, nullptr, {.audit = u"ESTORNO"_s, .subject = number});
}

} // namespace

// With completesNumber set, "12" at till 3 is shown as "00000012/3"; with no till number and the
// year 2007 it is "00000012/07". The full number is the same text with the kind's prefix in front.
OperationReversalNumber operationReversalNumber(const QString& typed, const OperationReversalRules& rules, const QString& till,
                                                int year)
{
    const QString prefix = reversedKind(rules).prefix.toString();
    QString t = typed.trimmed().toUpper();
    // A typed prefix comes off here and goes back on at the return, so the number gives the same
    // result with or without it and never carries it twice.
    if (t.startsWith(prefix))
        t = t.mid(prefix.size());
    // A number without its suffix is this till's (the year's without a till
    // number): the year alone could name another till's sale.
    const QString shown = rules.completesNumber ? internal::completeDocumentNumber(t, QString(), till, year) : t;
    return {shown, prefix + shown};
}

// Fills `lines` before removing the sale, because the caller needs them afterwards and the rows
// are then gone. The table comes from the rules, not from the number's prefix as in
// deleteOperation. Nothing is written before the user has agreed and the lines have been read.
OperationReversal reverseOperation(CounterSetup& counter, const QString& typed, db::Query& lines,
                                   const OperationReversalRules& rules, const std::function<void(const QString&)>& showNumber)
{
    using Outcome = OperationDeletionOutcome;
    shell::HubContext& hub = counter.hub();
    OperationReversal out;
    // The year matters only when a number is completed without a till number; it follows the
    // configured working date, and the computer's date when that one cannot be parsed.
    const QDate working = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    const OperationReversalNumber number =
        operationReversalNumber(typed, rules, counter.tillNumber(), working.isValid() ? working.year() : QDate::currentDate().year());
    // Called before the lookup, so the user sees the completed number even when no such sale is
    // found.
    if (showNumber)
        showNumber(number.shown);
    out.number = number.full;
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    db::Query sale;
    if (!operationHeader(hub, sale, rules.table, company, number.full)) {
        refuse(rules.messages, u"A Venda de Número "_s + number.full + u" não foi Encontrada no Movimento de "_s + rules.movement
                                   + u", Portanto não vai ser possível o "_s + rules.reversalWord + u"."_s);
        out.outcome = Outcome::NotFound;
        return out;
    }
    // Read before the question, so they are filled in even when the user declines.
    out.customer = internal::fieldText(sale, "Cliente");
    out.seller = internal::fieldText(sale, "Vendedor");
    if (ui::ShowMessageBox(u"Deseja realmente Estornar a Venda de Número "_s + internal::fieldText(sale, "Numero") + u", "_s
                               + u"Cliente [ "_s + out.customer + u" ]"_s,
                           u"Responda-me"_s, u"?"_s, 0, rules.messages.questionColour)
        != u"SIM"_s) {
        out.outcome = Outcome::Declined;
        return out;
    }
    // The lines, read before they go, each with its product's kind in the
    // company its stock left: a sale whose lines cannot be read stays.
    if (!hub.sql().OpenQueryRetrying(
            lines, hub.ZivaraRede,
            u"select d.*,(select e.TipoProduto from estoque e where e.Codigo=d.Codigo and e.Empresa="_s + stockCompanyOfLineSql(u"d"_s)
                + u" limit 1) as TipoProdutoEstoque from "_s + rules.table + u"det d where d.Empresa="_s
                + db::quote(company) + u" and d.Numero="_s + db::quote(number.full) + u" order by d.recno"_s,
            false)) {
        // Going on without the lines would leave nothing to hand back to the sale in progress and,
        // without a trail, no goods to return to stock.
        refuseFailure(hub, rules.messages,
                      u" Venda de Número "_s + number.full + u" não foi Estornada: os seus Itens não puderam ser lidos ("_s
                          + lines.lastErrorText() + u"). Nada foi alterado: faça o Estorno de novo."_s);
        return out;
    }
    const QString nf = internal::fieldText(sale, "NF");
    bool removed = false;
    // Both branches remove the sale and its invoice's ledger rows; only the one without a trail
    // works from `lines`, the other gets the number and a fixed reason.
    if (rules.leavesTrail) {
        internal::SaleDeletion d;
        d.table = rules.table;
        d.empresa = company;
        d.numero = number.full;
        d.motivo = u"Estorno"_s;
        d.tillNumber = counter.tillNumber();
        d.returnedTitlesKeepStock = rules.returnedTitlesKeepStock;
        // The goods the sale took back come back to the counter as returned
        // goods: their return goes with the sale, to be posted again with it.
        d.withReturn = operationDeletionPlan(number.full, internal::fieldText(sale, "Placa")).withReturn;
        removed = internal::deleteSaleWithInvoiceLedger(hub, d, nf);
    } else {
        removed = removeWithoutTrail(hub, reversedKind(rules), company, number.full, nf, lines, rules.returnedTitlesKeepStock);
    }
    if (!removed) {
        refuseFailure(hub, rules.messages,
                      u" Venda de Número "_s + number.full + u" não foi Estornada: "_s + data::moduleOf(hub).lastWriteError);
        return out;
    }
    hub.auditLog().WriteAuditLog(u"ESTORNO"_s, u"Estorno de Venda ["_s + number.full + u"]"_s);
    // A reversal has no outcome of its own: Deleted is what tells the caller that the sale is gone
    // and `lines` may be used.
    out.outcome = Outcome::Deleted;
    return out;
}

} // namespace pos
