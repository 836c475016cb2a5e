#pragma once
// The exchange panel of the cashier: returned goods entered into the sale.
#include "pos/api/countercontext.h"
#include <memory>

namespace pos::internal {

// The name the exchange is installed under.
inline constexpr char kExchangeFeature[] = "exchange";

// Builds the panel "Devolução" and wires "&Troca" and the panel's keys.
std::unique_ptr<CounterFeature> installExchange(CounterContext& counter);
// "&Troca": opens the panel (refused on an empty sale without serials).
void BtCaixaTrocaClick(CounterContext& counter);
// Enter in the code field: the returned product, serial or serial range.
void CodigoTrocaEnter(CounterContext& counter);
// The panel's "Enter" button: the same, for the code typed.
void DevolucaoSigaClick(CounterContext& counter);

} // namespace pos::internal
