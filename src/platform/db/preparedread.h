#pragma once
// A read sent line after line with other values: the server keeps it parsed
// on the session (a prepared statement) and each read sends only its values,
// which spares the server parsing and resolving the whole text every time.
//
// The text marks each value with a "?" and holds no other. A session that
// has not the read yet is given it by the first read sent there; where the
// server refuses it, or forgot it (a new session), the read is sent as the
// text with its values written in, as any read.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace db {

class Connection;
class Query;

class PreparedRead {
public:
    explicit PreparedRead(QString text);
    PreparedRead(const PreparedRead&) = delete;
    PreparedRead& operator=(const PreparedRead&) = delete;

    const QString& text() const { return text_; }
    // Opens `q` on `c` with `values`, one per "?" in their order (quoted
    // here), where the session holds the read or takes it now. False when
    // it did not (the session would not take it, was lost, forgot it): the
    // caller then sends plain(values) its own way, with what it does when a
    // read fails.
    bool tryOpen(Query& q, Connection& c, const QStringList& values);
    // The text with the values written in.
    QString plain(const QStringList& values) const;

private:
    // Gives the read to the session of `c`; false when it would not take it.
    bool prepareOn(Connection& c);

    QString text_;
    QString name_;
    int values_ = 0;
    // The session and database that hold the read, and a session that refused it.
    std::uint64_t preparedOn_ = 0, refusedOn_ = 0;
    QString preparedIn_;
};

} // namespace db
