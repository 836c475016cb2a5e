#include "comms/messenger/slide.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>

namespace comms::internal {

void slideHeight(QWidget* w, int delta, int target, std::function<void()> next)
{
    const int h = delta > 0 ? std::min(w->height() + delta, target) : std::max(w->height() + delta, target);
    w->setFixedHeight(h);
    if (h == target) {
        next();
        return;
    }
    QTimer::singleShot(ui::paced(1), w, ui::guarded([w, delta, target, next] { slideHeight(w, delta, target, next); }));
}

void goesWithHub(QWidget* window, shell::HubContext& hub)
{
    // The clock's timers are the hub's: they go as it does.
    QObject::connect(hub.clock().Ativador, &QObject::destroyed, window, [window] { delete window; });
}

QRect screenArea()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QString verticalText(const QString& text)
{
    QStringList chars;
    for (const QChar c : text)
        chars << QString(c);
    return chars.join(QLatin1Char('\n'));
}

} // namespace comms::internal
