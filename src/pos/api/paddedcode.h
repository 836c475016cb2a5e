#pragma once
// A product code typed at a counter stands for the code as typed and for
// the code with up to four zeros in front; of those a product has, the
// shortest wins. One statement reads them all:
//   "... where e.CODIGO in (" + list + ") order by field(e.CODIGO," + list + ") limit 1"
#include <QString>

namespace pos {

// The codes `entry` stands for, quoted and joined by commas, the shortest
// first.
QString paddedCodeList(const QString& entry);

// Of those codes, the one a product's stored `code` is, compared as the
// database compares codes (case and trailing blanks aside); `entry` when
// it is none of them.
QString paddedCodeFound(const QString& entry, const QString& code);

} // namespace pos
