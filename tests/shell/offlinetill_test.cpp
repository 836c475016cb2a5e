// The offline till against two servers: the workstation's own databases on
// the test server, the shop's server on a second private server.
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/localserver.h"
#include "platform/ui/messagebox.h"
#include "shell/routines/offlinetill.h"
#include "realhub.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/networklocation.h"
#include "shell/hub/schemaengine.h"
#include <QDir>
#include <QFrame>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Runs the offline till's load (CargaDados) and unload (DescargaDados) against two live database
// servers and compares the rows on both sides afterwards. The suite builds one hub whose
// ZivaraRede connection stands for the shop and whose ZivaraLocal connection stands for the
// workstation, and gives both the same tables. Each test empties the tables it uses, fills them
// through SQL, calls the routine and reads both ends back. Hub, servers and tables are shared by
// the tests, so a changed index, key or setting has to be put back by the test that changed it.
// The load date in configgrl, compared with a row's own change time, decides what is still waiting
// to be sent.
const char* const kTables[] = {"estoque", "senhagr", "empresa", "configgr", "vendedor", "cliente", "grupo", "subgrupo",
                               "kit",     "conta",   "recpag",  "os",       "osdet",    "venda",   "vendadet", "caixa"};

// The members are static because starting a server and building the tables is done once for the
// suite; a test therefore finds whatever rows the one before it left behind.
class CaixaOff : public ::testing::Test {
protected:
    // Order matters here: server, program folder, hub, data module, then tables, each needing the
    // one before. A failed ASSERT only leaves this function and does not by itself keep the tests
    // from starting, which is why each test first checks that the hub exists and was created.
    static void SetUpTestSuite()
    {
        serverFolder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zivara-server2-XXXXXX"));
        server_ = std::make_unique<db::LocalServer>(serverFolder_->path(), freePort());
        // Arguments and data folder have to be in place before ensureRunning starts the process on
        // them.
        server_->extraServerArguments = fastServerArguments();
        seedDataFolder(*server_);
        ASSERT_TRUE(server_->ensureRunning()) << qPrintable(server_->lastError());

        folder_ = std::make_unique<TestProgramFolder>(QStringLiteral("cx"));
        // The port is picked at run time, so the location file can only be written once server_
        // exists, and it must be there before the hub is created on this folder.
        folder_->writeLocation(QStringLiteral("REDE IPSERVIDOR=127.0.0.1:%1  IPLOCAL=10.9.9.9").arg(server_->port()));
        // The shop's server lets the workstation in through its account.
        ASSERT_TRUE(server_->openToWorkstations({}, QStringLiteral("cx-senha"), {folder_->base()})) << qPrintable(server_->lastError());
        // The stored password has to be the one given to openToWorkstations above, or the hub
        // could not log in to the shop's server.
        folder_->writeFile(QStringLiteral("varsql.ini"),
                           "senha:" + shell::NetworkLocation::EncodeStoredPassword(QStringLiteral("cx-senha")).toLatin1() + "\r\n");
        hub_ = std::make_unique<shell::TFormDazivid>(folder_->path());
        hub_->schema().statusPanelOnCreate = false;
        ASSERT_TRUE(hub_->FormCreate());
        // The tests need two separate databases, so setup stops here unless the hub came up as a
        // workstation.
        ASSERT_EQ(hub_->setting(QStringLiteral("TipoMicro")), QStringLiteral("ESTACAO"));
        dm_ = std::make_unique<data::TGenericoDb>(*hub_);
        dm_->CadastrosCreate();

        // The shop's tables on the server, and the same tables on the
        // workstation.
        for (const char* t : kTables)
            dm_->runBuilder(QLatin1String(t), false);
        // These two statements do nothing where the builders already made the table; they make
        // sure that the copy loop below finds every name in kTables.
        server(QStringLiteral("create table if not exists empresa (recno int auto_increment primary key, descricao varchar(40))"));
        server(QStringLiteral("create table if not exists configgr (recno int auto_increment primary key, configuracao longblob)"));
        QStringList tables;
        for (const char* t : kTables)
            tables << QLatin1String(t);
        tables << hub_->auditLog().auditTableName();
        // The local tables are made from the server's own definitions, so a row fits on either
        // side without any conversion. The second column of "show create table" holds the complete
        // statement. The audit table joins the list because the unload moves its rows too.
        for (const QString& t : tables) {
            db::Query ddl(&hub_->ZivaraRede);
            ASSERT_TRUE(ddl.open(QStringLiteral("show create table ") + t)) << qPrintable(t);
            ASSERT_TRUE(hub_->ZivaraLocal.execute(ddl.field(1).asString()).ok) << qPrintable(hub_->ZivaraLocal.lastErrorText());
        }
        local(QStringLiteral("create table if not exists configgrl (recno int auto_increment primary key, ultimacarga datetime)"));
        // The tests set the load date with an update that has no where clause, so exactly this one
        // row must exist; without it the update would succeed and change nothing.
        local(QStringLiteral("insert into configgrl (ultimacarga) values (null)"));
        // The tables above were created by direct SQL, so whatever the schema engine remembered
        // about them from before is dropped.
        hub_->schema().forgetSchemaCache();
        // The till number ties in with the operator texts in the ledger rows: 'ANA (3)' was
        // written by this till, 'BETO (4)' by another one.
        hub_->setSetting(QStringLiteral("NumeroCaixa"), QStringLiteral("3"));
        hub_->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
    }
    // Taken down in reverse order of creation: the data module was built on the hub, and the
    // server must have stopped before its temporary folder is deleted. The null check covers a
    // setup that ended early.
    static void TearDownTestSuite()
    {
        dm_.reset();
        hub_.reset();
        folder_.reset();
        if (server_)
            server_->stop();
        server_.reset();
        serverFolder_.reset();
    }
    // The message box record outlives a test, so it is emptied on both sides of each one.
    void SetUp() override { ui::MessageBoxScript::clear(); }
    void TearDown() override { ui::MessageBoxScript::clear(); }

