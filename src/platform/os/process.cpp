/*
 * Tells whether a process still runs and waits for its end, through a process handle where the
 * system gives one and by repeated looks otherwise.
 */
#include "platform/os/process.h"
#include "platform/ui/pacing.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace os {

bool processRunning(qint64 pid)
{
    // Signal 0 delivers nothing and just tests the target; zero and negative numbers would address
    // process groups.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The name in parentheses may itself hold a ')', so the last one counts: in "7 (a) b) S 1" the
    // state is the S two places after it.
    const qsizetype close = text.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 'R';
    return state != 'Z' && state != 'X';
}

bool waitForProcessEnd(qint64 pid, int timeoutMs)
{
    if (!processRunning(pid))
        return true;
#ifdef SYS_pidfd_open
    const int handle = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (handle >= 0) {
        // The handle becomes readable when the process ends, collected or not.
        const QDeadlineTimer deadline(timeoutMs);
        int ready = 0;
        do {
            pollfd ended{handle, POLLIN, 0};
            // After an interrupting signal the wait resumes with the time left, not the full
            // timeout.
            ready = ::poll(&ended, 1, int(deadline.remainingTime()));
        } while (ready < 0 && errno == EINTR && !deadline.hasExpired());
        ::close(handle);
        return ready > 0 || !processRunning(pid);
    }
    if (errno == ESRCH)
        return true;
#endif
    // A system without process handles: look every 20 ms.
    const QDeadlineTimer deadline(timeoutMs);
    while (processRunning(pid)) {
        if (deadline.hasExpired())
            return false;
        ui::waitBetweenLooks(20);
    }
    return true;
}

} // namespace os
