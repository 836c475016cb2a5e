// The schema engine against a real server.
#include "fixtures.h"
#include "schema_check.h"
#include "statementlog.h"
#include "testserver.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

using namespace testing_support;

namespace {

class SchemaEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub = new TestHub(QStringLiteral("esq")); }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override { ui::MessageBoxScript::clear(); }

    shell::HubContext& h() { return **hub; }
    QString base() const { return hub->folder().base(); }

    // Declares "name type(size); ..." and synchronises the table.
    bool sync(const QString& selector, const QString& table, const QList<QStringList>& columns)
    {
        for (const QStringList& c : columns)
            h().schema().RegisterColumnDefinition(c.value(0), c.value(1), c.value(2));
        return h().schema().SyncTableStructure(selector, table);
    }
    // "name type" lines of a table as the server has it, in order, with
    // " auto_increment" and " key" (part of the primary key) added.
    QStringList shape(const QString& database, const QString& table)
    {
        const ServerTable t = serverTable(database, table);
        QStringList out;
        for (const QString& column : t.columns) {
            const QString name = column.section(QLatin1Char(' '), 0, 0);
            QString line = column;
            if (name == t.autoIncrement)
                line += QStringLiteral(" auto_increment");
            if (t.primaryKey.contains(name))
                line += QStringLiteral(" key");
            out << line;
        }
        return out;
    }
    QString engine(const QString& database, const QString& table) { return serverTable(database, table).engine; }
    int auditCount(const QString& operation, const QString& like)
    {
        return serverValue(QStringLiteral("select count(*) from `%1`.%2 where operacao = %3 and detalhe like %4")
                               .arg(base(), h().auditLog().auditTableName(), db::quote(operation), db::quote(like)))
            .toInt();
    }
    static TestHub* hub;
};
TestHub* SchemaEngine::hub = nullptr;

const QList<QStringList> kCliente = {{"Recno", "Int"}, {"Nome", "varchar", "40"}, {"Valor", "double", "16,4"},
                                     {"Data", "date"}, {"Ativo", "char", "1"}, {"Obs", "blob"}};

TEST_F(SchemaEngine, NewTablesGetTheirKeyAndEngineBySide)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("ZCliente"), kCliente));
    EXPECT_EQ(shape(base(), QStringLiteral("zcliente")),
              (QStringList{QStringLiteral("recno int(11) auto_increment key"), QStringLiteral("nome varchar(40)"),
                           QStringLiteral("valor double(16,4)"), QStringLiteral("data date"), QStringLiteral("ativo char(1)"),
                           QStringLiteral("obs blob")}));
    EXPECT_EQ(engine(base(), QStringLiteral("zcliente")), QStringLiteral("InnoDB"));

    ASSERT_TRUE(sync(QStringLiteral("Tmp"), QStringLiteral("zrascunho"), kCliente));
    EXPECT_EQ(shape(base() + QStringLiteral("tmp"), QStringLiteral("zrascunho")).size(), 6);
    EXPECT_EQ(engine(base() + QStringLiteral("tmp"), QStringLiteral("zrascunho")), QStringLiteral("MyISAM"));

    ASSERT_TRUE(sync(QStringLiteral("Tab"), QStringLiteral("zlocal"), kCliente));
    EXPECT_EQ(engine(base(), QStringLiteral("zlocal")), QStringLiteral("InnoDB"));
}

TEST_F(SchemaEngine, AlignsAnExistingTableAndKeepsItsData)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zalinha"), kCliente));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into zalinha (nome, valor, obs) values ('Ana Maria', 12.5, 'x')")));

    // One column more, Obs no longer declared, Nome widened to 60, the
    // precision of Valor changed (not applied: only text sizes count).
    QList<QStringList> next = kCliente;
    next[1] = {"Nome", "varchar", "60"};
    next[2] = {"Valor", "double", "16,2"};
    next.removeLast();
    next.insert(2, {"Cidade", "varchar", "30"});
    h().schema().schemaStatementCount = 0;
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zalinha"), next));
    EXPECT_EQ(shape(base(), QStringLiteral("zalinha")),
              (QStringList{QStringLiteral("recno int(11) auto_increment key"), QStringLiteral("nome varchar(60)"),
                           QStringLiteral("cidade varchar(30)"), QStringLiteral("valor double(16,4)"),
                           QStringLiteral("data date"), QStringLiteral("ativo char(1)")}));
    EXPECT_EQ(h().sql().SelectTextNetwork(QStringLiteral("select concat(nome, '|', valor) from zalinha")), QStringLiteral("Ana Maria|12.5000"));
    EXPECT_EQ(auditCount(QStringLiteral("Reestruturação Exclusão"), QStringLiteral("%Campo [obs]%")), 1);
    EXPECT_EQ(auditCount(QStringLiteral("Reestruturação de Tamanho"), QStringLiteral("%Campo [nome]%")), 1);

    // The same declaration again changes nothing and runs no statement.
    h().schema().schemaStatementCount = 0;
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zalinha"), next));
    EXPECT_EQ(h().schema().schemaStatementCount, 0);
}

