#pragma once
// The figures of the finance-page charts: the ledger filter with the
// chart's first title line, the distribution pie's slices with its
// "Aglutinados" rest, and the balances (gross revenue, expenses,
// commissions, net) by month, by company or by due month. Plain values,
// drawn by the chart screen.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports::internal {

// What the filter reads from the finance page; dates as typed.
struct FinanceChartInput {
    QString kind;
    QString inicioEmissao, fimEmissao, inicioVencimento, fimVencimento, inicioPagamento, fimPagamento;
    bool alvoShown = false;
    bool todosPrincipal = false, todosSecundario = false;
    QString custoPrincipal, custoSecundario;  // the month-by-month target
    bool companiesShown = false;
    QStringList companies;  // ticked, in list order
    int companyCount = 0;
    // The companies the user may see, where he may not see every one
    // (empty when he may): joined whatever is ticked or shown.
    QString visibleCondition;
};
struct FinanceChartFilter {
    QString condition;   // " where ..."
    bool companiesTicked = false;  // the condition names the companies ticked
    QString dateColumn;  // datavencimento, datadocumento or datapagamento
    QString title;
    QString companyChoice;  // "Todas" or "Varias"
    bool paymentPeriod = false;
};
// A period counts when the first character of its start is not a blank.
bool periodFilled(const QString& typed);
FinanceChartFilter financeChartFilter(const FinanceChartInput& in);

// A slice of the distribution pie.
struct PieShare {
    QString label;
    double value = 0;
    double share = 0;  // percent of the total; 0 when the total is 0
};
// Largest first; past the first `pieces` (0 meaning 1000) the rest is one
// slice "Aglutinados" when it sums above 0.
QList<PieShare> distributionSlices(const QList<QPair<QString, double>>& values, int pieces);
double sliceTotal(const QList<PieShare>& slices);

// A ledger amount as the balance charts read it.
struct BalanceEntry {
    QString tipo, empresa;
    QDate date;  // the filter's date column
    QDate due;
    double previsto = 0, real = 0;
};
struct BalanceRow {
    QString label;
    double bruta = 0, despesas = 0, comissoes = 0;
    double liquida() const { return bruta - despesas - comissoes; }
};
enum class BalanceKey {
    Month,     // "Saldo Líquido": mm/yyyy, in time order
    Company,   // between companies, by name
    DueMonth,  // "Previsão de Lucro": the due month's two digits, years together
};
QList<BalanceRow> balanceRows(const QList<BalanceEntry>& entries, BalanceKey key);

// The annual comparison: one row per year (per company and year when not
// every company is chosen), of the settled amounts only: received, paid
// and commissions paid. Ordered by company, then year.
struct AnnualRow : BalanceRow {
    QString empresa;  // "Todas" for all companies together
    int year = 0;
};
QList<AnnualRow> annualRows(const QList<BalanceEntry>& entries, bool allCompanies);
// The growth of each net over the one before, in percent: 0 for the
// first, and 0 after a net that is not above 0.
QList<double> growthPercents(const QList<double>& nets);

// The month-by-month line: the settled-or-forecast amount of each month,
// in time order, and its average.
struct MonthPoint {
    QString label;  // mm/yyyy
    double value = 0;
};
struct MonthLine {
    QList<MonthPoint> points;
    double total = 0;
    double average = 0;  // 0 without months
};
struct MonthSum {
    int year = 0, month = 0;
    double previsto = 0, real = 0;
};
MonthLine monthLine(const QList<MonthSum>& sums);

} // namespace reports::internal
