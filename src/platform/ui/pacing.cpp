#include "platform/ui/pacing.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace ui {

namespace {
double scaleFromEnvironment()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("ZIVARA_PACING").trimmed().toDouble(&ok);
    return ok && scale >= 0 && std::isfinite(scale) ? scale : 1.0;
}

std::atomic<double>& scaleSlot()
{
    static std::atomic<double> scale{scaleFromEnvironment()};
    return scale;
}
} // namespace

double pacingScale() { return scaleSlot().load(); }

void setPacingScale(double scale) { scaleSlot().store(scale >= 0 && std::isfinite(scale) ? scale : 1.0); }

int paced(int ms)
{
    if (ms <= 0)
        return 0;
    return int(std::lround(std::min(double(ms) * pacingScale(), 24.0 * 3600 * 1000)));
}

int pacedLimit(int ms) { return pacingScale() > 0 ? paced(ms) : -1; }

namespace {

// The one sleep of the program: `wait` milliseconds already paced, with
// only this thread's posted repaints let through.
void sleepPaced(int wait)
{
    if (wait <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Only the posted repaints of this thread: timers, queued calls and
        // input wait in the queue until the pause is over.
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const qint64 left = wait - clock.elapsed();
        if (left <= 0)
            return;
        QThread::msleep(ulong(std::min<qint64>(left, 40)));
    }
}

} // namespace

void pause(int ms) { sleepPaced(paced(ms)); }

void waitBetweenLooks(int ms)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(ms, 1));
    // Paced like every other wait, but never a hot spin: at least a
    // millisecond lets the other program write what is looked for.
    if (ms > 0)
        sleepPaced(std::max(1, paced(ms)));
}

} // namespace ui
