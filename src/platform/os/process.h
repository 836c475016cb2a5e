#pragma once
#include <QtGlobal>

namespace os {

// Whether process `pid` still runs. One that has ended but that its parent
// has not collected yet (a server the program started detached, whose
// parent is the system's first process) counts as ended.
bool processRunning(qint64 pid);

// Waits until process `pid` ends or `timeoutMs` pass; true when it ended
// (or was never there). The end is told by the system, not looked for, so
// the caller wakes the moment it happens.
bool waitForProcessEnd(qint64 pid, int timeoutMs);

} // namespace os
