// The card transactions and the coupon close of a till sale.
#include "pos/finalizar.h"

namespace pos::internal {

bool TransacoesCartao(TBalcao&, FinishingRun&) { return true; }
bool ImpressoraDisponivel(TBalcao&, FinishingRun&) { return true; }
bool FecharCupomVenda(TBalcao&, FinishingRun&) { return true; }
bool ComprovantesCartao(TBalcao&, FinishingRun&) { return true; }

} // namespace pos::internal
