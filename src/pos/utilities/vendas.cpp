// Deleting, reversing and reprinting a posted sale. Every check comes
// before the write, and each operation's rows go in one transaction.
#include "pos/utilities/vendas.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/deletionpanel.h"
#include "pos/api/tillpanels.h"
#include "pos/common/counterdata.h"
#include "pos/pos_api.h"
#include "pos/receipts/notafiscalbalcao.h"
#include "pos/receipts/notavenda.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include "pos/common/counterhelpers.h"
#include "pos/common/queryfields.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// A sale's numbers begin with its kind's prefix ("VN-").
QString salePrefix() { return data::documentKind(data::MovementKind::Venda).prefix.toString(); }

// The part of a number after the slash, taken from this till's number. The proposals below put
// eight zeros and the slash before it.
QString numberSuffix(TillPanels& counter) { return tillNumberSuffix(counter.counter.hub(), counter.counter.tillNumber()); }

// Shows the refusal, focuses the given field if there is one, and then ends the operation through
// quietAbort. Callers put no return after it and count on not coming back.
void refuseWithoutNickname(const QString& text, QWidget* focus = nullptr)
{
    ui::ShowMessageBox(text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    if (focus)
        shell::DatasetLists::FocusControlSafely(focus);
    ui::quietAbort();
}

// Only the answer "SIM" counts as yes. Any other answer closes the panels and returns false, and
// the caller then has to stop the operation itself.
bool confirmed(TillPanels& counter, const QString& question)
{
    if (ui::ShowMessageBox(question, u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM"_s)
        return true;
    SaidaClick(counter);
    return false;
}

// The delete panel's fields, made at its first use.
DeletionPanel deletePanel(TillPanels& counter)
{
    QFrame* panel = counter.PnExcluirVenda;
    if (DeletionPanel p = deletionFields(*panel); p.NumVenda)
        return p;
    // Built once and found again by the test above on later calls, so the two handlers and the Esc
    // filters are attached a single time.
    const DeletionPanel p =
        addDeletionFields(*panel, [&counter] { SigaExcluirVendaClick(counter); }, [&counter] { SaidaClick(counter); });
    // Esc is the panel's, never a shortcut of the counter.
    closeOnEsc(counter, p.NumVenda);
    closeOnEsc(counter, p.MemoExcluir);
    return p;
}

} // namespace

// ------------------------------------------------------------ deleting

void BtCaixaExcluirVendaClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    counter.PnUtil->hide();
    const DeletionPanel p = deletePanel(counter);
    // Proposes the full number with its prefix, "VN-00000000/" and the till's suffix, unlike the
    // number panel, where the prefix is left out.
    proposeDeletion(p, salePrefix() + u"00000000/"_s + numberSuffix(counter));
    counter.PnExcluirVenda->adjustSize();
    shell::ShowCenteredPanel(counter.PnExcluirVenda, p.NumVenda, counter.tillWidth(), counter.tillHeight(), true);
    counter.PnExcluirVenda->raise();
}

void SigaExcluirVendaClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    // Without a reason, with an unknown number or after a refusal, the panel stays open so the
    // entry can be corrected. When the user declines, the panels close. Each of these outcomes
    // goes on to quietAbort at the end; only a completed deletion returns normally.
    switch (deletePanelOperation(context, deletePanel(counter))) {
    case OperationDeletionOutcome::NoReason:
    case OperationDeletionOutcome::NotFound:
    case OperationDeletionOutcome::Refused:
        break;
    case OperationDeletionOutcome::Declined:
        SaidaClick(counter);
        break;
    case OperationDeletionOutcome::Deleted:
        // The sale is gone, so no number may stay pending for cancellation.
        TCaixaDb::PendingCancelNumber.clear();
        SaidaClick(counter);
        return;
    }
    ui::quietAbort();
}

// ------------------------------------------------------------ reversing

void EstornoClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    counter.PnUtil->hide();
    // Nothing is reversed yet: this stores SigaEstornarVendaClick as the action of Enter in the
    // number field.
    showNumberPanel(counter, u"Estornar Venda"_s, u"00000000/"_s + numberSuffix(counter), SigaEstornarVendaClick);
}

