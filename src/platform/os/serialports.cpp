/*
 * Turns a configured serial port name into a device path, letting the environment override
 * numbered ports.
 */
#include "platform/os/serialports.h"
#include <QRegularExpression>
#include <algorithm>

namespace os {

QString serialPortDevice(const QString& setting)
{
    const QString name = setting.trimmed();
    static const QRegularExpression com(QStringLiteral("^(?:com)?([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(name);
    if (!m.hasMatch())
        return name;
    const int number = m.captured(1).toInt();
    const QByteArray mapped = qgetenv(QStringLiteral("ZIVARA_COM%1").arg(number).toLatin1().constData());
    if (!mapped.isEmpty())
        return QString::fromLocal8Bit(mapped);
    // Devices count from 0: port 2 gives ttyS1, and ports 1 and 0 both give ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(std::max(0, number - 1));
}

} // namespace os