// A column wider than declared keeps its size and texts: a stored password
// hash outgrew the size an older declaration gives. A program older than the
// databases adds what it declares and drops nothing it does not know.
TEST_F(SchemaEngine, NeverNarrowsAColumnAndAnOlderProgramDropsNone)
{
    const QList<QStringList> wide = {{"Recno", "Int"}, {"Senha", "varchar", "200"}, {"Extra", "varchar", "5"}};
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zestreita"), wide));
    const QString hash = QString(64, QLatin1Char('a'));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into zestreita (senha, extra) values ('%1', 'x')").arg(hash)));

    h().programVersionNumber = 1;
    h().recordedVersionNumber = 2;
    const bool older = sync(QStringLiteral("Rede"), QStringLiteral("zestreita"),
                            {{"Recno", "Int"}, {"Senha", "varchar", "10"}, {"Nova", "char", "1"}});
    h().programVersionNumber = 0;
    h().recordedVersionNumber = 0;
    ASSERT_TRUE(older);
    EXPECT_EQ(shape(base(), QStringLiteral("zestreita")),
              (QStringList{QStringLiteral("recno int(11) auto_increment key"), QStringLiteral("senha varchar(200)"),
                           QStringLiteral("nova char(1)"), QStringLiteral("extra varchar(5)")}));

    // The same program as the databases drops the column it no longer
    // declares, and still never narrows.
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zestreita"), {{"Recno", "Int"}, {"Senha", "varchar", "10"}}));
    EXPECT_EQ(shape(base(), QStringLiteral("zestreita")),
              (QStringList{QStringLiteral("recno int(11) auto_increment key"), QStringLiteral("senha varchar(200)")}));
    EXPECT_EQ(h().sql().SelectTextNetwork(QStringLiteral("select senha from zestreita")), hash);
}

TEST_F(SchemaEngine, ColumnRemovedByHandComesBack)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zvolta"), kCliente));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("alter table zvolta drop data")));
    h().schema().forgetSchemaCache();
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zvolta"), kCliente));
    EXPECT_EQ(shape(base(), QStringLiteral("zvolta"))[3], QStringLiteral("data date")) << "back in its declared place";
}

TEST_F(SchemaEngine, TableWithoutRecnoIsTurnedOverToIt)
{
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral(
        "create table zvelha (codigo varchar(11) not null, nome varchar(40), primary key (codigo), index nome (nome))")));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into zvelha values ('1','Um'),('2','Dois')")));
    h().schema().forgetSchemaCache();
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zvelha"),
                     {{"Recno", "Int"}, {"Codigo", "varchar", "11"}, {"Nome", "varchar", "40"}}));
    EXPECT_EQ(shape(base(), QStringLiteral("zvelha")).first(), QStringLiteral("recno int(11) auto_increment key"));
    EXPECT_EQ(h().sql().SelectTextNetwork(QStringLiteral("select group_concat(recno order by recno) from zvelha")), QStringLiteral("1,2"));
    EXPECT_FALSE(serverTable(base(), QStringLiteral("zvelha")).indexes.contains(QStringLiteral("nome")));
}

TEST_F(SchemaEngine, IndexesAreAddedOnceAndQuietlyKept)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zindice"), kCliente));
    h().schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindice"), QStringLiteral("NomeData"), QStringLiteral("Nome,Data"));
    h().schema().schemaStatementCount = 0;
    h().schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindice"), QStringLiteral("NomeData"), QStringLiteral("Nome,Data"));
    h().schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindice"), QStringLiteral("Recno"), QStringLiteral("Primary"));
    EXPECT_EQ(h().schema().schemaStatementCount, 0);
    EXPECT_EQ(serverTable(base(), QStringLiteral("zindice")).indexes.value(QStringLiteral("nomedata")),
              (QStringList{QStringLiteral("nome"), QStringLiteral("data")}));
    h().schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindice"), QStringLiteral("Ruim"), QStringLiteral("naoexiste"));
    EXPECT_EQ(auditCount(QStringLiteral("Indexa Sql"), QStringLiteral("%Ruim%")), 1);
}

