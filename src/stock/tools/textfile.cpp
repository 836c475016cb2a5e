/*
 * Finds the stock tools' text files whatever their letter case and decodes their Windows-1252
 * bytes into strings, line by line.
 */
#include "stock/tools/textfile.h"
#include "platform/os/files.h"
#include "shell/hub/context.h"
#include "shell/routines/textfiles.h"
#include <QFile>

namespace stock::internal {

QString txtFile(const shell::HubContext& hub, const QString& name)
{
    return os::findFileNoCase(os::findFileNoCase(hub.programFolder(), QStringLiteral("txt")), name);
}

bool readTextLines(const QString& path, QStringList& lines)
{
    // Emptied first, so a failed open leaves no earlier lines behind.
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : shell::SplitFileLines(file.readAll()))
        lines << os::fromCp1252(line);
    return true;
}

} // namespace stock::internal
