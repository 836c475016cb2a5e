// The start-up version check: a fresh database built and recorded, a start
// of the same version that changes nothing, the runs forced by a restore or
// by the command line, and the older programs and declined upgrades.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "platform/ui/messagebox.h"
#include "shell/components/marketing.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TEST(VersaoNumerica, NormalisesVersionTexts)
{
    const struct {
        const char* text;
        const char* normalised;
    } cases[] = {
        {"4.50.000-110", "4.50.000-110"}, {"4.50.000-5", "4.50.000-005"}, {"4.50.000-1234", "4.50.000-123"},
        {"4.50.000", "4.50.000000"},      {"", ""},                       {"4.50.000-x", "4.50.000-000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::TGenericoDb::VersaoNumerica(QLatin1String(c.text)), QLatin1String(c.normalised)) << c.text;
}

class Versao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub_ = new TestHub(QStringLiteral("ver")); }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        shell::ComandoInicial.clear();
        hub().setSetting(QStringLiteral("TipoMicro"), QStringLiteral("UNICO"));
        // Every test but the first start's finds the database built and
        // recorded at the current version, whichever ran before it.
        if (!tableExists(base(), QStringLiteral("configgr"))) {
            ASSERT_TRUE(check(QStringLiteral("4.50.000-110")));
            ui::MessageBoxScript::clear();
        }
    }
    void TearDown() override
    {
        shell::ComandoInicial.clear();
        hub().setSetting(QStringLiteral("TipoMicro"), QStringLiteral("UNICO"));
    }

    static shell::HubContext& hub() { return **hub_; }
    static data::TGenericoDb* dm() { return hub_->dataModule(); }
    static QString base() { return hub_->folder().base(); }
    static bool check(const QString& version)
    {
        return dm()->AtualizaVersao(QStringLiteral("ZivaraFi"), version, QStringLiteral("configgrl"),
                                    QStringLiteral("VersaoZivaraFi"), QStringLiteral("configgr"),
                                    QStringLiteral("VersaoZivaraFi"));
    }
    static QString recorded(const QString& table)
    {
        return serverValue(QStringLiteral("select versaozivarafi from `%1`.%2").arg(base(), table));
    }
    static void record(const QString& version)
    {
        for (const char* table : {"configgr", "configgrl"})
            ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.%2 set versaozivarafi='%3'").arg(base(), QLatin1String(table), version)));
    }
    // A column taken away behind the program's back, as an older program
    // would have left the table; the next start knows nothing of it.
    static void dropColumn()
    {
        ASSERT_TRUE(serverExec(QStringLiteral("alter table `%1`.contador drop column bens").arg(base())));
        hub().schema().forgetSchemaCache();
    }
    static bool columnThere()
    {
        return serverValue(QStringLiteral("select count(*) from information_schema.columns where table_schema='%1' "
                                          "and table_name='contador' and column_name='bens'").arg(base()))
            == QLatin1String("1");
    }
    static bool boxShown(const QString& part)
    {
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            if (b.text.contains(part))
                return true;
        return false;
    }

    static TestHub* hub_;
};
TestHub* Versao::hub_ = nullptr;

// The first start, on databases of its own that nothing has built yet.
class VersaoFresh : public Versao {
protected:
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        shell::ComandoInicial.clear();
        hub().setSetting(QStringLiteral("TipoMicro"), QStringLiteral("UNICO"));
    }
};

TEST_F(VersaoFresh, SingleMachineBuildsEveryTableAndRecordsTheVersion)
{
    ASSERT_FALSE(tableExists(base(), QStringLiteral("configgr")));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    std::printf("[ timing ] full creation run of a fresh database: %lld ms\n", clock.elapsed());
    RecordProperty("full_creation_ms", int(clock.elapsed()));
    std::printf("[ timing ] tables in the registry: %d\n", hub().schema().tableRegistry.size());

    for (const QString& name : data::catalog().registryNames()) {
        const data::TableDef* def = data::catalog().definition(name);
        if (!def)
            continue;
        EXPECT_TRUE(tableExists(base(), def->table) || tableExists(base() + QStringLiteral("tmp"), def->table))
            << qPrintable(name);
    }
    EXPECT_TRUE(tableExists(base(), hub().auditLog().auditTableName()));
    EXPECT_EQ(recorded(QStringLiteral("configgrl")), QStringLiteral("4.50.000-110"));
    EXPECT_EQ(recorded(QStringLiteral("configgr")), QStringLiteral("4.50.000-110"));
    EXPECT_TRUE(boxShown(QStringLiteral("Deseja fazer contagem de Estoque automatica ?")));
    EXPECT_EQ(hub().programVersionNumber, 450000110);
    EXPECT_EQ(hub().recordedVersionNumber, 0);
    // Options and rights are in their rows.
    EXPECT_GT(rowCount(base(), QStringLiteral("configgr"), QStringLiteral("where configuracao like '%{exibirsaldo}[T]%'")), 0);
}