TEST_F(SchemaEngine, AFailedChangeStillClearsTheDeclaration)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zfalha"), {{"Recno", "Int"}, {"Nome", "varchar", "40"}}));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into zfalha (nome) values ('x')")));
    // A size the server refuses.
    EXPECT_FALSE(sync(QStringLiteral("Rede"), QStringLiteral("zfalha"), {{"Recno", "Int"}, {"Nome", "varchar", "x1"}}));
    // The next table is declared from an empty declaration.
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zdepois"), {{"Recno", "Int"}, {"Codigo", "int"}}));
    EXPECT_EQ(shape(base(), QStringLiteral("zdepois")).size(), 2);
}

TEST_F(SchemaEngine, RebuildByNameRunsTheTwins)
{
    QStringList ran;
    shell::TableRegistry saved = h().schema().tableRegistry;
    h().schema().tableRegistry.clear();
    for (const char* n : {"zvenda", "tmp\\zvenda", "loc\\zvendadet", "zvendadet", "zoutra"})
        h().schema().tableRegistry.add(QLatin1String(n), [&ran, n](bool s) { ran << QLatin1String(n) + (s ? QStringLiteral("+") : QString()); });
    h().schema().RebuildTable(QStringLiteral("zvenda"), true);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("zvenda+"), QStringLiteral("tmp\\zvenda+"), QStringLiteral("loc\\zvendadet+")}));
    ran.clear();
    h().schema().RebuildTable(QStringLiteral("zvendadet"), false);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("loc\\zvendadet"), QStringLiteral("zvendadet")}));
    h().schema().tableRegistry = saved;
}

// A rebuild reads again each table it builds (gone or changed behind the
// engine's back) and keeps what the engine knows of every other table.
TEST_F(SchemaEngine, ARebuildReadsAgainWhatItBuildsAndNothingElse)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zrefeita"), kCliente));
    ASSERT_TRUE(sync(QStringLiteral("Tmp"), QStringLiteral("zrefeitatmp"), kCliente));
    const shell::TableRegistry saved = h().schema().tableRegistry;
    h().schema().tableRegistry.clear();
    h().schema().tableRegistry.add(QStringLiteral("zrefeita"),
                                   [this](bool) { sync(QStringLiteral("Rede"), QStringLiteral("zrefeita"), kCliente); });

    StatementLog log;
    ASSERT_TRUE(serverExec(QStringLiteral("drop table `%1`.zrefeita").arg(base())));
    h().schema().RebuildTable(QStringLiteral("zrefeita"), true);
    EXPECT_EQ(shape(base(), QStringLiteral("zrefeita")).size(), 6) << "made again";
    ASSERT_TRUE(serverExec(QStringLiteral("alter table `%1`.zrefeita drop data").arg(base())));
    h().schema().RebuildTable(QStringLiteral("zrefeita"), true);
    EXPECT_EQ(shape(base(), QStringLiteral("zrefeita")).value(3), QStringLiteral("data date")) << "its column back";
    EXPECT_TRUE(log.containing(QStringLiteral("show full tables")).isEmpty()) << qPrintable(log.statements.join(u'\n'));

    // The scratch table, untouched, is still known as it is.
    log.statements.clear();
    ASSERT_TRUE(sync(QStringLiteral("Tmp"), QStringLiteral("zrefeitatmp"), kCliente));
    EXPECT_TRUE(log.statements.isEmpty()) << qPrintable(log.statements.join(u'\n'));
    h().schema().tableRegistry = saved;
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// The scratch and network databases may be the ones every workstation of
// the shop draws its work tables in: only this workstation's names go.
TEST_F(SchemaEngine, OnlyThisWorkstationsLeftoverWorkTablesAreDropped)
{
    shell::cfg::set(h().settings, shell::cfg::IpLocal, QStringLiteral("10.0.0.7"));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table tmp10007" "0000123 (x int)")));
    h().sql().ExecTmpSql(QStringLiteral("create table tmp10007" "0000456 (x int)"));
    // Another workstation's (10.0.0.8), a longer address sharing the
    // digits' start (10.0.0.71), a name of this address with more digits,
    // and a table of no work-table name.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table tmp10008" "0000123 (x int)")));
    h().sql().ExecTmpSql(QStringLiteral("create table tmp100071" "0000456 (x int)"));
    h().sql().ExecTmpSql(QStringLiteral("create table tmp10007" "00004567 (x int)"));
    h().sql().ExecTmpSql(QStringLiteral("create table saldo2 (x int)"));
    h().schema().DropLeftoverTempTables();
    const QString scratch = base() + QStringLiteral("tmp");
    EXPECT_FALSE(tableExists(base(), QStringLiteral("tmp100070000123")));
    EXPECT_FALSE(tableExists(scratch, QStringLiteral("tmp100070000456")));
    EXPECT_TRUE(tableExists(base(), QStringLiteral("tmp100080000123")));
    EXPECT_TRUE(tableExists(scratch, QStringLiteral("tmp1000710000456")));
    EXPECT_TRUE(tableExists(scratch, QStringLiteral("tmp1000700004567")));
    EXPECT_TRUE(tableExists(scratch, QStringLiteral("saldo2")));
}

