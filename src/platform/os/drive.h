#pragma once
#include <QString>

namespace os {

// The folder that stands for the root of the Windows system drive: every
// "C:\..." path of the program and of the device libraries (the TEF
// exchange folders, the files the fiscal printer libraries write, the
// system folder) lives below it. $ZIVARA_DRIVE, else "<program folder>/drive".
QString driveRoot();

// A Windows path mapped below driveRoot(): "C:\ArquivoMFD-PAF.txt" gives
// "<drive root>/ArquivoMFD-PAF.txt", "\bcard\req" gives
// "<drive root>/bcard/req". Any drive letter maps to the same root. A path
// that is already a path of this machine (it starts with "/") is returned
// unchanged.
QString mapWindowsPath(const QString& path);

} // namespace os
