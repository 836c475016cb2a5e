// The hub's query and statement layer and the audit log, on a real server.
#include "fixtures.h"
#include "statementlog.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One hub serves all the tests of this fixture, so tables, settings and audit rows outlive the
// test that made them. That is why tests use table names of their own, put DataDisplay back when
// done, and sometimes count audit rows that an earlier test may have left. Scripted message boxes
// are per test: they are cleared before and after each one.
class QueryLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub = new TestHub(QStringLiteral("sql")); }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override { ui::MessageBoxScript::clear(); }
    void TearDown() override { ui::MessageBoxScript::clear(); }

    // The first star follows the pointer and the second is TestHub's own operator, which yields
    // the hub context.
    shell::HubContext& h() { return **hub; }
    // Rows of this month's audit table with the given operation.
    QStringList auditDetails(const QString& operation)
    {
        db::Query q(&h().ZivaraRede);
        QStringList out;
        // The table name follows the DataDisplay setting, so "this month" is the month set there.
        // A failed select gives an empty list, the same as no matching row.
        if (!q.open(QStringLiteral("select detalhe from ") + h().auditLog().auditTableName() + QStringLiteral(" where operacao = ")
                    + db::quote(operation) + QStringLiteral(" order by data")))
            return out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
    void registerTestTable(const QString& name)
    {
        // Registering makes nothing yet: the routine is kept and runs when the hub finds the table
        // missing.
        h().schema().tableRegistry.add(name, [this, name](bool) {
            // Order matters: the columns are declared first, SyncTableStructure then builds the
            // table from them, and the insert needs that table. The row 'primeiro' lets a test see
            // that this routine ran.
            h().schema().RegisterColumnDefinition(QStringLiteral("Recno"), QStringLiteral("int"));
            h().schema().RegisterColumnDefinition(QStringLiteral("Nome"), QStringLiteral("varchar"), QStringLiteral("40"));
            h().schema().SyncTableStructure(QStringLiteral("Rede"), name);
            h().sql().ExecNetworkSql(QStringLiteral("insert into ") + name + QStringLiteral(" (nome) values ('primeiro')"));
        });
    }
    static TestHub* hub;
};
TestHub* QueryLayer::hub = nullptr;

TEST_F(QueryLayer, MissingRegisteredTableIsBuiltAndRead)
{
    registerTestTable(QStringLiteral("zregistrada"));
    db::Query q;
    // The table does not exist at this point. The open has to notice that, run the registered
    // routine and read again, all without showing a box.
    ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().ZivaraRede, QStringLiteral("select * from zregistrada"), true));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("primeiro"));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    // The log is shared and may hold rebuilds of other tables, so the rows are narrowed to this
    // table's name.
    EXPECT_EQ(auditDetails(QStringLiteral("Reestruturação de Arquivo")).filter(QStringLiteral("[zregistrada]")).size(), 1);
}

