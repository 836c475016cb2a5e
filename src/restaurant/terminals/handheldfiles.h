#pragma once
// The file exchange every handheld uses, the waiters' and the shop's: the
// devices are the rows of `pocketof` (their trimmed `pocket`), and each drops
// its requests in the program folder's "txt" folder, named by a prefix, the
// device and ".txt" in any letter case, Windows-1252 with CR LF. A request
// is claimed by renaming it before it is read, so that two polling
// workstations never answer it twice; an answer is written whole under a
// working name and renamed.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace shell {
class HubContext;
}

namespace restaurant::internal {

struct HandheldFolder {
    QString folder, device;

    // The file of `prefix` for this device, as this workstation writes it.
    QString path(const QString& prefix) const;
    // The request's file name as the handheld wrote it, empty when none.
    QString present(const QString& prefix) const;
    // The request, renamed to this workstation's working name, read and
    // deleted: its lines, or nothing when it is not there (or another
    // workstation took it first).
    std::optional<QStringList> claim(const QString& prefix) const;
    // The request claimed as above and `work` run on its lines; a work that
    // fails (false: nothing posted, nothing answered) gives the request back
    // under its own name for the next pass, unless the handheld has sent a
    // newer one meanwhile. False when there was no request to take.
    bool serve(const QString& prefix, const std::function<bool(const QStringList&)>& work) const;
    // The answer replacing any earlier one of its kind; false when it could
    // not be written.
    bool write(const QString& prefix, const QStringList& lines) const;
    void answer(const QString& prefix, const QStringList& lines) const { write(prefix, lines); }
};

// The devices of `pocketof`, trimmed, in the order they were registered.
QStringList handheldDevices(shell::HubContext& hub);

} // namespace restaurant::internal
