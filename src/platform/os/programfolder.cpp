/*
 * Settles where the program keeps its files and which database name and port it uses, from
 * environment variables with fixed fallbacks.
 */
#include "platform/os/programfolder.h"
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcessEnvironment>
#include <sys/stat.h>

namespace os {

QString programFolder()
{
    QString folder = qEnvironmentVariable("ZIVARA_PASTA").trimmed();
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/zivara");
    // Qt does not expand "~": for "~/loja", mid(1) leaves "/loja" to append to the home folder.
    if (folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

bool ensureProgramFolder(const QString& folder) { return QDir().mkpath(folder); }

// With these bits masked, a file requested with mode 0666 is created with 0600.
void keepNewFilesPrivate() { ::umask(S_IRWXG | S_IRWXO); }

QString databaseBaseName(const QString& folder)
{
    QString name = QFileInfo(QDir::cleanPath(folder)).fileName().toLower();
    if (name.isEmpty())
        name = QStringLiteral("zivara");
    return name.left(20);
}

unsigned databasePort()
{
    bool ok = false;
    const unsigned p = qEnvironmentVariable("ZIVARA_PORTA").trimmed().toUInt(&ok);
    // Text that is no number, 0 and 70000 all fall back to 3306.
    return ok && p > 0 && p < 65536 ? p : 3306;
}

QString inFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace os
