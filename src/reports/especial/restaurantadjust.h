#pragma once
// Two repairs of restaurant sales run from the Especial tab, over the whole
// database: the service charge a sale's total holds beyond its lines gets
// its "TXSERVICO" line, and the raw materials of sales and orders that
// never left stock leave it. A second run changes nothing.
#include <functional>

namespace shell {
class HubContext;
}

namespace reports::internal {

// The progress of a run: the position and the number of documents.
using AdjustProgress = std::function<void(int position, int count)>;

// The service lines written; -1 when no sale has a service line at all
// (the shop charges none: nothing is done).
int AjusteRuzavir(shell::HubContext& hub, const AdjustProgress& progress);
// The sales and orders whose raw materials were issued.
int AjusteMateriaPrima(shell::HubContext& hub, const AdjustProgress& progress);

} // namespace reports::internal
