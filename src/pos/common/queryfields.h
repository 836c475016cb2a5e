#pragma once
// Reading the counter's rows: a field of the current row by name, and what
// the sale header says of the sale.
#include "platform/db/query.h"
#include <QString>

namespace pos::internal {

// A field of the current row as text or as a number; empty or 0 when the
// query has no such field.
inline QString fieldText(const db::Query& q, const char* name) { return q.textOf(QString::fromLatin1(name)); }
inline double fieldNumber(const db::Query& q, const char* name) { return q.numberOf(QString::fromLatin1(name)); }

// Whether the sale header holds a sale of the counter (TipoVenda "Balcão").
inline bool counterSale(db::Query& header)
{
    return header.isOpen() && !header.isEmpty() && header.fieldByName(QStringLiteral("TipoVenda")).asString() == QStringLiteral("Balcão");
}

} // namespace pos::internal
