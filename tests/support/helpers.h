#pragma once
// Small helpers that tests of several areas share.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

// A text of the test's source (UTF-8) as the program's text.
inline QString u(const char* text) { return QString::fromUtf8(text); }

// Writes the bytes as the whole file; the test fails when it cannot.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

} // namespace testing_support
