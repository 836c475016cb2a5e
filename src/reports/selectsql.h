#pragma once
// A select written from its clauses: the columns, the table, the
// conditions, the grouping and the order each stand once, and setting a
// clause again replaces it, so that a report never writes one twice
// ("order by x order by y").
#include <QString>
#include <QStringList>

namespace reports::internal {

struct SelectSql {
    QString columns = QStringLiteral("*");
    QString from;
    QStringList where;  // each a condition, joined by " and "
    QString groupBy;
    QString orderBy;

    // Adds a condition (nothing for an empty one); a text that begins with
    // " where " (a filter of the centre) gives its condition.
    SelectSql& andWhere(const QString& condition);
    SelectSql& orderedBy(const QString& order)
    {
        orderBy = order;
        return *this;
    }
    QString text() const;
};

} // namespace reports::internal
