// The customer pole display: each call clears it and writes one text. The
// display hangs on the first serial port.
#include "fiscal/fiscal_api.h"
#include "platform/devices/pole/poledisplay.h"
#include "platform/os/serialports.h"
#include "shell/hub/context.h"
#include "shell/cfg.h"

namespace fiscal {

void MostraTorre(int row, int column, const QString& text)
{
    // A missing or silent display goes unnoticed.
    devices::writePole(os::serialPortDevice(QStringLiteral("1")), devices::poleCommands(column, row, text));
}

void MostraTorreSeLigada(const shell::HubContext& hub, const QString& text)
{
    if (shell::cfg::isOn(hub, shell::cfg::localOption::displaytorregertec))
        MostraTorre(1, 1, text);
}

} // namespace fiscal
