#include "shortcutclicks.h"
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>

namespace testing_support {

namespace {

// QAbstractButton::animateClick's pause.
constexpr int kAnimatedClickMs = 100;

class ShortcutClicks : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(receiver);
        if (!button)
            return false;
        // Queued behind the shortcut: by then the button has taken it and
        // started its click's timer (or has not, being disabled or the
        // shortcut ambiguous, and there is no timer to fire).
        QPointer<QAbstractButton> pressed(button);
        QMetaObject::invokeMethod(
            button,
            [pressed] {
                if (!pressed || !pressed->isDown() || pressed->autoRepeat())
                    return;
                QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(pressed->thread());
                if (!dispatcher)
                    return;
                for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(pressed)) {
                    if (timer.interval != kAnimatedClickMs)
                        continue;
                    QTimerEvent due(timer.timerId);
                    QCoreApplication::sendEvent(pressed, &due);
                    return;
                }
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void clickShortcutsAtNextTurn()
{
    qApp->installEventFilter(new ShortcutClicks);
}

} // namespace testing_support
