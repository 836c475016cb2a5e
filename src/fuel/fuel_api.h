#pragma once
// The fuel station: what other areas may call. Its forecourt till is a
// feature of the counter (pos/api/forecourt.h), installed on every counter
// made after its registration.
#include <QString>

namespace pos {
class CounterContext;
}

namespace fuel {

// Adds the forecourt to the features of the counter (once; the program's
// start calls it before any counter is made).
void registerForecourt();

// Opens a sale for a free nozzle on the counter's forecourt and claims the
// nozzle for it, as a first fuelling does; when another till claimed the
// nozzle first, its sale is shown and taken instead. A refusal shows its
// message and aborts quietly. Nothing when the counter has no forecourt.
void openNozzleSale(pos::CounterContext& counter, const QString& nozzle);

} // namespace fuel
