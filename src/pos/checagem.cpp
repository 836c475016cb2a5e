// The checks before a till sale is finished.
#include "pos/finalizar.h"

namespace pos::internal {

void ChecagemPagamento(TBalcao&, FinishingRun&) {}

} // namespace pos::internal