    // A failed ASSERT in here returns from the helper only: the test is marked as failed but
    // carries on with its next statement.
    static void server(const QString& sql) { ASSERT_TRUE(hub_->ZivaraRede.execute(sql).ok) << qPrintable(sql); }
    static void local(const QString& sql) { ASSERT_TRUE(hub_->ZivaraLocal.execute(sql).ok) << qPrintable(sql); }
    // Gives the first field of the first row as text. A query that fails or finds no row gives
    // "?", which keeps it apart from an empty value.
    static QString valueOn(db::Connection& c, const QString& sql)
    {
        db::Query q(&c);
        return q.open(sql) && !q.isEmpty() ? q.field(0).asString() : QStringLiteral("?");
    }
    static QString serverValue(const QString& sql) { return valueOn(hub_->ZivaraRede, sql); }
    static QString localValue(const QString& sql) { return valueOn(hub_->ZivaraLocal, sql); }
    // Joins a column into one sorted string, so a comparison does not depend on the order of the
    // rows. An empty table gives '' through coalesce, where group_concat alone would give null;
    // null values in the column are left out.
    static QString list(db::Connection& c, const QString& table, const QString& column)
    {
        return valueOn(c, QStringLiteral("select coalesce(group_concat(") + column + QStringLiteral(" order by ") + column
                              + QStringLiteral(" separator ','),'') from ") + table);
    }
    // A date-time literal of the working date moved by some days.
    static QString workingDay(int days)
    {
        return QLatin1Char('\'')
            + QDate::fromString(hub_->setting(QStringLiteral("DataDisplay")), QStringLiteral("dd/MM/yyyy"))
                  .addDays(days)
                  .toString(QStringLiteral("yyyy-MM-dd"))
            + QStringLiteral(" 12:00:00'");
    }

