#pragma once
// What a fuel station needs before its first day: the fuel product with its
// unit, a supplier, an attendant the till lists, a tank, a nozzle, the
// fiscal printer's model and its tax registers, the till's default customer
// and seller, and for cards the TEF's kind and a form's card network. A fuel screen opened on a folder that lacks any of them names
// them, each with a button that opens the register that makes it.
#include "shell/components/firstdayneeds.h"
#include <vector>

class QWidget;

namespace shell {
class HubContext;
}

namespace fuel::internal {

// What the station still lacks, in the order a first day fills it; empty
// when it lacks nothing but, at most, the fiscal printer's model (a till may
// sell without one) and the card set-up (a station may take no cards).
std::vector<shell::FirstDayNeed> firstDayNeeds(shell::HubContext& hub);

// Shows what the station lacks in a panel over `parent`, the fuel screen
// just opened (one panel at a time; nothing when it lacks nothing or no
// screen opened). The panel does not block the screen.
void showFirstDayNeeds(shell::HubContext& hub, QWidget* parent);

} // namespace fuel::internal
