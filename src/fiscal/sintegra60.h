#pragma once
// The reading rules of the record-60 capture: one report line into the row
// being captured, by the family whose library wrote the report.
#include <QMap>
#include <QString>
#include <QVariant>

namespace fiscal::internal {

// Column -> value (a QString for texts and dates, a double for amounts).
using CaptureRow = QMap<QString, QVariant>;

enum class Family { None, Bematech, Elgin, Daruma };
Family familyOf(const QString& model);

void analyticLine(Family family, const QString& line, const QString& workingDate, CaptureRow& row);
void masterLine(Family family, const QString& line, CaptureRow& row);

} // namespace fiscal::internal