// The lists the work-table clean-up reads are what the engine knows of
// those databases after it: a table gone meanwhile is made at once.
TEST_F(SchemaEngine, TheCleanUpsListsAreWhatTheEngineKnowsAfterIt)
{
    ASSERT_TRUE(sync(QStringLiteral("Tmp"), QStringLiteral("zlimpa"), kCliente));
    h().sql().ExecTmpSql(QStringLiteral("drop table zlimpa"));
    h().schema().DropLeftoverTempTables();
    StatementLog log;
    ASSERT_TRUE(sync(QStringLiteral("Tmp"), QStringLiteral("zlimpa"), kCliente));
    EXPECT_EQ(log.statements.size(), 1) << qPrintable(log.statements.join(u'\n'));
    EXPECT_EQ(log.containing(QStringLiteral("create table")).size(), 1);
    EXPECT_TRUE(tableExists(base() + QStringLiteral("tmp"), QStringLiteral("zlimpa")));
}

TEST_F(SchemaEngine, DeclaredIndexesAreMadeWithTheTable)
{
    StatementLog log;
    h().schema().RegisterColumnDefinition(QStringLiteral("Recno"), QStringLiteral("Int"));
    h().schema().RegisterColumnDefinition(QStringLiteral("Nome"), QStringLiteral("varchar"), QStringLiteral("40"));
    h().schema().RegisterColumnDefinition(QStringLiteral("Data"), QStringLiteral("date"));
    h().schema().RegisterIndexDefinition(QStringLiteral("NomeData"), QStringLiteral("Nome,Data"));
    h().schema().RegisterIndexDefinition(QStringLiteral("Recno"), QStringLiteral("Primary"));  // recno already is
    ASSERT_TRUE(h().schema().SyncTableStructure(QStringLiteral("Rede"), QStringLiteral("zcomindice")));
    h().schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zcomindice"), QStringLiteral("NomeData"), QStringLiteral("Nome,Data"));
    h().schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zcomindice"), QStringLiteral("Recno"), QStringLiteral("Primary"));
    EXPECT_TRUE(log.containing(QStringLiteral("alter table")).isEmpty()) << qPrintable(log.statements.join(u'\n'));
    const ServerTable t = serverTable(base(), QStringLiteral("zcomindice"));
    EXPECT_EQ(t.indexes.value(QStringLiteral("nomedata")), (QStringList{QStringLiteral("nome"), QStringLiteral("data")}));
    EXPECT_EQ(t.primaryKey, QStringList{QStringLiteral("recno")});

    // An index the server refuses does not keep the table from being made;
    // CreateIndex then tries it alone and logs the refusal.
    h().schema().RegisterColumnDefinition(QStringLiteral("Recno"), QStringLiteral("Int"));
    h().schema().RegisterColumnDefinition(QStringLiteral("Nome"), QStringLiteral("varchar"), QStringLiteral("40"));
    h().schema().RegisterIndexDefinition(QStringLiteral("Ruim"), QStringLiteral("naoexiste"));
    ASSERT_TRUE(h().schema().SyncTableStructure(QStringLiteral("Rede"), QStringLiteral("zindiceruim")));
    h().schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindiceruim"), QStringLiteral("Ruim"), QStringLiteral("naoexiste"));
    EXPECT_TRUE(serverTable(base(), QStringLiteral("zindiceruim")).exists);
    EXPECT_EQ(auditCount(QStringLiteral("Indexa Sql"), QStringLiteral("%zindiceruim%Ruim%")), 1);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// The missing tables of a walk are made at once over several sessions: each
// builder then finds its table as declared and sends nothing; a table that
// is there is left alone, one named twice is made once, and one the server
// refuses is left to its builder, which makes it without the refused index.
// The statement observer hears of each creation on the thread that asked.
TEST_F(SchemaEngine, MissingTablesAreMadeTogetherBeforeTheirBuilders)
{
    const auto declare = [](const QString& index) {
        return [index](shell::SchemaEngine& schema) {
            schema.RegisterColumnDefinition(QStringLiteral("Recno"), QStringLiteral("Int"));
            schema.RegisterColumnDefinition(QStringLiteral("Nome"), QStringLiteral("varchar"), QStringLiteral("40"));
            schema.RegisterIndexDefinition(QStringLiteral("Nome"), index);
        };
    };
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zjuntaja"), kCliente));
    std::vector<shell::SchemaEngine::TableToMake> tables;
    for (int i = 0; i < 10; ++i)
        tables.push_back({i % 2 ? QStringLiteral("Tmp") : QStringLiteral("Rede"), QStringLiteral("zjunta%1").arg(i),
                          declare(QStringLiteral("Nome"))});
    tables.push_back({QStringLiteral("Rede"), QStringLiteral("zjunta0"), declare(QStringLiteral("Nome"))});
    tables.push_back({QStringLiteral("Rede"), QStringLiteral("zjuntaja"), declare(QStringLiteral("Nome"))});
    tables.push_back({QStringLiteral("Rede"), QStringLiteral("zjuntaruim"), declare(QStringLiteral("naoexiste"))});
    // The creations reach the statement observer on this thread, once each,
    // and an observer that sends a statement of its own is not held up.
    QStringList observed;
    db::Connection::setStatementObserver([&](const db::Connection& c, const QString& sql) {
        if (sql.startsWith(QLatin1String("Create Table")) || sql == QLatin1String("select 1"))
            observed << c.name() + u' ' + sql.section(u'`', 1, 1);
        if (sql.contains(QLatin1String("zjunta5")))
            h().ZivaraRede.execute(QStringLiteral("select 1"));
    });
    EXPECT_EQ(h().schema().CreateMissingTables(tables), 10);
    db::Connection::setStatementObserver({});
    observed.sort();
    QStringList expected{h().ZivaraRede.name() + u' ', QStringLiteral("criacao zjuntaruim")};
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("criacao zjunta%1").arg(i);
    expected.sort();
    EXPECT_EQ(observed, expected);
    EXPECT_EQ(engine(base(), QStringLiteral("zjunta0")), QStringLiteral("InnoDB"));
    EXPECT_EQ(engine(base() + QStringLiteral("tmp"), QStringLiteral("zjunta1")), QStringLiteral("MyISAM"));
    EXPECT_EQ(serverTable(base(), QStringLiteral("zjunta2")).indexes.value(QStringLiteral("nome")), QStringList{QStringLiteral("nome")});
    EXPECT_EQ(shape(base(), QStringLiteral("zjuntaja")).size(), 6) << "a table that was there is not touched";
    EXPECT_FALSE(serverTable(base(), QStringLiteral("zjuntaruim")).exists);

    StatementLog log;
    for (const shell::SchemaEngine::TableToMake& t : tables) {
        if (t.table == QLatin1String("zjuntaja"))
            continue;
        t.declare(h().schema());
        ASSERT_TRUE(h().schema().SyncTableStructure(t.selector, t.table));
    }
    EXPECT_EQ(log.statements.size(), 2) << qPrintable(log.statements.join(u'\n'));
    EXPECT_EQ(log.containing(QStringLiteral("zjuntaruim")).size(), 2);
    EXPECT_TRUE(serverTable(base(), QStringLiteral("zjuntaruim")).exists);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// Another workstation makes the table after this one read the catalogue:
// the creation finds it there and the table is brought into line instead.
TEST_F(SchemaEngine, ATableMadeElsewhereMeanwhileIsComparedNotRecreated)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zantes"), kCliente));  // the catalogue is read
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.zoutro (recno int not null auto_increment primary key, nome varchar(20))")
                               .arg(base())));
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zoutro"), kCliente));
    EXPECT_EQ(shape(base(), QStringLiteral("zoutro")).size(), 6);
    EXPECT_EQ(shape(base(), QStringLiteral("zoutro"))[1], QStringLiteral("nome varchar(40)"));
    EXPECT_EQ(auditCount(QStringLiteral("Criação Sql"), QStringLiteral("%zoutro%")), 0);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// A full build of a new shop reads no catalogue view and knows the tables
