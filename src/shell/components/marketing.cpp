/*
 * Shows the splash window of the start, with a drawn picture or a film, a step text and a vertical
 * gauge. Showing it stores the first command-line word and starts a film if the folder holds one;
 * the film's size then resizes the window, and a failure brings the picture back. The progress
 * methods repaint at once, because the event loop may not run during the long steps. The text
 * helpers at the end build VersaoPrograma, which the constructor fills before a caption can use
 * it.
 */
#include "shell/components/marketing.h"
#include "shell/components/films.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace shell {

QString VersaoPrograma;
QString ComandoInicial;
TMarketing* Marketing = nullptr;

namespace {

// The splash picture, drawn: the program's name on the theme colour.
QPixmap splashPicture(const QSize& size)
{
    QPixmap p(size);
    QPainter painter(&p);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0, 0, 0xA0));
    g.setColorAt(1, QColor(0x10, 0x10, 0x30));
    painter.fillRect(p.rect(), g);
    painter.setPen(Qt::white);
    QFont big(QStringLiteral("DejaVu Sans"), 44, QFont::Bold);
    painter.setFont(big);
    // The same rectangle is moved up 30 pixels for this line and down 70 for the next, so both
    // stay centred across the picture without overlapping.
    painter.drawText(p.rect().adjusted(0, -30, 0, -30), Qt::AlignCenter, QStringLiteral("Zivara"));
    QFont small(QStringLiteral("DejaVu Sans"), 14);
    painter.setFont(small);
    painter.drawText(p.rect().adjusted(0, 70, 0, 70), Qt::AlignCenter, QStringLiteral("Gestão para o seu comércio"));
    return p;
}

} // namespace

