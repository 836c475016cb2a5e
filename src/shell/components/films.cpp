/*
 * Finds the numbered films of a folder, picks one at random and plays it on a video surface made
 * inside a host widget. The first play creates the surface, which later plays use again; until
 * then the queries return empty values and the controls do nothing. What the surface reports
 * leaves as signals, with a repeated picture size or a second failure within one play held back.
 */
#include "shell/components/films.h"
#include "platform/media/filmsurface.h"
#include <QDir>
#include <QMap>
#include <QPalette>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QWidget>

namespace shell {

QStringList presentFilms(const QString& folder)
{
    // One listing of the folder, whatever letter case the names were
    // copied in.
    static const QRegularExpression name(QStringLiteral("^sinalo([1-9]|1[0-8])\\.avi$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The map orders by the number itself, so film 2 comes before film 10, which a sort by name
    // would reverse. Two names with the same number, differing in letter case, leave one entry.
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
    // bounded() leaves out its limit, so three films give an index of 0, 1 or 2; an empty list has
    // no valid index and is turned away above.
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

bool FilmPlayer::create()
{
    media::FilmEvents events;
    events.pictureSized = [this](const QSize& size) { announceSize(size); };
    events.finished = [this] { emit finished(); };
    events.failed = [this](const QString& error) { fail(error); };
    events.durationChanged = [this](qint64 ms) { emit durationChanged(ms); };
    events.positionChanged = [this](qint64 ms) { emit positionChanged(ms); };
    QString why;
    surface_ = media::createFilmSurface(host_, this, events, &why);
    if (surface_)
        return true;
    qWarning("films: %s", qUtf8Printable(why));
    // Told after the call, as the player tells a film it cannot open.
    QMetaObject::invokeMethod(this, [this, why] { emit failed(why); }, Qt::QueuedConnection);
    // surface_ is still null here, so the next play() tries to make the surface again.
    return false;
}

void FilmPlayer::announceSize(const QSize& size)
{
    if (size.isValid() && !size.isEmpty() && size != sized_) {
        sized_ = size;
        emit pictureSized(size);
    }
}

void FilmPlayer::play(const QString& file)
{
    if (!surface_ && !create())
        return;
    // Both are reset before the surface starts, so that a film of the same size as the last one is
    // announced again and its failure is told too.
    sized_ = QSize();
    failedOnce_ = false;
    surface_->video()->show();
    surface_->play(QUrl::fromLocalFile(file));
}

void FilmPlayer::stop()
{
    if (surface_)
        surface_->stop();
}

void FilmPlayer::fail(const QString& error)
{
    // The player reports a bad file both as a status and as an error.
    if (failedOnce_)
        return;
    failedOnce_ = true;
    emit failed(error.isEmpty() ? surface_->errorString() : error);
}

QUrl FilmPlayer::source() const { return surface_ ? surface_->source() : QUrl(); }

QWidget* FilmPlayer::video() const { return surface_ ? surface_->video() : nullptr; }

qint64 FilmPlayer::position() const { return surface_ ? surface_->position() : 0; }

void FilmPlayer::setPosition(qint64 ms)
{
    if (surface_)
        surface_->setPosition(ms);
}

void FilmPlayer::pause()
{
    if (surface_)
        surface_->pause();
}

void FilmPlayer::resume()
{
    if (surface_)
        surface_->resume();
}

} // namespace shell
