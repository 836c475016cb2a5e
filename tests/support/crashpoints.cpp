// The kill points of the test programs: the environment variable
// ZIVARA_CRASH_AT names the step of a write at which the process ends at
// once by SIGKILL, as a power cut would end it, and a test may run its own
// work at every step. Linked into the test programs alone (an object
// library of their own), never into the program.
#include "platform/db/crashpoint.h"
#include <QByteArray>
#include <QtGlobal>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace db {

namespace {

std::function<void(const char*)>& testStepHook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

void atTestStep(const char* step)
{
    if (const auto& hook = testStepHook())
        hook(step);
    static const QByteArray wanted = qgetenv("ZIVARA_CRASH_AT");
    if (!wanted.isEmpty() && std::strcmp(wanted.constData(), step) == 0)
        ::kill(::getpid(), SIGKILL);
}

bool killsAtAStep() { return !qgetenv("ZIVARA_CRASH_AT").isEmpty(); }

[[maybe_unused]] const bool installed = [] {
    setCrashPointHandler(&atTestStep);
    setStepsWatched(killsAtAStep());
    return true;
}();

} // namespace

void setStepHook(std::function<void(const char* step)> hook)
{
    setStepsWatched(hook || killsAtAStep());
    testStepHook() = std::move(hook);
}

} // namespace db
