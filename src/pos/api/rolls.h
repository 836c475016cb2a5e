#pragma once
// The roll receipts: raw text layouts of the roll printers, one routine per
// paper width, each printing the layouts its marker names.
#include <QString>

namespace pos::internal {

class RawReceiptPrinter;
struct ReceiptDocument;

// "BOBINA": "Balcão" the pre-sale layout, any other marker the sale.
void ImprimirBobina(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker);
// "BOBINA 16 cm": as ImprimirBobina, 80 columns.
void ImprimirBobina16(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker);
// "BOBINA 12 cm", "BOBINA 12 cm com Localização" and "BOBINA 15 cm":
// "BalcãoVenda", "BalcãoOrçamento", "Caixa", "BOBINA 15 cm",
// "BalcaoBOBINA 15 cm", "BalcãoOrçamentoLocalização",
// "BalcãoVendaLocalização". Every call sets the reversal caption back to
// "Estornar Venda".
void ImprimirBobina12cm(RawReceiptPrinter& printer, ReceiptDocument& d, const QString& marker);

} // namespace pos::internal

namespace pos::internal {

// "BOBINA 7 cm": "BalcãoVenda", "BalcãoOrçamento", "Caixa".
void ImprimirBobina7cm(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker);
// "BOBINA 10 cm": "Caixa" only; prints on the printer the raw printer holds.
void ImprimirBobina10cm(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker);

} // namespace pos::internal

namespace pos::internal {

// "BOBINA 12 cm sem Código de Barra" and the narrow MP20 and thermal
// printers: "BalcãoVenda", "BalcãoVendaMI", "BalcãoOrçamento",
// "BalcãoOrçamentoMI", "CaixaTermica", "CaixaMI".
void ImprimirBobina12cmSemBarra(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker);

} // namespace pos::internal
