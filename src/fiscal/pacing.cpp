/*
 * Sleeps the calling thread for a given time multiplied by one factor shared by the whole process.
 */
#include "fiscal/pacing.h"
#include <QThread>

namespace fiscal::internal {

namespace {
double& scale()
{
    static double value = [] {
        bool ok = false;
        const double v = qEnvironmentVariable("ZIVARA_PACING").toDouble(&ok);
        return ok && v >= 0 ? v : 1.0;
    }();
    return value;
}
} // namespace

void setWaitScale(double factor) { scale() = factor; }

void fixedWait(int milliseconds)
{
    // At a factor of 0.5 a wait of 300 becomes 150 ms; at 0 the call returns at once.
    const int ms = int(milliseconds * scale());
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

} // namespace fiscal::internal
