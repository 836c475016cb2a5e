#pragma once
// The report centre's tab "Cálculo de Preços": the list of calculations,
// the panel that shows the fields the chosen one reads, and the dispatcher
// that runs it.
#include "reports/prices/precoscalc.h"
#include <QWidget>

class QListWidget;

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

// The twelve items of the list, in order (the last one empty).
const QStringList& priceItems();

class PriceTab : public QWidget {
    Q_OBJECT
public:
    PriceTab(shell::HubContext& hub, TMenuRelatorio& centre, QWidget* parent = nullptr);

    void SelecaoPrecos();
    void PercentualVendaExit();
    // Runs the selected calculation; with none selected nothing runs.
    void RelatorioPrecos();

    QString selectedItem() const;
    // The parameters of a price run as the tab's and the stock tab's fields
    // hold them.
    PriceParams priceParams(PriceKind kind) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void loadLists();
    void runCostKind(CostKind kind, const QString& titleActive);
    void runPriceKind(PriceKind kind, const QString& title, const QString& finalText, bool needsPercent);
    void runGeneral();
    // Tells the products a run refused for a price below zero, and where to
    // correct it; false when it refused none.
    bool refusedNegative(const PriceRun& run, bool byPercentage);
    // Tells why a run wrote nothing (a table unread or unwritten) and that
    // `nothingDone`; false when the run tells no failure.
    bool toldFailure(const QString& failure, const QString& nothingDone);
    QString nickname() const;
    template <class T>
    T* c(const QString& name) const { return findChild<T*>(name); }

    shell::HubContext& hub_;
    TMenuRelatorio& centre_;
    QListWidget* list_ = nullptr;
};

} // namespace reports::internal
