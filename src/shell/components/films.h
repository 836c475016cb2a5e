#pragma once
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace media {
class FilmSurface;
}

namespace shell {

// The program's films: "sinalo1.avi" to "sinalo18.avi" in the program
// folder (any of them, in any letter case), shown while the program starts
// and when a workstation stands idle.

// The films present in `folder`, by ascending number.
QStringList presentFilms(const QString& folder);
// One of them at random, each as likely as the others; empty when none.
QString randomFilm(const QStringList& films);

// A film played on a video surface placed in `host` (filling it; the host
// turns black around the picture). The player exists from the first play
// on, so a window that never plays a film costs nothing; when it cannot be
// made (the films' module missing), the play fails as a bad film does.
class FilmPlayer : public QObject {
    Q_OBJECT
public:
    explicit FilmPlayer(QWidget* host);

    void play(const QString& file);
    void stop();
    // The file given to the player (empty before the first play).
    QUrl source() const;
    // Whether a player was made (by the first play).
    bool hasPlayer() const { return surface_ != nullptr; }
    // The video widget; null before the first play.
    QWidget* video() const;
    // The place in the film, in milliseconds; 0 without a player.
    qint64 position() const;
    // These do nothing without a player.
    void setPosition(qint64 ms);
    void pause();
    void resume();

signals:
    // The size of the film's picture, once the player knows it.
    void pictureSized(const QSize& size);
    // The film played to its end.
    void finished();
    // The film could not be opened or played; the player's own error text.
    void failed(const QString& error);
    // The film's length and the place played, in milliseconds.
    void durationChanged(qint64 ms);
    void positionChanged(qint64 ms);

private:
    bool create();
    void announceSize(const QSize& size);
    void fail(const QString& error);
    QWidget* host_;
    media::FilmSurface* surface_ = nullptr;
    QSize sized_;
    bool failedOnce_ = false;
};

} // namespace shell
