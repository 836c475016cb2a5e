// The sales and service documents: the issue times of old sales.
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

// Checks that a build of venda fills in missing issue times from the cash book. The tables are
// built first, then sales and cash entries are inserted by direct SQL, and venda is built again to
// run the repair.
class TabelasComerciais : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tcom"));
        buildTables(testHub(), tabelasComerciaisTables());
    }
};

TEST_F(TabelasComerciais, SaleIssueTimesComeFromTheCashBookAfterAnyBuildOfVenda)
{
    // The cash book has to exist before its rows go in and before the build of venda reads them.
    hub().schema().RebuildTable(QStringLiteral("caixa"), false);
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.venda (numero, empresa, emissao) values "
                                          "('VN-00000001/24', 'LOJA', null), ('VN-00000002/24', 'LOJA', '2024-01-01 08:00:00'), "
                                          "('VN-00000003/24', 'LOJA', null)").arg(base())));
    // The document is the sale number plus "-01". The third entry belongs to another company than
    // its sale.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.caixa (documento, empresa, datahoraemissao) values "
                                          "('VN-00000001/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000002/24-01', 'LOJA', '2024-02-03 10:11:12'), "
                                          "('VN-00000003/24-01', 'OUTRA', '2024-02-03 10:11:12')").arg(base())));
    // The workstation build still repairs the network table.
    hub().schema().RebuildTable(QStringLiteral("venda"), true);
    // Sale 1 takes the cash book time, sale 2 keeps its own, and sale 3 stays null because the
    // company differs as well as the number matching. ifnull is needed since concat with a null
    // would lose the whole line.
    EXPECT_EQ(serverRows(QStringLiteral("select concat(numero, '=', ifnull(emissao, 'null')) x from `%1`.venda order by numero").arg(base())),
              (QStringList{"VN-00000001/24=2024-02-03 10:11:12", "VN-00000002/24=2024-01-01 08:00:00", "VN-00000003/24=null"}));
}

} // namespace
