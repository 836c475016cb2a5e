#pragma once
// The text files the stock tools read from the program's "txt" folder:
// 8-bit Windows text, one record a line.
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace stock::internal {

// The path of a file of the program's "txt" folder (its letter case as
// found on the disk).
QString txtFile(const shell::HubContext& hub, const QString& name);
// The lines of a file, without their line ends; false when it cannot be read.
bool readTextLines(const QString& path, QStringList& lines);

} // namespace stock::internal
