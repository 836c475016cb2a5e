/*
 * Finds the program's definition of a table in the data catalogue and turns it into a CREATE TABLE
 * statement. programTable filters the catalogue by table name and by the database the table goes
 * into, and merges the matching definitions through join. programTableStatement then loads the
 * result into the schema engine, which holds one declaration at a time, and reads the statement
 * back.
 */
#include "admin/backup/programtable.h"
#include "shell/hub/schemaengine.h"
#include <QRegularExpression>

namespace admin::internal {

namespace {

// Where a definition's selector builds its table ("*" serves both sides).
bool buildsOnNetwork(const QString& selector)
{
    const QString s = selector.toLower();
    return s == QLatin1String("rede") || s == QLatin1String("*");
}
// Everything but the scratch selectors and "rede" builds here, so "*" and an empty selector do
// too.
bool buildsOnWorkstation(const QString& selector)
{
    const QString s = selector.toLower();
    return !s.startsWith(QLatin1String("tmp")) && s != QLatin1String("*tmp") && s != QLatin1String("rede");
}

bool buildsIn(const QString& selector, TableHome home)
{
    switch (home) {
    case TableHome::Network:
        return buildsOnNetwork(selector);
    case TableHome::Workstation:
        return buildsOnWorkstation(selector);
    case TableHome::Both:
        return buildsOnNetwork(selector) || buildsOnWorkstation(selector);
    case TableHome::Other:
        break;
    }
    // For any other database the side does not matter: each definition that is not a scratch one
    // counts.
    return !selector.toLower().contains(QLatin1String("tmp"));
}

void join(ProgramTable& into, const QString& columns, const std::vector<data::IndexSpec>& indexes)
{
    QStringList names = into.columnNames();
    for (const data::ColumnSpec& c : data::parseColumns(columns))
        if (!names.contains(c.name.toLower())) {
            // The name joins the list at once, so a column repeated within the same definition is
            // dropped as well. The first definition read decides the type and size.
            names << c.name.toLower();
            into.columns.push_back(c);
        }
    for (const data::IndexSpec& i : indexes) {
        // An index is a duplicate only when both name and fields match, ignoring case.
        const bool known = std::any_of(into.indexes.begin(), into.indexes.end(), [&](const data::IndexSpec& k) {
            return k.name.compare(i.name, Qt::CaseInsensitive) == 0 && k.fields.compare(i.fields, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            into.indexes.push_back(i);
    }
}

} // namespace

QStringList ProgramTable::columnNames() const
{
    QStringList names;
    for (const data::ColumnSpec& c : columns)
        names << c.name.toLower();
    return names;
}

std::optional<ProgramTable> programTable(const QString& table, TableHome home)
{
    const QString wanted = table.toLower();
    ProgramTable out;
    static const QRegularExpression auditLog(QStringLiteral("^lg\\d{6}$"));
    // "lg012024" matches, "lg12024" does not. These tables are answered before the catalogue is
    // read, whatever the home.
    if (auditLog.match(wanted).hasMatch()) {
        join(out, data::auditLogColumns(), {});
        return out;
    }
    const data::TableCatalog& catalog = data::catalog();
    for (const QString& name : catalog.registryNames()) {
        const data::TableDef* def = catalog.definition(name);
        if (def && def->table.toLower() == wanted && buildsIn(def->selector, home))
            join(out, def->columns, def->indexes);
    }
    // No columns means that no definition matched both the name and the home.
    if (out.columns.empty())
        return std::nullopt;
    return out;
}

QString programTableStatement(shell::SchemaEngine& schema, const ProgramTable& definition, const QString& qualifiedName,
                              bool withKeys)
{
    // Cleared before, so nothing left by an earlier declaration gets into this table, and again
    // after the statement is taken, so nothing of this one stays behind.
    schema.ClearTableDefinition();
    for (const data::ColumnSpec& c : definition.columns)
        schema.RegisterColumnDefinition(c.name, c.type, c.size);
    for (const data::IndexSpec& i : definition.indexes)
        schema.RegisterIndexDefinition(i.name, i.fields);
    const QString statement = schema.declaredTableStatement(qualifiedName, withKeys);
    schema.ClearTableDefinition();
    return statement;
}

} // namespace admin::internal