// Runs on Enter in the number panel. reverseOperation does the checks and the reversal and fills
// lines; only after success are the lines handed to takeBackReversedLines.
void SigaEstornarVendaClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    QLineEdit* number = numberPanel(counter).NumVendaEstornar;
    counter.PnEstornar->hide();
    db::Query lines;
    // The callback writes the number that reverseOperation reports back into the field. The field
    // still exists, as its panel is only hidden.
    const OperationReversal reversal =
        reverseOperation(context, number->text(), lines, {}, [number](const QString& shown) { number->setText(shown); });
    if (reversal.outcome == OperationDeletionOutcome::NotFound)
        shell::DatasetLists::FocusControlSafely(number);
    if (reversal.outcome == OperationDeletionOutcome::Declined)
        SaidaClick(counter);
    // Any outcome but Deleted ends here, so the lines below come from a reversal that really took
    // place.
    if (reversal.outcome != OperationDeletionOutcome::Deleted)
        ui::quietAbort();
    // The kind is the first letter of the mode title: "Caixa" gives "C", and an empty title gives
    // an empty kind.
    takeBackReversedLines(context, context, lines, reversal, {.kind = counter.counter.modeTitle().trimmed().left(1)});
    SaidaClick(counter);
}

// ------------------------------------------------------------ reprinting

void BtCaixaReimprimirVendaClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    shell::HubContext& hub = counter.counter.hub();
    // The supervisor is asked before the number panel opens; a refusal leaves the utilities panel
    // as it was.
    if (!hub.rights().AuthorizeBySupervisor(u"Reimpressão Venda"_s, u"CaixaLiberaReimpressao"_s, u"Reimpressão Venda"_s, false,
                                            ui::clRed, 0))
        ui::quietAbort();
    counter.PnUtil->hide();
    const QString last = shell::cfg::text(hub.settings, shell::cfg::LastBuy);
    // Proposes the last sale without its prefix, which SigaReImprimirClick puts back:
    // "VN-00000123/01" is offered as "00000123/01". With no last sale it is zeros and this till's
    // suffix. remove() changes its string, hence the copy of the constant.
    showNumberPanel(counter, u"Reimprimir Venda"_s,
                    last.isEmpty() ? u"00000000/"_s + numberSuffix(counter) : QString(last).remove(salePrefix()),
                    SigaReImprimirClick);
}

// Finds the sale, asks the user, checks the permission, and only then prints. Each failed step
// leaves through quietAbort, so the order of the steps is what guards the printing.
void SigaReImprimirClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    shell::HubContext& hub = counter.counter.hub();
    QLineEdit* number = numberPanel(counter).NumVendaEstornar;
    counter.PnEstornar->hide();
    // The field holds the number without prefix, so a prefix typed by the user would be doubled
    // and the sale not found.
    const QString full = salePrefix() + number->text().trimmed();
    db::Query sale;
    if (!operationHeader(hub, sale, u"venda"_s, shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao), full))
        refuseWithoutNickname(u"A Venda de Número "_s + full + u" não foi Encontrada "_s
               + u"no Movimento de Estoque+Venda, Portanto não vai ser Re-Impressa."_s);
    if (!confirmed(counter, u"Deseja realmente Re-Imprimir a Venda de Número "_s + fieldText(sale, "Numero") + u", "_s
                                + u"Cliente [ "_s + fieldText(sale, "Cliente") + u" ]"_s))
        ui::quietAbort();
    // Stored before the last permission check, so this number is proposed the next time even if
    // the supervisor refuses now. NotaVenda is not passed the number.
    shell::cfg::setText(hub.settings, shell::cfg::LastBuy, full);
    // A user who holds the right skips this question. Anyone else needs a supervisor again, this
    // time for the particular sale named in the request.
    if (!counter.counter.rights().CaixaLiberaReimpressao
        && !hub.rights().AuthorizeBySupervisor(u"Liberar Reimpressão"_s, u"CaixaLiberaReimpressao"_s,
                                               u"Liberação de Reimpressão venda ["_s + full + u"]"_s, false, ui::clRed, 0))
        ui::quietAbort();
    NotaVenda(counter, counter.counter.settings().caixapapel, receiptTitle(counter), u"Venda"_s, u"VendaDet"_s);
    // Written after the NotaVenda call, so a reprint turned away by the checks above leaves no
    // entry.
    hub.auditLog().WriteAuditLog(u"Reimpressão"_s, u"Reimpressão de Venda ["_s + full + u"]"_s);
    const CounterSettings& c = counter.counter.settings();
    // Puts the mode's default customer back on the counter, after a leading blank: caixacliente in
    // CAIXA mode, balcaocliente in the others.
    counter.counter.setCustomerName(u" "_s + (counter.counter.serviceMode() == u"CAIXA"_s ? c.caixacliente : c.balcaocliente));
    SaidaClick(counter);
}

} // namespace pos::internal
