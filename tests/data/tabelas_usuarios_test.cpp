// The user tables: users of the older tables carried over with their rights, and the
// default print kinds.
#include "fixtures.h"
#include "hubtest.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Tests how building senhagr merges an older user table into it, and which print kinds tipoimp
// starts with. For the merge, SetUp clears the users and older tables and sets a small rights
// catalogue; a test then creates an older table, sets NomeModulo and builds senhagr. The module
// name decides which older table is looked for, so it must be set before the build. The merge
// tests share one hub through a static pointer, while the print kinds use a hub of their own.
class TabelasUsuarios : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(QStringLiteral("tusu"));
        buildTable(*hub_, "senhagr");
    }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(exec("delete from DB.senhagr"));
        // A successful merge drops usuario, so it is built again for the next test.
        buildTable(*hub_, "usuario");
        // An older table left by a previous test would make createOlder fail and could be merged
        // by mistake.
        for (const char* t : {"senhavx", "senhaof"})
            exec(QStringLiteral("drop table if exists DB.") + t);
        (*hub_)->setSetting("SenhaBase", "[Vendas]<Venda>(Ver){vendaver}#T\r\n"
                                         "[Vendas]<Venda>(Acessar){venda}\r\n"
                                         "[Todos]<Venda>(Lucro Abaixo){liberavendalucroabaixo}#F\r\n");
    }
    // Tests write "DB." for the database, and it is replaced by the real name in a copy of the
    // statement. The text must not occur in the data itself, where it would be replaced too.
    static bool exec(const QString& sql) { return serverExec(QString(sql).replace(QLatin1String("DB."), base() + '.')); }
    static std::string value(const QString& sql)
    {
        return serverValue(QString(sql).replace(QLatin1String("DB."), base() + '.')).toStdString();
    }
    static QString base() { return hub_->folder().base(); }
    static bool exists(const QString& table) { return tableExists(base(), table); }
    static void createOlder(const QString& table)
    {
        // A failed assertion here leaves this helper but not the calling test, which goes on to
        // its next statement.
        ASSERT_TRUE(exec("create table DB." + table
                         + " (apelido varchar(40), nome varchar(50), tipousuario varchar(10), senha varchar(20), "
                           "algoritimo varchar(40), setor varchar(30), feriasinicio date, feriasfim date, "
                           "venda char(1), vendaver char(1), relcaixa char(1), liberavendalucroab char(1))"));
    }
    // Created and deleted once per suite, so settings and audit rows carry over from one test to
    // the next.
    static TestHub* hub_;
};
TestHub* TabelasUsuarios::hub_ = nullptr;

