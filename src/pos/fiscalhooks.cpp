/*
 * Connects the fiscal code's shared callback table to one sales counter, so that fiscal screens
 * can read and change the current sale through it. The callbacks hold a guarded pointer to the
 * counter and do nothing, or answer false, once it is gone. The table is a single shared object,
 * so installing again replaces the earlier callbacks, and the counter's destruction empties them.
 */
#include "pos/fiscalhooks.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "pos/balcao.h"
#include "pos/caixadb.h"
#include "pos/cancelamento.h"
#include "shell/hub/dazivid.h"
#include "shell/menu/screens.h"
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pos::internal {

void installFiscalHooks(TBalcao& counter)
{
    QPointer<TBalcao> c(&counter);
    fiscal::PanelHooks& h = fiscal::panelHooks();
    h.saleHasItems = [c] {
        if (!c || !c->CaixaDb())
            return false;
        // A dataset that is not open counts as a sale without items.
        db::Query& items = c->CaixaDb()->ItBalcao;
        return items.isOpen() && !items.isEmpty();
    };
    h.LimparDados = [c] {
        if (c)
            c->LimparDados();
    };
    // The till report and the pending pre-sales belong to the cashier's
    // utilities; they run when those are part of the program.
    h.SangriaTelaClick = [c](QWidget* sender) {
        if (c)
            shell::Screens::openIfPublished(
                shell::ScreenRequest{c->hub(), u"TBalcao.SangriaTelaClick"_s, {sender ? u"sender"_s : QString()}, c});
    };
    h.VerificaPreVendaPendentes = [c] {
        if (c)
            shell::Screens::openIfPublished(c->hub(), u"TBalcao.VerificaPreVendaPendentes"_s, {}, c);
    };
    h.AdminCancTEFClick = [c] {
        if (!c)
            return;
        QFrame* panel = c->PnAdmTEF;
        // The size is settled first because the centring below divides what the panel's width and
        // height leave free.
        panel->adjustSize();
        panel->move((c->width() - panel->width()) / 2, (c->height() - panel->height()) / 2);
        panel->show();
        panel->raise();
    };
    h.Sintegra60Click = [c] { return c ? fiscal::Sintegra60Click(c->hub()) : false; };
    h.ExcluirVenda = [c](const QString& table, const QString& company, const QString& number, const QString&) {
        if (!c)
            return false;
        // The till number and the fuel flag are read from the screen when the deletion is asked
        // for, not when the hook is installed.
        SaleDeletion d;
        d.table = table;
        d.empresa = company;
        d.numero = number;
        d.tillNumber = c->NumCaixa->text().trimmed();
        d.fuelScreen = c->PnPetrax->isVisible();
        d.cashAndLedger = true;
        d.withReturn = true;
        return deleteSale(c->hub(), d);
    };
    QObject::connect(counter.Sintegra60, &QPushButton::clicked, &counter, [c] {
        if (c)
            fiscal::Sintegra60Click(c->hub());
    });
    // This handler captures nothing: when destroyed is emitted, the TBalcao part of the object has
    // already been torn down.
    QObject::connect(&counter, &QObject::destroyed, [] {
        fiscal::PanelHooks& hooks = fiscal::panelHooks();
        hooks.saleHasItems = {};
        hooks.LimparDados = {};
        hooks.SangriaTelaClick = {};
        hooks.VerificaPreVendaPendentes = {};
        hooks.AdminCancTEFClick = {};
        hooks.Sintegra60Click = {};
        hooks.ExcluirVenda = {};
    });
}

} // namespace pos::internal
