/*
 * Builds the SQL text for the activity and step tables and runs no query itself. The state
 * conditions are put together from notSet and isSet, which take NULL and the empty text as one and
 * the same state. Conditions joined with "and" come back without outer parentheses, so a caller
 * that combines them with "or" has to bracket them.
 */
#include "shell/routines/activitymodel.h"
#include "platform/db/sqltext.h"
#include <QStringList>

namespace shell::activity {

Tables openTables() { return {QStringLiteral("atendcli"), QStringLiteral("andamat")}; }
Tables concludedTables() { return {QStringLiteral("concluid"), QStringLiteral("andamhs")}; }

QString notSet(const QString& column) { return QStringLiteral("(%1 is null or %1='')").arg(column); }
QString isSet(const QString& column) { return QStringLiteral("(%1 is not null and %1<>'')").arg(column); }

QString stepNotSeen(const QString& s) { return notSet(s + QStringLiteral(".lido")); }
QString stepNotAcknowledged(const QString& s)
{
    return isSet(s + QStringLiteral(".lido")) + QStringLiteral(" and ") + notSet(s + QStringLiteral(".ciente"));
}
QString stepFinished(const QString& s) { return isSet(s + QStringLiteral(".fim")); }
QString stepOpen(const QString& s) { return notSet(s + QStringLiteral(".fim")); }

QString activityOpen(const QString& a) { return notSet(a + QStringLiteral(".fim")); }
QString activityOverdue(const QString& a, const QString& nowSql)
{
    return activityOpen(a) + QStringLiteral(" and ") + a + QStringLiteral(".prazoconclusao<") + nowSql;
}
QString activityConcluded(const QString& a)
{
    return isSet(a + QStringLiteral(".fim")) + QStringLiteral(" and ") + notSet(a + QStringLiteral(".retornocliente"));
}
QString activityReturned(const QString& a) { return isSet(a + QStringLiteral(".retornocliente")); }

QString visibleTo(const QString& a, const QString& user, const QString& stepTable)
{
    const QString u = db::quote(user);
    // Responsavel is written without the table prefix, so a query that joins the step table relies
    // on just one of the joined tables having that column.
    QString own = a + QStringLiteral(".Atendente=") + u + QStringLiteral(" or Responsavel=") + u;
    if (!stepTable.isEmpty())
        own += QStringLiteral(" or ") + stepTable + QStringLiteral(".Atendente=") + u;
    return QStringLiteral("(Privado is null or Privado='' or Privado='F' or (Privado='T' and (") + own + QStringLiteral(")))");
}

QString numberInCaption(const QString& caption)
{
    const qsizetype at = caption.indexOf(QLatin1String("AT-"));
    // The form of the number is not checked, and a caption that ends early gives a shorter text:
    // "AT-12" comes back as it is.
    return at < 0 ? QString() : caption.mid(at, kNumberLength);
}

QString insertStep(const QString& table, const StepRow& row)
{
    // Time stamps arrive as finished SQL literals and are not quoted again; the values below must
    // keep the order of the column list.
    const auto stamp = [](const QString& v) { return v.isEmpty() ? QStringLiteral("null") : v; };
    return QStringLiteral("insert into ") + table + QStringLiteral(" (Numero,Atendente,Inicio,Lido,Ciente,Fim,Prazo,Andamento) VALUES (")
        + QStringList{db::quote(row.numero), db::quote(row.atendente), stamp(row.inicio), stamp(row.lido), stamp(row.ciente),
                      stamp(row.fim), stamp(row.prazo), db::quote(row.andamento)}
              .join(QLatin1Char(','))
        + QLatin1Char(')');
}

} // namespace shell::activity
