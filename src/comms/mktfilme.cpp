#include "comms/mktfilme.h"
#include "comms/messenger/slide.h"
#include "comms/activities/atendimento.h"
#include "comms/helpzivara.h"
#include "comms/comms_api.h"
#include "comms/messenger/messenger.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/films.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace comms::internal {

namespace {

int randomBelow(int limit) { return limit > 0 ? int(QRandomGenerator::global()->bounded(quint32(limit))) : 0; }

// The working date and time of the hub ("dd/mm/yyyy hh:mm") as seconds.
qint64 secondsOf(const QString& moment)
{
    const QDateTime t = QDateTime::fromString(moment, QStringLiteral("dd/MM/yyyy HH:mm"));
    return t.isValid() ? shell::DateTimeToSecondCount(t) : 0;
}

} // namespace

TMktFilme::TMktFilme(shell::HubContext& hub, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), hub_(hub)
{
    setObjectName(QStringLiteral("MktFilme"));
    setWindowTitle(QStringLiteral("Filme Exibido na Inatividade"));
    resize(470, 258);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PnVideo = new QWidget(this);
    PnVideo->setObjectName(QStringLiteral("PnVideo"));
    PnVideo->resize(351, 191);
    auto* inner = new QVBoxLayout(PnVideo);
    inner->setContentsMargins(0, 0, 0, 0);
    PnVideo->hide();
    layout->addWidget(PnVideo);
    ImFoto = new QLabel(this);
    ImFoto->setObjectName(QStringLiteral("ImFoto"));
    ImFoto->setAlignment(Qt::AlignCenter);
    ImFoto->hide();
    layout->addWidget(ImFoto);
    Media = new shell::FilmPlayer(PnVideo);
    connect(Media, &shell::FilmPlayer::pictureSized, this, &TMktFilme::placeWindow);
    connect(Media, &shell::FilmPlayer::finished, this, ui::guarded([this] { PlayRandomFilm(); }));
    connect(Media, &shell::FilmPlayer::failed, this, ui::guarded([this](const QString& error) { playFailed(error); }));

    // The start moment: the server's clock as the hub keeps it.
    ui::runGuarded([this] { hub_.clock().ReadServerTimestamp(); });
    start_ = shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay);
}

TMktFilme::~TMktFilme() { qApp->removeEventFilter(this); }

void TMktFilme::PlayRandomFilm()
{
    const QString film = shell::randomFilm(shell::presentFilms(hub_.programFolder()));
    if (film.isEmpty())
        return;
    Media->play(film);
    PnVideo->show();
    placeWindow(QSize());
}

void TMktFilme::placeWindow(const QSize& picture)
{
    // A fresh random place for each film, inside the screen.
    const QRect area = screenArea();
    if (picture.isValid())
        PnVideo->setFixedSize((picture + QSize(5, 5)).boundedTo(area.size()));
    const int x = randomBelow(area.width() - PnVideo->width());
    const int y = randomBelow(area.height() - PnVideo->height() - 40);
    setFixedSize(PnVideo->size());
    move(area.left() + (area.width() - width()) / 2 + x / 2, area.top() + y);
}

void TMktFilme::playFailed(const QString& error)
{
    qApp->removeEventFilter(this);
    ui::ShowMessageBox(QStringLiteral("não foi possível tocar o video por motivo de não instalação do Driver de som e video "
                                      "corretamente, fale com seu Técnico de T.I. e informe a mensagem [")
                           + error + QStringLiteral("] !!! Tecle (Enter)."),
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 10, ui::clRed);
    // The player may refuse the file before the window shows.
    done(QDialog::Rejected);
}

void TMktFilme::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Any key, or the mouse moving anywhere, ends the film.
    cursorAtShow_ = QCursor::pos();
    qApp->installEventFilter(this);
}

void TMktFilme::DisplayFoto(const QString& caption)
{
    photo_ = true;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    const QRect area = screenArea();
    const QPixmap picture = ImFoto->pixmap();
    const QSize room = area.size() - QSize(80, 80);
    const QSize shown = picture.isNull() ? QSize(200, 150) : picture.size().boundedTo(room);
    if (!picture.isNull() && shown != picture.size())
        ImFoto->setPixmap(picture.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ImFoto->show();
    PnVideo->hide();
    setFixedSize(shown);
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

bool TMktFilme::eventFilter(QObject* watched, QEvent* event)
{
    if (!closing_ && isVisible()) {
        if (event->type() == QEvent::KeyPress
            || (!photo_ && event->type() == QEvent::MouseMove && QCursor::pos() != cursorAtShow_)) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMktFilme::done(int result)
{
    // A picture viewer only closes.
    if (photo_)
        closing_ = true;
    if (!closing_) {
        closing_ = true;
        qApp->removeEventFilter(this);
        Media->stop();
        ui::runGuarded([this] { hub_.clock().ReadServerTimestamp(); });
        const QString end = shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay);
        hub_.auditLog().WriteAuditLog(QStringLiteral("Inatividade"), QStringLiteral("Começo=") + start_ + QStringLiteral("\r\nFim=") + end
                                                                          + QStringLiteral("\r\nDuração=")
                                                                          + QString::number(secondsOf(end) - secondsOf(start_)));
    }
    QDialog::done(result);
}

void TMktFilme::ShowIdleFilm(shell::HubContext& hub)
{
    if (shell::presentFilms(hub.programFolder()).isEmpty())
        return;
    TMktFilme film(hub);
    film.PlayRandomFilm();
    if (!film.closing_)
        film.exec();
}

} // namespace comms::internal

namespace comms {

void registerScreens()
{
    internal::registerHelpAndBrowser();
    // The hub's idle timer asks for the film with itself as the parent.
    shell::Screens::registerOpener(comms::screens::PlayRandomFilm, [](const shell::ScreenRequest& r) {
        if (r.parent && r.parent == &r.hub.hubWindow())
            internal::TMktFilme::ShowIdleFilm(r.hub);
    });
    shell::Screens::registerOpener(comms::screens::DisplayFoto, [](const shell::ScreenRequest& r) {
        const QPixmap picture(r.args.value(0));
        if (picture.isNull())
            return;
        internal::TMktFilme viewer(r.hub, r.parent);
        viewer.ImFoto->setPixmap(picture);
        viewer.DisplayFoto(r.args.value(1));
        viewer.exec();
    });
    internal::registerActivityScreens();
    internal::registerMessengerScreens();
}

} // namespace comms
