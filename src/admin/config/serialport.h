#pragma once
// The serial port a device setting names ("com1", "COM2" ...), on this
// machine: "comN" is the device named by the environment variable
// ZIVARA_COMN when it is set, else /dev/ttyS(N-1); a path is kept as it is.
#include <QString>

namespace admin::internal {

QString SerialDeviceName(const QString& setting);

} // namespace admin::internal
