#pragma once
// The waiters' micro-terminal driver of this workstation: at most one, of
// the model the workstation names (`configgrl.MicroTerminal`), made by the
// main menu after each login and closed at logout.
#include <QString>

class QObject;

namespace shell {
class HubContext;
}

namespace restaurant::internal {

// Makes the driver of `model` unless one runs: "Gertec GE750", "Gertec
// MT740", "Gertec GE760", "Gertec MT720", "Wilbor RS485", "Wilbor TCP-IP"
// or "Passo TR100"; another model makes none.
void openMicroTerminal(shell::HubContext& hub, const QString& model);
void closeMicroTerminal();
// The driver running, null when none.
QObject* microTerminal();

} // namespace restaurant::internal
