#pragma once
// An answer file of the handheld exchange read back as the device reads it:
// Windows-1252 lines, each ended by CR LF (checked).
#include "platform/os/files.h"
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

inline QStringList handheldAnswer(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no answer)")};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << path.toStdString();
    QStringList lines = os::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

} // namespace testing_support
