#pragma once
// The restaurant's handheld exchange: each handheld of `pocketof` drops
// request files in the program folder's "txt" folder ("pii" + device +
// ".txt" ...); a pass of the poll answers every request present with a
// fixed-width text file ("rii" + device + ".txt" ...), Windows-1252 with CR
// LF. A request is claimed by renaming it before it is read, so that two
// polling workstations never answer it twice; an answer appears whole.
#include <QString>
#include <QStringList>

namespace restaurant::internal {

class TRuzavirDb;

// One pass over every device and request.
void PollRestaurantHandhelds(TRuzavirDb& db);

// The fixed-width fields of the answers.
// A text with every "/" removed, trimmed, without accents.
QString handheldCleanText(const QString& text);
// An amount with thousands marks and two decimals, first rounded to
// `significant` digits: 12345,67 with 6 is "12.345,70".
QString handheldAmount(double value, int significant);

} // namespace restaurant::internal
