#include "schema_check.h"
#include "fixtures.h"
#include "data/tabledef.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include <QRegularExpression>

namespace testing_support {

ServerTable serverTable(const QString& database, const QString& table)
{
    ServerTable out;
    const QStringList rows = queryRows(rootConnection(), QStringLiteral("show create table `%1`.`%2`").arg(database, table.toLower()));
    if (rows.size() != 1 || !rows.front().contains(QLatin1Char('|')))
        return out;
    out.exists = true;
    static const QRegularExpression column(QStringLiteral(R"(^\s*`([^`]+)`\s+(\S+)((?: unsigned| zerofill)*))"));
    static const QRegularExpression key(QStringLiteral(R"(^\s*(?:UNIQUE |FULLTEXT |SPATIAL )?KEY\s+`([^`]+)`\s*\((.*)\))"));
    static const QRegularExpression primary(QStringLiteral(R"(^\s*PRIMARY KEY\s*\((.*)\))"));
    static const QRegularExpression engine(QStringLiteral(R"(^\)\s*ENGINE=(\w+))"));
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    auto names = [](const QString& list) {
        QStringList n;
        for (auto it = quoted.globalMatch(list); it.hasNext();)
            n << it.next().captured(1).toLower();
        return n;
    };
    for (const QString& line : rows.front().section(QLatin1Char('|'), 1).split(QLatin1Char('\n'))) {
        if (const auto m = column.match(line); m.hasMatch()) {
            out.columns << m.captured(1).toLower() + QLatin1Char(' ') + m.captured(2) + m.captured(3);
            if (line.contains(QLatin1String(" AUTO_INCREMENT")))
                out.autoIncrement = m.captured(1).toLower();
        } else if (const auto k = key.match(line); k.hasMatch()) {
            out.indexes[k.captured(1).toLower()] = names(k.captured(2));
        } else if (const auto p = primary.match(line); p.hasMatch()) {
            out.primaryKey = names(p.captured(1));
        } else if (const auto e = engine.match(line); e.hasMatch()) {
            out.engine = e.captured(1);
        }
    }
    return out;
}

QStringList serverColumns(const QString& database, const QString& table) { return serverTable(database, table).columns; }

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
    return QStringList(serverTable(database, table).indexes.keys()).join(QLatin1Char(','));
}

QString serverJoined(const QString& database, const QString& table, const QString& expression, const QString& order)
{
    return serverValue(QStringLiteral("select group_concat(%1 order by %2 separator '|') from `%3`.`%4`")
                           .arg(expression, order, database, table.toLower()));
}

bool tableExists(const QString& database, const QString& table)
{
    db::Connection& c = rootConnection();
    return db::tableNames(c, database).contains(table.toLower());
}

int rowCount(const QString& database, const QString& table, const QString& where)
{
    const QString n = serverValue(QStringLiteral("select count(*) from `%1`.`%2` %3").arg(database, table.toLower(), where));
    bool ok = false;
    const int v = n.toInt(&ok);
    return ok ? v : -1;
}

} // namespace testing_support
