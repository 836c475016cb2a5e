// The activity tables: the sectors a new database starts with.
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

// Checks that a build fills an empty sector table with its three default rows, in order, and
// leaves a table that has rows alone. The hub and tables are built once for the suite.
class TabelasAtividades : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tatv"));
        buildTables(testHub(), tabelasAtividadesTables());
    }
};

TEST_F(TabelasAtividades, TheThreeSectorsGoIntoAnEmptyTableOnly)
{
    const QString base = folder().base();
    EXPECT_EQ(serverJoined(base, QStringLiteral("setor"), QStringLiteral("descricao")),
              QStringLiteral("Financeiro|Administração|Diretoria"));

    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.setor where descricao <> 'Diretoria'").arg(base)));
    // One remaining row is enough to hold the defaults back. Were each sector looked up by itself,
    // the two deleted ones would return here.
    hub().schema().RebuildTable(QStringLiteral("setor"), false);
    EXPECT_EQ(serverJoined(base, QStringLiteral("setor"), QStringLiteral("descricao")), QStringLiteral("Diretoria"));
}

} // namespace
