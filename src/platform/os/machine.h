#pragma once
#include <QString>

namespace os {

// This machine's host name and its first network address (IPv4, not the
// loopback; "127.0.0.1" when there is none).
QString hostName();
QString firstIpAddress();

// The registry of the other platform does not exist here: every read fails.
bool readRegistryValue(const QString& key, const QString& value, QString* out);

} // namespace os
