#pragma once
// The chart screen "Análise de Resultados por Gráficos": a finance page and
// a stock page of chart kinds and their parameters, and the chart panel
// drawn on Qt Charts from the rows a chart routine gathered, with the
// drill-down of the finance distribution pies and the way back.
#include "platform/ui/screen.h"
#include "reports/graficosdata.h"
#include <QPointer>

class QChart;
class QChartView;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace shell {
class HubContext;
}

namespace reports::internal {

// What one chart shows: its kind, title lines and series.
struct ChartSpec {
    enum Kind { Pie, Bars, Lines } kind = Pie;
    QString title, subtitle;
    QStringList labels;
    QList<QPair<QString, QList<double>>> series;  // name, one value per label
};

// Builds the chart of a spec on Qt Charts: the yellow-to-white gradient,
// the two title lines and the value marks when asked.
QChart* buildChart(const ChartSpec& spec, bool marks);

class TGraficos : public ui::Screen {
    Q_OBJECT
public:
    explicit TGraficos(shell::HubContext& hub, QWidget* parent = nullptr);

    void CbTipoClick();
    void CkVendaClick();
    void SigaClick();
    void SaidaGrafico1Click();
    void VoltarGrafico();
    // Shows a chart over the screen; a finance pie may be drilled into.
    void showChart(const ChartSpec& spec, bool drillDown = false);
    // A click on a slice or bar labelled `label`.
    void clickPoint(const QString& label);

    QChart* chart() const;
    QChartView* chartView() const { return view_; }
    int clickLevel() const { return clickLevel_; }
    QString stratifiedLabel() const { return stratifiedLabel_; }
    const ChartSpec& shownSpec() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFinancePage(QWidget* page);
    void buildStockPage(QWidget* page);
    void buildChartPanel();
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
    ChartSpec first_;
    ChartSpec shown_;
    bool drillDown_ = false;
    int clickLevel_ = 0;
    QString stratifiedLabel_, historyLabel_;
};

} // namespace reports::internal
