#pragma once
// The exchange panel of the cashier: returned goods entered into the sale.
namespace pos::internal {

class TBalcao;

// Builds the panel's fields and wires "&Troca" and the panel's keys.
void wireExchange(TBalcao& counter);
// "&Troca": opens the panel (refused on an empty sale without serials).
void BtCaixaTrocaClick(TBalcao& counter);
// Enter in the code field: the returned product, serial or serial range.
void CodigoTrocaEnter(TBalcao& counter);
// The panel's "Enter" button: the same, for the code typed.
void DevolucaoSigaClick(TBalcao& counter);

} // namespace pos::internal
