// Leaving a counter with a sale in progress: the question, the refusal, and
// what goes back before the counter closes.
#include "pos/api/counterleave.h"
#include "data/documentkinds.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/saleround.h"
#include "pos/capture/capturar.h"
#include "pos/common/counterhelpers.h"
#include "pos/dispatch/entrega.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// The dispatch document in progress goes, and its sale may be dispatched
// again, when nothing of it was delivered yet.
void withdrawDispatch(shell::HubContext& hub, db::Query& items)
{
    // The sale being dispatched is the captured document. Its company comes from the items when
    // they have that column with a value, else from the default company in the settings.
    const QString sale = internal::captureValues().DocumentoCapturado.trimmed();
    QString company = items.hasField(u"EMPRESA"_s) ? items.fieldByName(u"EMPRESA"_s).asString().trimmed() : QString();
    if (company.isEmpty())
        company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    // Without a sale number the search below would compare placa with an empty text and could find
    // a document that belongs to no sale.
    if (sale.isEmpty())
        return;
    const QString ofCompany = u" and empresa="_s + db::quote(company);
    db::Query q;
    // A dispatch document carries the number of its sale in placa, so it is found by that and by
    // the company. A failed query ends here just like one that finds nothing.
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select numero from venda where "_s + data::kindIn({data::MovementKind::Expedicao}) + u" and placa="_s + db::quote(sale) + ofCompany
                                         + u" limit 1"_s,
                                     false)
        || q.isEmpty())
        return;
    // Copied out before q is opened again for the sum.
    const QString document = q.field(0).asString();
    // The lines' lucropresumido is summed here as the measure of what was delivered: anything but
    // 0 leaves the document alone. A document with no lines sums to 0 through coalesce and may go,
    // while a failed query withdraws nothing.
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select coalesce(sum(lucropresumido),0) from vendadet where numero="_s
                                         + db::quote(document) + ofCompany,
                                     false)
        || q.isEmpty() || q.field(0).asFloat() != 0)
        return;
    // The audit entry is written only after the withdrawal succeeded, so the log never names one
    // that was refused.
    if (!internal::withdrawDispatchNote(hub, document, sale, company))
        return;
    hub.auditLog().WriteAuditLog(u"Expedição"_s, u"Desistência de Expedição da Nota de Venda "_s + sale);
}

// The kind and serial of each line of the sale in progress that has one.
std::vector<SerialOfLine> saleSerialLines(shell::HubContext& hub)
{
    // Filled from the local sale table. A query that fails gives the same empty list as a sale
    // without serials.
    std::vector<SerialOfLine> serials;
    db::Query lines;
    if (hub.sql().OpenQueryRetrying(lines, hub.ZivaraLocal,
                                    u"select Tipo,CodigoFornecedor from itbalcao where coalesce(CodigoFornecedor,'')<>''"_s, false))
        for (lines.first(); !lines.eof(); lines.next())
            serials.push_back({lines.field(0).asString(), lines.field(1).asString()});
    return serials;
}

} // namespace

// Decides from the facts and rules alone, with no dialog or database, what askToLeave asks and
// undoes. The order of the tests matters: the refusal comes before the cashier question, so mode
// "Caixa" with lines pending and no right is refused even when cashierQuestionInEveryMode is set.
// With that rule, "Balcão" and "Expedição" get the cashier question too, and a dispatch is then
// not withdrawn.
LeavePlan leavePlan(const LeaveFacts& f, const LeaveRules& rules)
{
    using Question = LeavePlan::Question;
    LeavePlan plan;
    if (!f.linesPending) {
        plan.question = Question::Leave;
    } else if (f.mode == u"Caixa"_s && !f.mayLeaveWithSale) {
        plan.question = Question::Refused;
    } else if (f.mode == u"Caixa"_s || rules.cashierQuestionInEveryMode) {
        // The sale's lines go: its serials back to stock, its coupon cancelled.
        plan.question = Question::CashierSale;
        plan.returnsSerials = f.serialsInUse;
        plan.cancelsCoupon = f.fiscalPrinter;
    } else if (f.mode == u"Balcão"_s) {
        // No follow-up is set here: after a SIM, askToLeave has nothing to undo for this question.
        plan.question = Question::CounterSale;
    } else if (f.mode == u"Expedição"_s) {
        plan.question = Question::Dispatch;
        plan.withdrawsDispatch = true;
    }
    return plan;
}

