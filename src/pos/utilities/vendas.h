#pragma once
// Deleting, reversing and reprinting a posted sale from the counter's
// utilities panel.

namespace pos {
class CounterContext;
}

namespace pos::internal {


// "E&xcluir Operação": the delete panel with the number of this till.
void BtCaixaExcluirVendaClick(CounterContext& counter);
// Deletes the operation in the delete panel (a sale or a service order) with
// its lines, ledger and cash-book rows, its stock back, in one write.
void SigaExcluirVendaClick(CounterContext& counter);

// "Estornar de Produtos": the number panel for a reversal.
void EstornoClick(CounterContext& counter);
// Takes the sale of the number panel back onto the counter as a sale in
// progress: its rows go, its stock comes back, its lines are on the screen.
void SigaEstornarVendaClick(CounterContext& counter);

// "Re&Imprimir Venda": a release, then the number panel for a reprint.
void BtCaixaReimprimirVendaClick(CounterContext& counter);
// Prints the sale of the number panel again in the cashier's paper type.
void SigaReImprimirClick(CounterContext& counter);

} // namespace pos::internal
