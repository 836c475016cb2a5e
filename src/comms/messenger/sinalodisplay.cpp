#include "comms/messenger/sinalodisplay.h"
#include "comms/messenger/sinalodialogo.h"
#include "comms/messenger/slide.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QGuiApplication>
#include <QTextEdit>
#include <QTimer>

namespace comms::internal {

namespace {
constexpr int kOpenHeight = 200;
constexpr int kStep = 4;
} // namespace

TSinaloDisplay::TSinaloDisplay(shell::HubContext& hub, const QStringList& lines, int tag)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      hub_(hub), lines_(lines)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A program that ends (or a new start in the same process) while it
    // slides leaves no pop-up behind to sound the ended program's folder.
    goesWithHub(this, hub_);
    setObjectName(QStringLiteral("SinaloDisplay"));
    setWindowTitle(QStringLiteral("SinaloDisplay"));
    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Imagem"));
    Picture->setFixedWidth(80);
    Picture->setAutoFillBackground(true);
    Picture->setPalette(QPalette(QColor(0, 64, 160)));
    Picture->setProperty("tag", tag);
    Picture->installEventFilter(this);
    Memo = new QTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setProperty("tag", tag);
    Memo->viewport()->installEventFilter(this);
    Memo->setStyleSheet(QStringLiteral("QTextEdit { background: rgb(0,128,255); color: white; font-family: 'Comic Sans MS'; "
                                       "font-weight: bold; font-size: 29px; }"));
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    Memo->selectAll();
    Memo->setAlignment(Qt::AlignHCenter);
    Memo->moveCursor(QTextCursor::Start);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Picture);
    row->addWidget(Memo, 1);
    setFixedWidth(326);
    setFixedHeight(0);

    TimerEntrada = new QTimer(this);
    TimerEntrada->setObjectName(QStringLiteral("TimerEntrada"));
    TimerEntrada->setSingleShot(true);
    TimerSaida = new QTimer(this);
    TimerSaida->setObjectName(QStringLiteral("TimerSaida"));
    TimerSaida->setSingleShot(true);
    connect(TimerEntrada, &QTimer::timeout, this, ui::guarded([this] {
                hub_.panels().PlaySoundFile(hub_.programFolder() + QStringLiteral("/som1.wav"));
                slideHeight(this, kStep, kOpenHeight, [this] { TimerSaida->start(ui::paced(4000)); });
            }));
    connect(TimerSaida, &QTimer::timeout, this, ui::guarded([this] { slideHeight(this, -kStep, 0, [this] { close(); }); }));
}

QString TSinaloDisplay::sender() const { return lines_.value(3).trimmed(); }

void TSinaloDisplay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const QRect area = screenArea();
    move(area.left() + 50, area.top() + 100);
    TimerEntrada->start(ui::paced(1000));
}

void TSinaloDisplay::closeEvent(QCloseEvent* event)
{
    TimerSaida->stop();
    TimerEntrada->stop();
    QWidget::closeEvent(event);
}

bool TSinaloDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Picture || watched == Memo->viewport()) && event->type() == QEvent::MouseButtonRelease) {
        ui::runGuarded([this] { Abrir(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSinaloDisplay::Abrir()
{
    if (!sender().isEmpty())
        openChat(hub_, sender());
}

TSinaloDisplay* showMessengerPopup(shell::HubContext& hub, const QStringList& lines, int tag)
{
    auto* popup = new TSinaloDisplay(hub, lines, tag);
    popup->show();
    return popup;
}

} // namespace comms::internal
