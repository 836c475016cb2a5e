// What is printed after a till sale is posted: the credit-sale vouchers,
// the receipt, the delivery ticket and the expedition note.
#include "pos/finalizar.h"

namespace pos::internal {

void ComprovanteImpressao(TBalcao&, FinishingRun&) {}
void NotaVenda(TBalcao&, FinishingRun&) {}
void ImpDelivery(TBalcao&, FinishingRun&) {}
void ImpressaoNaoFiscalExpedicao(TBalcao&, FinishingRun&) {}

} // namespace pos::internal
