#pragma once
// The counter worked from the keyboard: the function-key map of the entry
// field, the grids and the fuel fields, the form's own keys, the window
// commands, Alt+F4 swallowed program-wide while a counter with TEF exists,
// and the rules for leaving the counter with a sale started.
#include "pos/common/counterhelpers.h"
#include <QString>
#include <Qt>

namespace pos::internal {

class TBalcao;

// Publishes the counter's customer, seller, kit and deletion operations in
// the screen table (the entry line reaches them by name).
void registerCounterOperations();

// The leaving routine (FecharArquivos): with the question "?" it asks as
// every counter asks (pos/api/counterleave.h; a quiet abort keeps the
// counter open); then the scratch serials go and the pop-up panels hide.
void leaveCounter(TBalcao& counter, const QString& question);

} // namespace pos::internal
