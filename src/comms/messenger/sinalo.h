#pragma once
// One pass of the messenger's poll: stale presence stamps expired, the other
// users with their presence, and the first unread message addressed to the
// user. The pass runs on a thread of its own over a connection that only it
// uses while it runs; what it found reaches the list by a queued call.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>
#include <functional>
#include <memory>

namespace db {
class Connection;
}

namespace comms::internal {

// The presence icons of the list (indices of the hub's picture list).
namespace presenceIcon {
inline constexpr int Present = 1;
inline constexpr int Absent = 2;
inline constexpr int Message = 3;
inline constexpr int PresentFemale = 5;
} // namespace presenceIcon

// A stamp older than this (a day's fraction, 60.48 seconds) is absent.
inline constexpr double kPresenceDays = 0.0007;

struct PollUser {
    QString usuario;  // as stored
    int icon = presenceIcon::Absent;
};

struct PollResult {
    QVector<PollUser> users;  // present first, latest stamp first, ties by name
    bool listed = false;      // the list could be read
    QString sender;           // the sender of one unread message (empty: none)
};

// The pass itself, on `connection`, for `nickname` at the working moment
// `now`. Reads and writes nothing else; safe on any thread that owns the
// connection meanwhile.
PollResult pollMessenger(db::Connection& connection, const QDateTime& now, const QString& nickname);

// The poll thread: one pass at the lowest priority, then it ends. `done` runs on
// the thread of `receiver` (by a queued call), and not at all when the
// receiver is gone by then.
class TSinalo : public QThread {
    Q_OBJECT
public:
    TSinalo(db::Connection& connection, QDateTime now, QString nickname, QObject* receiver,
            std::function<void(const PollResult&)> done);

protected:
    void run() override;

private:
    db::Connection& connection_;
    QDateTime now_;
    QString nickname_;
    QObject* receiver_;
    std::function<void(const PollResult&)> done_;
};

} // namespace comms::internal
