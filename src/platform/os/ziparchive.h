#pragma once
// What a zip archive's trouble means, in the words the shop reads, and
// whether an archive reads whole: its directory consistent and every
// entry's bytes matching their checksum (a package cut short in transit
// fails here, whatever its transfer said). QtCore and libzip alone, so
// that the exchange program shares it.
#include <QString>

namespace os {

// The reason of a libzip error code, in Portuguese.
QString zipErrorText(int libzipCode);
// Whether the archive at `path` reads whole; otherwise `why` says what is
// wrong with it.
bool zipReadsWhole(const QString& path, QString& why);

} // namespace os
