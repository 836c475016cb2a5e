#pragma once
// The serial port a device setting names ("com1", "COM2" ...), on this
// machine (os::serialPortDevice).
#include <QString>

namespace admin::internal {

QString SerialDeviceName(const QString& setting);

} // namespace admin::internal
