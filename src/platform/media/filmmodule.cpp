// The films' player: Qt Multimedia's player and video widget. Built as a
// module of its own (the target zivara_films), loaded at the first film
// through platform/media/filmsurface.h.
#include "platform/media/filmsurface.h"
#include <QAudioOutput>
#include <QLayout>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QVideoSink>
#include <QVideoWidget>

namespace media {

namespace {

class MultimediaSurface final : public FilmSurface {
public:
    MultimediaSurface(QWidget* host, QObject* owner, const FilmEvents& events);
    // The player goes first: what it reports while it stops reaches no one.
    ~MultimediaSurface() override { delete player_; }

    QWidget* video() const override { return video_; }
    void play(const QUrl& file) override
    {
        player_->setSource(file);
        player_->play();
    }
    void resume() override { player_->play(); }
    void pause() override { player_->pause(); }
    void stop() override { player_->stop(); }
    qint64 position() const override { return player_->position(); }
    void setPosition(qint64 ms) override { player_->setPosition(ms); }
    QUrl source() const override { return player_->source(); }
    QString errorString() const override { return player_->errorString(); }

private:
    FilmEvents events_;
    QVideoWidget* video_ = nullptr;
    QMediaPlayer* player_ = nullptr;
};

MultimediaSurface::MultimediaSurface(QWidget* host, QObject* owner, const FilmEvents& events)
    : FilmSurface(owner), events_(events)
{
    // The media backend (FFmpeg) was chosen by the application at its start.
    video_ = new QVideoWidget(host);
    video_->setObjectName(QStringLiteral("Media"));
    video_->setAspectRatioMode(Qt::KeepAspectRatio);
    if (host->layout())
        host->layout()->addWidget(video_);
    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(new QAudioOutput(player_));
    player_->setVideoOutput(video_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia)
            events_.pictureSized(player_->metaData().value(QMediaMetaData::Resolution).toSize());
        else if (status == QMediaPlayer::EndOfMedia)
            events_.finished();
        else if (status == QMediaPlayer::InvalidMedia)
            events_.failed(player_->errorString());
    });
    // Queued: the sink announces a new size while it holds its own lock
    // (also when the player stops), and asking it for the size right then
    // would wait on that lock for ever.
    connect(
            video_->videoSink(), &QVideoSink::videoSizeChanged, this,
            [this, video = QPointer<QVideoWidget>(video_)] {
                if (video)
                    events_.pictureSized(video->videoSink()->videoSize());
            },
            Qt::QueuedConnection);
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error != QMediaPlayer::NoError)
            events_.failed(text);
    });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { events_.durationChanged(ms); });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { events_.positionChanged(ms); });
}

} // namespace

} // namespace media

extern "C" Q_DECL_EXPORT media::FilmSurface* zivaraFilmSurface(QWidget* host, QObject* owner, const media::FilmEvents* events)
{
    return new media::MultimediaSurface(host, owner, *events);
}
