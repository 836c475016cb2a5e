#include "schema_check.h"
#include "fixtures.h"
#include "data/tabledef.h"
#include "platform/db/sqltext.h"

namespace testing_support {

QStringList serverColumns(const QString& database, const QString& table)
{
    QStringList out;
    const QString text = serverValue(
        QStringLiteral("select group_concat(concat(lower(column_name), ' ', column_type) order by ordinal_position separator '|') "
                       "from information_schema.columns where table_schema = %1 and table_name = %2")
            .arg(db::quote(database), db::quote(table.toLower())));
    if (!text.isEmpty())
        out = text.split(QLatin1Char('|'));
    return out;
}

QStringList referenceColumns(const QString& text)
{
    QStringList out;
    for (const data::ColumnSpec& c : data::parseColumns(text)) {
        const QString type = c.type.toLower();
        const QString size = c.size.trimmed();
        QString shown;
        if (type == QLatin1String("int") || type == QLatin1String("integer"))
            shown = size.isEmpty() || size == QLatin1String("0") ? QStringLiteral("int(11)") : QStringLiteral("int(%1)").arg(size);
        else if (type == QLatin1String("tinyint") || type == QLatin1String("smallint") || type == QLatin1String("mediumint")
                 || type == QLatin1String("bigint")) {
            // The display width the server gives each integer type.
            const QString width = type == QLatin1String("tinyint") ? QStringLiteral("4")
                : type == QLatin1String("smallint")                ? QStringLiteral("6")
                : type == QLatin1String("mediumint")               ? QStringLiteral("9")
                                                                   : QStringLiteral("20");
            shown = type + QLatin1Char('(') + (size.isEmpty() || size == QLatin1String("0") ? width : size) + QLatin1Char(')');
        }
        else if (type == QLatin1String("double") || type == QLatin1String("float"))
            shown = size.contains(QLatin1Char(',')) ? type + QLatin1Char('(') + size + QLatin1Char(')') : type;
        else if (type == QLatin1String("varchar") || type == QLatin1String("char"))
            shown = type + QLatin1Char('(') + size + QLatin1Char(')');
        else
            shown = type;
        out << c.name.toLower() + QLatin1Char(' ') + shown;
    }
    return out;
}

QString serverIndexNames(const QString& database, const QString& table)
{
    return serverValue(QStringLiteral("select group_concat(distinct lower(index_name) order by lower(index_name)) "
                                      "from information_schema.statistics where table_schema = %1 and table_name = %2 "
                                      "and index_name <> 'PRIMARY'")
                           .arg(db::quote(database), db::quote(table.toLower())));
}

QString serverJoined(const QString& database, const QString& table, const QString& expression, const QString& order)
{
    return serverValue(QStringLiteral("select group_concat(%1 order by %2 separator '|') from `%3`.`%4`")
                           .arg(expression, order, database, table.toLower()));
}

bool tableExists(const QString& database, const QString& table)
{
    return serverValue(QStringLiteral("select count(*) from information_schema.tables where table_schema = %1 and table_name = %2")
                           .arg(db::quote(database), db::quote(table.toLower())))
        == QLatin1String("1");
}

int rowCount(const QString& database, const QString& table, const QString& where)
{
    const QString n = serverValue(QStringLiteral("select count(*) from `%1`.`%2` %3").arg(database, table.toLower(), where));
    bool ok = false;
    const int v = n.toInt(&ok);
    return ok ? v : -1;
}

} // namespace testing_support
