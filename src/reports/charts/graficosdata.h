#pragma once
// The figures of the stock-page charts: the stock filter's condition and
// title, the ranking with its top N and the "Aglutinados" bucket, and the
// day, month and entries-against-exits tallies. Plain values, drawn by the
// chart screen.
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace reports::internal {

// One row of a chart: its label and its amounts.
struct ChartRow {
    QString label;
    double entrada = 0;   // value
    double saldo = 0;     // quantity or number of documents
    double saida = 0;     // exits (entries against exits)
    double qtdeSaida = 0, qtdeEntrada = 0;
    double percentual = 0;
};

// What the stock filter reads from the stock page.
struct ChartFilterInput {
    QString kind;
    QDate inicio, fim;
    QString vendedor;
    bool companiesShown = false;
    QStringList companies;  // ticked, in list order
    int companyCount = 0;   // in the list
    bool dataKindsShown = false;
    QStringList dataKinds;  // ticked
    // The companies the user may see, where he may not see every one
    // (empty when he may): joined whatever is ticked or shown.
    QString visibleCondition;
};
struct ChartFilterResult {
    QString condition;  // " where ..."
    QString title;
};
ChartFilterResult chartFilter(const ChartFilterInput& in);

// The top-N limit typed: 0 or not a number keeps up to 1000.
int topLimit(const QString& typed);

// Sorted by value, largest first; rows past the first N (but "Descontos")
// gathered into "Aglutinados"; the quantity shares set on every row (0
// when the quantities sum to 0).
QList<ChartRow> rankRows(QHash<QString, ChartRow> rows, int limit);

// A document as the tallies read it.
struct ChartLine {
    QString codigo, empresa, tipo;
    double total = 0, qtde = 0;
};
struct ChartDocument {
    QDate data;
    QString numero, empresa, cliente, vendedor, tipo;
    double total = 0, descontoTotal = 0;
    QList<ChartLine> lines;
};
// The product register as the group chart looks it up: the group or the
// sub-group of a (code, company); absent when the product is not found.
using ProductGroups = QHash<QPair<QString, QString>, QString>;

// Group and sub-group charts: one row per group, "Em Branco" for products
// without one, "Produto não Encontrado" for codes missing (group chart;
// the others skip them), and "Descontos".
void tallyGroups(QHash<QString, ChartRow>& rows, const ChartDocument& doc, const ProductGroups& groups,
                 bool countMissing);
// Best salesperson: once a day per customer when `seen` is given.
void tallySalesperson(QHash<QString, ChartRow>& rows, const ChartDocument& doc, const ProductGroups& groups,
                      QSet<QString>* seen);
// Day chart: one row per day of the month ("01".."31"), days of other months
// in the same row; rows without documents left out by `dayRows`.
void tallyDays(QHash<QString, ChartRow>& rows, const ChartDocument& doc);
QList<ChartRow> dayRows(const QHash<QString, ChartRow>& rows);
// Entries against exits, keyed by the first 7 characters of the company.
void tallyInOut(QHash<QString, ChartRow>& rows, const ChartDocument& doc, const ProductGroups& groups);
// Month charts: one row per month name of the document's date, years
// merged, in `order` as they first appear. The month-of-the-year chart sums
// the lines whose product is found and counts "Descontos"; the
// month-to-month chart sums the headers.
void tallyMonths(QHash<QString, ChartRow>& rows, QStringList& order, const ChartDocument& doc,
                 const ProductGroups& products, bool linear);
// The Portuguese month name ("Janeiro" ...).
QString monthName(int month);
// Shares of the value in percent (0 when the values sum to 0).
void setValueShares(QList<ChartRow>& rows);

} // namespace reports::internal
