#pragma once
// What every fuzz target of the program needs: one application object on
// the offscreen platform, made once, and a scratch folder of the run.
#include <QApplication>
#include <QDir>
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

} // namespace fuzzing
