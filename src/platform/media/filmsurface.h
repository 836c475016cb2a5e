#pragma once
// The surface a film plays on: a video widget and its player. Qt Multimedia
// and its many libraries (sound servers, codecs) are loaded only when the
// first film plays: the player lives in a module of its own, reached through
// this header alone, which names none of its classes.
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace media {

// What the player reports, as it reports it: a size or a failure may come
// more than once.
struct FilmEvents {
    std::function<void(const QSize&)> pictureSized;
    std::function<void()> finished;
    std::function<void(const QString&)> failed;
    // In milliseconds.
    std::function<void(qint64)> durationChanged;
    std::function<void(qint64)> positionChanged;
};

class FilmSurface : public QObject {
public:
    using QObject::QObject;
    // The video widget, in the host given at its making.
    virtual QWidget* video() const = 0;
    // Plays `file` from its start.
    virtual void play(const QUrl& file) = 0;
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual QUrl source() const = 0;
    virtual QString errorString() const = 0;
};

// A surface filling `host` (through its layout, when it has one), a child of
// `owner`. Null when the films' module cannot be loaded: `why` then says why.
FilmSurface* createFilmSurface(QWidget* host, QObject* owner, const FilmEvents& events, QString* why);

} // namespace media
