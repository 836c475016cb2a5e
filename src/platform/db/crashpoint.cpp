#include "platform/db/crashpoint.h"
#include <QByteArray>
#include <QtGlobal>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace db {

void crashPoint(const char* step)
{
#ifdef ZIVARA_CRASH_POINTS
    static const QByteArray wanted = qgetenv("ZIVARA_CRASH_AT");
    if (!wanted.isEmpty() && std::strcmp(wanted.constData(), step) == 0)
        ::kill(::getpid(), SIGKILL);
#else
    (void)step;
#endif
}

} // namespace db
