#pragma once
// The general movement reports of the stock tab that read the documents
// themselves: the documents without any ledger row ("Movimentação sem
// Financeiro") and the item lines of every document the filter selects
// ("Movimentação Geral" super-synthetic).
#include <QString>

namespace shell {
class HubContext;
}

namespace reports::internal {

class TMenuRelatorio;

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

void RelMovimentoSemFinanceiro(TMenuRelatorio& centre);
void RelMovimentoGeralSuperSintetico(TMenuRelatorio& centre);

// Puts the routines above in the centre's dispatcher.
void registerGeneralMovementReports();

} // namespace reports::internal
