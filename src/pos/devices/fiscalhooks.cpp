#include "pos/devices/fiscalhooks.h"
#include "fiscal/api/panel.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "pos/api/forecourt.h"
#include "pos/api/countercontext.h"
#include "pos/common/cancelamentovenda.h"
#include "shell/menu/screens.h"
#include "shell/menu/screenkeys.h"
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
    explicit CounterFiscalPort(CounterContext& counter)
        : PanelDefaults(counter.hub()), window_(&counter.counterWindow()), counter_(counter)
    {
    }

    bool saleHasItems() override
    {
        if (!window_ || !counter_.hasSaleData())
            return false;
        db::Query& items = counter_.saleItems();
        return items.isOpen() && !items.isEmpty();
    }
    void LimparDados() override
    {
        if (window_)
            counter_.clearSale();
    }
    // The till report and the pending pre-sales belong to the cashier's
    // utilities; they run when those are part of the program.
    void SangriaTelaClick(QWidget* sender) override
    {
        if (window_)
            shell::Screens::openIfPublished(
                shell::ScreenRequest{counter_.hub(), pos::screens::SangriaTelaClick, {sender ? u"sender"_s : QString()}, window_});
    }
    void VerificaPreVendaPendentes() override
    {
        if (window_)
            shell::Screens::openIfPublished(counter_.hub(), pos::screens::VerificaPreVendaPendentes, {}, window_);
    }
    void AdminCancTEFClick() override
    {
        if (!window_)
            return;
        QFrame* panel = window_->findChild<QFrame*>(u"PnAdmTEF"_s);
        panel->adjustSize();
        panel->move((window_->width() - panel->width()) / 2, (window_->height() - panel->height()) / 2);
        panel->show();
        panel->raise();
    }
    bool Sintegra60Click() override { return window_ ? fiscal::Sintegra60Click(counter_.hub()) : false; }
    bool ExcluirVenda(const QString& table, const QString& company, const QString& number, const QString&) override
    {
        if (!window_)
            return false;
        SaleDeletion d;
        d.table = table;
        d.empresa = company;
        d.numero = number;
        d.tillNumber = counter_.tillNumber().trimmed();
        const Forecourt* forecourt = forecourtOf(counter_);
        d.fuelScreen = forecourt && forecourt->nozzleFieldsShown();
        d.cashAndLedger = true;
        d.withReturn = true;
        return deleteSale(counter_.hub(), d);
    }

private:
    // The counter's window: the port answers while it lives.
    QPointer<QWidget> window_;
    CounterContext& counter_;
};

} // namespace

void installFiscalHooks(CounterContext& counter)
{
    QWidget& window = counter.counterWindow();
    auto* port = new CounterFiscalPort(counter);
    fiscal::registerCounterPort(port);
    QObject::connect(window.findChild<QPushButton*>(u"Sintegra60"_s), &QPushButton::clicked, &window,
                     [&hub = counter.hub()] { fiscal::Sintegra60Click(hub); });
    QObject::connect(&window, &QObject::destroyed, [port] {
        fiscal::withdrawCounterPort(port);
        delete port;
    });
}

} // namespace pos::internal
