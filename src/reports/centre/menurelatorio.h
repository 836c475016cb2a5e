#pragma once
// The report centre "Geração de Relatórios": five tabs of titles shown by
// the user's rights, "Siga" running the selected title of the active tab,
// the progress of a run and its audit line. The stock tab's panel, filter
// and table of titles are its own; the other tabs' dispatchers open their
// screens through the screen table.
#include "platform/ui/screen.h"
#include "reports/stock/stockfilter.h"
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace db {
class Query;
}
namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace reports::internal {

class ComissaoTab;
class EspecialTab;
class FinanceTab;
class RunTables;
class TRelArquivos;

class TMenuRelatorio : public ui::Screen {
    Q_OBJECT
public:
    explicit TMenuRelatorio(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TMenuRelatorio() override;

    // The screen's scale for a screen width, in percent: 128 above 1024,
    // otherwise width / 800 (a width giving no whole percentage takes the
    // one below).
    static int scalePercent(int screenWidth);

    // A report routine, called by the dispatcher under its given name.
    using Routine = std::function<void(TMenuRelatorio& centre, const QString& argument)>;
    // The routines of the reports that are part of the program; a title
    // whose routine is not registered runs a stand-in.
    static void registerRoutine(const QString& name, Routine routine);
    static void unregisterRoutine(const QString& name);

    // The shared steps of every report.
    void SigaRelatorioClick();
    void RelatorioEstoque();
    void Restaurar();
    void MudaTitulo(const QString& texto);
    void DuracaoRelatorio();
    void SetaOrdem(db::Query& consulta, const QString& tabela, const QString& campos);
    // The stock filter over the tab's controls; "abrir" also opens the
    // customer and product datasets.
    void FiltroEstoque(const QString& modo, const QString& prefixo);
    void TipoRelatorioEstoqueClickCheck(QWidget* sender = nullptr);
    void RelatoDown(QWidget* sender, int key);

    // The progress of a run.
    void setSteps(int value, int maximum);
    void setRows(int value, int maximum);

    // The state a run leaves for the reports and for its audit line.
    const StockFilter& filter() const { return filter_; }
    // A report that builds its own caption (no stock filter) sets it here.
    void setFilterCaption(const QString& caption) { filter_.textoFiltro = caption; }
    // A report that narrows the customers further (by their seller) records
    // the condition it read, for the audit line.
    void setCustomerCondition(const QString& condition) { filter_.whereCliente = condition; }
    QString FiltroFinanceiro;
    QString FiltroClienteFinanceiro;
    bool PesoEstoque = false;
    QString ColunasEstoqueSugestao;
    // The last report laid out by the generic output.
    std::shared_ptr<report::BandedReport> lastGeneric;

    RunTables& run() { return *run_; }
    TRelArquivos& data() { return *data_; }
    shell::HubContext& hub() { return hub_; }
    QString selectedTitle() const;
    QWidget* stockTab() const { return stockTab_; }
    FinanceTab* financeTab() const { return financeTab_; }
    ComissaoTab* comissaoTab() const { return comissaoTab_; }
    EspecialTab* especialTab() const { return especialTab_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopBar(QWidget* parent);
    void buildStockTab(QWidget* tab);
    void applyRights();
    void loadCompanies();
    void DefineForm();
    void runRoutine(const QString& routine, const QString& argument);
    StockFilterInput readFilterInput(const QString& prefix, bool open) const;
    bool shown(const QString& name) const;
    // The drop-down list of an edit of the stock tab that has one.
    void openLookup(QLineEdit* edit);
    // The customers whose short name begins with the typed text.
    void typeAheadCustomers(const QString& typed);
    // The first line of the ship-to file, on the Especial tab.
    void showShipTo();
    template <class T>
    T* c(const QString& name) const { return findChild<T*>(name); }

    shell::HubContext& hub_;
    std::unique_ptr<RunTables> run_;
    std::unique_ptr<TRelArquivos> data_;
    StockFilter filter_;
    QTabWidget* Rel = nullptr;
    QWidget* stockTab_ = nullptr;
    FinanceTab* financeTab_ = nullptr;
    ComissaoTab* comissaoTab_ = nullptr;
    EspecialTab* especialTab_ = nullptr;
    QProgressBar* Etapa = nullptr;
    QProgressBar* Progresso = nullptr;
    QLabel* Duracao = nullptr;
    QPushButton* SigaRelatorio = nullptr;
    QListWidget* TipoRelatorioEstoque = nullptr;
    QSet<QString> armedRadios_;
    QPointer<QWidget> activeList_;
    bool activated_ = false;
};

} // namespace reports::internal
