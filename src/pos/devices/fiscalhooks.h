#pragma once
// What the fiscal functions panel asks of the counter: set when the counter
// is made, answered by the counter while it lives.
namespace pos {
class CounterContext;
}

namespace pos::internal {

void installFiscalHooks(CounterContext& counter);

} // namespace pos::internal
