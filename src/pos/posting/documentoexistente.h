#pragma once
// The pay key's endings for documents stored before the payment: the
// forecourt sale a nozzle holds, and the service orders captured into the
// sale. Neither writes a sale of its own: the ledger and cash-book rows take
// the document's number, the coupon number goes into the documents, and the
// forecourt frees the nozzle. The record goes through the same pending mark
// and the same single transaction as a till sale.
#include <QString>

namespace data {
struct DocumentRecord;
}

namespace pos {
class CounterContext;
}

namespace pos::internal {

struct FinishingRun;
struct SalePosting;

// The record of the forecourt sale whose number is `run.numero`: its
// receivables (with "LancarAutomatico") and its cash-book rows.
SalePosting prepareForecourtPosting(CounterContext& counter, const FinishingRun& run);
// Turns the laid-out sale of captured service orders into their ending: no
// header, lines or stock; the orders the sale's lines came from take the
// coupon number.
void asCapturedOrdersEnding(CounterContext& counter, SalePosting& posting);

// The query that finds the ending of a stored document already written (its
// cash rows, or its ledger rows when it has none); empty when the ending
// writes neither.
QString existingDocumentEndingProbe(const SalePosting& posting);

// The ending laid out into the document the sale posts: the condition that
// finds it written already (nothing more written), the coupon number into
// the documents and the forecourt's nozzle freed.
void existingDocumentEnding(data::DocumentRecord& document, const SalePosting& posting);

} // namespace pos::internal
