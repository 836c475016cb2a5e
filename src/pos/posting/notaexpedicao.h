#pragma once
// Documents the till prints on the fiscal printer outside the coupon: the
// expedition note of a sale (ImpressaoNaoFiscalExpedicao, finalizar.h) and
// any text handed over in the hub's MemoApoio.
namespace pos {
class CounterContext;
}

namespace pos::internal {

// Prints the lines of the hub's MemoApoio, one printed line each, as a
// management report on the configured fiscal printer. The Bematech and
// Yanco models empty the memo afterwards; a port that does not open is
// shown and, on the thermal models, ends the caller's event. Any other
// model prints nothing.
void ImprimeDocumentoNaoFiscal(CounterContext& counter);

} // namespace pos::internal
