#pragma once
// The page forms of the sale receipts: the A4 note filled from a document.
#include "printing/printing_api.h"
#include <QString>

namespace pos::internal {

class TBalcao;
struct ReceiptDocument;

// The A4 note of the document in the paper type ("A4", "CARTA",
// "ESPECIAL COM DOLAR", "PERSONALIZADO": the last also weighs the goods).
printing::TCaixaSimplesA4 caixaSimplesA4(TBalcao& counter, const ReceiptDocument& d, const QString& paperType);

} // namespace pos::internal
