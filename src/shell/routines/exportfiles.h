#pragma once
// The files a user names by typing (a report saved as a web page, an
// e-mail list ...): they stay inside the folder of their kind, and an
// existing file is replaced only when the user says so. A file chosen in a
// file dialog is the user's own choice and needs neither.
#include <QString>

namespace shell {

// The file a typed name stands for inside `folder`: a name alone, or a path
// below the folder. Empty when the name would leave the folder (an absolute
// path, a drive, a "..", a link that leads out of it).
QString exportFilePath(const QString& folder, const QString& typed);

// Refuses a typed name that leaves its folder: the user is told and the
// answer is false; true for a name inside it.
bool exportNameInside(const QString& path, const QString& typed, const QString& folder);

// Whether `path` may be written: true when no file is there, or when the
// user answers yes to replacing it.
bool mayReplaceFile(const QString& path);

} // namespace shell
