#pragma once
// Dates as the tests of the counter write them.
#include <QDate>
#include <QString>

namespace pos_testing {

// A date written dd/MM/yyyy.
inline QDate d(const char* text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy")); }

} // namespace pos_testing