TEST_F(QueryLayer, MissingUnknownTableEndsWithTheErrorBoxAndAuditRow)
{
    db::Query q;
    // This name is not in the registry, so there is no routine to build the table and the open has
    // to give up.
    EXPECT_FALSE(h().sql().OpenQueryRetrying(q, h().ZivaraRede, QStringLiteral("select * from znaoexiste"), true));
    EXPECT_FALSE(q.isOpen());
    // An ASSERT, because the next lines index element 0.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Arquivo Incorreto !!!"));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].colour, ui::clRed);
    const QStringList rows = auditDetails(QStringLiteral("System Open 2"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains(QLatin1String("select * from znaoexiste")));
    // Without the box when asked so; still logged.
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(h().sql().OpenQueryRetrying(q, h().ZivaraRede, QStringLiteral("select * from znaoexiste"), false));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    // The flag governs the box only: the second failure adds its own row to the first.
    EXPECT_EQ(auditDetails(QStringLiteral("System Open 2")).size(), 2);
}

TEST_F(QueryLayer, FailedStatementsAreLoggedExceptDrops)
{
    // The table is missing, so the update fails, and the audit row keeps the statement that was
    // tried.
    EXPECT_FALSE(h().sql().ExecNetworkSql(QStringLiteral("update zsemtabela set x = 1")));
    const QStringList rows = auditDetails(QStringLiteral("Executa Sql Rede"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains(QLatin1String("update zsemtabela set x = 1")));
    EXPECT_TRUE(rows[0].contains(QLatin1String("zsemtabela")));
    EXPECT_FALSE(h().sql().ExecNetworkSql(QStringLiteral("drop table zsemtabela")));
    // The failed drop still answers false, but the count stays at the 1 from the update.
    EXPECT_EQ(auditDetails(QStringLiteral("Executa Sql Rede")).size(), 1);
    EXPECT_FALSE(h().sql().ExecLocalSql(QStringLiteral("delete from zsemtabela")));
    EXPECT_EQ(auditDetails(QStringLiteral("Executa Sql Local")).size(), 1);
    EXPECT_FALSE(h().sql().ExecLocalSqlQuietly(QStringLiteral("delete from zsemtabela")));
    // The quiet form reports the failure to its caller and writes no row, so the count does not
    // move.
    EXPECT_EQ(auditDetails(QStringLiteral("Executa Sql Local")).size(), 1);
    // The two quiet forms answer differently for the same failing delete: the workstation one
    // false, the network one true.
    EXPECT_TRUE(h().sql().ExecNetworkSqlQuietly(QStringLiteral("delete from zsemtabela")));
}

TEST_F(QueryLayer, QuotedValuesRoundTripThroughEveryExecutor)
{
    // The apostrophe would end an unescaped literal, the backslash would start an escape, and the
    // accented letters test the character set of each connection.
    const QString value = QStringLiteral("D'Ávila \\ ção");
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table zaspas (recno int auto_increment primary key, nome varchar(40))")));
    // The result is not checked here; a failure would surface when the value is read back through
    // Tmp. The same table name can be created twice because Tmp is a separate database.
    h().sql().ExecTmpSql(QStringLiteral("create table zaspas (nome varchar(40))"));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into zaspas (nome) values (") + db::quote(value) + QLatin1Char(')')));
    ASSERT_TRUE(h().sql().ExecLocalSql(QStringLiteral("insert into zaspas (nome) values (") + db::quote(value) + QLatin1Char(')')));
    h().sql().ExecTmpSql(QStringLiteral("insert into zaspas (nome) values (") + db::quote(value) + QLatin1Char(')'));
    db::Query q;
    ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().ZivaraRede, QStringLiteral("select nome from zaspas"), true));
    ASSERT_EQ(q.recordCount(), 2);  // network and workstation are one database here
    for (q.first(); !q.eof(); q.next())
        EXPECT_EQ(q.field(0).asString(), value);
    EXPECT_EQ(h().sql().SelectTextNetwork(QStringLiteral("select count(*) from zaspas where nome = ") + db::quote(value)),
              QStringLiteral("2"));
    ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select nome from zaspas"), true));
    EXPECT_EQ(q.field(0).asString(), value);
    // The value goes in raw, without db::quote, so the lookup has to do the quoting itself;
    // LocateRow below takes it raw as well.
    EXPECT_EQ(h().sql().LookupFieldValue(QStringLiteral("zaspas"), h().ZivaraRede, QStringLiteral("nome"), value,
                                   QStringLiteral("nome")),
              value);
    EXPECT_TRUE(h().sql().LocateRow(q, QStringLiteral("zaspas"), QStringLiteral("nome"), value));
}

TEST_F(QueryLayer, LocateLookupSumAndEmptiness)
{
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral(
        "create table zitens (recno int auto_increment primary key, codigo varchar(11), empresa varchar(15), valor double)")));
    // Code 1 exists in companies A and B, and company A has three rows. The counts, sums and
    // positions below rest on these four rows and on their insert order.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral(
        "insert into zitens (codigo, empresa, valor) values ('1','A',10.5),('2','A',4),('1','B',1),('3','A',0)")));
    db::Query q(&h().ZivaraRede);
    struct Case { const char* keys; const char* values; bool found; int rows; };
    // Keys and values pair up by position between semicolons, and an empty value drops its key
    // from the condition. "1;" asks for code 1 in any company (2 rows) and ";A" for any code in A
    // (3 rows). With both empty nothing is left to search by, and the answer is not found with no
    // rows, not the whole table.
    const Case cases[] = {
        {"Codigo;Empresa", "1;A", true, 1},
        {"Codigo;Empresa", "1;", true, 2},
        {"Codigo;Empresa", ";A", true, 3},
        {"Codigo;Empresa", ";", false, 0},
        {"Codigo", "9", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        EXPECT_EQ(h().sql().LocateRow(q, QStringLiteral("ZITENS"), QLatin1String(c.keys), QLatin1String(c.values)), c.found);
        EXPECT_EQ(q.recordCount(), c.rows);
    }
    // The extra where text narrows the key match: of the two rows with code 1, only the one of
    // company B remains, with value 1.
    EXPECT_TRUE(h().sql().LocateFields(q, h().ZivaraRede, QStringLiteral("zitens"), QStringLiteral("Codigo"), QStringLiteral("1"),
                                 QStringLiteral("valor"), QStringLiteral(" where empresa='B'")));
    EXPECT_DOUBLE_EQ(q.field(0).asFloat(), 1.0);
    // The filter brings its own where and order by, so the key condition has to be merged into it
    // rather than put after it.
    EXPECT_TRUE(h().sql().LocateRowFiltered(q, QStringLiteral("zitens"), QStringLiteral("Codigo"), QStringLiteral("1"),
                                      QStringLiteral(" where empresa='A' order by valor")));
    EXPECT_EQ(q.recordCount(), 1);

    EXPECT_EQ(h().sql().LookupFieldValue(QStringLiteral("zitens"), h().ZivaraRede, QStringLiteral("codigo;empresa"),
                                   QStringLiteral("2;A"), QStringLiteral("valor")),
              QStringLiteral("4"));
    // No matching row gives an empty string, which a caller cannot tell from a field that is
    // empty.
    EXPECT_EQ(h().sql().LookupFieldValue(QStringLiteral("zitens"), h().ZivaraRede, QStringLiteral("codigo"), QStringLiteral("7"),
                                   QStringLiteral("valor")),
              QString());
    // 10.5 + 4 + 0 = 14.5 for company A. The condition may come with or without the word where, as
    // the next line shows.
    EXPECT_DOUBLE_EQ(h().sql().SumField(QStringLiteral("zitens"), QStringLiteral("valor"), QStringLiteral("empresa='A'"), QStringLiteral("rede")), 14.5);
    // SQL's sum over no rows is null; the routine turns it into 0.
    EXPECT_DOUBLE_EQ(h().sql().SumField(QStringLiteral("zitens"), QStringLiteral("valor"), QStringLiteral(" where empresa='Z'"), QStringLiteral("rede")), 0.0);
    EXPECT_FALSE(h().sql().IsNetworkTableEmpty(QStringLiteral("zitens"), QStringLiteral("codigo"), QStringLiteral("where empresa='B'")));
    EXPECT_TRUE(h().sql().IsNetworkTableEmpty(QStringLiteral("zitens"), QStringLiteral("codigo"), QStringLiteral("where empresa='Z'")));
    EXPECT_FALSE(h().sql().IsNetworkTableEmpty(QStringLiteral("zitens"), QStringLiteral("semcoluna"), QString()))
        << "a failing select answers not empty";
    // Dropped straight on the connection so that the table is surely missing when the emptiness
    // check asks for it.
    h().ZivaraRede.execute(QStringLiteral("drop table if exists kitprima"));
    EXPECT_TRUE(h().sql().IsNetworkTableEmpty(QStringLiteral("kitprima"), QStringLiteral("recno"), QString()))
        << "a table not made yet is made, and read empty";
    // TableExists takes a select, not a table name. With limit 0 it reads no rows but still fails
    // when the table or the column is missing.
    EXPECT_TRUE(h().sql().TableExists(h().ZivaraRede, QStringLiteral("select recno from kitprima limit 0")));
    EXPECT_TRUE(h().sql().IsTableEmptyIn(QStringLiteral("zsemtabela"), QStringLiteral("local"), QStringLiteral("*")))
        << "a workstation table not made holds nothing";
    EXPECT_FALSE(h().sql().IsTableEmptyIn(QStringLiteral("zitens"), QStringLiteral("local"), QStringLiteral("semcoluna")))
        << "a workstation table that cannot be read may hold rows";
    // By recno the codes are 1, 2, 1, 3. Positions count from 1 and the last match wins, so code 1
    // answers 3.
    EXPECT_EQ(h().sql().FindRecordPosition(QStringLiteral("select * from zitens order by recno"), QStringLiteral("codigo"), QStringLiteral("1")), 3);
    // A value that is not found answers 1, the same as a match on the first row alone.
    EXPECT_EQ(h().sql().FindRecordPosition(QStringLiteral("select * from zitens order by recno"), QStringLiteral("codigo"), QStringLiteral("9")), 1);

    // On this server the workstation and the network share a database, so this also empties the
    // zitens filled above.
    h().sql().ClearWorkTable(QStringLiteral("zitens"), QStringLiteral("local"));
    EXPECT_TRUE(h().sql().IsTableEmptyIn(QStringLiteral("zitens"), QStringLiteral("local"), QStringLiteral("codigo")));
    // The name is taken after "from" whatever the case or spacing, and comes back in lower case.
    EXPECT_EQ(shell::TableNameFromSql(QStringLiteral("SELECT a FROM  Venda  where x")), QStringLiteral("venda"));
    // A list read through a derived table, on a folder whose table is not
    // made yet: the table is made and the list read.
    h().ZivaraRede.execute(QStringLiteral("drop table if exists funcao"));
    db::Query list;
    // The missing table sits in the inner select, so the retry has to find funcao there and not
    // stop at the alias funcoes.
    EXPECT_TRUE(h().sql().OpenQueryRetrying(list, h().ZivaraRede,
                                            QStringLiteral("select descricao from (select distinct descricao from funcao) funcoes order by descricao"), true))
        << list.lastErrorText().toStdString();
    // A bracket right after the table name ends it, and the alias f is not taken for a table.
    EXPECT_EQ(shell::TableNameFromSql(QStringLiteral("select x from (select distinct x from funcao)f")), QStringLiteral("funcao"));
}

