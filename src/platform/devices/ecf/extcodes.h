#pragma once
// The extended return codes of the Elgin and Urano thermal printers, as
// their error list names them: 187 codes, grouped by thousands by the
// printer's subsystems. Codes 0, 1 and 2 have no message.
#include "platform/devices/ecf/engine.h"
#include <QString>

namespace ecf {

// The message of a code; empty for 0, 1, 2 and a code the list does not
// hold.
QString extendedCodeMessage(int code);
// Whether the list holds the code (0, 1 and 2 included).
bool extendedCodeKnown(int code);

// A register as the thermal printers name it ("00" the first programmed
// rate, "-2" substituted, "-3" exempt, "-4" untaxed) in the engine's terms;
// any other text unchanged.
QString thermalRegister(const QString& text);

// The code of a refusal of the simulated printer (`success` when there is
// none; `noAnswer` for a printer that does not answer).
int extendedCode(const Outcome& o, int success, int noAnswer);

} // namespace ecf
