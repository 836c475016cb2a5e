#pragma once
// What every fuzz target of the program needs: one application object on
// the offscreen platform, made once, and a scratch folder of the run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace fuzzing {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("ZIVARA_PACING", "0");
        return new QApplication(argc, argv);
    }();
    return *app;
}

inline const QString& scratch()
{
    static QTemporaryDir* dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zivara-fuzz-XXXXXX"));
    static const QString path = dir->path();
    return path;
}

// Writes an input where a reader takes it from, in place: the program's
// own writes go through a temporary file and a flush to the disk, which
// would cost a run most of its time and is not what the run looks at.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace fuzzing
