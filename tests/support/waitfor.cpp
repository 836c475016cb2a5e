#include "waitfor.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>

namespace testing_support {

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    // Nothing is handled when it is already done: an event handled here
    // could undo what the caller is about to look at.
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer lookAgain;
    lookAgain.start(10);
    do {
        // Blocks until at least one event has come (the looks above are
        // events too), then handles what is there.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done())
            return true;
    } while (!deadline.hasExpired());
    return done();
}

} // namespace testing_support