TEST_F(QueryLayer, NewTempTableNameNeverTakesOrDropsATableInUse)
{
    // Only a name is handed out; the table is made by the caller in the next statements.
    const QString first = h().sql().NewTempTableName();
    EXPECT_TRUE(first.startsWith(QLatin1String("tmp")));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table ") + first + QStringLiteral(" (x int)")));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into ") + first + QStringLiteral(" values (7)")));
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(h().sql().NewTempTableName(), first);
    // The 7 still being there shows that asking for names neither dropped nor remade the table.
    EXPECT_EQ(h().sql().SelectTextNetwork(QStringLiteral("select x from ") + first), QStringLiteral("7"));
    // Up to two rows may come from the unknown table test, if it ran before in this hub; looking
    // for a free name must add none.
    EXPECT_TRUE(auditDetails(QStringLiteral("System Open 2")).size() <= 2) << "the probe is quiet";
}

// An error that escapes an event's routine ends the event and is kept in
// the audit log.
TEST_F(QueryLayer, AnUnexpectedErrorOfAnEventIsWrittenToTheAuditLog)
{
    // runGuarded catches the exception and answers false, so the test goes on and can read the row
    // it left in the log.
    EXPECT_FALSE(ui::runGuarded([] { throw std::runtime_error("índice fora da lista"); }));
    const QStringList rows = auditDetails(QStringLiteral("Erro Inesperado"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("índice fora da lista"))) << qPrintable(rows[0]);
}

