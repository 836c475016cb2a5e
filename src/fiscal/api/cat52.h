#pragma once
// The state invoice-programme file (CAT-52) through the fiscal printer.
#include <QString>

namespace shell {
class HubContext;
}

namespace fiscal {

// Makes the configured model's CAT-52 output for the period: the file of the
// models that write one (into `folder` on the Bematech-library models), an
// X reading on those that only print it, nothing on the others. False when
// the printer's port does not open (nothing is asked of the printer then).
bool GeraArquivoCat52(shell::HubContext& hub, const QString& firstDate, const QString& lastDate,
                      const QString& folder);

} // namespace fiscal
