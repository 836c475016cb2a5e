#pragma once
// What the reports area (the report centre, its tabs and the stock
// reports) offers the rest of the program; the rest of the area lives in
// reports::internal.

namespace reports {

// Registers the report centre ("TMenuRelatorio") with the program's screen
// table: the main menu's "Relatório" opens it, or brings the open one
// forward.
void registerScreens();

} // namespace reports
