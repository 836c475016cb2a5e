/*
 * Keeps one process-wide step handler and a separate watched flag; passing a step calls the
 * handler, or does nothing while it is null.
 */
#include "platform/db/crashpoint.h"

namespace db {

namespace {

CrashPointHandler& crashPointHandler()
{
    static CrashPointHandler handler = nullptr;
    return handler;
}

} // namespace

void crashPoint(const char* step)
{
    // Read once, so the null test and the call use the same pointer.
    if (const CrashPointHandler handler = crashPointHandler())
        handler(step);
}

void setCrashPointHandler(CrashPointHandler handler) { crashPointHandler() = handler; }

namespace {
bool& watchedSteps()
{
    static bool watched = false;
    return watched;
}
} // namespace

bool stepsWatched() { return watchedSteps(); }
void setStepsWatched(bool watched) { watchedSteps() = watched; }

} // namespace db
