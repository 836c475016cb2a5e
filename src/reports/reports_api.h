#pragma once
// What the reports area (the report centre, its tabs and the stock
// reports) offers the rest of the program; the rest of the area lives in
// reports::internal.

#include <QStringList>

namespace data {
class TGenericoDb;
}
namespace shell {
class HubContext;
}

namespace reports {

// Registers the report centre ("TMenuRelatorio") with the program's screen
// table: the main menu's "Relatório" opens it, or brings the open one
// forward.
void registerScreens();

// The centre run as a program of its own: "zivara relato . . Nome Do
// Usuario" opens it without a login, the user taken from words 4 to 6.
// Whether the command line (program first) asks for it: its first word is
// "relato", in any case.
bool isStandAloneStart(const QStringList& arguments);
// Its start-up steps: the company's logo, the network configuration, the
// short version, the user and his rights, the version check as module
// "Relato". False when the centre must not open (after its message): no
// user given, a user not registered, or a version the check refuses.
bool RelatoExterno(shell::HubContext& hub, data::TGenericoDb& dataModule, const QStringList& arguments);
// Opens the centre of the stand-alone start; the program ends when it closes.
void openStandAloneCentre(shell::HubContext& hub);

} // namespace reports
