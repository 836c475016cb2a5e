#pragma once
// The counter's entries into the fiscal side: the fiscal menu, the table of
// printers and the CAT-52 file through the printer.

namespace pos::internal {

class TBalcao;

// Publishes the counter's fiscal operations in the screen table.
void registerFiscalFunctions();

// "F12 Menu Fiscal": the fiscal menu, refused while a sale has items.
void BtPafClick(TBalcao& counter);
// "Tabela de Impressora": the look-up table of fiscal printers.
void BtTabelaImpressoraClick(TBalcao& counter);
// "Gerar Arquivo Nota Fiscal Paulista": the CAT-52 panel.
void BtNotaFiscalPaulistaClick(TBalcao& counter);
// "Enter" and "Esc" of the CAT-52 panel.
void BtCatSigaClick(TBalcao& counter);
void BtCatSaidaClick(TBalcao& counter);
// The end of a fiscal operation of the counter: back to item entry.
void SaidaCupomClick(TBalcao& counter);

} // namespace pos::internal