TMarketing::TMarketing(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint),
      programFolder_(programFolder)
{
    setObjectName(QStringLiteral("Marketing"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(664, 364);

    VersaoPrograma = PegaVersao();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PnSinalo = new QWidget(this);
    PnSinalo->setObjectName(QStringLiteral("PnSinalo"));
    auto* inner = new QHBoxLayout(PnSinalo);
    inner->setContentsMargins(0, 0, 0, 0);
    Imagem = new QLabel(PnSinalo);
    Imagem->setObjectName(QStringLiteral("ImagemSinalo"));
    // 58 is the fixed width of the gauge panel below, which leaves the picture 606 of the window's
    // 664 pixels.
    Imagem->setPixmap(splashPicture(QSize(664 - 58, 364)));
    Imagem->setScaledContents(true);
    inner->addWidget(Imagem);
    layout->addWidget(PnSinalo, 1);
    // The step under way, over the foot of the picture.
    Etapa = new QLabel(PnSinalo);
    Etapa->setObjectName(QStringLiteral("Etapa"));
    Etapa->setAlignment(Qt::AlignCenter);
    Etapa->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The label is in no layout, so it can lie over the picture: it starts at 324 and ends at 352
    // of the 364 pixels of height.
    Etapa->setGeometry(0, 364 - 40, 664 - 58, 28);

    PnAndamento = new QWidget(this);
    PnAndamento->setObjectName(QStringLiteral("PnAndamento"));
    PnAndamento->setFixedWidth(58);
    auto* gaugeLayout = new QHBoxLayout(PnAndamento);
    gaugeLayout->setContentsMargins(4, 4, 4, 4);
    Andamento = new QProgressBar(PnAndamento);
    Andamento->setObjectName(QStringLiteral("Andamento"));
    Andamento->setOrientation(Qt::Vertical);
    Andamento->setRange(0, 13);
    Andamento->setValue(0);
    QPalette gp = Andamento->palette();
    gp.setColor(QPalette::Highlight, QColor(0x00, 0x40, 0x80));
    Andamento->setPalette(gp);
    gaugeLayout->addWidget(Andamento);
    layout->addWidget(PnAndamento);

    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TMarketing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first command-line word, unchanged.
    const QStringList args = QCoreApplication::arguments();
    // The first argument is the program itself, so the first word given stands at index 1.
    ComandoInicial = args.size() > 1 ? args.at(1) : QString();
    Imagem->repaint();
    playFilm();
}

void TMarketing::playFilm()
{
    // A window can be shown more than once; the test on Media keeps the film already chosen and
    // does not try again after a failure.
    if (Media || programFolder_.isEmpty())
        return;
    const QString film = randomFilm(presentFilms(programFolder_));
    if (film.isEmpty())
        return;  // the picture stays, at its size
    Imagem->hide();
    Media = new FilmPlayer(PnSinalo);
    connect(Media, &FilmPlayer::pictureSized, this, [this](const QSize& picture) {
        // The window takes the film's size, the gauge beside it.
        QSize size(picture.width() + PnAndamento->width(), picture.height() - 3);
        if (const QScreen* s = screen())
            size = size.boundedTo(s->availableGeometry().size());
        setFixedSize(size);
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    });
    // A film that cannot be played leaves the picture in its place.
    connect(Media, &FilmPlayer::failed, this, [this] {
        // This also runs when no player could be made: stop() then does nothing and video() is
        // null, hence the test.
        Media->stop();
        if (QWidget* video = Media->video())
            video->hide();
        Imagem->show();
    });
    // Both connections are made before this call, so that nothing the film reports is missed.
    Media->play(film);
}

void TMarketing::showPainted()
{
    show();
    raise();
    // The window system maps the window a moment after show(): until it is
    // exposed, a paint goes nowhere and the screen stays blank through the
    // start's long steps. No key or click is taken meanwhile.
    QElapsedTimer waited;
    waited.start();
    // windowHandle() is null until the native window exists, so it is tested before isExposed().
    // After three seconds the wait is given up and the start goes on, whether or not the window is
    // exposed.
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMarketing::advance(int steps)
{
    // QProgressBar ignores a value beyond its range, so the sum is held at the maximum: at 12 of
    // 13, a step of 3 gives 13, where a bare 15 would leave the bar at 12.
    Andamento->setValue(std::min(Andamento->value() + steps, Andamento->maximum()));
    repaint();
}

void TMarketing::setStep(const QString& text)
{
    Etapa->setText(text);
    // A widget added to the panel later, such as the film's, may lie over the label, so each step
    // brings it to the front again.
    Etapa->raise();
    advance(1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMarketing::setCaptionSuffix(const QString& suffix)
{
    setWindowTitle(QStringLiteral(" Zivara Fiscal - Versão ") + VersaoPrograma + suffix);
}

QString TMarketing::PegaVersao() { return versionText(QStringLiteral(ZIVARA_VERSION)); }

QString TMarketing::versionText(const QString& fileVersion)
{
    // "4.50.0.110": the first two fields as they stand, the third padded to
    // three digits, a hyphen, then the fourth.
    const QStringList f = fileVersion.split(QLatin1Char('.'));
    if (f.size() < 4)
        return fileVersion;
    return f[0] + QLatin1Char('.') + f[1] + QLatin1Char('.') + StrZero(StringParaInteiro(f[2]), 3) + QLatin1Char('-')
        + QString::number(StringParaInteiro(f[3].left(5)));
}

// Pads with zeros up to the width and never cuts: 7 at width 3 gives "007", 1234 stays "1234". The
// minus sign takes one place of the width, so -5 at width 3 gives "-05".
QString TMarketing::StrZero(qint64 number, int width)
{
    if (number < 0) {
        QString digits = QString::number(-number);
        while (digits.size() < width - 1)
            digits.prepend(QLatin1Char('0'));
        return QLatin1Char('-') + digits;
    }
    QString digits = QString::number(number);
    while (digits.size() < width)
        digits.prepend(QLatin1Char('0'));
    return digits;
}

QString TMarketing::Replicate(const QString& text, int count) { return count > 0 ? text.repeated(count) : QString(); }

// Takes out a single mark before converting, the first "." or else the first "/" or else the first
// "*": "1.234" gives 1234. Whatever still does not read as an int, such as empty text, letters or
// a number too large, gives 0.
int TMarketing::StringParaInteiro(const QString& text)
{
    QString t = text.trimmed();
    for (QChar mark : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char('*')}) {
        const int i = int(t.indexOf(mark));
        if (i >= 0) {
            t.remove(i, 1);
            break;
        }
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

} // namespace shell