    static std::unique_ptr<QTemporaryDir> serverFolder_;
    static std::unique_ptr<db::LocalServer> server_;
    static std::unique_ptr<TestProgramFolder> folder_;
    static std::unique_ptr<shell::TFormDazivid> hub_;
    static std::unique_ptr<data::TGenericoDb> dm_;
};
std::unique_ptr<QTemporaryDir> CaixaOff::serverFolder_;
std::unique_ptr<db::LocalServer> CaixaOff::server_;
std::unique_ptr<TestProgramFolder> CaixaOff::folder_;
std::unique_ptr<shell::TFormDazivid> CaixaOff::hub_;
std::unique_ptr<data::TGenericoDb> CaixaOff::dm_;

TEST_F(CaixaOff, LoadReplacesTheReferenceTablesAfterReadingThem)
{
    ASSERT_TRUE(hub_ && hub_->created());
    for (const char* t : {"estoque", "cliente", "recpag", "kit"}) {
        server(QStringLiteral("delete from ") + QLatin1String(t));
        local(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // Code 003 belongs to another company than the EmpresaPadrao set above and must not arrive at
    // the till.
    server(QStringLiteral("insert into estoque (empresa,codigo) values ('LOJA','001'), ('LOJA','002'), ('OUTRA','003')"));
    // Values that a copy through SQL text can easily spoil: an apostrophe in the name, and a
    // picture holding a zero byte, a byte that is not valid UTF-8 and the code of an apostrophe.
    server(QStringLiteral("insert into cliente (fantasia,foto) values ('D''ARC', 0x00FF27), ('JOAO', null)"));
    // An item counts as open when nothing has been paid, whether that is stored as 0 or as null:
    // DOC1 and DOC4 are to be loaded, DOC2 with 50 paid is not.
    server(QStringLiteral("insert into recpag (documento,valorreal) values ('DOC1',0), ('DOC2',50), ('DOC4',null)"));
    server(QStringLiteral("insert into kit (kitcodigo) values ('SRVKIT')"));
    // A row of defaults is enough, since only the number of rows in grupo is compared later.
    server(QStringLiteral("insert into grupo () values ()"));
    local(QStringLiteral("insert into estoque (empresa,codigo) values ('LOJA','OLD')"));
    local(QStringLiteral("insert into cliente (fantasia) values ('VELHO')"));
    local(QStringLiteral("insert into kit (kitcodigo) values ('LOCALKIT')"));
    // The last load was nine days ago: a ledger row this till changed
    // offline since waits to be sent, however old; one older than the load
    // is a plain copy.
    local(QStringLiteral("update configgrl set ultimacarga=") + workingDay(-9));
    local(QStringLiteral("insert into recpag (documento,operador,datahoraatualizado) values ('PEND','ANA (3)',") + workingDay(-8)
          + QStringLiteral("), ('COPIA','ANA (3)',") + workingDay(-10) + QStringLiteral(")"));

    // Any other mode: the tables every module needs.
    shell::CargaDados(*hub_, QStringLiteral("Balcao"));
    EXPECT_EQ(list(hub_->ZivaraLocal, QStringLiteral("estoque"), QStringLiteral("codigo")), QStringLiteral("001,002"));
    // The shorter load leaves the customers alone; they are replaced only by the "Caixa" load
    // below.
    EXPECT_EQ(list(hub_->ZivaraLocal, QStringLiteral("cliente"), QStringLiteral("fantasia")), QStringLiteral("VELHO"));

    // The till's full set; the server's kit cannot be read, so the local
    // one stays as it was.
    server(QStringLiteral("drop table kit"));
    // A view whose base table is gone still exists by name, but every select on it fails. The base
    // must be there while the view is created, so it is dropped last.
    server(QStringLiteral("create table kitbase (x int)"));
    server(QStringLiteral("create view kit as select x from kitbase"));
    server(QStringLiteral("drop table kitbase"));
    // The two version numbers differ for this one load only and go back to 0 at once, because the
    // later loads use the same hub.
    hub_->programVersionNumber = 1;
    hub_->recordedVersionNumber = 2;
    shell::CargaDados(*hub_, QStringLiteral("Caixa"));
    hub_->programVersionNumber = 0;
    hub_->recordedVersionNumber = 0;
    // The view has to go before the builder can make a real kit table under that name again; the
    // "Caixa" load further down and the other tests use it.
    server(QStringLiteral("drop view kit"));
    hub_->schema().forgetSchemaCache();
    dm_->runBuilder(QStringLiteral("kit"), false);

    EXPECT_EQ(list(hub_->ZivaraLocal, QStringLiteral("cliente"), QStringLiteral("fantasia")), QStringLiteral("D'ARC,JOAO"));
    EXPECT_EQ(localValue(QStringLiteral("select hex(foto) from cliente where fantasia='D''ARC'")), QStringLiteral("00FF27"));
    EXPECT_EQ(list(hub_->ZivaraLocal, QStringLiteral("kit"), QStringLiteral("kitcodigo")), QStringLiteral("LOCALKIT"));
    // DOC1 and DOC4 came from the server. PEND, changed eight days ago and so after the load of
    // nine days ago, was kept; COPIA, ten days old, was replaced along with the other copies.
    EXPECT_EQ(list(hub_->ZivaraLocal, QStringLiteral("recpag"), QStringLiteral("documento")), QStringLiteral("DOC1,DOC4,PEND"));
    for (const char* t : {"senhagr", "empresa", "configgr", "vendedor", "grupo", "subgrupo", "conta"})
        EXPECT_EQ(localValue(QStringLiteral("select count(*) from ") + QLatin1String(t)),
                  serverValue(QStringLiteral("select count(*) from ") + QLatin1String(t)))
            << t;
    // Equal counts would also be met by two empty tables; this shows that a row really was copied.
    EXPECT_NE(localValue(QStringLiteral("select count(*) from grupo")), QStringLiteral("0"));
    // The row still to be sent keeps the load's date back, so that it stays
    // pending; once it is sent the next load records its own date.
    EXPECT_EQ(localValue(QStringLiteral("select count(*) from configgrl where ultimacarga=") + workingDay(-9)), QStringLiteral("1"));
    local(QStringLiteral("delete from recpag where documento='PEND'"));
    shell::CargaDados(*hub_, QStringLiteral("Balcao"));
    // The moment of the load is not known to the test, so any time after yesterday's noon is
    // accepted.
    EXPECT_EQ(localValue(QStringLiteral("select count(*) from configgrl where ultimacarga>") + workingDay(-1)), QStringLiteral("1"));
    // The server's open rows this till wrote since the last load come in as
    // copies, which wait for nothing: the load records its date.
    local(QStringLiteral("update configgrl set ultimacarga=") + workingDay(-9));
    local(QStringLiteral("delete from recpag"));
    server(QStringLiteral("insert into recpag (documento,valorreal,operador,datahoraatualizado) values ('MEU',0,'ANA (3)',")
           + workingDay(-1) + QStringLiteral(")"));
    shell::CargaDados(*hub_, QStringLiteral("Caixa"));
    EXPECT_EQ(list(hub_->ZivaraLocal, QStringLiteral("recpag"), QStringLiteral("documento")), QStringLiteral("DOC1,DOC4,MEU"));
    EXPECT_EQ(localValue(QStringLiteral("select count(*) from configgrl where ultimacarga>") + workingDay(-1)), QStringLiteral("1"));

    bool errorShown = false;
    // The boxes have been collected since the start of the test, so this asks whether any of the
    // loads reported an error, not which one.
    for (const auto& box : ui::MessageBoxScript::shown())
        errorShown = errorShown || box.caption == QStringLiteral("Arquivo Incorreto !!!");
    EXPECT_TRUE(errorShown);
    EXPECT_FALSE(hub_->isVisible());
}

TEST_F(CaixaOff, ACopyThatFailsGivesTheLocalTableBack)
{
    ASSERT_TRUE(hub_ && hub_->created());
    server(QStringLiteral("delete from estoque"));
    local(QStringLiteral("delete from estoque"));
    // More rows than one batch, the last batch refused by the workstation's
    // unique key: the first batch was written and must go again with the
    // delete that came before it.
    QStringList rows;
    // Codes run from 000 to 249, except that row 240 is given 010 again. The server has no unique
    // index and takes the pair; the workstation, with the index added below, refuses the second
    // one long after the first rows were written.
    for (int i = 0; i < 250; ++i)
        rows << QStringLiteral("('LOJA','%1')").arg(i == 240 ? 10 : i, 3, 10, QLatin1Char('0'));
    server(QStringLiteral("insert into estoque (empresa,codigo) values ") + rows.join(QLatin1Char(',')));
    local(QStringLiteral("insert into estoque (empresa,codigo) values ('LOJA','OLD1'), ('LOJA','OLD2')"));
    local(QStringLiteral("alter table estoque add unique index unico_teste (empresa, codigo)"));

    shell::CargaDados(*hub_, QStringLiteral("Balcao"));
    EXPECT_EQ(list(hub_->ZivaraLocal, QStringLiteral("estoque"), QStringLiteral("codigo")), QStringLiteral("OLD1,OLD2"));
    // The variable describes the session that asks, so it is read over ZivaraLocal itself. A
    // transaction left open there would take in the statements that follow.
    EXPECT_EQ(localValue(QStringLiteral("select @@in_transaction")), QStringLiteral("0")) << "the transaction was ended";
    // With the index gone both rows with code 010 fit, so the next load can bring in all 250 rows;
    // the tables are shared, so it must not stay behind either.
    local(QStringLiteral("alter table estoque drop index unico_teste"));

    // Without the refusal the same load replaces the table.
    shell::CargaDados(*hub_, QStringLiteral("Balcao"));
    EXPECT_EQ(localValue(QStringLiteral("select count(*) from estoque")), QStringLiteral("250"));
}

TEST_F(CaixaOff, UnloadMovesExactlyTheRowsThatReachedTheServer)
{
    ASSERT_TRUE(hub_ && hub_->created());
    for (const char* t : {"os", "osdet", "venda", "vendadet", "caixa", "recpag"}) {
        server(QStringLiteral("delete from ") + QLatin1String(t));
        local(QStringLiteral("delete from ") + QLatin1String(t));
    }
    const QString log = hub_->auditLog().auditTableName();
    // Only the workstation's log is emptied. The server's may hold other entries, which is why the
    // last check looks for this one by its text.
    local(QStringLiteral("delete from ") + log);
    local(QStringLiteral("insert into os (numero) values ('OS-1')"));
    local(QStringLiteral("insert into venda (numero) values ('VN-1'), ('VN-2')"));
    local(QStringLiteral("insert into vendadet (numero) values ('VN-1')"));
    local(QStringLiteral("insert into ") + log + QStringLiteral(" (operacao,detalhe) values ('Offline','vendido sem servidor')"));
    // The server refuses the cash-book row: a key it already holds.
    server(QStringLiteral("alter table caixa add unique key umdoc (documento)"));
    server(QStringLiteral("insert into caixa (documento) values ('CX-1')"));
    local(QStringLiteral("insert into caixa (documento,valor) values ('CX-1',10)"));

    // Ledger, last loaded nine days ago: an item still open on the server is
    // replaced (also one without a document date); a paid one stays beside
    // the till's row; a row changed eight days ago is sent, one older than
    // the load is a copy and is not.
    local(QStringLiteral("update configgrl set ultimacarga=") + workingDay(-9));
    server(QStringLiteral("insert into recpag (documento,valorprevisto,datadocumento,cliente,valorreal) values "
                          "('DOC1',100,'2024-01-10','JOAO',0), ('DOC2',80,'2024-01-10','JOAO',50), ('DOC7',20,null,'JOAO',0)"));
    const QString columns = QStringLiteral("insert into recpag (documento,valorprevisto,datadocumento,cliente,valorreal,operador,"
                                           "datahoraatualizado) values ");
    // DOC1 and DOC7 meet an open item on the server, DOC2 a paid one, and DOC3 none at all. DOC5
    // carries another till's number and DOC6 is older than the last load, so those two are not
    // this till's to send.
    local(columns + QStringLiteral("('DOC1',100,'2024-01-10','JOAO',100,'ANA (3)',") + workingDay(0) + QStringLiteral("), ")
          + QStringLiteral("('DOC2',80,'2024-01-10','JOAO',30,'ANA (3)',") + workingDay(-1) + QStringLiteral("), ")
          + QStringLiteral("('DOC3',10,'2024-01-10','JOAO',10,'ANA (3)',") + workingDay(-8) + QStringLiteral("), ")
          + QStringLiteral("('DOC5',10,'2024-01-10','JOAO',10,'BETO (4)',") + workingDay(0) + QStringLiteral("), ")
          + QStringLiteral("('DOC6',10,'2024-01-10','JOAO',0,'ANA (3)',") + workingDay(-10) + QStringLiteral("), ")
          + QStringLiteral("('DOC7',20,null,'JOAO',20,'ANA (3)',") + workingDay(0) + QStringLiteral(")"));

    int recounts = 0;
    // The callback counts its calls: one is expected for the whole unload, although several tables
    // are moved.
    shell::DescargaDados(*hub_, QStringLiteral("Caixa"), nullptr, [&] { ++recounts; });

    EXPECT_EQ(list(hub_->ZivaraRede, QStringLiteral("os"), QStringLiteral("numero")), QStringLiteral("OS-1"));
    EXPECT_EQ(list(hub_->ZivaraRede, QStringLiteral("venda"), QStringLiteral("numero")), QStringLiteral("VN-1,VN-2"));
    EXPECT_EQ(list(hub_->ZivaraRede, QStringLiteral("vendadet"), QStringLiteral("numero")), QStringLiteral("VN-1"));
    for (const char* t : {"os", "venda", "vendadet"})
        EXPECT_EQ(localValue(QStringLiteral("select count(*) from ") + QLatin1String(t)), QStringLiteral("0")) << t;
    EXPECT_EQ(recounts, 1);

    // The paid value is shown beside the document because DOC2 must appear twice, the server's 50
    // and the till's 30. DOC7 appears once: its null date has to match the server's null date,
    // which a plain "=" in SQL would never do.
    EXPECT_EQ(list(hub_->ZivaraRede, QStringLiteral("recpag"), QStringLiteral("concat(documento,':',round(valorreal))")),
              QStringLiteral("DOC1:100,DOC2:30,DOC2:50,DOC3:10,DOC7:20"));
    // What was not sent must still be here: a row leaves the till only after it has reached the
    // server.
    EXPECT_EQ(list(hub_->ZivaraLocal, QStringLiteral("recpag"), QStringLiteral("documento")), QStringLiteral("DOC5,DOC6"));

    // The refused row stays on the till and the server keeps just the row it had, so the sale's
    // cash entry is neither lost nor doubled.
    EXPECT_EQ(localValue(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from caixa")), QStringLiteral("1"));
    server(QStringLiteral("alter table caixa drop key umdoc"));

    EXPECT_EQ(localValue(QStringLiteral("select count(*) from ") + log), QStringLiteral("0"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from ") + log + QStringLiteral(" where detalhe='vendido sem servidor'")),
              QStringLiteral("1"));
}

} // namespace
