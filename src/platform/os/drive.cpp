/*
 * Turns Windows paths into paths below one root folder, taken from the environment or placed in
 * the program folder.
 */
#include "platform/os/drive.h"
#include "platform/os/programfolder.h"
#include <QDir>

namespace os {

QString driveRoot()
{
    const QString env = qEnvironmentVariable("ZIVARA_DRIVE");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return inFolder(programFolder(), QStringLiteral("drive"));
}

QString mapWindowsPath(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    QString rest = path;
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':') && rest.at(0).isLetter())
        rest = rest.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The join below adds one slash itself. "C:\" is empty by now and gives the root without a
    // trailing slash.
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    const QString root = driveRoot();
    return rest.isEmpty() ? root : root + QLatin1Char('/') + rest;
}

} // namespace os
