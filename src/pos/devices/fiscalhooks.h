#pragma once
// What the fiscal functions panel asks of the counter: set when the counter
// is made, answered by the counter while it lives.
namespace pos::internal {

class TBalcao;

void installFiscalHooks(TBalcao& counter);

} // namespace pos::internal
