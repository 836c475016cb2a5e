// Every table definition against its reference column list, one case per
// table-definition source: each source's tables are built on fresh databases
// through the registry, as the full build does, and then compared with the
// server's own description of them.
#include "fixtures.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <gtest/gtest.h>
#include <set>

using namespace testing_support;

namespace {

// The indexes of a table besides its primary key, "name(col,col)" in lower
// case, sorted by name and joined by blanks.
QString serverIndexes(const QString& database, const QString& table)
{
    QStringList out;
    const ServerTable t = serverTable(database, table);
    for (auto it = t.indexes.begin(); it != t.indexes.end(); ++it)
        out << it.key() + QLatin1Char('(') + it.value().join(QLatin1Char(',')) + QLatin1Char(')');
    return out.join(QLatin1Char(' '));
}

// The auto-increment primary key of a table ("recno" or empty).
QString autoIncrementKey(const QString& database, const QString& table)
{
    const ServerTable t = serverTable(database, table);
    return t.primaryKey.contains(t.autoIncrement) ? t.autoIncrement : QString();
}

// What a table holds: its columns and a checksum of its rows.
QString fingerprint(const TestHub& hub, const ReferenceTable& t)
{
    const QString database = databaseOf(hub, t.db);
    const QString table = tableOf(hub, t);
    db::Query q(&hub->ZivaraRede);
    if (!q.open(QStringLiteral("checksum table `%1`.`%2`").arg(database, table.toLower())) || q.isEmpty())
        return {};
    return serverColumns(database, table).join(QLatin1Char(',')) + QLatin1Char('#') + q.field(1).asString();
}

class TableDefinitions : public ::testing::TestWithParam<ReferenceList> {};

TEST_P(TableDefinitions, BuiltAsTheReferenceListsThem)
{
    const std::vector<ReferenceTable>& tables = GetParam().tables();
    TestHub hub(QStringLiteral("td"));
    buildTables(hub, tables);

    // Tables of the same name that this source itself puts in each database.
    std::set<std::pair<int, QString>> own;
    for (const ReferenceTable& t : tables)
        own.insert({int(t.db), tableOf(hub, t).toLower()});

    const QStringList registry = data::TGenericoDb::registryNames();
    for (const ReferenceTable& t : tables) {
        SCOPED_TRACE(t.registry);
        const QString name = QString::fromLatin1(t.registry);
        const QString database = databaseOf(hub, t.db);
        const QString table = tableOf(hub, t);

        // Attached to its registry name, under its own table name.
        EXPECT_TRUE(registry.contains(name));
        EXPECT_TRUE(data::catalog().has(name));
        if (const data::TableDef* def = data::catalog().definition(name); def && *t.table) {
            EXPECT_EQ(def->table.toLower(), table.toLower());
        }

        // The columns in the reference's order and types, as many as it states.
        const QStringList reference = referenceColumns(QString::fromLatin1(t.columns));
        if (t.count >= 0) {
            EXPECT_EQ(reference.size(), t.count) << "the reference list and its stated count differ";
        }
        EXPECT_EQ(serverColumns(database, table), reference);

        if (t.indexes) {
            EXPECT_EQ(serverIndexes(database, table), QString::fromLatin1(t.indexes));
        }
        if (t.rows >= 0) {
            EXPECT_EQ(rowCount(database, table), t.rows) << "default rows";
        }

        // Scratch tables on MyISAM, the others on InnoDB.
        EXPECT_EQ(serverTable(database, table).engine,
                  t.db == Db::Scratch ? QStringLiteral("MyISAM") : QStringLiteral("InnoDB"));

        // Recno, where it comes first, is the auto-increment key.
        const bool recnoFirst = !reference.isEmpty() && reference.first().startsWith(QLatin1String("recno "));
        EXPECT_EQ(autoIncrementKey(database, table), recnoFirst ? QStringLiteral("recno") : QString());

        // Only in its own database: scratch tables never in the program's
        // database and the others never in the scratch one.
        const Db other = t.db == Db::Scratch ? Db::Main : Db::Scratch;
        if (!own.count({int(other), table.toLower()})) {
            EXPECT_FALSE(tableExists(databaseOf(hub, other), table)) << "also in " << qPrintable(databaseOf(hub, other));
        }
    }

    // No statement of the builders failed (creation, index, default rows).
    EXPECT_EQ(serverValue(QStringLiteral("select group_concat(concat(operacao, ': ', detalhe) separator '\\n') from "
                                         "`%1`.`%2` where operacao in ('Criação Sql', 'Indexa Sql', 'Executa Sql Rede', "
                                         "'Executa Sql Local')")
                              .arg(hub.folder().base(), hub->auditLog().auditTableName())),
              QString());

    // A second build issues no structure statement and changes no row.
    QStringList before;
    for (const ReferenceTable& t : tables)
        before << fingerprint(hub, t);
    hub->schema().schemaStatementCount = 0;
    buildTables(hub, tables);
    EXPECT_EQ(hub->schema().schemaStatementCount, 0) << "no structure statement on an up-to-date table";
    for (size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(fingerprint(hub, tables[i]), before[int(i)]) << tables[i].registry;
}

std::string sourceName(const ::testing::TestParamInfo<ReferenceList>& info)
{
    std::string name = info.param.source;
    name = name.substr(0, name.find('.'));
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sources, TableDefinitions, ::testing::ValuesIn(referenceLists()), sourceName);

// Every table the registry builds has a reference list (the configuration
// rows and the company table have suites of their own).
TEST(TableDefinitionLists, EveryRegisteredTableHasItsReference)
{
    std::set<QString> listed;
    for (const ReferenceList& list : referenceLists())
        for (const ReferenceTable& t : list.tables())
            EXPECT_TRUE(listed.insert(QString::fromLatin1(t.registry)).second) << t.registry << " listed twice";
    for (const QString& name : data::catalog().registryNames())
        if (name != QLatin1String("configgr") && name != QLatin1String("loc\\configgrl") && name != QLatin1String("empresa")) {
            EXPECT_TRUE(listed.count(name)) << qPrintable(name) << " has no reference list";
        }
}

} // namespace
