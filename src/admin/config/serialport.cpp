/*
 * Turns a serial port setting into a device name through os::serialPortDevice.
 */
#include "admin/config/serialport.h"
#include "platform/os/serialports.h"

namespace admin::internal {

QString SerialDeviceName(const QString& setting) { return os::serialPortDevice(setting); }

} // namespace admin::internal