TEST_F(QueryLayer, AuditRowsCarryTheirHeaderAndCapitalisedOperation)
{
    // These settings feed the audit row: the version and the machine go into the header line
    // before the detail, and the nickname into the user column.
    h().setSetting(QStringLiteral("VersaoModulo"), QStringLiteral("4.50.000-110"));
    h().setSetting(QStringLiteral("InfoMaquina"), QStringLiteral("4953"));
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("maria"));
    h().auditLog().WriteAuditLog(QStringLiteral("exclusão de cliente"), QStringLiteral("  cliente 'José' 50% \\ removido  "));
    // A detail of blanks only writes no row. The select below asks for 'Nada' too, so its 3 rows
    // for four calls prove the skip.
    h().auditLog().WriteAuditLog(QStringLiteral("nada"), QStringLiteral("   "));
    // For the operation ERRO the user column holds ERRO as well, not the joao given here.
    h().auditLog().WriteAuditLog(QStringLiteral("ERRO"), QStringLiteral("falhou"), QStringLiteral("joao"));
    h().auditLog().WriteAuditLog(QString(45, QLatin1Char('x')), QStringLiteral("longa"));
    db::Query q(&h().ZivaraRede);
    // The capitals are added on writing, and small words such as "de" stay in lower case. The like
    // picks up the long operation, which is stored cut.
    ASSERT_TRUE(q.open(QStringLiteral("select usuario, operacao, detalhe from ") + h().auditLog().auditTableName()
                       + QStringLiteral(" where operacao in ('Exclusão de Cliente', 'ERRO', 'Nada') or operacao like 'X%'")));
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("Maria"));
    // Outer blanks are trimmed, while the quotes, the percent sign and the backslash inside the
    // text come through unchanged.
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("[Versão:4.50.000-110] [Micro:4953]\r\ncliente 'José' 50% \\ removido"));
    q.next();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("ERRO"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("ERRO"));
    q.next();
    // The 45 letters are cut to 30: one capital and 29 small ones.
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("X") + QString(29, QLatin1Char('x')));
    h().setSetting(QStringLiteral("ApelidoUsuario"), QString());
}

