/*
 * Proposes a note number: the document's own when it has one, otherwise the one after the server's
 * counter. invoiceCounterFor supplies the counter that proposedInvoiceNumber takes; the table is
 * only read, so proposing a number does not use it up.
 */
#include "shell/routines/invoicenumber.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"

namespace shell {

QString proposedInvoiceNumber(const QString& nf, qint64 counter, bool* ok)
{
    if (ok)
        *ok = true;
    // With a counter of 41 a blank number gives "000042".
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

std::optional<qint64> readInvoiceCounter(db::Connection& server, const QString& column, const QString& stopped)
{
    db::Query c(&server);
    if (!c.open(QStringLiteral("select ") + column + QStringLiteral(" from contador limit 1"))) {
        ui::ShowMessageBox(currentNickname() + QStringLiteral(", não foi possível ler o contador de Notas Fiscais do servidor: ")
                               + c.lastErrorText() + QStringLiteral(". ") + stopped + QStringLiteral(" !!!"),
                           QStringLiteral("Atenção..."), QStringLiteral("OK"), 0, ui::clRed);
        return std::nullopt;
    }
    // A table without rows counts as 0, so "000001" is proposed.
    return !c.isEmpty() ? ParseIntegerText(c.field(0).asString()) : 0;
}

std::optional<qint64> invoiceCounterFor(db::Connection& server, const QString& nf, const QString& column)
{
    // This 0 is only a filler: proposedInvoiceNumber ignores the counter when nf is not blank.
    if (!nf.trimmed().isEmpty())
        return 0;
    return readInvoiceCounter(server, column);
}

} // namespace shell
