/*
 * Assembles a select statement from separately held clauses, leaving out the empty ones.
 */
#include "reports/selectsql.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

SelectSql& SelectSql::andWhere(const QString& condition)
{
    QString c = condition.trimmed();
    if (c.startsWith(u"where "_s, Qt::CaseInsensitive))
        c = c.mid(6).trimmed();
    if (!c.isEmpty())
        where << c;
    return *this;
}

QString SelectSql::text() const
{
    QString sql = u"select "_s + columns + u" from "_s + from;
    // Several conditions are each put in parentheses, so an "or" inside one stays there: "a or b"
    // and "c" become (a or b) and (c).
    if (where.size() == 1)
        sql += u" where "_s + where.first();
    else if (!where.isEmpty())
        sql += u" where ("_s + where.join(u") and ("_s) + u")"_s;
    if (!groupBy.isEmpty())
        sql += u" group by "_s + groupBy;
    if (!orderBy.isEmpty())
        sql += u" order by "_s + orderBy;
    return sql;
}

} // namespace reports::internal
