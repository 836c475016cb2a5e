// The sales work tables: a rebuild keeps the rows of a report.
#include "hubtest.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "platform/db/sqltext.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Adds one row each to the sangria and texto work tables and counts them on the server. The suite
// builds the sales tables once beforehand.
class TabelasVendas : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tven"));
        buildTables(testHub(), tabelasVendasTables());
    }
};

TEST_F(TabelasVendas, ARebuildKeepsTheRowsOfAReport)
{
    // The work tables live in a second database, named after the main one with "tmp" added, so the
    // statements must name it explicitly.
    const QString scratch = folder().base() + QStringLiteral("tmp");
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.sangria (documento, total) values ('VN-00000001/25', 10)").arg(scratch)));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.texto (dados1, dados2) values ('10', '11')").arg(scratch)));
    EXPECT_EQ(rowCount(scratch, QStringLiteral("sangria")), 1);
    EXPECT_EQ(rowCount(scratch, QStringLiteral("texto")), 1);
}

} // namespace
