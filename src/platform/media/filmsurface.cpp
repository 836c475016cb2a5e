/*
 * Loads the player's module at the first request for a surface and calls its one exported function
 * to build it. The outcome of that load is kept for the whole run.
 */
#include "platform/media/filmsurface.h"
#include "platform/os/librarycalls.h"
#include <QCoreApplication>
#include <QDir>

namespace media {

namespace {

using Factory = FilmSurface* (*)(QWidget* host, QObject* owner, const FilmEvents* events);

// The module beside the program; a test run names the one of its build.
QString modulePath()
{
    const QString named = qEnvironmentVariable("ZIVARA_FILMS_MODULE");
    if (!named.isEmpty())
        return named;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzivara_films.so"));
}

struct Module {
    Factory factory = nullptr;
    QString error;
};

const Module& module()
{
    // Initialised once, so a failed load is not tried again: later calls get the same error.
    static const Module loaded = [] {
        Module m;
        // Kept loaded until the program ends.
        static QLibrary library(modulePath());
        if (!library.load() || !os::resolveCall(library, m.factory, "zivaraFilmSurface"))
            m.error = library.errorString();
        return m;
    }();
    return loaded;
}

} // namespace

FilmSurface* createFilmSurface(QWidget* host, QObject* owner, const FilmEvents& events, QString* why)
{
    const Module& m = module();
    if (!m.factory) {
        if (why)
            *why = m.error;
        return nullptr;
    }
    // The events go by address through the C entry point; the surface copies them while it is
    // being made.
    return m.factory(host, owner, &events);
}

} // namespace media
