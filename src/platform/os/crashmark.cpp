#include "platform/os/crashmark.h"
#include <QFile>
#include <csignal>
#include <iterator>
#include <signal.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace os {

namespace {

constexpr char kFaultWord[] = "FALHA\n";
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Written before the handlers are installed: the handler reads them as they
// stand.
char crashMarkPath[4096];
struct sigaction handlersBefore[std::size(kFaultSignals)];
bool crashMarkArmed = false;

extern "C" void writeCrashMark(int signal)
{
    // Only calls that a signal handler may make.
    const int fd = ::open(crashMarkPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, kFaultWord, sizeof kFaultWord - 1);
        ::close(fd);
    }
    // The handler that was there before (the system's, a sanitizer's) ends
    // the program as it would have.
    for (size_t i = 0; i < std::size(kFaultSignals); ++i)
        if (kFaultSignals[i] == signal)
            ::sigaction(signal, &handlersBefore[i], nullptr);
    ::raise(signal);
}

} // namespace

void armCrashMark(const QString& markerPath)
{
    QFile marker(markerPath);
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.close();
    const QByteArray path = QFile::encodeName(markerPath);
    if (path.isEmpty() || size_t(path.size()) >= sizeof crashMarkPath)
        return;
    disarmCrashMark();
    std::memcpy(crashMarkPath, path.constData(), size_t(path.size()) + 1);
    struct sigaction mark {};
    mark.sa_handler = writeCrashMark;
    sigemptyset(&mark.sa_mask);
    for (size_t i = 0; i < std::size(kFaultSignals); ++i)
        ::sigaction(kFaultSignals[i], &mark, &handlersBefore[i]);
    crashMarkArmed = true;
}

void disarmCrashMark()
{
    if (!crashMarkArmed)
        return;
    for (size_t i = 0; i < std::size(kFaultSignals); ++i)
        ::sigaction(kFaultSignals[i], &handlersBefore[i], nullptr);
    crashMarkArmed = false;
}

bool crashMarked(const QString& markerPath)
{
    QFile marker(markerPath);
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    return marker.read(sizeof kFaultWord - 1) == QByteArray(kFaultWord, sizeof kFaultWord - 1);
}

} // namespace os
