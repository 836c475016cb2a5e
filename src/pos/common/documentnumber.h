#pragma once
// A sale's or service order's number as the user types it, completed to its
// stored form: shared by the invoice issue and the deletion and reversal of
// an operation.
#include "shell/routines/conversions.h"
#include <QString>

namespace pos::internal {

// The document number as typed, completed when it holds no "/": the kind,
// the counter in eight digits and "/" + the till number (or, without one,
// the two-digit year).
inline QString completeDocumentNumber(const QString& typed, const QString& kind, const QString& till, int year)
{
    if (typed.contains(u'/'))
        return typed;
    const QString suffix = till.trimmed().isEmpty() ? QString::number(year % 100).rightJustified(2, u'0') : till.trimmed();
    return kind + shell::FormatZeroPadded(shell::ParseIntegerText(typed), 8) + QStringLiteral("/") + suffix;
}

} // namespace pos::internal
