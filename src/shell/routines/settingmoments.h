#pragma once
// The working day and moment the settings hold as text ("dd/MM/yyyy",
// "dd/MM/yyyy HH:mm"), read as QDate::fromString and QDateTime::fromString
// read them with those formats. The text last read on a thread is kept with
// what it gave, so that a setting read again and again, as a posting reads
// the working day for each of its rows, costs a comparison.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace shell {

QDate dayOfSetting(const QString& text);
QDateTime minuteOfSetting(const QString& text);

} // namespace shell