// it makes from their creation; a second build of the same run changes
// nothing.
TEST(SchemaEngineBuild, AFirstBuildReadsNoCatalogueView)
{
    StatementLog log;
    TestHub fresh(QStringLiteral("esqb"));
    fresh.dataModule()->CriaTodosArquivos();
    EXPECT_TRUE(log.containing(QStringLiteral("information_schema")).isEmpty())
        << qPrintable(log.containing(QStringLiteral("information_schema")).join(u'\n'));
    // A handful of table-list reads (the run forgets them when a table is
    // rebuilt) and a few shape reads, for more than a hundred tables made.
    const int created = int(log.containing(QStringLiteral("create table")).size());
    EXPECT_GT(created, 100);
    EXPECT_LE(log.containing(QStringLiteral("show full tables")).size(), 12);
    EXPECT_LT(log.containing(QStringLiteral("show create table")).size(), 20);
    EXPECT_TRUE(log.containing(QStringLiteral("repair table")).isEmpty());
    EXPECT_TRUE(log.containing(QStringLiteral("flush hosts")).isEmpty());

    log.statements.clear();
    fresh->schema().schemaStatementCount = 0;
    fresh.dataModule()->CriaTodosArquivos();
    EXPECT_EQ(fresh->schema().schemaStatementCount, 0);
    EXPECT_TRUE(log.containing(QStringLiteral("information_schema")).isEmpty());
}

