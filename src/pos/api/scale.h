#pragma once
// The counter's weighing scale for the other counters that weigh: the
// scale is built over a small host (its window, where its weight shows, the
// quantity of the next item) and prepared and read as the shop's counter
// prepares and reads it.
#include "pos/devices/balanca.h"

namespace pos {

using ScaleHost = internal::ScaleHost;
using CounterScale = internal::CounterScale;
using internal::GetPeso;

} // namespace pos
