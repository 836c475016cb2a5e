#pragma once
// The features a counter installs when it is made: the counter's own,
// registered on first use, then those other areas registered.
#include "pos/api/countercontext.h"
#include <QString>
#include <memory>
#include <vector>

namespace pos::internal {

struct InstalledFeature {
    QString name;
    std::unique_ptr<CounterFeature> feature;
};

// Makes every registered feature on `counter`, in the order of registration.
std::vector<InstalledFeature> installCounterFeatures(CounterContext& counter);

// Makes now every panel the counter's features make when first used.
void makeFeaturePanels(CounterContext& counter);

} // namespace pos::internal
