// The check of the definitions against the table definitions of the
// program: every table, field, rule reference, cascade target and guard
// column that a definition names exists.
#include "lookup/lookup_api.h"
#include "lookup/runtime.h"
#include "data/tabledef.h"

namespace lookup {

using namespace internal;

namespace {

// The columns of a table definition, lower-cased; null when the table has
// no definition (an empty list: built by code, columns unknown).
const data::TableDef* definitionOf(const QString& registryName) { return data::catalog().definition(registryName); }

bool tableKnown(const QString& registryName) { return data::catalog().has(registryName); }

bool hasColumn(const QString& registryName, const QString& column)
{
    const data::TableDef* def = definitionOf(registryName);
    if (!def)
        return tableKnown(registryName);  // a hand-written builder: not checked column by column
    for (const data::ColumnSpec& c : data::parseColumns(def->columns))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString registryName(Base base, const QString& table)
{
    switch (base) {
    case Base::Local: return QStringLiteral("loc\\") + table;
    case Base::Tmp: return QStringLiteral("tmp\\") + table;
    default: return table;
    }
}

// Tables that only some installations have; their statements are guarded.
bool optionalTable(const QString& table)
{
    return table == QLatin1String("atendesa") || table == QLatin1String("clicont");
}

} // namespace

QStringList checkDefinitions()
{
    QStringList problems;
    for (const DatasetDef& def : datasetDefs()) {
        const QString name = QString::fromUtf8(def.name);
        problems << fieldTextProblems(def);
        for (const LookupField& f : parseFields(def))
            if (!f.validator.isEmpty() && !knownValidator(f.validator))
                problems << name + QStringLiteral(": validator ") + f.validator;
        if (def.base == Base::Central)
            continue;  // built from the declared fields on the central database
        const QString table = tableOf(def);
        QStringList registries{registryName(def.base, table)};
        if (def.base == Base::Chosen)
            registries = QStringList{table, QStringLiteral("loc\\") + table};
        for (const QString& registry : registries) {
            if (!tableKnown(registry)) {
                problems << name + QStringLiteral(": table ") + registry;
                continue;
            }
            for (const LookupField& f : parseFields(def))
                if (!f.calculated && !hasColumn(registry, f.name))
                    problems << name + QStringLiteral(": field ") + registry + QLatin1Char('.') + f.name;
        }
    }
    auto checkTarget = [&problems](const QString& who, Base base, const QString& table, const QString& column) {
        if (optionalTable(table))
            return;
        const QString registry = registryName(base, table.toLower());
        if (!tableKnown(registry))
            problems << who + QStringLiteral(": table ") + registry;
        else if (!hasColumn(registry, column))
            problems << who + QStringLiteral(": column ") + registry + QLatin1Char('.') + column;
    };
    auto checkField = [&problems](const QString& dataset, const char* field) {
        const DatasetDef* def = datasetDef(dataset);
        if (!def) {
            problems << QStringLiteral("unknown dataset ") + dataset;
            return;
        }
        if (!field)
            return;
        const QString name = QString::fromUtf8(field);
        for (const LookupField& f : parseFields(*def))
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return;
        problems << dataset + QStringLiteral(": rule field ") + name;
    };
    for (const RuleSet& set : ruleSets()) {
        const QString dataset = QString::fromUtf8(set.dataset);
        for (const SaveRule& r : set.rules) {
            checkField(dataset, r.field);
            if (r.table)
                checkTarget(dataset, r.base, QString::fromUtf8(r.table), QString::fromUtf8(r.column ? r.column : r.field));
        }
    }
    for (const CascadeDef& c : cascadeDefs()) {
        const QString dataset = QString::fromUtf8(c.dataset);
        checkField(dataset, c.key);
        for (const CascadeStep& s : c.steps)
            if (s.target) {
                const QString target = QString::fromUtf8(s.target);
                const int dot = int(target.indexOf(QLatin1Char('.')));
                checkTarget(dataset, Base::Rede, target.left(dot), target.mid(dot + 1));
            }
    }
    for (const GuardDef& g : guardDefs()) {
        const QString dataset = QString::fromUtf8(g.dataset);
        for (const DeleteGuard& d : g.guards) {
            checkField(dataset, d.field);
            if (d.table)
                checkTarget(dataset, Base::Rede, QString::fromUtf8(d.table), QString::fromUtf8(d.column));
        }
    }
    for (const DefaultsDef& d : defaultsDefs()) {
        const QString dataset = QString::fromUtf8(d.dataset);
        for (const DefaultValue& v : d.values)
            checkField(dataset, v.field);
    }
    return problems;
}

} // namespace lookup
