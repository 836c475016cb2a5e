// F4 at every counter: the current line of the sale deleted, cancelled on
// the fiscal coupon first when it was printed there.
#include "pos/api/linedeletion.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/linerules.h"
#include "pos/api/salelines.h"
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QAbstractItemView>
#include <QItemSelectionModel>

using namespace Qt::StringLiterals;

namespace pos {

LineDeletionPlan lineDeletionPlan(const LineDeletionFacts& f, const LineDeletionRules& rules)
{
    using Action = LineDeletionPlan::Action;
    LineDeletionPlan plan;
    const bool cashier = f.mode == u"Caixa"_s, counter = f.mode == u"Balcão"_s;
    const bool atCoupon = f.fiscalPrinter && (cashier || rules.printsInEveryMode);
    const bool paf = rules.fiscalEdition && f.fiscalEdition;
    const bool printed = isLine(f.printed, LinePrint::Printed), cancelled = isLine(f.printed, LinePrint::Cancelled);
    const bool returned = isLine(f.kind, LineKind::Returned);
    // Only a line that reached the printer is cancelled on it, and only
    // once; the last one cancels the whole coupon.
    const int width = rules.positionWidth > 0 ? rules.positionWidth : f.modelWidth;
    if (atCoupon && !returned && !isLine(f.kind, LineKind::Dispatch) && width > 0) {
        if (rules.lastLiveLineCancelsCoupon ? printed && f.liveLines <= 1 : f.rows <= 1) {
            plan.cancelCoupon = true;
            return plan;
        }
        if (printed)
            plan.positionWidth = width;
    }
    // A line on the coupon stays, so that the positions after it stay those
    // the printer knows.
    if (atCoupon || (paf && (cashier || counter))) {
        if (returned)
            plan.action = Action::Delete;
        else if (cancelled)
            plan.action = Action::Keep;
        else if (printed || paf)
            plan.action = Action::Mark;
    } else if (f.fiscalPrinter && cancelled && !counter) {
        plan.action = Action::Keep;
    }
    return plan;
}

void deleteCurrentLine(const LineDeletionFaces& counter, const LineDeletionRules& rules)
{
    using Action = LineDeletionPlan::Action;
    shell::HubContext& hub = counter.setup.hub();
    if (!counter.sale.hasSaleData())
        return;
    const bool paf = shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) == u"PAF"_s;
    // A captured quote being sold in the fiscal edition keeps its items.
    if (rules.fiscalEdition && paf && !counter.lines.entryEnabled())
        return;
    auto left = [&] {
        if (rules.focusesEntryWhenLeft)
            counter.lines.focusEntry();
    };
    db::Query& it = counter.sale.saleItems();
    if (it.state() == db::DatasetState::Edit || it.state() == db::DatasetState::Insert) {
        if (rules.postsPendingRow)
            it.post();
        else
            it.cancel();
    }
    // A line the printer changed and the table would not record is written
    // first: until it is, no line is cancelled on the coupon by the table's
    // word. The rows read again, the current one stays.
    if (linePrintsHeld(hub)) {
        const QString current = it.isOpen() && !it.isEmpty() ? it.fieldByName(u"Recno"_s).asString() : QString();
        const bool written = writeHeldLinePrints(hub);
        counter.sale.reloadSale();
        if (!written) {
            left();
            return;
        }
        if (!current.isEmpty())
            it.locate(u"Recno"_s, {current});
    }
    if (!it.isOpen() || it.isEmpty()) {
        ui::ShowMessageBox(internal::nick(hub, u", Não Existem Itens Lançados para Excluir !!!"_s), u"Operação Incorreta"_s,
                           u"OK"_s, 0, rules.messageColour);
        left();
        return;
    }
    // The line as the table holds it: a state written under the rows read
    // (the item entry writes the held ones first) is the coupon's, and the
    // rows are read again before the printer is asked anything.
    {
        const QString current = it.fieldByName(u"Recno"_s).asString();
        db::Query row;
        if (hub.sql().OpenQueryRetrying(row, hub.ZivaraLocal, u"select Imprimiu from itbalcao where recno="_s + db::quote(current),
                                        false)
            && !row.isEmpty() && row.field(0).asString() != it.fieldByName(u"Imprimiu"_s).asString()) {
            counter.sale.reloadSale();
            if (!it.locate(u"Recno"_s, {current})) {
                left();
                return;
            }
        }
    }
    auto f = [&it](const char* name) { return it.fieldByName(QString::fromLatin1(name)).asString(); };
    const QString mode = counter.setup.modeTitle();
    const int recno = it.fieldByName(u"Recno"_s).asInteger();
    const QString tipo = f("TIPO"), printed = f("IMPRIMIU");
    // Without the right of the mode a supervisor releases the deletion.
    if (!counter.setup.rights().ExcluirItem) {
        const QString text = u"Exclusão de Ítem no "_s + mode + u" Produto:["_s + f("CODIGO") + u"] ["_s + f("DESCRICAO")
                             + u"] ["_s + internal::money(hub, it.fieldByName(u"TOTAL"_s).asFloat()) + u"]"_s;
        const QString right = mode == u"Balcão"_s ? u"BalcaoExcluirItem"_s : u"CaixaExcluirItem"_s;
        const bool released = rules.release ? rules.release(u"Excluir Ítem"_s, right, text)
                                            : hub.rights().AuthorizeBySupervisor(
                                                  u"Excluir Ítem"_s, mode == u"Balcão"_s ? u"BalcaoExcluirItem"_s : u"CaixaExcluirItem"_s,
                                                  text, false, ui::clTeal, 0);
        if (!released)
            return;
    }
    if (ui::ShowMessageBox(internal::nick(hub, u", Deseja Excluir o item [ "_s + f("DESCRICAO") + u" ] ?"_s),
                           u"Responda-me"_s, u"?"_s, 0, rules.messageColour)
        != u"SIM"_s) {
        left();
        return;
    }

