#pragma once
// Deleting, reversing and reprinting a posted sale from the counter's
// utilities panel.

namespace pos::internal {

class TBalcao;

// "E&xcluir Operação": the delete panel with the number of this till.
void BtCaixaExcluirVendaClick(TBalcao& counter);
// Deletes the operation in the delete panel (a sale or a service order) with
// its lines, ledger and cash-book rows, its stock back, in one write.
void SigaExcluirVendaClick(TBalcao& counter);

// "Estornar de Produtos": the number panel for a reversal.
void EstornoClick(TBalcao& counter);
// Takes the sale of the number panel back onto the counter as a sale in
// progress: its rows go, its stock comes back, its lines are on the screen.
void SigaEstornarVendaClick(TBalcao& counter);

// "Re&Imprimir Venda": a release, then the number panel for a reprint.
void BtCaixaReimprimirVendaClick(TBalcao& counter);
// Prints the sale of the number panel again in the cashier's paper type.
void SigaReImprimirClick(TBalcao& counter);

} // namespace pos::internal
