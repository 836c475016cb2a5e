#pragma once
#include <QString>
#include <QStringList>
#include <QDate>
#include <QDateTime>

namespace db {

// A value between single quotes, escaped by the client library. Every
// value that enters a statement goes through here or through
// Connection::quote; no text is spliced raw.
QString quote(const QString& value);
// The same appended to `out`, with no string made between.
void appendQuoted(QString& out, const QString& value);
// `text` with each "?" in it taken by the next of `values`, quoted (the
// text holds no other "?"; marks past the values stay).
QString withValues(QStringView text, const QStringList& values);

// 'yyyy-mm-dd'; an invalid date gives '0000-00-00'.
QString sqlDate(const QDate& date);
// 'yyyy-mm-dd hh:mm:ss'
QString sqlDateTime(const QDateTime& moment);
// 'hh:mm:ss'
QString sqlTime(const QTime& time);
// A number with a point as decimal mark and no thousands mark. With
// decimals < 0 the shortest exact form is written.
QString sqlNumber(double value, int decimals = -1);

// Escapes a text for the pattern of a LIKE (\, %, _ and the quote), without
// the surrounding quotes, so the caller can add its own wildcards.
QString likeEscape(const QString& value);
// Escapes only what a LIKE pattern gives a meaning (\, % and _), for a
// pattern that then goes through quote(): quote(likeText(name) + "%").
QString likeText(const QString& value);

} // namespace db
