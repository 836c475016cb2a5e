#pragma once
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QMediaPlayer;
class QVideoWidget;
class QWidget;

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
// on, so a window that never plays a film costs nothing.
class FilmPlayer : public QObject {
    Q_OBJECT
public:
    explicit FilmPlayer(QWidget* host);

    void play(const QString& file);
    void stop();
    // The file given to the player (empty before the first play).
    QUrl source() const;
    QMediaPlayer* player() const { return player_; }
    QVideoWidget* video() const { return video_; }

signals:
    // The size of the film's picture, once the player knows it.
    void pictureSized(const QSize& size);
    // The film played to its end.
    void finished();
    // The film could not be opened or played; the player's own error text.
    void failed(const QString& error);

private:
    void create();
    void fail(const QString& error);
    QWidget* host_;
    QMediaPlayer* player_ = nullptr;
    QVideoWidget* video_ = nullptr;
    QSize sized_;
    bool failedOnce_ = false;
};

} // namespace shell