// Many sessions probe, create and drop tables on one server at the same
// time, with the statements the schema engine sends: the server stays up and
// no session loses it.
TEST(SchemaEngineLoad, ManySessionsProbingAndCreatingAtOnceKeepTheServerUp)
{
    TestProgramFolder folder(QStringLiteral("esqs"));
    ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(folder.base())));
    constexpr int kSessions = 16;
    constexpr int kRounds = 25;
    std::atomic<int> lost{0}, failed{0};
    std::vector<std::thread> sessions;
    for (int s = 0; s < kSessions; ++s) {
        sessions.emplace_back([&, s] {
            db::Connection c(QStringLiteral("carga%1").arg(s));
            c.host = testServerHost();
            c.port = testServerPort();
            c.database = folder.base();
            if (!c.connect()) {
                ++failed;
                return;
            }
            auto check = [&] {
                if (c.lastErrorIsLostServer())
                    ++lost;
            };
            for (int r = 0; r < kRounds; ++r) {
                // Its own table and one every session races to make.
                const QString own = QStringLiteral("zc%1_%2").arg(s).arg(r);
                const QString shared = QStringLiteral("zcomum%1").arg(r % 5);
                for (const QString& t : {own, shared})
                    c.execute(QStringLiteral("create table `%1` (recno int not null auto_increment, nome varchar(40), "
                                             "obs blob, primary key (recno), key nome (nome)) engine=InnoDB")
                                  .arg(t));
                check();
                db::tableNames(c, folder.base());
                check();
                shell::SchemaEngine::TableShape shape;
                for (const QString& t : {own, shared, QStringLiteral("zc%1_%2").arg((s + 1) % kSessions).arg(r)}) {
                    shell::SchemaEngine::readTableShape(c, folder.base(), t, shape);
                    check();
                }
                db::Query q(&c);
                q.open(QStringLiteral("select * from `%1` limit 0").arg(shared));
                check();
                c.execute(QStringLiteral("alter table `%1` add column extra varchar(10)").arg(own));
                check();
                if (r % 3 == 0) {
                    c.execute(QStringLiteral("drop table `%1`").arg(own));
                    check();
                }
            }
        });
    }
    for (std::thread& t : sessions)
        t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(serverValue(QStringLiteral("select 1")), QStringLiteral("1")) << "the server answers";
    shell::SchemaEngine::TableShape shape;
    ASSERT_TRUE(shell::SchemaEngine::readTableShape(rootConnection(), folder.base(), QStringLiteral("zc0_1"), shape));
    EXPECT_EQ(shape.columns.size(), 4u);
    EXPECT_EQ(shape.columns[1].size, 40);
    EXPECT_TRUE(shape.hasPrimaryKey);
    EXPECT_EQ(shape.indexes, QStringList{QStringLiteral("nome")});
}

} // namespace
