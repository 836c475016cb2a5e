#pragma once
// Two repairs of restaurant sales run from the Especial tab, over the whole
// database: the service charge a sale's total holds beyond its lines gets
// its "TXSERVICO" line, and the raw materials of sales and orders that
// never left stock leave it. A second run changes nothing.
#include <QString>
#include <functional>

namespace shell {
class HubContext;
}

namespace reports::internal {

// The progress of a run: the position and the number of documents.
using AdjustProgress = std::function<void(int position, int count)>;

// What a run did: the documents it mended, and why the others it should
// have mended were left as they were (what the user is told; empty when
// nothing was left). A run that could not read the sales mended none.
struct AdjustResult {
    int done = 0;
    int left = 0;
    QString failure;
    bool untouched = false;   // no sale has a service line: nothing was done
};

// The service lines written. The gap of a sale is its total and its
// discount less its lines that count in it (struck lines and goods handed
// back in an exchange sold nothing); untouched when no sale has a service
// line at all (the shop charges none).
AdjustResult AjusteRuzavir(shell::HubContext& hub, const AdjustProgress& progress);
// The sales and orders whose raw materials were issued.
AdjustResult AjusteMateriaPrima(shell::HubContext& hub, const AdjustProgress& progress);

} // namespace reports::internal
