// The check of the definitions against the table definitions of the
// program: every table, field, rule reference, cascade target and guard
// column that a definition names exists.
#include "lookup/lookup_api.h"
#include "lookup/runtime.h"
#include "lookup/screen/f3rules.h"
#include "lookup/screen/filters.h"
#include "data/tabledef.h"

namespace lookup {

using namespace internal;

namespace {

// The columns of a table definition, lower-cased; null when the table has
// no definition (an empty list: built by code, columns unknown).
const data::TableDef* definitionOf(const QString& registryName) { return data::catalog().definition(registryName); }

bool tableKnown(const QString& registryName) { return data::catalog().has(registryName); }

// Walks the parsed column list and compares names without regard to case. Without a definition the
// answer falls back to whether the table is known, so any column of a table built by code passes
// and any column of an unknown table fails.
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

// Gives the name under which the catalog keeps a table: cidade becomes loc\cidade for Local and
// tmp\cidade for Tmp, and stays bare for the other bases.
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
    // The comparison heeds case, and checkTarget asks before it lower-cases the name, so a
    // definition must spell these tables in lower case to be exempt.
    return table == QLatin1String("atendesa") || table == QLatin1String("clicont");
}

} // namespace

// Collects one text for each problem and goes on to the next definition, so a single run reports
// them all; an empty list means that nothing was found.
QStringList checkDefinitions()
{
    QStringList problems;
    for (const DatasetDef& def : datasetDefs()) {
        const QString name = QString::fromUtf8(def.name);
        problems << fieldTextProblems(def);
        // Stands before the skip of the Central datasets, so their validators are checked too.
        for (const LookupField& f : parseFields(def))
            if (!f.validator.isEmpty() && !knownValidator(f.validator))
                problems << name + QStringLiteral(": validator ") + f.validator;
        if (def.base == Base::Central)
            continue;  // built from the declared fields on the central database
        const QString table = tableOf(def);
        QStringList registries{registryName(def.base, table)};
        // A Chosen dataset can read either database, so its fields must exist in both: cidade and
        // loc\cidade are checked in turn.
        if (def.base == Base::Chosen)
            registries = QStringList{table, QStringLiteral("loc\\") + table};
        for (const QString& registry : registries) {
            // hasColumn fails for every field of an unknown table, so the table is reported once
            // and its fields are passed over.
            if (!tableKnown(registry)) {
                problems << name + QStringLiteral(": table ") + registry;
                continue;
            }
            for (const LookupField& f : parseFields(def))
                if (!f.calculated && !hasColumn(registry, f.name))
                    problems << name + QStringLiteral(": field ") + registry + QLatin1Char('.') + f.name;
        }
    }
    // The common check of a table and column for rules, cascades, guards, F3 and filters. A
    // missing table hides the problem of its column, so each call adds one text at most.
    auto checkTarget = [&problems](const QString& who, Base base, const QString& table, const QString& column) {
        if (optionalTable(table))
            return;
        const QString registry = registryName(base, table.toLower());
        if (!tableKnown(registry))
            problems << who + QStringLiteral(": table ") + registry;
        else if (!hasColumn(registry, column))
            problems << who + QStringLiteral(": column ") + registry + QLatin1Char('.') + column;
    };
    // Checks the dataset first, even when the field is null; a null field then ends the check
    // without a problem.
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
            // A rule without a table only has its own field checked. Without a column, the target
            // column is taken to bear the name of the field.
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
                // Splits at the first dot: in pedido.cliente it stands at 6, so left(6) is pedido
                // and mid(7) is cliente. Without a dot indexOf gives -1 and both halves are the
                // whole text.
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
    // The dataset of a table name, null when none.
    auto datasetOfTable = [](const QString& table) -> const DatasetDef* {
        // The first dataset on a table wins, so the order of the definitions matters when several
        // share one.
        for (const DatasetDef& def : datasetDefs())
            if (tableOf(def).compare(table, Qt::CaseInsensitive) == 0)
                return &def;
        return nullptr;
    };
    for (const F3Rule& r : f3Rules()) {
        // The pieces are not trimmed: a space after a comma would become part of the table name.
        for (const QString& target : QString::fromUtf8(r.targets).split(QLatin1Char(','))) {
            const int dot = int(target.indexOf(QLatin1Char('.')));
            // The target names a table while checkField wants a dataset name, hence this detour.
            const DatasetDef* def = datasetOfTable(target.left(dot));
            if (!def)
                problems << QStringLiteral("F3 ") + target + QStringLiteral(": no dataset");
            else
                checkField(QString::fromUtf8(def->name), target.mid(dot + 1).toUtf8().constData());
        }
        const Base base = (r.flags & f3::Scratch) ? Base::Tmp : Base::Rede;
        // The messages name the rule by its first target alone.
        const QString who = QStringLiteral("F3 ") + QString::fromUtf8(r.targets).section(QLatin1Char(','), 0, 0);
        for (const char* c : r.columns)
            if (c)
                checkTarget(who, base, QString::fromUtf8(r.table), QString::fromUtf8(c));
        checkTarget(who, base, QString::fromUtf8(r.table), QString::fromUtf8(r.returned));
        if (r.filterColumn)
            checkTarget(who, base, QString::fromUtf8(r.table), QString::fromUtf8(r.filterColumn));
    }
    for (const FilterRule& r : filterRules()) {
        const QString table = QString::fromUtf8(r.table);
        const DatasetDef* shown = datasetOfTable(table);
        if (!shown)
            problems << QStringLiteral("filter ") + table + QStringLiteral(": no dataset");
        // Columns of a Central table are not checked. Without a dataset this is false, and the
        // columns are still looked up.
        const bool central = shown && shown->base == Base::Central;
        const FilterPageDef* page = filterPage(QString::fromUtf8(r.page));
        if (!page)
            problems << QStringLiteral("filter ") + table + QStringLiteral(": page ") + QString::fromUtf8(r.page);
        for (const FilterCond& c : r.conds) {
            // A shared page accepts every condition field. Otherwise the names must match exactly,
            // case included; an unknown page makes each condition report its field as well.
            bool onPage = page && page->shared;
            if (page)
                for (const FilterField& f : page->fields)
                    onPage = onPage || qstrcmp(f.name, c.field) == 0;
            if (!onPage)
                problems << QStringLiteral("filter ") + table + QStringLiteral(": field ") + QString::fromUtf8(c.field);
            if (!central)
                for (const QString& column : QString::fromUtf8(c.column).split(QLatin1Char(',')))
                    checkTarget(QStringLiteral("filter ") + table, Base::Rede, table, column);
        }
    }
    return problems;
}

} // namespace lookup
