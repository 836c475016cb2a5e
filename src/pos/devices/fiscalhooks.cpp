#include "pos/devices/fiscalhooks.h"
#include "fiscal/api/panel.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "pos/api/forecourt.h"
#include "pos/counter/balcao.h"
#include "pos/counter/caixadb.h"
#include "pos/posting/cancelamentovenda.h"
#include "shell/hub/dazivid.h"
#include "shell/menu/screens.h"
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The counter's answers to the panel, while the counter lives.
class CounterFiscalPort : public fiscal::PanelDefaults {
public:
    explicit CounterFiscalPort(TBalcao& counter) : PanelDefaults(counter.hub()), c(&counter) {}

    bool saleHasItems() override
    {
        if (!c || !c->CaixaDb())
            return false;
        db::Query& items = c->CaixaDb()->ItBalcao;
        return items.isOpen() && !items.isEmpty();
    }
    void LimparDados() override
    {
        if (c)
            c->LimparDados();
    }
    // The till report and the pending pre-sales belong to the cashier's
    // utilities; they run when those are part of the program.
    void SangriaTelaClick(QWidget* sender) override
    {
        if (c)
            shell::Screens::openIfPublished(
                shell::ScreenRequest{c->hub(), u"TBalcao.SangriaTelaClick"_s, {sender ? u"sender"_s : QString()}, c});
    }
    void VerificaPreVendaPendentes() override
    {
        if (c)
            shell::Screens::openIfPublished(c->hub(), u"TBalcao.VerificaPreVendaPendentes"_s, {}, c);
    }
    void AdminCancTEFClick() override
    {
        if (!c)
            return;
        QFrame* panel = c->findChild<QFrame*>(u"PnAdmTEF"_s);
        panel->adjustSize();
        panel->move((c->width() - panel->width()) / 2, (c->height() - panel->height()) / 2);
        panel->show();
        panel->raise();
    }
    bool Sintegra60Click() override { return c ? fiscal::Sintegra60Click(c->hub()) : false; }
    bool ExcluirVenda(const QString& table, const QString& company, const QString& number, const QString&) override
    {
        if (!c)
            return false;
        SaleDeletion d;
        d.table = table;
        d.empresa = company;
        d.numero = number;
        d.tillNumber = c->tillNumber().trimmed();
        const Forecourt* forecourt = forecourtOf(*c);
        d.fuelScreen = forecourt && forecourt->nozzleFieldsShown();
        d.cashAndLedger = true;
        d.withReturn = true;
        return deleteSale(c->hub(), d);
    }

private:
    QPointer<TBalcao> c;
};

} // namespace

void installFiscalHooks(TBalcao& counter)
{
    QPointer<TBalcao> c(&counter);
    auto* port = new CounterFiscalPort(counter);
    fiscal::registerCounterPort(port);
    QObject::connect(counter.findChild<QPushButton*>(u"Sintegra60"_s), &QPushButton::clicked, &counter, [c] {
        if (c)
            fiscal::Sintegra60Click(c->hub());
    });
    QObject::connect(&counter, &QObject::destroyed, [port] {
        fiscal::withdrawCounterPort(port);
        delete port;
    });
}

} // namespace pos::internal
