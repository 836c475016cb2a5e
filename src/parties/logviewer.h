#pragma once
// The activity-log viewer's copy: the entries of every monthly audit-log
// table ("lg" + MM + YYYY) of a period that match a filter, gathered by the
// server into a scratch table of the viewer.
#include "parties/rules.h"
#include <QDateTime>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace parties::internal {

// The filter panel's boxes, as typed; dates "dd/mm/yyyy hh:mm".
struct LogFilterFields {
    QString operacao, usuario, empresa, texto, sistema, inicio, fim;
};

struct LogFilter {
    Filter filter;        // the where clause (without "where") and its summary
    QDateTime start, end;
    bool valid = false;   // both ends read as a date and time
};

LogFilter buildLogFilter(const LogFilterFields& fields);

// The monthly tables of a period: from the start's month on, every month
// whose first day begins before the end.
QStringList logMonths(const QDateTime& start, const QDateTime& end);

// Drops the scratch table, creates it anew and copies into it the matching
// entries of each month of the period (a month without its table is
// skipped; a table without the company column gives an empty company).
// Answers the number of months copied.
int fillLogTable(shell::HubContext& hub, const QString& scratch, const LogFilter& filter);

} // namespace parties::internal
