#pragma once
// A file the fiscal tests read back whole.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace fiscal_testing {

// The file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fiscal_testing
