#pragma once
// The reads a tax or accounting file is made of: a read the server refuses
// stops the file, for a file made without those rows would be wrong (a day,
// an invoice or its items missing while its totals still agree).
#include "fiscal/api/taxrules.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QString>

namespace fiscal::internal {

// The read that failed (published with the tax rules, which throw it).
using fiscal::ReadFailure;

// Opens `sql` on the network database into `q`; throws ReadFailure naming
// `table` when the server refuses it.
inline void openRead(shell::HubContext& hub, db::Query& q, const QString& table, const QString& sql)
{
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false))
        throw ReadFailure{table, q.lastErrorText()};
}

// The table that could not be read and the server's answer.
inline QString readRefused(const ReadFailure& f)
{
    return shell::TableUnread(f.table, f.error);
}

// What the user is told when a file is not made for a failed read.
inline QString fileNotMade(const ReadFailure& f)
{
    return readRefused(f) + QStringLiteral(". O arquivo não foi gerado: verifique a conexão com o servidor e tecle Siga de novo !!!");
}

} // namespace fiscal::internal
