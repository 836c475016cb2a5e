#pragma once
// What the drivers of several printer families share: the texts of the
// library return codes and the store of the printer's identity.
#include "fiscal/fiscal_api.h"

namespace shell {
class HubContext;
}

namespace fiscal::internal {

// The message of a library return code that the FI libraries share
// (", Parâmetro Inválido. Verifique !!!" ...); empty for a code without one.
// Code 0 is no communication: ", Erro de Comunicação !!!".
QString libraryReturnText(int code);

// The printer's identity read through the front into the shared state and
// the workstation's configuration row; a serial that table impfiscal does
// not hold yet gets its row there, with the reduction counter and the grand
// total.
void storePrinterIdentity(shell::HubContext& hub, FiscalState& state, FiscalFront& front, const QString& serial);

} // namespace fiscal::internal
