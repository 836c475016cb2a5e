#pragma once
// The shop counter's weighing scale installed as one of its features (the
// scale itself: pos/api/scale.h).
#include "pos/api/countercontext.h"
#include "pos/api/scale.h"
#include <memory>

namespace pos::internal {

// Builds the scale's weight over the sale grid and its timer; installed as
// kScaleFeature.
std::unique_ptr<CounterFeature> installScale(CounterContext& counter);
// The counter's scale (made with the counter).
CounterScale* counterScale(const CounterContext& counter);

} // namespace pos::internal