TEST_F(TabelasUsuarios, OlderUsersAreCarriedOverOnceWithTheirRights)
{
    createOlder("senhavx");
    // No column list is given, so the values follow the order in createOlder. The last four are
    // venda, vendaver, relcaixa and liberavendalucroab: T, F, T, T for ANA and F, T, F, F for BIA.
    ASSERT_TRUE(exec("insert into DB.senhavx values "
                     "('ANA','Ana Lima','NORMAL','111222','','LOJA','2006-01-10',null,'T','F','T','T'),"
                     "('BIA','Bia Nova','NORMAL','333444','A+B','','2006-02-01','2006-02-20','F','T','F','F')"));
    // BIA exists in both tables with different data, to show which side wins for each column.
    ASSERT_TRUE(exec("insert into DB.senhagr (apelido,nome,tipousuario,senha,setor) values "
                     "('BIA','Beatriz','SUPERVISOR','hash-da-bia','ESTOQUE')"));
    (*hub_)->setSetting("NomeModulo", "Zivara");

    // The merge happens during this build.
    buildTable(*hub_, "senhagr");

    // The "-" keeps a null column in its place; concat_ws would otherwise skip it and shift the
    // rest.
    auto row = [](const char* nickname) {
        return value(QStringLiteral("select concat_ws('/',nome,tipousuario,senha,ifnull(algoritimo,'-'),ifnull(setor,'-'),"
                                    "ifnull(feriasinicio,'-'),ifnull(feriasfim,'-')) from DB.senhagr where apelido='%1'")
                         .arg(QLatin1String(nickname)));
    };
    // The older algoritimo was an empty text, yet the new column is null: empty extras are not
    // copied. For the same reason BIA keeps ESTOQUE below.
    EXPECT_EQ(row("ANA"), "Ana Lima/NORMAL/111222/-/LOJA/2006-01-10/-");
    // An existing user keeps name, type and password; non-empty extras are copied.
    EXPECT_EQ(row("BIA"), "Beatriz/SUPERVISOR/hash-da-bia/A+B/ESTOQUE/2006-02-01/2006-02-20");
    // Each right lands on its own catalogue line: "venda" is not carried
    // onto the line of "vendaver"; a name cut short finds its line.
    EXPECT_EQ(value("select direitos from DB.senhagr where apelido='ANA'"),
              "[Vendas]<Venda>(Acessar){venda}[T]\r\n"
              "[Vendas]<Venda>(Ver){vendaver}#T[F]\r\n"
              "[Todos]<Venda>(Lucro Abaixo){liberavendalucroabaixo}#F[T]\r\n");
    // BIA already existed, yet her rights come from the older table. The (Acessar) line comes
    // before (Ver), although the setting lists them the other way round.
    EXPECT_EQ(value("select direitos from DB.senhagr where apelido='BIA'"),
              "[Vendas]<Venda>(Acessar){venda}[F]\r\n"
              "[Vendas]<Venda>(Ver){vendaver}#T[T]\r\n"
              "[Todos]<Venda>(Lucro Abaixo){liberavendalucroabaixo}#F[F]\r\n");
    // A right the catalogue does not know is logged once per user.
    EXPECT_EQ(rowCount(base(), (*hub_)->auditLog().auditTableName(),
                       "where operacao='System Comando' and detalhe like '%senhavx Variavel relcaixa%'"),
              2);
    EXPECT_FALSE(exists("senhavx"));
    EXPECT_FALSE(exists("usuario"));

    // The next build finds nothing to merge and changes nothing.
    const std::string all = value("select group_concat(concat_ws('/',apelido,senha,direitos) order by apelido) from DB.senhagr");
    // The merge dropped usuario, so it is built first; it must still be there after senhagr is
    // built with nothing to merge.
    buildTable(*hub_, "usuario");
    buildTable(*hub_, "senhagr");
    EXPECT_EQ(value("select group_concat(concat_ws('/',apelido,senha,direitos) order by apelido) from DB.senhagr"), all);
    EXPECT_TRUE(exists("usuario"));
}

TEST_F(TabelasUsuarios, TheOlderTableStaysUntilEveryUserReachedTheNewOne)
{
    createOlder("senhavx");
    ASSERT_TRUE(exec("insert into DB.senhavx (apelido,nome,tipousuario,senha,venda) values "
                     "('ANA','Ana','NORMAL','1','T'),('RUIM','Rui','NORMAL','2','T')"));
    // Makes the server refuse one user while the other goes through, which leaves the merge half
    // done.
    ASSERT_TRUE(exec("create trigger DB.recusa_ruim before insert on DB.senhagr for each row begin "
                     "if new.apelido = 'RUIM' then signal sqlstate '45000' set message_text = 'recusado'; end if; end"));
    (*hub_)->setSetting("NomeModulo", "Zivara");
    buildTable(*hub_, "senhagr");
    // Must go before the next build, or RUIM would be refused again.
    exec("drop trigger if exists DB.recusa_ruim");

    EXPECT_EQ(value("select group_concat(apelido) from DB.senhagr"), "ANA");
    // Dropping the older table now would lose RUIM, so both it and usuario stay.
    EXPECT_TRUE(exists("senhavx"));
    EXPECT_TRUE(exists("usuario"));
    EXPECT_EQ(rowCount(base(), (*hub_)->auditLog().auditTableName(),
                       "where operacao='System Comando' and detalhe like '%senhavx Usuário RUIM não incorporado%'"),
              1);

    // The retry adds the missing user, does not duplicate ANA, and then drops the older table.
    buildTable(*hub_, "senhagr");
    EXPECT_EQ(value("select group_concat(apelido order by apelido) from DB.senhagr"), "ANA,RUIM");
    // The like expression itself yields 1 or 0, so "1" means the right was carried over as
    // granted.
    EXPECT_EQ(value("select direitos like '%{venda}[T]%' from DB.senhagr where apelido='RUIM'"), "1");
    EXPECT_FALSE(exists("senhavx"));
}