    LineDeletionFacts facts;
    facts.mode = mode;
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed();
    facts.fiscalPrinter = !model.isEmpty();
    facts.fiscalEdition = paf;
    facts.modelWidth = facts.fiscalPrinter ? fiscal::printerTraits(model).lines.cancelPositionWidth : 0;
    facts.kind = tipo;
    facts.printed = printed;
    facts.rows = it.recordCount();
    if (rules.lastLiveLineCancelsCoupon) {
        db::Query live;
        if (hub.sql().OpenQueryRetrying(live, hub.ZivaraLocal,
                                        u"select count(*) from itbalcao where "_s + lineNotCancelled() + u" and "_s
                                            + lineKindIsNot(LineKind::Returned),
                                        false)
            && !live.isEmpty())
            facts.liveLines = live.field(0).asInteger();
    }
    const LineDeletionPlan plan = lineDeletionPlan(facts, rules);
    if (plan.cancelCoupon) {
        counter.sale.cancelOpenCoupon();
        return;
    }
    // The line is marked only once the printer cancelled the item; without
    // a driver to ask it stays as it was.
    if (plan.positionWidth > 0) {
        fiscal::FiscalSession* session = fiscal::currentSession();
        fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
        const QString item = counter.lines.couponPosition(recno, plan.positionWidth);
        bool cancelled = false;
        if (!driver || !ui::runGuarded([&] { cancelled = driver->cancelItem(item); }) || !cancelled) {
            ui::ShowMessageBox(internal::nick(hub, u", a Impressora Fiscal não cancelou o item ["_s + item
                                                       + u"] no Cupom Fiscal: ele continua na venda. Verifique se a Impressora "_s
                                                         u"Fiscal está ligada e com papel e tecle F4 de novo na linha do item !!!"_s),
                               u"Atenção"_s, u"ERRO"_s);
            left();
            return;
        }
    }
    if (plan.action == Action::Delete) {
        it.remove();
    } else if (plan.action == Action::Mark) {
        // The printer cancelled the item: its serial and credit go back as a
        // deletion's, first, so that they do whether or not the sale can mark
        // the line (a line it cannot mark takes the open coupon with it, or
        // is held until its mark is written).
        if (plan.positionWidth > 0) {
            counter.lines.releaseCurrentItem();
            markLineAfterPrinter(hub, counter.sale, recno, LinePrint::Cancelled,
                                 u"o item ["_s + f("DESCRICAO").trimmed() + u"] foi cancelado"_s);
        } else {
            hub.sql().ExecLocalSql(u"update itbalcao set "_s + linePrintIs(LinePrint::Cancelled) + u" where recno="_s
                                   + QString::number(recno));
            counter.lines.releaseCurrentItem();
        }
        it.open();
    }
    counter.lines.refreshSaleGrid();
    counter.totals.recountTotals();
    it.last();
    if (it.isEmpty()) {
        if (!rules.freeText.isEmpty()) {
            counter.lines.showProductLine(rules.freeText);
        } else {
            counter.lines.showProductLine(mode == u"Balcão"_s  ? u"  Balcão Livre"_s
                                          : mode == u"Caixa"_s ? u"  Caixa Livre"_s
                                                               : u"  Expedição Livre"_s);
            fiscal::MostraTorreSeLigada(hub, counter.lines.productLine());
            if (counter.setup.settings().caixavendedor.trimmed().isEmpty()) {
                counter.sale.setSellerName(QString());
                db::Query& cf = counter.sale.saleHeader();
                if (cf.isOpen() && !cf.isEmpty()) {
                    cf.edit();
                    cf.fieldByName(u"vendedor"_s).setAsString(QString());
                    cf.post();
                }
            }
        }
    } else {
        counter.lines.selectSaleRow(it.recNo() - 1);
    }
    counter.lines.focusEntry();
}

void followSaleGrid(QAbstractItemView& grid, db::Query& items, const std::function<void()>& moved)
{
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &grid,
                     ui::guarded([&items, moved](const QModelIndex& current, const QModelIndex&) {
                         if (!current.isValid() || items.state() != db::DatasetState::Browse
                             || !items.moveTo(current.row() + 1))
                             return;
                         if (moved)
                             moved();
                     }));
}

bool moveSaleHighlight(QAbstractItemView& grid, int key, int current)
{
    QAbstractItemModel* model = grid.model();
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || !model || model->rowCount() == 0)
        return false;
    const int last = model->rowCount() - 1;
    const int from = grid.currentIndex().isValid() ? grid.currentIndex().row() : current >= 0 && current <= last ? current : last;
    const int row = key == Qt::Key_Up ? std::max(0, from - 1) : std::min(last, from + 1);
    const int column = grid.currentIndex().isValid() ? grid.currentIndex().column() : 0;
    grid.setCurrentIndex(model->index(row, column));
    grid.scrollTo(model->index(row, column));
    return true;
}

} // namespace pos
