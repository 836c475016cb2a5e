#pragma once
// The goods invoice on the pre-printed form: its complement screen,
// published as "TNotaFiscalVenda.MostrarNotaFiscal".
namespace printing {

// Publishes the goods-invoice complement screen in the screen table.
void registerNotaFiscalVenda();

} // namespace printing
