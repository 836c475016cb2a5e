// "Excluir Operação" at every counter: a stored sale or service order
// deleted with its rows, its ledger (and its invoice's) and cash-book rows,
// its cancellation trail, in one write.
#include "pos/api/operationdeletion.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/messagebox.h"
#include "pos/api/countercontext.h"
#include "pos/common/cancelamentovenda.h"
#include "pos/common/counterhelpers.h"
#include "pos/common/queryfields.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// The header row of the document into `q`; false when there is none.
bool header(shell::HubContext& hub, db::Query& q, const QString& table, const QString& company, const QString& numero)
{
    hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                u"select * from "_s + table + u" where Empresa="_s + db::quote(company) + u" and Numero="_s
                                    + db::quote(numero) + u" limit 1"_s,
                                false);
    return q.isOpen() && !q.isEmpty();
}

} // namespace

OperationDeletionPlan operationDeletionPlan(const QString& typed, const QString& placa)
{
    OperationDeletionPlan p;
    p.number = typed.trimmed().toUpper();
    p.table = p.number.startsWith(data::kind::ServiceOrder) ? u"os"_s : u"venda"_s;
    const QString link = placa.trimmed();
    p.withReturn = link.startsWith(data::kind::CustomerReturn, Qt::CaseInsensitive);
    p.dispatchCheck = link.startsWith(data::kind::Dispatch, Qt::CaseInsensitive);
    return p;
}

QString operationNotFoundText(const QString& number, const OperationDeletionRules& rules)
{
    return u"A Operação de Número "_s + number + u" não foi Encontrada no Movimento de "_s + rules.movement
           + u", Portanto não pode ser Excluída."_s;
}

OperationDeletionOutcome deleteOperation(CounterSetup& counter, const OperationDeletionRequest& request,
                                         const OperationDeletionRules& rules)
{
    using Outcome = OperationDeletionOutcome;
    shell::HubContext& hub = counter.hub();
    auto refuse = [&](const QString& text, const QString& kind = u"OK"_s) {
        ui::ShowMessageBox(text, u"Atenção"_s, kind, 0, rules.refusalColour);
        return Outcome::Refused;
    };
    if (request.reason.trimmed().isEmpty()) {
        refuse(u"É necessário Preencher o motivo da Exclusão !!!"_s);
        return Outcome::NoReason;
    }
    if (request.hidePanel)
        request.hidePanel();
    OperationDeletionPlan plan = operationDeletionPlan(request.number);
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    db::Query row;
    if (!header(hub, row, plan.table, company, plan.number))
        return refuse(operationNotFoundText(plan.number, rules));
    const QString placa = internal::fieldText(row, "Placa").trimmed();
    plan = operationDeletionPlan(request.number, placa);
    // A sale a dispatch was made from goes only after its dispatch.
    if (plan.dispatchCheck) {
        db::Query expedition;
        if (header(hub, expedition, u"venda"_s, internal::fieldText(row, "Empresa"), placa))
            return refuse(internal::nick(hub, u", não é possível excluir esta Venda pois existe a expedição de Número ["_s + placa
                                                  + u"], será necessário primeiro excluir esta Expedição !!!"_s),
                          u"ERRO"_s);
    }
    if (ui::ShowMessageBox(u"Deseja realmente excluir a Operação de Número "_s + plan.number + u", "_s + u"Cliente [ "_s
                               + internal::fieldText(row, "Cliente") + u" ]"_s,
                           u"Responda-me"_s, u"?"_s, 0, rules.questionColour)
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
    if (!internal::deleteSaleWithInvoiceLedger(hub, d, internal::fieldText(row, "NF"))) {
        const QString text = u"a Operação de Número "_s + plan.number + u" não foi Excluída: "_s + data::moduleOf(hub).lastWriteError;
        return refuse(rules.failureNamesUser ? internal::nick(hub, u", "_s + text) : u"A"_s + text.mid(1), rules.failureKind);
    }
    hub.auditLog().WriteAuditLog(u"EXCLUSÃO"_s, u"Exclusão da Operação ["_s + plan.number + u"]"_s);
    ui::ShowMessageBox(u"A Operação de Número "_s + plan.number + u" foi Excluída com Sucesso."_s, u"Sucesso"_s, u"OK"_s, 0,
                       rules.questionColour);
    return Outcome::Deleted;
}

} // namespace pos