TEST_F(QueryLayer, AuditTableOfANewMonthIsCreatedOnFirstUse)
{
    const QString saved = h().setting(QStringLiteral("DataDisplay"));
    // The date reads day first: 07/05/2006 is in May, hence lg052006.
    h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("07/05/2006"));
    EXPECT_EQ(h().auditLog().auditTableName(), QStringLiteral("lg052006"));
    {
        // Made at once: no repair, no host flush, no retry.
        StatementLog log;
        // The log is opened just before the call and closed with its block, so it sees the
        // statements of this one write.
        h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("maio"));
        EXPECT_EQ(log.containing(QStringLiteral("create table `lg052006`")).size(), 1);
        EXPECT_TRUE(log.containing(QStringLiteral("repair")).isEmpty());
        EXPECT_TRUE(log.containing(QStringLiteral("flush")).isEmpty());
    }
    {
        // Once there, the next row is only its insert.
        StatementLog log;
        h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("maio de novo"));
        // A single statement means the hub remembers that the table exists and does not ask the
        // server again.
        EXPECT_EQ(log.statements.size(), 1) << qPrintable(log.statements.join(QLatin1Char('\n')));
    }
    // Dropped behind its back (a restore): made again for the next row.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("drop table lg052006")));
    h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("depois"));
    // Read through serverValue with the full database name. The drop took the first two rows, so
    // only "depois" is counted.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from %1.lg052006").arg(hub->folder().base())), QStringLiteral("1"));
    h().setSetting(QStringLiteral("DataDisplay"), saved);
}

