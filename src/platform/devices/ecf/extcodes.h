#pragma once
// The extended return codes of the Elgin and Urano thermal printers, as
// their error list names them: 187 codes, grouped by thousands by the
// printer's subsystems. Codes 0, 1 and 2 have no message.
#include <QString>

namespace ecf {

// The message of a code; empty for 0, 1, 2 and a code the list does not
// hold.
QString extendedCodeMessage(int code);
// Whether the list holds the code (0, 1 and 2 included).
bool extendedCodeKnown(int code);

} // namespace ecf
