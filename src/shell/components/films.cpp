#include "shell/components/films.h"
#include <QAudioOutput>
#include <QDir>
#include <QLayout>
#include <QMap>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QPointer>
#include <QVideoSink>
#include <QVideoWidget>

namespace shell {

QStringList presentFilms(const QString& folder)
{
    // One listing of the folder, whatever letter case the names were
    // copied in.
    static const QRegularExpression name(QStringLiteral("^sinalo([1-9]|1[0-8])\\.avi$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QMap<int, QString> byNumber;
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.avi")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (m.hasMatch())
            byNumber.insert(m.captured(1).toInt(), dir.filePath(file));
    }
    return byNumber.values();
}

QString randomFilm(const QStringList& films)
{
    if (films.isEmpty())
        return {};
    return films.at(int(QRandomGenerator::global()->bounded(quint32(films.size()))));
}

FilmPlayer::FilmPlayer(QWidget* host) : QObject(host), host_(host)
{
    // Around the picture, the surface is black.
    host->setAutoFillBackground(true);
    QPalette black = host->palette();
    black.setColor(QPalette::Window, Qt::black);
    host->setPalette(black);
}

void FilmPlayer::create()
{
    // The media backend (FFmpeg) was chosen by the application at its start.
    video_ = new QVideoWidget(host_);
    video_->setObjectName(QStringLiteral("Media"));
    video_->setAspectRatioMode(Qt::KeepAspectRatio);
    if (host_->layout())
        host_->layout()->addWidget(video_);
    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(new QAudioOutput(player_));
    player_->setVideoOutput(video_);
    auto announceSize = [this](const QSize& size) {
        if (size.isValid() && !size.isEmpty() && size != sized_) {
            sized_ = size;
            emit pictureSized(size);
        }
    };
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this, announceSize](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia)
            announceSize(player_->metaData().value(QMediaMetaData::Resolution).toSize());
        else if (status == QMediaPlayer::EndOfMedia)
            emit finished();
        else if (status == QMediaPlayer::InvalidMedia)
            fail(player_->errorString());
    });
    // Queued: the sink announces a new size while it holds its own lock
    // (also when the player stops), and asking it for the size right then
    // would wait on that lock for ever.
    connect(
            video_->videoSink(), &QVideoSink::videoSizeChanged, this,
            [video = QPointer<QVideoWidget>(video_), announceSize] {
                if (video)
                    announceSize(video->videoSink()->videoSize());
            },
            Qt::QueuedConnection);
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error != QMediaPlayer::NoError)
            fail(text);
    });
}

void FilmPlayer::play(const QString& file)
{
    if (!player_)
        create();
    sized_ = QSize();
    failedOnce_ = false;
    video_->show();
    player_->setSource(QUrl::fromLocalFile(file));
    player_->play();
}

void FilmPlayer::stop()
{
    if (player_)
        player_->stop();
}

void FilmPlayer::fail(const QString& error)
{
    // The player reports a bad file both as a status and as an error.
    if (failedOnce_)
        return;
    failedOnce_ = true;
    emit failed(error.isEmpty() ? player_->errorString() : error);
}

QUrl FilmPlayer::source() const { return player_ ? player_->source() : QUrl(); }

} // namespace shell
