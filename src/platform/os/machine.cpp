/*
 * Asks Qt for the machine's name and addresses, and answers registry reads with failure.
 */
#include "platform/os/machine.h"
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkInterface>

namespace os {

QString hostName() { return QHostInfo::localHostName(); }

QString firstIpAddress()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QStringLiteral("127.0.0.1");
}

bool readRegistryValue(const QString&, const QString&, QString* out)
{
    // Clearing keeps a caller's earlier value from passing for one just read.
    if (out)
        out->clear();
    return false;
}

} // namespace os
