// The document tables: the counter row of the year and the fix-ups of old rows.
#include "hubtest.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "platform/db/sqltext.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks what a rebuild does to the document tables beyond creating them: the single counter row,
// tables made on demand by a read, and values corrected in old rows. The suite builds its hub and
// tables once, so the tests share one database and find what earlier ones left there. Each test
// puts rows in with direct SQL, calls RebuildTable for one registry name and reads the result back
// from the server. Where a fix-up is tested, the rows include ones that must stay as they are.
class TabelasDocumentos : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tdoc"));
        buildTables(testHub(), tabelasDocumentosTables());
    }
};

TEST_F(TabelasDocumentos, OneCounterRowForTheCurrentYear)
{
    // concat_ws skips nulls, so `venda` goes through ifnull to show up as a field. The year is
    // padded to two digits: 2024 gives "24|0|0|null" and 2005 would give "05|0|0|null".
    EXPECT_EQ(serverRows(QStringLiteral("select concat_ws('|', anoatual, numdocumento, numnotafiscal, ifnull(venda, 'null')) x from `%1`.contador")
                       .arg(base())),
              QStringList{QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0')) + QStringLiteral("|0|0|null")});
    // The counter row is already there, so a further build must not add a second one.
    hub().schema().RebuildTable(QStringLiteral("contador"), false);
    EXPECT_EQ(rowCount(base(), QStringLiteral("contador")), 1);
}

// A database without the pre-sale tables gets each at its first read, as
// every other table (the read names it in lower case).
TEST_F(TabelasDocumentos, APreSaleTableMissingIsMadeAtItsFirstRead)
{
    for (const char* t : {"pv", "pvdet"}) {
        SCOPED_TRACE(t);
        const QString table = QLatin1String(t);
        // The drop goes straight to the server, so the hub is not told that the table has gone.
        // `if exists` lets the loop start from either state.
        ASSERT_TRUE(serverExec(QStringLiteral("drop table if exists `%1`.%2").arg(base(), table)));
        db::Query q;
        // `limit 0` asks for no rows: the read only has to succeed, which it can do once the table
        // has been made.
        EXPECT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"),
                                                  false));
        EXPECT_TRUE(tableExists(base(), table));
    }
}

TEST_F(TabelasDocumentos, OldProductionKindsAreMappedOnTheNetworkTable)
{
    // Each row stands for one case: kind 2 becomes Z, kind 0 becomes 3, kind 1 stays, and the row
    // with an empty number is deleted.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.produtos (numero, tipo) values ('P1', '2'), ('P2', '0'), ('P3', '1'), ('', '1')")
                               .arg(base())));
    // The same codes as for the products, but here only 2 is mapped; M2 shows that 0 is left
    // alone.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.matprima (numero, tipo) values ('M1', '2'), ('M2', '0'), ('', '2')").arg(base())));
    // Built for a workstation, the clean-up still works on the network table.
    hub().schema().RebuildTable(QStringLiteral("produtos"), true);
    hub().schema().RebuildTable(QStringLiteral("matprima"), false);
    const QString produtos = QStringLiteral("select concat(numero, '=', tipo) x from `%1`.produtos order by numero").arg(base());
    const QString matprima = QStringLiteral("select concat(numero, '=', tipo) x from `%1`.matprima order by numero").arg(base());
    // The rows with an empty number would read "=1" and "=Z"; their absence from both lists is
    // what proves the deletion.
    EXPECT_EQ(serverRows(produtos), (QStringList{"P1=Z", "P2=3", "P3=1"}));
    EXPECT_EQ(serverRows(matprima), (QStringList{"M1=Z", "M2=0"})) << "raw materials keep kind 0";

    // A second build has to leave the mapped rows alone. The results Z and 3 are not themselves
    // codes that get mapped, so the fix-up can run at every build.
    hub().schema().RebuildTable(QStringLiteral("produtos"), false);
    hub().schema().RebuildTable(QStringLiteral("matprima"), false);
    EXPECT_EQ(serverRows(produtos), (QStringList{"P1=Z", "P2=3", "P3=1"}));
    EXPECT_EQ(serverRows(matprima), (QStringList{"M1=Z", "M2=0"}));
}

TEST_F(TabelasDocumentos, SaleHistoryBuilderFillsEmptyIssueTimesFromTheCashBook)
{
    // Only the columns the repair reads.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.venda (recno int auto_increment primary key, numero varchar(15), "
                                          "empresa varchar(15), emissao datetime)").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.caixa (recno int auto_increment primary key, documento varchar(20), "
                                          "empresa varchar(15), datahoraemissao datetime)").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.venda (numero, empresa, emissao) values "
                                          "('VN-00000001/24', 'LOJA', null), ('VN-00000002/24', 'LOJA', '2024-01-01 08:00:00'), "
                                          "('VN-00000003/24', 'LOJA', null)").arg(base())));
    // A cash book document is the sale number plus a suffix, so 'VN-00000001/24-01' belongs to
    // sale 'VN-00000001/24'. The second sale already has a time and the third has its cash row
    // under another company, so neither may change.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.caixa (documento, empresa, datahoraemissao) values "
                                          "('VN-00000001/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000002/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000003/24-01', 'OUTRA', '2024-02-03 10:11:12')").arg(base())));
    // The repair of `venda` hangs on the build of another table, `movihst`, which is why that one
    // is rebuilt here.
    hub().schema().RebuildTable(QStringLiteral("movihst"), false);
    // concat gives null as soon as one argument is null, so the empty time is turned into the word
    // 'null' to keep the third sale in the list.
    EXPECT_EQ(serverRows(QStringLiteral("select concat(numero, '=', ifnull(emissao, 'null')) x from `%1`.venda order by numero").arg(base())),
              (QStringList{"VN-00000001/24=2024-02-03 10:11:12", "VN-00000002/24=2024-01-01 08:00:00", "VN-00000003/24=null"}));
    // These cut-down tables hold only a few columns, and the database is shared by the suite, so
    // they must not stay behind for other tests.
    serverExec(QStringLiteral("drop table `%1`.venda, `%1`.caixa").arg(base()));
}

} // namespace
