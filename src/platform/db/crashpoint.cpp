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
    if (const CrashPointHandler handler = crashPointHandler())
        handler(step);
}

void setCrashPointHandler(CrashPointHandler handler) { crashPointHandler() = handler; }

} // namespace db
