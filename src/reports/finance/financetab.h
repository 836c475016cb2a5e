#pragma once
// The report centre's tab "Financeiro": the nineteen finance reports, the
// panel that shows each one's filter controls, the model buttons, the
// company and staff toggles, the ledger filter over the controls and the
// dispatcher that runs one routine per item and model.
#include "reports/finance/financefilter.h"
#include <QStringList>
#include <QWidget>
#include <memory>

class QListWidget;

namespace report {
class BandedReport;
}

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

// The routine the dispatcher runs for an item and the checked model
// ("Analítico", "Sintético" or "Super Sintético"); empty when none runs.
struct FinanceRoute {
    QString routine;
    QString argument;
};
QList<FinanceRoute> financeRoutesFor(const QString& item, const QString& model, bool olharVendedorDaVenda);

// The nineteen items, in list order.
const QStringList& financeItems();

class FinanceTab : public QWidget {
    Q_OBJECT
public:
    FinanceTab(shell::HubContext& hub, TMenuRelatorio& centre, QWidget* parent = nullptr);

    void RelatorioContas();
    void TipoRelatorioClickCheck(QWidget* sender = nullptr);
    void CprAnaliticoClick();
    void CprSinteticoClick();
    void BtEmpresaFinanceiroClick();
    void BtVendedorPagamentoClick();
    // Builds the filter over the tab and opens the ledger rows; a refused
    // run shows its message and ends quietly.
    void FiltroRecPag(const QString& entryKind);
    FinanceFilterInput readFilterInput(const QString& entryKind) const;

    const FinanceFilter& filter() const { return filter_; }
    QString selectedItem() const;
    QString checkedModel() const;
    // The report the last run laid out (null when none).
    std::shared_ptr<report::BandedReport> lastReport;
    // The routines the last run called (stand-ins included).
    const QStringList& ran() const { return ran_; }
    // Whether a control is left on the tab by the panel.
    bool shown(const QString& name) const;
    bool especialTicked(const QString& option) const;
    bool tipoTicked(const QString& option) const;

private:
    void build();
    void loadLists();
    void runRoute(const FinanceRoute& route);
    template <class T>
    T* c(const QString& name) const { return findChild<T*>(name); }

    shell::HubContext& hub_;
    TMenuRelatorio& centre_;
    FinanceFilter filter_;
    QStringList ran_;
};

} // namespace reports::internal
