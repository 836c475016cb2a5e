// The pay key of the cashier: the road that finishes a till sale.
#include "pos/finalizar.h"

namespace pos::internal {

void ExecutarPagamentoSenha(TBalcao& counter) { ExecutarPagamentoClick(counter); }
void ExecutarPagamentoClick(TBalcao&) {}

} // namespace pos::internal
