// The schema engine against a real server.
#include "fixtures.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/dazivid.h"
#include <gtest/gtest.h>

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

    shell::TFormDazivid& h() { return **hub; }
    QString base() const { return hub->folder().base(); }

    // Declares "name type(size); ..." and synchronises the table.
    bool sync(const QString& selector, const QString& table, const QList<QStringList>& columns)
    {
        for (const QStringList& c : columns)
            h().RegisterColumnDefinition(c.value(0), c.value(1), c.value(2));
        return h().SyncTableStructure(selector, table);
    }
    // "name type" lines of a table as the server has it, in order.
    QStringList shape(const QString& database, const QString& table)
    {
        QStringList out;
        db::Query q(&h().ZivaraRede);
        q.open(QStringLiteral("select lower(column_name), column_type, extra, column_key from information_schema.columns "
                              "where table_schema = %1 and table_name = %2 order by ordinal_position")
                   .arg(db::quote(database), db::quote(table)));
        for (q.first(); !q.eof(); q.next()) {
            QString line = q.field(0).asString() + QLatin1Char(' ') + q.field(1).asString();
            if (!q.field(2).asString().isEmpty())
                line += QLatin1Char(' ') + q.field(2).asString();
            if (q.field(3).asString() == QLatin1String("PRI"))
                line += QStringLiteral(" key");
            out << line;
        }
        return out;
    }
    QString engine(const QString& database, const QString& table)
    {
        return serverValue(QStringLiteral("select engine from information_schema.tables where table_schema = %1 and table_name = %2")
                               .arg(db::quote(database), db::quote(table)));
    }
    int auditCount(const QString& operation, const QString& like)
    {
        return serverValue(QStringLiteral("select count(*) from `%1`.%2 where operacao = %3 and detalhe like %4")
                               .arg(base(), h().auditTableName(), db::quote(operation), db::quote(like)))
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
    ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral("insert into zalinha (nome, valor, obs) values ('Ana Maria', 12.5, 'x')")));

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
    EXPECT_EQ(h().SelectTextNetwork(QStringLiteral("select concat(nome, '|', valor) from zalinha")), QStringLiteral("Ana Maria|12.5000"));
    EXPECT_EQ(auditCount(QStringLiteral("Reestruturação Exclusão"), QStringLiteral("%Campo [obs]%")), 1);
    EXPECT_EQ(auditCount(QStringLiteral("Reestruturação de Tamanho"), QStringLiteral("%Campo [nome]%")), 1);

    // The same declaration again changes nothing and runs no statement.
    h().schema().schemaStatementCount = 0;
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zalinha"), next));
    EXPECT_EQ(h().schema().schemaStatementCount, 0);
}

TEST_F(SchemaEngine, ColumnRemovedByHandComesBack)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zvolta"), kCliente));
    ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral("alter table zvolta drop data")));
    h().forgetSchemaCache();
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zvolta"), kCliente));
    EXPECT_EQ(shape(base(), QStringLiteral("zvolta"))[3], QStringLiteral("data date")) << "back in its declared place";
}

TEST_F(SchemaEngine, TableWithoutRecnoIsTurnedOverToIt)
{
    ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral(
        "create table zvelha (codigo varchar(11) not null, nome varchar(40), primary key (codigo), index nome (nome))")));
    ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral("insert into zvelha values ('1','Um'),('2','Dois')")));
    h().forgetSchemaCache();
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zvelha"),
                     {{"Recno", "Int"}, {"Codigo", "varchar", "11"}, {"Nome", "varchar", "40"}}));
    EXPECT_EQ(shape(base(), QStringLiteral("zvelha")).first(), QStringLiteral("recno int(11) auto_increment key"));
    EXPECT_EQ(h().SelectTextNetwork(QStringLiteral("select group_concat(recno order by recno) from zvelha")), QStringLiteral("1,2"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from information_schema.statistics where table_schema = %1 "
                                         "and table_name = 'zvelha' and index_name = 'nome'").arg(db::quote(base()))),
              QStringLiteral("0"));
}

TEST_F(SchemaEngine, IndexesAreAddedOnceAndQuietlyKept)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zindice"), kCliente));
    h().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindice"), QStringLiteral("NomeData"), QStringLiteral("Nome,Data"));
    h().schema().schemaStatementCount = 0;
    h().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindice"), QStringLiteral("NomeData"), QStringLiteral("Nome,Data"));
    h().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindice"), QStringLiteral("Recno"), QStringLiteral("Primary"));
    EXPECT_EQ(h().schema().schemaStatementCount, 0);
    EXPECT_EQ(serverValue(QStringLiteral("select group_concat(column_name order by seq_in_index) from information_schema.statistics "
                                         "where table_schema = %1 and table_name = 'zindice' and index_name = 'NomeData'")
                              .arg(db::quote(base()))),
              QStringLiteral("nome,data"));
    h().CreateIndex(QStringLiteral("Rede"), QStringLiteral("zindice"), QStringLiteral("Ruim"), QStringLiteral("naoexiste"));
    EXPECT_EQ(auditCount(QStringLiteral("Indexa Sql"), QStringLiteral("%Ruim%")), 1);
}

TEST_F(SchemaEngine, AFailedChangeStillClearsTheDeclaration)
{
    ASSERT_TRUE(sync(QStringLiteral("Rede"), QStringLiteral("zfalha"), {{"Recno", "Int"}, {"Nome", "varchar", "40"}}));
    ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral("insert into zfalha (nome) values ('x')")));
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
    h().RebuildTable(QStringLiteral("zvenda"), true);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("zvenda+"), QStringLiteral("tmp\\zvenda+"), QStringLiteral("loc\\zvendadet+")}));
    ran.clear();
    h().RebuildTable(QStringLiteral("zvendadet"), false);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("loc\\zvendadet"), QStringLiteral("zvendadet")}));
    h().schema().tableRegistry = saved;
}

TEST_F(SchemaEngine, LeftoverScratchTablesAreDropped)
{
    ASSERT_TRUE(h().ExecNetworkSql(QStringLiteral("create table tmp123 (x int)")));
    h().ExecTmpSql(QStringLiteral("create table tmp456 (x int)"));
    h().ExecTmpSql(QStringLiteral("create table saldo2 (x int)"));
    h().DropLeftoverTempTables();
    auto exists = [](const QString& db, const QString& t) {
        return serverValue(QStringLiteral("select count(*) from information_schema.tables where table_schema = %1 and table_name = %2")
                               .arg(db::quote(db), db::quote(t))) == QLatin1String("1");
    };
    EXPECT_FALSE(exists(base(), QStringLiteral("tmp123")));
    EXPECT_FALSE(exists(base() + QStringLiteral("tmp"), QStringLiteral("tmp456")));
    EXPECT_TRUE(exists(base() + QStringLiteral("tmp"), QStringLiteral("saldo2")));
}

} // namespace
