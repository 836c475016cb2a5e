#pragma once
// A read sent on a session of its own, beside the caller's: send() returns
// once the statement is on its way and take() waits for its one row, so the
// server reads it while the caller does its own work on its own session.
//
// The read only spares the caller one of its own: a failure (no server, a
// session lost, an error) leaves take() empty, and the caller then reads its
// own way. It tells no one of a lost server, which the caller's own session
// meets and reports. A session lost while idle is made again at the next
// send; one that stops answering (a link dropped while it was idle) gives
// up after a few seconds rather than hold the caller; a read sent and never
// taken is drained before the next one.
#include "platform/db/connection.h"
#include <QString>
#include <vector>

namespace db {

class SideRead {
public:
    explicit SideRead(QString name = QStringLiteral("leitura"));
    ~SideRead();
    SideRead(const SideRead&) = delete;
    SideRead& operator=(const SideRead&) = delete;

    // Sends `sql` to the server and database of `like`, as its user.
    void send(const Connection& like, const QString& sql);
    // The row's columns as text (a null column as a null text); empty when
    // nothing was sent, the read failed or it found no row.
    std::vector<QString> take();

private:
    Connection session_;
    bool pending_ = false;
};

} // namespace db
