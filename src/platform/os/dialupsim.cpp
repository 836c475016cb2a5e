/*
 * Plays a dial-up service from data the caller sets: requests are logged, then answered from the
 * phonebook, the active list or the preset error codes. With a callback, dial() starts a thread
 * that sends it the notifications; without one it scans them on the spot. The mutex guards the
 * call log, and waitSent() joins the threads started so far.
 */
#include "platform/os/dialupsim.h"
#include <map>

namespace os {

// A std::thread destroyed while joinable ends the program, so the senders are joined first.
ScriptedDialUp::~ScriptedDialUp() { waitSent(); }

QStringList ScriptedDialUp::calls() const
{
    const QMutexLocker lock(&mutex_);
    return calls_;
}

void ScriptedDialUp::record(const QString& call)
{
    const QMutexLocker lock(&mutex_);
    calls_ << call;
}

void ScriptedDialUp::waitSent()
{
    for (std::thread& t : senders_)
        if (t.joinable())
            t.join();
    senders_.clear();
}

int ScriptedDialUp::entries(QStringList& names)
{
    record(QStringLiteral("entries"));
    names.clear();
    if (enumerationError)
        return enumerationError;
    names = phonebook;
    return 0;
}

int ScriptedDialUp::entryDialParams(const QString& entry)
{
    record(QStringLiteral("params ") + entry);
    return phonebook.contains(entry) ? 0 : dialerror::EntryNotFound;
}

int ScriptedDialUp::dial(const QString& entry, qintptr& handle, Notify notify)
{
    record(QStringLiteral("dial ") + entry);
    // Counted up even when the start fails: the first dial gets 101, the next 102.
    handle = ++nextHandle_;
    if (startError)
        return startError;
    if (!notify) {
        for (const auto& [state, error] : notifications)
            if (error)
                return error;
        return 0;
    }
    // The service's own thread, as the system's notifications come.
    senders_.emplace_back([script = notifications, notify] {
        // The thread walks its own copy, so changing `notifications` for the next dial does not
        // disturb this one.
        for (const auto& [state, error] : script)
            notify(0, state, error);
    });
    return 0;
}

int ScriptedDialUp::connections(std::vector<DialConnection>& out)
{
    record(QStringLiteral("connections"));
    out.clear();
    if (enumerationError)
        return enumerationError;
    out = active;
    return 0;
}

int ScriptedDialUp::hangUp(qintptr handle)
{
    record(QStringLiteral("hangup ") + QString::number(handle));
    return 0;
}

QString ScriptedDialUp::errorText(int code)
{
    const auto it = texts.find(code);
    return it != texts.end() ? it->second : DialUpService::errorText(code);
}

} // namespace os
