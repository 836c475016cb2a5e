#pragma once
// The chart screen "Análise de Resultados por Gráficos": a finance page and
// a stock page of chart kinds and their parameters, and the chart panel
// drawn on Qt Charts from the rows a chart routine gathered, with the
// drill-down of the finance distribution pies and the way back.
#include "platform/ui/screen.h"
#include "reports/charts/graficoscontas.h"
#include "reports/charts/graficosdata.h"
#include <QPointer>
#include <functional>
#include <memory>

class QChart;
class QChartView;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;

namespace db {
class Query;
}
namespace report {
class BandedReport;
}
namespace ui {
class QueryGridModel;
}

namespace shell {
class HubContext;
}

namespace reports::internal {

// What one chart shows: its kind, title lines and series.
struct ChartPlan {
    enum Kind { Pie, Bars, Lines } kind = Pie;
    QString title, subtitle;
    QStringList labels;
    QList<QPair<QString, QList<double>>> series;  // name, one value per label
};

// The texts of the ticked items of a check list, in list order.
QStringList tickedTexts(const QListWidget* list);

// Builds the chart of a plan on Qt Charts: the yellow-to-white gradient,
// the two title lines and the value marks when asked.
QChart* buildChart(const ChartPlan& plan, bool marks);

struct ChartTable;

class TGraficos : public ui::Screen {
    Q_OBJECT
public:
    explicit TGraficos(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TGraficos() override;

    void CbTipoClick();
    void CkVendaClick();
    void SigaClick();
    void SaidaGrafico1Click();
    void VoltarGrafico();
    // Shows a chart over the screen; a finance pie may be drilled into.
    void showChart(const ChartPlan& plan, bool drillDown = false);
    // A click on a slice or bar labelled `label`.
    void clickPoint(const QString& label);

    // The finance page: its run, its filter, the account's ledger rows
    // at the second drill-down level and the row opened from them.
    void GraficoContas();
    FinanceChartFilter FiltroCpr() const;
    void GeraHistorico();
    void DbgHistoricoDblClick();
    // "&Preview" of the finance and the stock page.
    void ImprimirCPR();
    void ImprimirEstoque();
    // The print the last preview laid out (null when none).
    std::shared_ptr<report::BandedReport> lastPrint;
    QTableView* historyGrid() const { return DbgHistorico; }
    QString historyLabel() const { return historyLabel_; }
    double stratifiedTotal() const { return stratifiedTotal_; }

    QChart* chart() const;
    QChartView* chartView() const { return view_; }
    int clickLevel() const { return clickLevel_; }
    QString stratifiedLabel() const { return stratifiedLabel_; }
    const ChartPlan& shownPlan() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFinancePage(QWidget* page);
    void buildStockPage(QWidget* page);
    void buildChartPanel();
    void buildHistoryGrid();
    // The target box: choosing one centre or account month by month
    // empties the other's name; typing a name chooses its option.
    void connectFinanceTargets();
    void loadCompanies();
    void GraficoEstoque();
    ChartFilterInput filterInput() const;
    bool checkPeriod();
    QList<ChartDocument> readDocuments(int steps, bool lines, const QString& condition);
    ProductGroups readProducts(const QString& column, bool byCompany);
    void rankingChart(const QString& kind);
    void dayChart();
    void monthChart(bool linear);
    void inOutChart();
    void mediaChart();
    void stratify(const QString& label);
    // Leaves the rows of the chart drawn in the work table `grafico`, for
    // its printing, in the columns each kind of chart gives them.
    enum class RowMeaning { Ranked, Day, InOut, Media };
    void storeRows(const QList<ChartRow>& rows, RowMeaning meaning);
    FinanceChartInput financeInput() const;
    QString financeKind() const;
    void DespesaGlobal(const FinanceChartFilter& f);
    void Especifico(const FinanceChartFilter& f);
    void balanceChart(const FinanceChartFilter& f, BalanceKey key);
    void GraficoAnual(const FinanceChartFilter& f);
    // Runs a select on the ledger and on its history, in turn.
    void readLedger(const std::function<QString(const QString& table)>& select,
                    const std::function<void(const db::Query&)>& row);
    QString money(double v) const;
    void showFinanceChart(const ChartPlan& plan, bool drillDown);
    void hideHistory();
    QString nickname() const;
    QString periodText() const;
    template <class T>
    T* c(const QString& name) const { return findChild<T*>(name); }

    shell::HubContext& hub_;
    QWidget* PnPrincipal = nullptr;
    QWidget* PnGrafico = nullptr;
    QTabWidget* PageGrafico = nullptr;
    QListWidget* CbTipo = nullptr;
    QListWidget* CbGrafico = nullptr;
    QChartView* view_ = nullptr;
    QPushButton* Voltar = nullptr;
    QPushButton* Siga = nullptr;
    ChartPlan first_;
    ChartPlan shown_;
    bool drillDown_ = false;
    int clickLevel_ = 0;
    QString stratifiedLabel_, historyLabel_;
    // The rows the finance preview prints under the chart.
    std::unique_ptr<ChartTable> table_;
    QList<QPair<QString, double>> extrate_;  // the stratification's rows
    double stratifiedTotal_ = 0;
    bool financeChart_ = false;  // the chart shown is the finance page's
    QWidget* PnGrid = nullptr;
    QTableView* DbgHistorico = nullptr;
    ui::QueryGridModel* historyModel_ = nullptr;
    std::unique_ptr<db::Query> historyRows_;
};

} // namespace reports::internal
