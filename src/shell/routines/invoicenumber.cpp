#include "shell/routines/invoicenumber.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"

namespace shell {

QString proposedInvoiceNumber(const QString& nf, qint64 counter, bool* ok)
{
    if (ok)
        *ok = true;
    if (nf.trimmed().isEmpty())
        return FormatZeroPadded(counter + 1, 6);
    const qint64 digits = ParseIntegerText(KeepDigits(nf, 10).trimmed());
    if (digits < 0) {
        if (ok)
            *ok = false;
        return {};
    }
    return FormatZeroPadded(digits, 8) + RemoveDigitsAndSlashes(nf);
}

} // namespace shell