// Making a table commits the session's open transaction: a row logged inside
// a caller's transaction never makes the month's table, it waits for it.
TEST_F(QueryLayer, AnAuditRowInsideATransactionMakesNoTableThere)
{
    const QString saved = h().setting(QStringLiteral("DataDisplay"));
    // July 2006 is a month whose table has not been made yet, so the row inside the transaction
    // finds none.
    h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("07/07/2006"));
    // InnoDB is needed: a table engine without transactions would keep the row after the rollback
    // and the check for 0 would fail.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table zmetade (n int) engine=InnoDB")));
    const QString base = hub->folder().base();
    {
        db::WriteTransaction t(h().ZivaraRede);
        ASSERT_TRUE(t.active());
        // Run before the statement log opens, so that the log covers the audit call only.
        t.statements().exec(QStringLiteral("insert into zmetade (n) values (1)"));
        StatementLog log;
        h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("dentro"));
        // A create table here would make the server commit the caller's insert on the spot, and
        // the rollback could no longer undo it.
        EXPECT_TRUE(log.containing(QStringLiteral("create table")).isEmpty());
        // Left uncommitted: rolled back.
    }
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from %1.zmetade").arg(base)), QStringLiteral("0"))
        << "nothing of the caller's transaction was committed";
    // The next row outside a transaction makes the table and writes both.
    h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("fora"));
    // The substring drops the header line and leaves the detail. "dentro" is there although the
    // transaction around it was rolled back: the row was held outside it and written ahead of
    // "fora".
    EXPECT_EQ(serverValue(QStringLiteral("select group_concat(substring(detalhe, locate('\\n', detalhe) + 1)) "
                                         "from %1.lg072006").arg(base)),
              QStringLiteral("dentro,fora"));
    h().sql().ExecNetworkSql(QStringLiteral("drop table zmetade"));
    h().setSetting(QStringLiteral("DataDisplay"), saved);
}

// A row logged inside a caller's transaction goes with the caller's writes;
// when it fails by itself the caller's writes go on and are committed: a
// table dropped behind the log's back gets the row later, one of another
// shape loses it.
TEST_F(QueryLayer, AnAuditRowThatFailsWithTheCallersWritesStopsNoneOfThem)
{
    const QString saved = h().setting(QStringLiteral("DataDisplay"));
    const QString base = hub->folder().base();
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table zjuntos (n int) engine=InnoDB")));
    // The month picks the case: lg082006 is dropped and stays missing, lg092006 is dropped and
    // made again with one column that cannot take an audit row.
    for (const char* month : {"08/08/2006", "08/09/2006"}) {
        SCOPED_TRACE(month);
        h().setSetting(QStringLiteral("DataDisplay"), QLatin1String(month));
        const QString table = h().auditLog().auditTableName();
        const bool dropped = table == u"lg082006";
        // This write makes the month's table and lets the hub note that it exists; the drop after
        // it then happens without the hub knowing.
        h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("antes"));
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("drop table ") + table));
        if (!dropped)
            ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table ") + table + QStringLiteral(" (sistema varchar(20))")));
        {
            db::WriteTransaction t(h().ZivaraRede);
            // The caller's writes stand before, between and after the audit rows, so a failing
            // audit insert that stopped the batch would lose at least one of them.
            t.statements().send(QStringLiteral("insert into zjuntos (n) values (1)"));
            h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("dentro"));
            h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("dentro de novo"));
            t.statements().send(QStringLiteral("insert into zjuntos (n) values (2)"));
            // The last before the commit, as a post writes its own.
            h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("no fim"));
            // The commit has to succeed although three audit inserts have failed by then.
            EXPECT_TRUE(t.commit()) << qPrintable(t.error());
        }
        EXPECT_EQ(serverValue(QStringLiteral("select group_concat(n order by n) from %1.zjuntos").arg(base)), QStringLiteral("1,2"));
        // Emptied so that the second month can expect exactly 1,2 again.
        h().sql().ExecNetworkSql(QStringLiteral("delete from zjuntos"));
        if (dropped) {
            // This first row outside the transaction makes the table again and brings the three
            // held rows with it. They share one header, so ordering by detalhe is alphabetical by
            // text; "antes" went with the dropped table.
            h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("fora"));
            EXPECT_EQ(serverValue(QStringLiteral("select group_concat(substring(detalhe, locate('\\n', detalhe) + 1) order by detalhe) "
                                                 "from %1.%2").arg(base, table)),
                      QStringLiteral("dentro,dentro de novo,fora,no fim"));
        } else {
            // The table exists but has the wrong columns, so a later try would fail too: the rows
            // are given up, not held.
            EXPECT_EQ(serverValue(QStringLiteral("select count(*) from %1.%2").arg(base, table)), QStringLiteral("0"));
        }
        h().sql().ExecNetworkSql(QStringLiteral("drop table ") + table);
    }
    // One that is never run, the caller's write before it having failed
    // (sent with it, or sent first for the length of the text), is undone
    // with the caller's writes: not held for later.
    h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("08/10/2006"));
    // Makes the month's table beforehand, so that the only thing failing below is the caller's own
    // write.
    h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("antes"));
    // A text of 1 character and one of 1,048,576, to go through both ways of sending.
    for (const qsizetype length : {qsizetype(1), qsizetype(1) << 20}) {
        db::WriteTransaction t(h().ZivaraRede);
        // The table zninguem does not exist; this insert fails, and the audit row after it is not
        // run.
        t.statements().send(QStringLiteral("insert into zninguem (n) values ('") + QString(length, u'x') + QStringLiteral("')"));
        h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("nunca"));
        EXPECT_FALSE(t.commit());
        // 1146 is the MySQL error for a table that does not exist, so the caller sees its own
        // error and not one from the audit log.
        EXPECT_EQ(t.errorNumber(), 1146);
    }
    h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("fora"));
    // "nunca" must be missing: had it been held like the rows above, the write of "fora" would
    // have brought it out, twice.
    EXPECT_EQ(serverValue(QStringLiteral("select group_concat(substring(detalhe, locate('\\n', detalhe) + 1) order by detalhe) "
                                         "from %1.lg102006").arg(base)),
              QStringLiteral("antes,fora"));
    h().sql().ExecNetworkSql(QStringLiteral("drop table lg102006"));
    h().sql().ExecNetworkSql(QStringLiteral("drop table zjuntos"));
    h().setSetting(QStringLiteral("DataDisplay"), saved);
}

