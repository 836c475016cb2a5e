#pragma once
// What a fuel station needs before its first day: the fuel product with its
// unit, a supplier, an attendant, a tank, a nozzle and the fiscal printer's
// model. A fuel screen opened on a folder that lacks any of them names
// them, each with a button that opens the register that makes it.
#include "shell/components/firstdayneeds.h"
#include <vector>

class QWidget;

namespace shell {
class HubContext;
}

namespace fuel::internal {

// What the station still lacks, in the order a first day fills it; empty
// when it has a fuel product, a tank and a nozzle (the printer's model
// alone is no first day: a till may sell without one).
std::vector<shell::FirstDayNeed> firstDayNeeds(shell::HubContext& hub);

// Shows what the station lacks in a panel over `parent`, the fuel screen
// just opened (one panel at a time; nothing when it lacks nothing or no
// screen opened). The panel does not block the screen.
void showFirstDayNeeds(shell::HubContext& hub, QWidget* parent);

} // namespace fuel::internal
