#pragma once
// What the fiscal functions panel asks of the rental counter while it is
// open: whether the sale has lines and the sale cleared; the rest as the
// panel's own defaults.
#include "fiscal/api/panel.h"
#include "fiscal/api/session.h"

namespace videorental::internal {

class TCnBalcao;

class RentalCounterPort : public fiscal::PanelDefaults {
public:
    RentalCounterPort(shell::HubContext& hub, TCnBalcao& counter) : fiscal::PanelDefaults(hub), counter_(counter) {}
    bool saleHasItems() override;
    void LimparDados() override;
    // The fiscal panel's till report on the printer: the counter's F7.
    void SangriaTelaClick(QWidget*) override;
    void VerificaPreVendaPendentes() override {}
    void AdminCancTEFClick() override;
    // The day's printer totals captured after a reduction.
    bool Sintegra60Click() override { return fiscal::Sintegra60Click(hub_); }
    // The rental behind a cancelled coupon: its cash-book and ledger rows,
    // the return it used as credit, and the rental itself with its
    // cancellation trail; inside the panel's transaction.
    bool ExcluirVenda(const QString& table, const QString& company, const QString& number, const QString& placa) override;
    // The counter's supervisor release (the reduction's).
    bool authorize(const QString& caption, const QString& key, const QString& detail) override;

private:
    TCnBalcao& counter_;
};

} // namespace videorental::internal