TEST_F(QueryLayer, AFailingAuditInsertDoesNotRecurse)
{
    const QString saved = h().setting(QStringLiteral("DataDisplay"));
    h().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("07/06/2006"));
    // A log table of another shape: every insert fails.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("create table lg062006 (sistema varchar(20))")));
    // A failed statement is normally logged, and here the logging itself is what fails. Coming
    // back from this call at all shows that the failure is not logged in turn.
    h().auditLog().WriteAuditLog(QStringLiteral("Teste"), QStringLiteral("sem fim?"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from %1.lg062006").arg(hub->folder().base())), QStringLiteral("0"));
    h().setSetting(QStringLiteral("DataDisplay"), saved);
}

// One map from a database word to its connection serves the query routines
// and the look-up windows, whose callers use the connections' own names.
TEST_F(QueryLayer, DatabaseWordsNameTheirConnection)
{
    // Words are matched without regard to case or outer blanks, and both the short word and the
    // connection's own name work. A word that names no connection, such as "Est", and the empty
    // one fall back to the network.
    const struct {
        const char* word;
        db::Connection* expected;
    } cases[] = {
        {"tmp", &h().Tmp},
        {" TMP ", &h().Tmp},
        {"local", &h().ZivaraLocal},
        {"ZivaraLocal", &h().ZivaraLocal},
        {"captura", &h().ZivaraCaptura},
        {"PastaEmpresa", &h().PastaEmpresa},
        {"rede", &h().ZivaraRede},
        {"ZivaraRede", &h().ZivaraRede},
        {"Est", &h().ZivaraRede},
        {"", &h().ZivaraRede},
    };
    // Addresses are compared, so the answer has to be the hub's own connection object, not another
    // one to the same database.
    for (const auto& c : cases)
        EXPECT_EQ(&h().sql().connectionFor(QLatin1String(c.word)), c.expected) << c.word;
}

} // namespace
