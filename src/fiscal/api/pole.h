#pragma once
// The customer pole display.
#include <QString>

namespace shell {
class HubContext;
}

namespace fiscal {

// ------------------------------------------------------------ the customer pole display
// Clears the display and writes the text from the position (row and column
// from 1). Nothing is reported.
void MostraTorre(int row, int column, const QString& text);
// The same at row 1, column 1, when the workstation has the display
// (option "displaytorregertec").
void MostraTorreSeLigada(const shell::HubContext& hub, const QString& text);

} // namespace fiscal
