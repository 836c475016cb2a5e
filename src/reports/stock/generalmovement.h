#pragma once
// The general movement reports of the stock tab that read the documents
// themselves: the documents without any ledger row ("Movimentação sem
// Financeiro") and the item lines of every document the filter selects
// ("Movimentação Geral" super-synthetic).
#include <QString>
#include <utility>
#include <vector>

namespace shell {
class HubContext;
}

namespace reports::internal {

class LineForm;
class TMenuRelatorio;

// Lays a form out and previews it, kept as the centre's last report.
void showRunForm(TMenuRelatorio& centre, const LineForm& form);

// A condition of the filter (" where ..." or empty) as a clause to join
// with "and" ("1=1" when empty).
QString conditionClause(const QString& where);

// The condition that a ledger row `r` belongs to the document `d`: its
// `Documento` is the document's number or invoice number, alone or followed
// by "-" and a suffix (an instalment). In multi-company mode the row must
// also be the document's company's.
QString ledgerRowOfDocument(const QString& ledger, const QString& document, bool multiEmpresa);

// Appends to `sangria` the documents of `table` passing `whereMovimento`
// that have no ledger row.
void fillWithoutLedger(shell::HubContext& hub, const QString& sangria, const QString& table,
                       const QString& whereMovimento, bool multiEmpresa);

// What the item lines read besides the filter.
struct ItemSelection {
    QString whereMovimento;       // over the document table
    QString filtroDetalhe;        // over the item table
    QString whereEstoque;         // over estoque
    bool peso = false;            // quantities by the product's weight
};

// Appends to `sangria` the item lines of `items` whose document of
// `documents` (same number and company) passes the document condition and
// whose product (same code and company) passes the stock condition. Answers
// false when either table is missing.
bool fillItemLines(shell::HubContext& hub, const QString& sangria, const QString& documents, const QString& items,
                   const ItemSelection& selection);

// The document-level general movement: what one source adds to the run's
// tables, and the totals after all of them.
struct DocumentTables {
    QString sangria, moviment, recetmp, fpagar;
};
struct DocumentSelection {
    bool analytic = true;
    QString whereMovimento;    // over the document table
    QString whereEstoque;      // over estoque (analytic: the items listed)
    QString whereCliente;      // analytic: the customers that pass
    bool anyParty = false;     // a supplier-side kind ticked: every party passes
    bool peso = false;         // analytic: quantities by the product's weight
    QString forma;             // the typed payment form (empty: all)
    bool multiEmpresa = false; // synthetic: ledger rows of the document's company only
};
struct DocumentSums {
    double invoices = 0;       // synthetic: totals of documents with an invoice number
    double icms = 0;           // synthetic: the items' ICMS
};
DocumentSums fillDocuments(shell::HubContext& hub, const DocumentTables& t, const QString& documents,
                           const QString& items, const DocumentSelection& s);
// The typed form's exact clean-up, the totals by payment form and their
// "Total Geral" row.
void finishPayments(shell::HubContext& hub, const DocumentTables& t, const QString& forma);
// The kind totals of the listed documents, as the closing block prints them.
std::vector<std::pair<QString, QString>> kindTotals(shell::HubContext& hub, const QString& sangria, bool analytic,
                                                    const DocumentSums& sums);

void RelMovimentoGeralAnalitico(TMenuRelatorio& centre);
void RelMovimentoGeralSintetico(TMenuRelatorio& centre);
void RelMovimentoSemFinanceiro(TMenuRelatorio& centre);
void RelMovimentoGeralSuperSintetico(TMenuRelatorio& centre);

// Puts the routines above in the centre's dispatcher.
void registerGeneralMovementReports();

} // namespace reports::internal
