// The central data module's start and its table registry.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/schemaengine.h"
#include <gtest/gtest.h>
#include <QPointer>
#include <memory>

using namespace testing_support;

namespace {

TEST(Registry, NamesInTheirFixedOrderEachOnce)
{
    const QStringList& names = data::TGenericoDb::registryNames();
    EXPECT_EQ(names.size(), 311);
    EXPECT_EQ(names.first(), QStringLiteral("loc\\configgrl"));
    EXPECT_EQ(names.last(), QStringLiteral("creditos"));
    // A set drops repeats, so it reaches 311 just when no name occurs twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 311);
    int local = 0, scratch = 0;
    for (const QString& n : names) {
        // startsWith gives a bool, which adds 1 or 0. The backslash belongs to the prefix, so
        // loc\configgrl counts as local and a plain name that begins with loc would not.
        local += n.startsWith(QLatin1String("loc\\"));
        scratch += n.startsWith(QLatin1String("tmp\\"));
    }
    EXPECT_EQ(local, 22);
    EXPECT_EQ(scratch, 62);
    // Every definition of the program belongs to a registry name.
    for (const QString& n : data::catalog().registryNames())
        EXPECT_TRUE(names.contains(n)) << qPrintable(n);
}

TEST(ColumnLists, RunsAndSizesAreRead)
{
    // Semicolons part the columns, so the comma in double(16,4) stays inside the size. Backquotes
    // around a name are dropped. A run such as Forma2 .. Forma4 becomes one column per number with
    // the type and size of the run, and 01 .. 03 keeps its leading zero.
    const auto cols = data::parseColumns(QStringLiteral(
        "Recno int; `Numero` varchar(15); Forma2 .. Forma4 varchar(30); Valor double(16,4); "
        "Caracteristica01 .. Caracteristica03 varchar(20); Compra int(0); Obs blob"));
    QStringList text;
    // An empty size leaves the parentheses out, as for Recno and Obs, while the 0 of Compra int(0)
    // is a size and keeps them.
    for (const auto& c : cols)
        text << c.name + QLatin1Char(' ') + c.type + (c.size.isEmpty() ? QString() : QLatin1Char('(') + c.size + QLatin1Char(')'));
    EXPECT_EQ(text, (QStringList{"Recno int", "Numero varchar(15)", "Forma2 varchar(30)", "Forma3 varchar(30)",
                                 "Forma4 varchar(30)", "Valor double(16,4)", "Caracteristica01 varchar(20)",
                                 "Caracteristica02 varchar(20)", "Caracteristica03 varchar(20)", "Compra int(0)", "Obs blob"}));
}

TEST(DataModule, StartWritesItsRowClearsScratchAndSetsMultiCompany)
{
    TestHub hub(QStringLiteral("dm"), false);
    const QString base = hub.folder().base();
    // Work tables this workstation left behind.
    const QString leftNetwork = hub->sql().NewTempTableName();
    ASSERT_TRUE(hub->sql().ExecNetworkSql(QStringLiteral("create table ") + leftNetwork + QStringLiteral(" (x int)")));
    const QString leftScratch = hub->sql().NewTempTableName();
    // ExecTmpSql creates in the scratch database, whose name is the base plus tmp, hence the
    // different place in the check below.
    hub->sql().ExecTmpSql(QStringLiteral("create table ") + leftScratch + QStringLiteral(" (x int)"));
    // The table exists but holds no company, which the first start has to report as N.
    ASSERT_TRUE(hub->sql().ExecNetworkSql(QStringLiteral("create table empresa (recno int auto_increment primary key, descricao varchar(15))")));

    {
        // The block ends this module's life before a second one is made on the same hub.
        data::TGenericoDb dm(*hub);
        dm.CadastrosCreate();
        EXPECT_EQ(hub->setting(QStringLiteral("MultiEmpresa")), QStringLiteral("N"));
        EXPECT_FALSE(tableExists(base, leftNetwork));
        EXPECT_FALSE(tableExists(base + QStringLiteral("tmp"), leftScratch));
        // Counted before the second start, which would log again.
        EXPECT_EQ(rowCount(base, hub->auditLog().auditTableName(), QStringLiteral("where operacao = 'Iniciando Systemas'")), 1);
        EXPECT_GT(hub->schema().tableRegistry.size(), 0);
    }
    ASSERT_TRUE(hub->sql().ExecNetworkSql(QStringLiteral("insert into empresa (descricao) values ('LOJA')")));
    data::TGenericoDb dm(*hub);
    dm.CadastrosCreate();
    EXPECT_EQ(hub->setting(QStringLiteral("MultiEmpresa")), QStringLiteral("S"));
}

// Each hub reaches its own data module: the newest one made for it while it
// lives, or one made on first use that goes with the hub.
TEST(DataModule, AHubReachesItsOwnModuleOrGetsOneThatGoesWithIt)
{
    // Held by pointer so that the hub can be destroyed in the middle of the test.
    auto first = std::make_unique<TestHub>(QStringLiteral("dma"), false);
    TestHub second(QStringLiteral("dmb"), false);
    data::TGenericoDb& made = data::moduleOf(**first);
    EXPECT_EQ(&made.hub(), &**first);
    EXPECT_EQ(&data::moduleOf(**first), &made) << "a second use makes no second module";
    EXPECT_GT((*first)->schema().tableRegistry.size(), 0) << "a module made on first use is started";
    {
        // A module constructed by hand takes over for its own hub while it is in scope. After the
        // block moduleOf falls back to made, which has stayed alive meanwhile.
        data::TGenericoDb own(**first);
        EXPECT_EQ(&data::moduleOf(**first), &own);
        EXPECT_NE(&data::moduleOf(*second), &own);
    }
    EXPECT_EQ(&data::moduleOf(**first), &made);
    // QPointer turns null when its QObject is destroyed, so it can still be asked after the reset,
    // when the reference made dangles.
    const QPointer<data::TGenericoDb> watched(&made);
    first.reset();
    EXPECT_TRUE(watched.isNull()) << "the module made on first use goes with its hub";
}

} // namespace
