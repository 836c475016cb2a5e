// The supplier and salespeople registers: the sample rows of a new database.
#include "hubtest.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks that the first build of the supplier and salespeople tables leaves exactly the expected
// sample rows in them.
class TabelasFornecedores : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tfor"));
        buildTables(testHub(), tabelasFornecedoresTables());
    }
};

TEST_F(TabelasFornecedores, SampleRows)
{
    EXPECT_EQ(serverJoined(base(), QStringLiteral("fornec"), QStringLiteral("tipocli")), QStringLiteral("BOM"));
    // The bar parts the rows and the colon the columns, so this is two salespeople, each at 2.00
    // percent.
    EXPECT_EQ(serverJoined(base(), QStringLiteral("vendedor"), QStringLiteral("concat(tipo,':',percentual,':',situacaosaude)")),
              QStringLiteral("VENDEDOR:2.00:NORMAL|GARÇOM:2.00:NORMAL"));
}

} // namespace