TEST_F(TabelasUsuarios, OnlyAnOlderTableThatExistsIsMergedAndDropped)
{
    struct Case {
        const char* module;
        const char* older;  // created before the build (empty: none)
        bool withRow;
        bool olderDropped;
        // Whether usuario is gone after the build.
        bool sessionsDropped;
    };
    const Case cases[] = {
        {"OFICINA", "senhaof", false, true, true},    // empty older table: dropped with the sessions
        {"OUTRO MODULO", "senhavx", true, false, false}, // a module outside the list merges nothing
        {"", "senhavx", true, false, false},
        {"ZIVARA", "", false, false, false},          // no older table
    };
    for (const Case& c : cases) {
        // The framework calls SetUp once per test, so each case calls it again to start from clean
        // tables.
        SetUp();
        SCOPED_TRACE(c.module);
        const QString older = QString::fromLatin1(c.older);
        if (!older.isEmpty()) {
            createOlder(older);
            if (c.withRow) {
                ASSERT_TRUE(exec("insert into DB." + older + " (apelido,nome,tipousuario,senha) values ('ANA','Ana','NORMAL','1')"));
            }
        }
        (*hub_)->setSetting("NomeModulo", c.module);
        buildTable(*hub_, "senhagr");
        if (!older.isEmpty()) {
            // Without an older table there is no name to look up, so the check is skipped.
            EXPECT_EQ(exists(older), !c.olderDropped);
        }
        EXPECT_EQ(exists("usuario"), !c.sessionsDropped);
        // Holds for every case: the only merged table is empty, and the rows of the others must
        // not reach senhagr.
        EXPECT_EQ(rowCount(base(), "senhagr"), 0);
    }
}

// The print kinds: a new database gets six; a table holding any row is left
// alone, even with a default row gone; a table the user emptied gets them again.
class TabelasUsuariosPadrao : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tusp"));
        buildTables(testHub(), tabelasUsuariosTables());
    }
};

TEST_F(TabelasUsuariosPadrao, PrintKinds)
{
    // Each entry reads kind, financeiro and diasentrega.
    const QString all = QStringLiteral("Administração:S:0|Cliente:S:0|Criação:N:0|Embalagem:N:0|Revelação:N:0|Silk:N:0");
    EXPECT_EQ(serverJoined(base(), QStringLiteral("tipoimp"), QStringLiteral("concat(tipo,':',financeiro,':',diasentrega)")), all);
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.tipoimp where tipo='Silk'").arg(base())));
    buildTable(testHub(), QStringLiteral("tipoimp"));
    // Six less the deleted one: a default row is not put back while others remain.
    EXPECT_EQ(rowCount(base(), QStringLiteral("tipoimp")), 5);
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.tipoimp").arg(base())));
    buildTable(testHub(), QStringLiteral("tipoimp"));
    EXPECT_EQ(serverJoined(base(), QStringLiteral("tipoimp"), QStringLiteral("concat(tipo,':',financeiro,':',diasentrega)")), all);
}

} // namespace
