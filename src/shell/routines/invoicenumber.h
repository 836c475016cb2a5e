#pragma once
// The fiscal note number proposed for a document, as the counter and the
// document screen offer it.
#include <QString>

namespace shell {

// The document's own note number (digits in eight places, then its other
// characters but "/" and "\"), else the note counter + 1 in six digits.
// False in `ok` when the note number makes no number.
QString proposedInvoiceNumber(const QString& nf, qint64 counter, bool* ok = nullptr);

} // namespace shell
