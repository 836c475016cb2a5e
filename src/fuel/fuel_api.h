#pragma once
// The fuel station: what other areas may call. Its forecourt till is a
// feature of the counter (pos/api/forecourt.h), installed on every counter
// made after its registration.
#include <QString>

namespace shell {
class HubContext;
}

namespace fuel {

// The operations of the fuel station, by name: the recount of its tanks.
void registerScreens();

// The fuel station's recount: the fuel documents' totals from their tank
// details, every tank's occupation from purchases and sales, this
// workstation's daily tank book, and the balance in "estoque" of each
// tank's product. Nothing when there are no fuel movements. It shares the
// stock recounts' network-wide lock: false (after a message) when another
// workstation holds it. On a report's work copy `tabela` it only sets each
// tank product's balance to what the movements leave in the tank, writes
// no shared table and takes no lock.
bool ContagemPetraxNova(shell::HubContext& hub, const QString& tabela);

// Adds the forecourt to the features of the counter (once; the program's
// start calls it before any counter is made).
void registerForecourt();

} // namespace fuel
