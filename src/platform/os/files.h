#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace os {

// The path of `name` in `folder`, matched without regard to letter case
// (files copied from other machines may differ in case); the path as given
// when no such file exists.
QString findFileNoCase(const QString& folder, const QString& name);

// The first line of a text file without its line end; nothing when the file
// cannot be read. Bytes are read as Windows-1252 unless they are valid UTF-8.
std::optional<QString> readFirstLine(const QString& path);
QStringList readLines(const QString& path);

// Rewrites a whole file through a temporary name: the lines in Windows-1252,
// each ended by CR LF.
bool writeLines(const QString& path, const QStringList& lines);
bool writePrivateLines(const QString& path, const QStringList& lines);
bool writeBytes(const QString& path, const QByteArray& bytes);
// The same for a file of secrets: the new file, and an older one it
// replaces, can be read and written by the user that runs the program alone
// (mode 0600) before a byte is written.
bool writePrivateBytes(const QString& path, const QByteArray& bytes);

// Windows-1252 <-> text.
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

} // namespace os