TEST_F(Versao, SameVersionStartsWithoutRestructuring)
{
    hub().schema().schemaStatementCount = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    std::printf("[ timing ] start with nothing to change: %lld ms\n", clock.elapsed());
    RecordProperty("unchanged_start_ms", int(clock.elapsed()));
    EXPECT_EQ(hub().schema().schemaStatementCount, 0);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());

    // Forced, every builder runs over tables that are up to date: nothing
    // is restructured.
    shell::ComandoInicial = QStringLiteral("atualiza");
    clock.restart();
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    std::printf("[ timing ] forced full run with nothing to change: %lld ms\n", clock.elapsed());
    RecordProperty("forced_unchanged_ms", int(clock.elapsed()));
    EXPECT_EQ(hub().schema().schemaStatementCount, 0);
}

// A new build of the same base version: no full build, but the catalogues
// and the workstation and scratch tables are brought up to date.
TEST_F(Versao, NewBuildOfTheSameBaseUpdatesCataloguesOnly)
{
    ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.configgr set configuracao=replace(configuracao, '{mudadiautil}', "
                                          "'{x}')").arg(base())));
    hub().schema().schemaStatementCount = 0;
    EXPECT_TRUE(check(QStringLiteral("4.50.000-111")));
    EXPECT_EQ(hub().schema().schemaStatementCount, 0);
    EXPECT_FALSE(boxShown(QStringLiteral("contagem de Estoque")));
    EXPECT_EQ(recorded(QStringLiteral("configgrl")), QStringLiteral("4.50.000-111"));
    EXPECT_EQ(rowCount(base(), QStringLiteral("configgr"), QStringLiteral("where configuracao like '%{mudadiautil}[T]%'")), 1);
    record(QStringLiteral("4.50.000-110"));
}

TEST_F(Versao, RestoreMarkerForcesTheFullRunOnce)
{
    dropColumn();
    QFile marker(hub().inProgramFolder(QStringLiteral("restaura.txt")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    EXPECT_TRUE(columnThere());
    EXPECT_FALSE(QFile::exists(marker.fileName()));

    // The marker served once: the next start of the same version changes nothing.
    dropColumn();
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    EXPECT_FALSE(columnThere());
    shell::ComandoInicial = QStringLiteral("atualiza");
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    EXPECT_TRUE(columnThere());
}

TEST_F(Versao, ProgramOlderThanTheDatabase)
{
    // Another module of the family recorded a newer version on this machine.
    ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.configgrl set versaoestoque='4.60.000-001'").arg(base())));
    hub().schema().schemaStatementCount = 0;
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    EXPECT_TRUE(boxShown(QStringLiteral("inferior a versão [4.60.000-001 ESTOQUE ] instalada neste micro")));
    EXPECT_FALSE(hub().rebuildGateHolds());
    EXPECT_EQ(hub().schema().schemaStatementCount, 0);
    ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.configgrl set versaoestoque=null").arg(base())));

    // A workstation of another version group stops; an older one of the
    // same group is warned and goes on.
    hub().setSetting(QStringLiteral("TipoMicro"), QStringLiteral("ESTACAO"));
    record(QStringLiteral("4.40.000-100"));
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(check(QStringLiteral("4.50.000-110")));
    EXPECT_TRUE(boxShown(QStringLiteral("versão do grupo (4.50) diferente da Instalada no Servidor que é: (4.40)")));

    // The server alone has the newer version: the workstation is warned, and
    // its self-repair never rebuilds the server's tables after its older
    // declarations.
    record(QStringLiteral("4.50.000-110"));
    ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.configgr set versaozivarafi='4.50.000-120'").arg(base())));
    ui::MessageBoxScript::clear();
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    EXPECT_TRUE(boxShown(QStringLiteral("inferior a versão [4.50.000-120")));
    EXPECT_EQ(recorded(QStringLiteral("configgr")), QStringLiteral("4.50.000-120"));
    EXPECT_EQ(recorded(QStringLiteral("configgrl")), QStringLiteral("4.50.000-110"));
    EXPECT_FALSE(hub().rebuildGateHolds());
    record(QStringLiteral("4.50.000-110"));
}

// The server asks before it upgrades; "Não" ends the program with nothing
// built and nothing recorded, so the next start asks again.
TEST_F(Versao, ServerUpgradeDeclinedIsAskedAgain)
{
    hub().setSetting(QStringLiteral("TipoMicro"), QStringLiteral("SERVIDOR"));
    record(QStringLiteral("4.40.000-100"));
    dropColumn();
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    EXPECT_FALSE(check(QStringLiteral("4.50.000-110")));
    EXPECT_TRUE(boxShown(QStringLiteral("Atualização de Arquivos Automática")));
    EXPECT_FALSE(columnThere());
    EXPECT_EQ(recorded(QStringLiteral("configgr")), QStringLiteral("4.40.000-100"));

    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    EXPECT_TRUE(check(QStringLiteral("4.50.000-110")));
    EXPECT_TRUE(columnThere());
    EXPECT_EQ(recorded(QStringLiteral("configgr")), QStringLiteral("4.50.000-110"));
    EXPECT_EQ(recorded(QStringLiteral("configgrl")), QStringLiteral("4.50.000-110"));
}

} // namespace
