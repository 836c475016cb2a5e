#pragma once
// A scripted dial-up service: the phonebook, the connections that are up and
// what a dial does are set by the caller; an asynchronous dial sends its
// notifications from a thread of its own, as the system's service does.
// What the components asked is kept in `calls`.
//
//   auto sim = std::make_shared<os::ScriptedDialUp>();
//   sim->phonebook = {u"Provedor"_s};
//   sim->notifications = {{0, 0}, {os::dialstate::Connected, 0}};
//   os::DialUp dial(sim);
#include "platform/os/dialup.h"
#include <QMutex>
#include <map>
#include <thread>
#include <utility>

namespace os {

class ScriptedDialUp : public DialUpService {
public:
    ~ScriptedDialUp() override;

    QStringList phonebook;
    std::vector<DialConnection> active;
    int enumerationError = 0;  // the answer of entries() and connections()
    int startError = 0;        // the answer of dial()
    // What an asynchronous dial notifies, in order: (state, error); a
    // synchronous dial answers the first error among them.
    std::vector<std::pair<int, int>> notifications;
    // Texts that replace the English ones for some codes.
    std::map<int, QString> texts;

    // "entries", "params NAME", "dial NAME", "connections", "hangup HANDLE".
    QStringList calls() const;
    // Waits until the notifications of every dial so far have been sent.
    void waitSent();

    int entries(QStringList& names) override;
    int entryDialParams(const QString& entry) override;
    int dial(const QString& entry, qintptr& handle, Notify notify) override;
    int connections(std::vector<DialConnection>& out) override;
    int hangUp(qintptr handle) override;
    QString errorText(int code) override;

private:
    void record(const QString& call);
    mutable QMutex mutex_;
    QStringList calls_;
    std::vector<std::thread> senders_;
    qintptr nextHandle_ = 100;
};

} // namespace os