// Returning normally means the counter may close; quietAbort is how the operator stays. Everything
// that changes data comes after the question, so an answer other than SIM leaves the sale as it
// was.
void askToLeave(const LeaveFaces& counter, const LeaveRules& rules)
{
    using Question = LeavePlan::Question;
    if (!counter.sale.hasSaleData())
        return;
    shell::HubContext& hub = counter.setup.hub();
    LeaveFacts facts;
    facts.mode = rules.mode.isEmpty() ? counter.setup.modeTitle() : rules.mode;
    if (rules.countsTableLines) {
        db::Query lines;
        // Looks at the local table itself instead of the open item dataset. A failed query counts
        // as no lines pending, which leads to the plain question.
        facts.linesPending = hub.sql().OpenQueryRetrying(lines, hub.ZivaraLocal, u"select recno from itbalcao limit 1"_s, false)
                             && !lines.isEmpty();
    } else {
        db::Query& items = counter.sale.saleItems();
        facts.linesPending = items.isOpen() && !items.isEmpty();
    }
    // A value set in the rules wins over the operator's right; the same holds for the serials
    // setting below.
    facts.mayLeaveWithSale = rules.mayLeaveWithSale.value_or(counter.setup.rights().CaixaAbortarVenda);
    facts.serialsInUse = rules.serialsInUse.value_or(counter.setup.settings().SerieEmUso);
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    // Either the printer model must be one whose traits allow counter sales, or any model name
    // that is not blank is enough.
    facts.fiscalPrinter = rules.couponOnCounterModelOnly ? fiscal::printerTraits(model).counterSale : !model.trimmed().isEmpty();
    const LeavePlan plan = leavePlan(facts, rules);

    auto colour = [&](ui::TColor c) { return rules.coloured ? c : ui::clBlack; };
    auto askOrStay = [&](const QString& text, ui::TColor c) {
        // Only SIM goes on.
        if (ui::ShowMessageBox(internal::nick(hub, text), u"Responda-me"_s, u"?"_s, 0, colour(c)) != u"SIM"_s)
            ui::quietAbort();
    };
    switch (plan.question) {
    case Question::None:
        return;
    case Question::Leave:
        askOrStay(u", Deseja Sair deste Módulo ?"_s, ui::clYellow);
        // Nothing is pending in this case, so the plan has no follow-up and the steps after the
        // switch are skipped.
        return;
    case Question::Refused:
        ui::ShowMessageBox(internal::nick(hub, u", você não tem Direito a Sair do Caixa com Vendas Pendentes, "_s
                                               u"Exclua os Itens individualmente ou Conclua a Venda."_s),
                           u"Atenção"_s, rules.refusalKind, 0, colour(ui::clRed));
        // The focus is set before the abort, which ends the leaving, so the operator lands on the
        // entry where items can be removed.
        counter.lines.focusEntry();
        ui::quietAbort();
        return;
    case Question::CashierSale:
        askOrStay(u", Foram Feitos Lançamentos porém não foi concluído a Venda. "
                  u"A venda só é concluída com a efetivação do pagamento e em seguida "_s
                      + rules.issuer
                      + u" gera e emite a nota de venda ou Cupom Fiscal (Configuravel). "
                        u"Se você optar por sair todos os itens desta Venda Serão Excluidos."
                        u" Deseja Sair deste Módulo ?"_s,
                  ui::clRed);
        // Breaks instead of returning: the coupon and the serials are dealt with after the switch.
        break;
    case Question::CounterSale:
        askOrStay(u", Foram Feitos Lançamentos porém não foi concluído a Venda. "
                  u"A venda só é concluída com a efetivação do pagamento. "
                  u"Se você optar por sair todos os itens desta Venda Serão Excluidos."
                  u" Deseja Sair deste Módulo ?"_s,
                  ui::clRed);
        break;
    case Question::Dispatch:
        askOrStay(u", Foram Feitos Lançamentos porém não foi concluído a Expedição. "
                  u"Ela será Devolvida para ser novamente Expedida concorda ?"_s,
                  ui::clYellow);
        break;
    }
    // The serials go back once the coupon went: a coupon the printer would
    // not cancel keeps the sale on it, and so the counter and its serials.
    // They are read before, as the cancellation may clear the sale's lines.
    const std::vector<SerialOfLine> serials = plan.returnsSerials ? saleSerialLines(hub) : std::vector<SerialOfLine>{};
    // A counter may bring its own cancellation, whose false stops the leaving before any serial is
    // returned. The sale's own cancelOpenCoupon gives no result that is looked at here.
    if (plan.cancelsCoupon) {
        if (!rules.cancelCoupon)
            counter.sale.cancelOpenCoupon();
        else if (!rules.cancelCoupon())
            ui::quietAbort();
    }
    // The serials return under the default company of the settings, whatever company the lines
    // carry.
    if (plan.returnsSerials)
        giveSerialsBack(hub, shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao), rules.serialsOfCompanyPurchase, serials);
    // Never runs together with the two steps above, as only the dispatch question sets it and that
    // one sets neither of the others.
    if (plan.withdrawsDispatch)
        withdrawDispatch(hub, counter.sale.saleItems());
}

} // namespace pos
