#pragma once
// The receipts of the dot-matrix printers: straight to the parallel port.
#include <QString>

namespace pos::internal {

class RawReceiptPrinter;
struct ReceiptDocument;

// "BOBINA DIRETO NA IMPRESSORA": the receipt written to the local printer
// "LPT1" (named in Impressoras.ini), lines ending in CR LF.
void ImprimirBobinaDiretoImpressora(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& title);

} // namespace pos::internal

namespace pos::internal {

// "CARTA RAPIDO": 80 columns in condensed print. In counter mode the sale in
// progress, in the other modes the finished document.
void ImprimirCartaRapido(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& title);
// "CARTA RAPIDO COMPRIMIDA": 136 columns with the customer's address block.
void ImprimirCartaRapidoComprimida(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& title,
                                   const QString& number);

} // namespace pos::internal
