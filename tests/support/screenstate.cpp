#include "screenstate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/marketing.h"
#include "shell/menu/screens.h"
#include "fixtures.h"
#include <QLabel>
#include <QMouseEvent>
#include "shell/components/calculadora.h"
#include "shell/dialogs/calendario.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {

namespace {
const pid_t picturesProcess = ::getpid();
}

ScreenState::ScreenState()
    : modalBefore_(shell::Screens::modalStandIns()), initialCommandBefore_(shell::ComandoInicial)
{
    reset();
    shell::Screens::modalStandIns() = false;
    shell::ComandoInicial.clear();
}

ScreenState::~ScreenState()
{
    reset();
    shell::Screens::modalStandIns() = modalBefore_;
    shell::ComandoInicial = initialCommandBefore_;
}

namespace {
int& standInsExpected()
{
    static int expected = 0;
    return expected;
}
} // namespace

StandInsExpected::StandInsExpected() { ++standInsExpected(); }

StandInsExpected::~StandInsExpected() { --standInsExpected(); }

void failTestsOnStandIns()
{
    shell::Screens::standInWatch() = [](const shell::ScreenRequest& r) {
        if (standInsExpected() == 0)
            ADD_FAILURE() << "the stand-in was shown for \"" << r.key.toStdString() << "\" (opened from \""
                          << r.caption.toStdString() << "\"): the screen has no opener";
    };
}

void ScreenState::showStandInsModally() { shell::Screens::modalStandIns() = true; }

void ScreenState::reset()
{
    ui::MessageBoxScript::clear();
    ui::clearProgramEnd();
    shell::Screens::standInsShown().clear();
}

void keepDisplay(const QString& fileName, QWidget* top)
{
    // A test's forked child (a run killed on purpose) keeps no picture: the
    // raster engine's threads are not in the child, and painting would wait
    // on them for ever.
    if (::getpid() != picturesProcess)
        return;
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    QImage picture(display.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QPainter p(&picture);
    // The main windows first, then the windows over them, the modal one last.
    QList<QWidget*> windows;
    QWidget* modal = top ? top : QApplication::activeModalWidget();
    for (const bool over : {false, true})
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != modal && !windows.contains(w)
                && (w->windowModality() != Qt::NonModal || (w->windowFlags() & Qt::Dialog) == Qt::Dialog) == over)
                windows << w;
    if (modal)
        windows << modal;
    for (QWidget* w : windows)
        p.drawPixmap(w->geometry().topLeft() - display.topLeft(), w->grab());
    p.end();
    keepPicture(picture, fileName);
}

bool calculatorOpenedBy(const std::function<void()>& click, const QString& picture)
{
    if (shell::Calculadora)
        shell::Calculadora->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click();
    shell::TCalculadora* shown = shell::Calculadora;
    if (!shown || !shown->isVisible() || shown->isModal())
        return false;
    keepDisplay(picture, shown);
    shown->close();
    return true;
}

bool centredCalendarOpenedBy(const std::function<void()>& click, const QString& picture)
{
    bool centred = false;
    bool shown = false;
    whenShown([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<shell::TCalendario*>(w); c && c->isVisible()) {
                shown = true;
                const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
                centred = (c->frameGeometry().center() - middle).manhattanLength() < 40;
                keepDisplay(picture);
                QTest::mouseClick(c->BtOk, Qt::LeftButton);
            }
    });
    click();
    return shown && centred;
}

} // namespace testing_support
