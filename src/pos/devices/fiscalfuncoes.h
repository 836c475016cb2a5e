#pragma once
// The counter's entries into the fiscal side: the fiscal menu, the table of
// printers and the CAT-52 file through the printer.

namespace pos {
class CounterContext;
}

namespace pos::internal {

// Publishes the counter's fiscal operations in the screen table.
void registerFiscalFunctions();

// "F12 Menu Fiscal": the fiscal menu, refused while a sale has items.
void BtPafClick(CounterContext& counter);
// "Tabela de Impressora": the look-up table of fiscal printers.
void BtTabelaImpressoraClick(CounterContext& counter);
// "Gerar Arquivo Nota Fiscal Paulista": the CAT-52 panel.
void BtNotaFiscalPaulistaClick(CounterContext& counter);
// "Enter" and "Esc" of the CAT-52 panel.
void BtCatSigaClick(CounterContext& counter);
void BtCatSaidaClick(CounterContext& counter);
// The end of a fiscal operation of the counter: back to item entry.
void SaidaCupomClick(CounterContext& counter);

} // namespace pos::internal
