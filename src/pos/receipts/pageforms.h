#pragma once
// The page forms of the sale receipts: the A4 note filled from a document.
#include "printing/api/caixasimplesa4.h"
#include <QString>

namespace pos {
class CounterContext;
}

namespace pos::internal {

class TNSimplesA5;
struct ReceiptDocument;

// The A4 note of the document in the paper type ("A4", "CARTA",
// "ESPECIAL COM DOLAR", "PERSONALIZADO": the last also weighs the goods).
printing::TCaixaSimplesA4 caixaSimplesA4(CounterContext& counter, const ReceiptDocument& d, const QString& paperType);

// The A5 note's fields of the document: number, date, customer and its
// CPF (else CNPJ), the company's texts, the items and the totals. The
// invoice number and the memo are the caller's.
void fillNoteA5(TNSimplesA5& note, CounterContext& counter, const ReceiptDocument& d);

} // namespace pos::internal
