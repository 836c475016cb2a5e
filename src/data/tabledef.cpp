/*
 * Turns written table definitions into tables and keeps the catalogue in which they are looked up.
 * buildTable resolves the side a table lives on, declares its columns and indexes to the schema
 * engine, lets the engine bring the structure up to date, creates the indexes and finally runs the
 * definition's after-step. That step receives a BuildContext, whose statements and emptiness
 * checks go to the same side as the table just built. The schema engine's declarations are shared
 * state, so they must be made before the structure step that relies on them.
 */
#include "data/tabledef.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include <QRegularExpression>

namespace data {

std::vector<ColumnSpec> parseColumns(const QString& text)
{
    std::vector<ColumnSpec> out;
    // Captures the letters and digits of both ends separately. The letters of the first name are
    // used for every column of the run.
    static const QRegularExpression run(QStringLiteral(R"(^`?([A-Za-z_]+?)(\d+)`?\s*\.\.\s*`?([A-Za-z_]+?)(\d+)`?\s+(.+)$)"));
    static const QRegularExpression one(QStringLiteral(R"(^`?([A-Za-z_][A-Za-z0-9_]*)`?\s+([A-Za-z]+)\s*(?:\(([^)]*)\))?$)"));
    static const QRegularExpression typeOnly(QStringLiteral(R"(^([A-Za-z]+)\s*(?:\(([^)]*)\))?$)"));
    // Columns are split at semicolons, which leaves the comma inside a size such as double(16,4)
    // intact.
    for (QString item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        item = item.trimmed();
        if (item.isEmpty())
            continue;
        const auto r = run.match(item);
        if (r.hasMatch()) {
            const QString prefix = r.captured(1);
            const QString first = r.captured(2);
            const int from = first.toInt();
            const int to = r.captured(4).toInt();
            const auto t = typeOnly.match(r.captured(5).trimmed());
            // Only a leading zero sets a width: P01 .. P12 gives width 2 and P01, P02 up to P12,
            // while Forma2 .. Forma4 gives width 0 and plain numbers. A run whose end is below its
            // start yields no column.
            const int width = first.startsWith(QLatin1Char('0')) ? int(first.size()) : 0;
            for (int n = from; n <= to; ++n)
                out.push_back({prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')), t.captured(1), t.captured(2)});
            continue;
        }
        // An item that fits neither form is reported and skipped; the columns around it are still
        // returned.
        const auto m = one.match(item);
        if (m.hasMatch())
            out.push_back({m.captured(1), m.captured(2), m.captured(3)});
        else
            qWarning("column definition not understood: %s", qPrintable(item));
    }
    return out;
}

// ------------------------------------------------------------------ context

db::Connection& BuildContext::connection() { return *hub.schema().resolveSelector(selector).connection; }

bool BuildContext::networkSide() const
{
    const QString s = selector.toLower();
    return s == QLatin1String("rede") || s == QLatin1String("tmprede");
}

// Selector words are compared in lower case. Words other than the three named here, such as Local
// or Arq, go to the local database.
bool BuildContext::exec(const QString& sql)
{
    const QString s = selector.toLower();
    if (s == QLatin1String("rede"))
        return hub.sql().ExecNetworkSql(sql);
    // This branch reports success whatever happens, so callers cannot detect a failed statement on
    // the Tmp side.
    if (s == QLatin1String("tmp")) {
        hub.sql().ExecTmpSql(sql);
        return true;
    }
    // This connection is used directly, so the failed statement and its error text are logged
    // here.
    if (s == QLatin1String("tmprede")) {
        const bool ok = hub.TmpRede.execute(sql).ok;
        if (!ok)
            hub.auditLog().WriteAuditLog(QStringLiteral("Executa Sql Rede"), sql + QStringLiteral("\r\n") + hub.TmpRede.lastErrorText());
        return ok;
    }
    return hub.sql().ExecLocalSql(sql);
}

// A table that cannot be read counts as not empty, which keeps insertRowsIfEmpty from adding
// defaults to it.
bool BuildContext::isEmpty(const QString& table)
{
    db::Query q(&connection());
    if (!q.open(QStringLiteral("select 1 from `") + (table.isEmpty() ? def.table : table).toLower() + QStringLiteral("` limit 1")))
        return false;
    return q.isEmpty();
}

// With 450 rows it sends statements of 200, 200 and 50. A failed batch is left out of the count,
// but later batches still run.
int BuildContext::insertRows(const QString& columns, const QList<QStringList>& rows, const QString& table)
{
    int inserted = 0;
    const QString target = (table.isEmpty() ? def.table : table).toLower();
    // Several rows per statement keep a long default list quick.
    constexpr int kBatch = 200;
    for (int start = 0; start < rows.size(); start += kBatch) {
        QStringList values;
        for (int i = start; i < std::min<int>(int(rows.size()), start + kBatch); ++i) {
            QStringList quoted;
            // A null QString becomes SQL null, whereas an empty one is quoted as an empty text.
            for (const QString& v : rows[i])
                quoted << (v.isNull() ? QStringLiteral("null") : db::quote(v));
            values << QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // The column list goes in as written, so each row needs as many values as it names, in the
        // same order.
        if (exec(QStringLiteral("insert into `") + target + QStringLiteral("` (") + columns + QStringLiteral(") values ")
                 + values.join(QLatin1Char(','))))
            inserted += int(values.size());
    }
    return inserted;
}

int BuildContext::insertRowsIfEmpty(const QString& columns, const QList<QStringList>& rows)
{
    return isEmpty() ? insertRows(columns, rows) : 0;
}

// Stops at the first table not found; an empty list gives true. The limit 0,0 asks for no rows,
// only whether the select works.
bool BuildContext::networkTablesExist(const QStringList& tables)
{
    for (const QString& t : tables)
        if (!hub.sql().TableExists(hub.ZivaraRede, QStringLiteral("select 1 from ") + t + QStringLiteral(" limit 0,0")))
            return false;
    return true;
}

// ------------------------------------------------------------------ the generic builder

QString builtSelector(const TableDef& def, bool withSender)
{
    if (def.selector == QLatin1String("*"))
        return withSender ? QStringLiteral("Local") : QStringLiteral("Rede");
    if (def.selector == QLatin1String("*tmp"))
        return withSender ? QStringLiteral("Tmp") : QStringLiteral("TmpRede");
    // Any other selector passes through unchanged, whatever withSender says.
    return def.selector;
}

// For a primary key the name holds the field list and fields holds the word Primary, and both are
// passed on in that form.
void declareTable(shell::SchemaEngine& schema, const TableDef& def)
{
    for (const ColumnSpec& c : parseColumns(def.columns))
        schema.RegisterColumnDefinition(c.name, c.type, c.size);
    for (const IndexSpec& i : def.indexes)
        schema.RegisterIndexDefinition(i.name, i.fields);
}

void buildTable(TGenericoDb& dataModule, const TableDef& def, bool withSender)
{
    shell::HubContext& hub = dataModule.hub();
    const QString selector = builtSelector(def, withSender);
    declareTable(hub.schema(), def);
    if (def.progress) {
        const shell::Panels::RepairGauges gauges = hub.panels().repairGauges();
        hub.schema().SyncTableStructure(selector, def.table, gauges.label, gauges.tables, gauges.rows);
    } else {
        hub.schema().SyncTableStructure(selector, def.table);
    }
    for (const IndexSpec& i : def.indexes)
        hub.schema().CreateIndex(selector, def.table, i.name, i.fields);
    // Runs last, so default rows enter a table that already has its columns and indexes. The
    // context holds references and lives only for this call, so the after-step must not keep it.
    if (def.after) {
        BuildContext context{dataModule, hub, def, withSender, selector};
        def.after(context);
    }
}

// ------------------------------------------------------------------ catalogue

void TableCatalog::add(TableDef def) { defs_.push_back(std::move(def)); }

void TableCatalog::addBuilder(const QString& registryName, CustomBuilder builder)
{
    builders_.emplace_back(registryName, std::move(builder));
}

// The comparison is exact, case included, and the first of two equal names wins. The pointer leads
// into the vector, so a later add may invalidate it.
const TableDef* TableCatalog::definition(const QString& registryName) const
{
    for (const TableDef& d : defs_)
        if (d.registryName == registryName)
            return &d;
    return nullptr;
}

// The returned pointer has the same limit: a later addBuilder may move the stored builders.
const TableCatalog::CustomBuilder* TableCatalog::builder(const QString& registryName) const
{
    for (const auto& b : builders_)
        if (b.first == registryName)
            return &b.second;
    return nullptr;
}

// Definitions come first, then builders, each in order of registration; a name registered as both
// appears twice.
QStringList TableCatalog::registryNames() const
{
    QStringList names;
    for (const TableDef& d : defs_)
        names << d.registryName;
    for (const auto& b : builders_)
        names << b.first;
    return names;
}

} // namespace data
