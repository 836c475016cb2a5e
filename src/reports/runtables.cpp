/*
 * Makes the work tables of a report run in the scratch database and keeps a map from each
 * lower-case logical name to the physical name drawn for it. create and createAs both draw a free
 * name, run the statement and record the name only once the table exists. Lookups go through that
 * map, and the destructor drops whatever is still recorded in it, unless release has taken the
 * entry out first.
 */
#include "reports/runtables.h"
#include "data/tabledef.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// The column list of a registered definition as CREATE TABLE takes it.
QString columnsOf(const data::TableDef& def)
{
    QStringList columns;
    for (const data::ColumnSpec& c : data::parseColumns(def.columns))
        columns << u"`"_s + c.name + u"` "_s + c.type + (c.size.isEmpty() ? QString() : u"("_s + c.size + u")"_s);
    for (const data::IndexSpec& i : def.indexes) {
        // A primary key is specified the other way round from an index: fields holds the word
        // Primary and name holds the key column.
        if (i.fields.compare(u"Primary"_s, Qt::CaseInsensitive) == 0)
            columns << u"primary key ("_s + i.name + u")"_s;
        else
            columns << u"index `"_s + i.name + u"` ("_s + i.fields + u")"_s;
    }
    return columns.join(u", "_s);
}

} // namespace

RunTables::RunTables(shell::HubContext& hub) : hub_(hub) {}

RunTables::~RunTables() { dropAll(); }

const QStringList& RunTables::logicalNames()
{
    static const QStringList names = {u"moviment"_s, u"movitot"_s, u"analitic"_s, u"totanali"_s, u"sangria"_s,
                                      u"giro"_s,     u"recetmp"_s, u"fpagar"_s,   u"custos"_s,   u"totpri"_s,
                                      u"texto"_s,    u"entsint"_s, u"girotmp"_s,  u"saldomais"_s, u"saldomenos"_s,
                                      u"recpagtp"_s, u"master"_s};
    return names;
}

QString RunTables::draw(const QString& logical)
{
    const QString key = logical.toLower();
    // Drawing again for a logical name first drops the table it had, so its old rows are gone even
    // if the new table then cannot be made.
    if (names_.contains(key)) {
        hub_.sql().ExecNetworkSql(u"drop table if exists "_s + hub_.scratchQualifier() + names_.value(key));
        names_.remove(key);
    }
    // The name is drawn free in the network database; the run's tables
    // live in its scratch database, so it must be free there too.
    // A scratch database the server cannot reach answers "exists" for every
    // name: the draw gives up rather than draw for ever.
    for (int tries = 0; tries < 100; ++tries) {
        const QString name = hub_.sql().NewTempTableName();
        if (!hub_.sql().TableExists(hub_.ZivaraRede, u"select * from "_s + hub_.scratchQualifier() + name + u" limit 0,0"_s))
            return name;
    }
    return {};
}

QString RunTables::create(const QString& logical)
{
    // An unknown definition returns before the draw, so a table already recorded under that name
    // is left alone.
    const data::TableDef* def = data::catalog().definition(u"tmp\\"_s + logical.toLower());
    if (!def)
        return {};
    const QString name = draw(logical);
    if (name.isEmpty())
        return {};
    const QString sql = u"create table "_s + hub_.scratchQualifier() + name + u" ("_s + columnsOf(*def)
                        + u") ENGINE=MyISAM"_s;
    if (!hub_.sql().ExecNetworkSql(sql))
        return {};
    names_.insert(logical.toLower(), name);
    return hub_.scratchQualifier() + name;
}

QString RunTables::createAs(const QString& logical, const QString& select)
{
    const QString name = draw(logical);
    // The columns come from the select, so no registered definition is needed. The select must not
    // read the earlier table of the same logical name, since draw has just dropped it.
    if (name.isEmpty() || !hub_.sql().ExecNetworkSql(u"create table "_s + hub_.scratchQualifier() + name + u" ENGINE=MyISAM "_s + select))
        return {};
    names_.insert(logical.toLower(), name);
    return hub_.scratchQualifier() + name;
}

QString RunTables::table(const QString& logical) const
{
    const QString key = logical.toLower();
    // A name not yet created falls back to its own lower-case form, so a result here does not
    // prove that the table exists; bareName returns empty in that case.
    return hub_.scratchQualifier() + names_.value(key, key);
}

QString RunTables::bareName(const QString& logical) const { return names_.value(logical.toLower()); }

void RunTables::dropAll()
{
    for (const QString& name : std::as_const(names_))
        hub_.sql().ExecNetworkSql(u"drop table if exists "_s + hub_.scratchQualifier() + name);
    names_.clear();
}

QString RunTables::release(const QString& logical)
{
    const QString key = logical.toLower();
    // Taking the entry out of the map means dropAll no longer drops this table; from here its
    // removal is up to the caller.
    const QString name = names_.take(key);
    return name.isEmpty() ? QString() : hub_.scratchQualifier() + name;
}

int RunTables::dropLeftovers(shell::HubContext& hub)
{
    int dropped = 0;
    for (const QString& name : db::tableNames(hub.ZivaraRede, hub.baseName() + u"tmp"_s)) {
        // The prefix alone is not enough to drop a table: the name must also pass the temp-name
        // check.
        if (!hub.sql().IsOwnTempTableName(name))
            continue;
        if (hub.sql().ExecNetworkSql(u"drop table if exists "_s + hub.scratchQualifier() + name))
            ++dropped;
    }
    return dropped;
}

} // namespace reports::internal
