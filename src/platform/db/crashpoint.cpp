#include "platform/db/crashpoint.h"
#include <QByteArray>
#include <QtGlobal>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace db {

namespace {

std::function<void(const char*)>& stepHook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

} // namespace

void crashPoint(const char* step)
{
#ifdef ZIVARA_CRASH_POINTS
    if (const auto& hook = stepHook())
        hook(step);
    static const QByteArray wanted = qgetenv("ZIVARA_CRASH_AT");
    if (!wanted.isEmpty() && std::strcmp(wanted.constData(), step) == 0)
        ::kill(::getpid(), SIGKILL);
#else
    (void)step;
#endif
}

void setStepHook(std::function<void(const char* step)> hook) { stepHook() = std::move(hook); }

} // namespace db
