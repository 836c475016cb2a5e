#pragma once
// The serial ports of this machine as the configuration names them.
#include <QString>

namespace os {

// The device path of a configured serial port. "COM2", "com2", "Com2" and a
// bare port number ("2") name port 2: the device named by the environment
// variable ZIVARA_COM2 when it is set (a test points it at a pseudo-terminal),
// else /dev/ttyS1. Any other text (a device path) is kept as it is, trimmed.
QString serialPortDevice(const QString& setting);

} // namespace os
