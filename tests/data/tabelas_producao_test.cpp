// The production tables: the mending of old production orders.
#include "hubtest.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "platform/db/sqltext.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Puts production orders with missing numbers and old type codes into producao, then rebuilds the
// table and compares what is left. The mending happens inside RebuildTable, so the test calls it
// directly on the hub's schema object after the suite has built the tables.
class TabelasProducao : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tprd"));
        buildTables(testHub(), tabelasProducaoTables());
    }
};

TEST_F(TabelasProducao, OldProductionOrdersAreMended)
{
    const QString base = folder().base();
    // Two rows have no number, one empty and one null; the other five each carry a different type.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.producao (empresa, numero, tipo) values "
                                          "('LOJA', '', '1'), ('LOJA', null, '1'), ('LOJA', 'OP-00000001/25', '2'), "
                                          "('LOJA', 'OP-00000002/25', '0'), ('LOJA', 'OP-00000003/25', 'Z'), "
                                          "('LOJA', 'OP-00000004/25', '3'), ('LOJA', 'OP-00000005/25', '1')")
                               .arg(base)));
    // The second turn runs on rows already mended, with the other flag value, and must leave them
    // as they are.
    for (const bool withSender : {true, false}) {
        hub().schema().RebuildTable(QStringLiteral("producao"), withSender);
        // Type 2 becomes Z and 0 becomes 3, while Z, 3 and 1 stay. Both rows without a number are
        // gone.
        EXPECT_EQ(serverJoined(base, QStringLiteral("producao"), QStringLiteral("concat(numero, ':', tipo)"), QStringLiteral("numero")),
                  QStringLiteral("OP-00000001/25:Z|OP-00000002/25:3|OP-00000003/25:Z|OP-00000004/25:3|OP-00000005/25:1"));
    }
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.producao (empresa, numero, tipo) values ('LOJA', '', '2')").arg(base)));
    hub().schema().RebuildTable(QStringLiteral("producao"), true);
    // The five numbered orders remain; the new row without a number was removed again.
    EXPECT_EQ(rowCount(base, QStringLiteral("producao")), 5);
}

} // namespace
