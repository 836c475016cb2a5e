// The ledger, stock and invoice tables: the fix-ups of old rows.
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

// Inserts incomplete rows into the ledger, product and invoice tables, rebuilds the one table
// concerned and reads the result back. The suite builds the tables once and the tests share that
// database, but each test works on a table of its own, so they do not disturb one another.
class TabelasRazao : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("traz"));
        buildTables(testHub(), tabelasRazaoTables());
    }
};

TEST_F(TabelasRazao, LedgerRowsWithoutAKindAreRemoved)
{
    // Covers null, a real kind and an empty text. The empty kind is not treated as missing: X3
    // stays and X1 goes.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.recpag (tipo, documento) values (null, 'X1'), ('R', 'X2'), ('', 'X3')").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("recpag"), true);
    EXPECT_EQ(serverRows(QStringLiteral("select documento x from `%1`.recpag order by documento").arg(base())), (QStringList{"X2", "X3"}));
}

TEST_F(TabelasRazao, OneTestProductThenProductsWithoutActiveMarkBecomeActive)
{
    // ifnull makes the missing company show up as a word, since concat_ws would silently leave a
    // null out.
    const QString product = QStringLiteral(
        "select concat_ws('|', codigo, descricao, detalhada, precovenda, tipoproduto, unidade, ativo, pesavel, ifnull(empresa, 'null')) x "
        "from `%1`.estoque order by recno").arg(base());
    // Comparing with a one-element list also proves that the build added no second product. This
    // has to be checked before the next insert.
    EXPECT_EQ(serverRows(product), QStringList{"00001|Teste de Produto|Teste de Produto|10.0000|Produto|UND|S|N|null"});

    // Null and empty marks both become S, while an explicit N must survive the rebuild.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.estoque (codigo, ativo) values ('00002', null), ('00003', ''), ('00004', 'N')")
                               .arg(base())));
    hub().schema().RebuildTable(QStringLiteral("estoque"), false);
    EXPECT_EQ(serverRows(QStringLiteral("select concat(codigo, '=', ativo) x from `%1`.estoque order by codigo").arg(base())),
              (QStringList{"00001=S", "00002=S", "00003=S", "00004=N"}));
}

TEST_F(TabelasRazao, InvoicesWithoutEnvironmentAreProduction)
{
    // The null is written explicitly, so no column default can fill it before the rebuild does.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.danfe (notafiscal, ambiente) values ('1', null), ('2', 'Homologacao')").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("danfe"), false);
    EXPECT_EQ(serverRows(QStringLiteral("select concat(notafiscal, '=', ambiente) x from `%1`.danfe order by notafiscal").arg(base())),
              (QStringList{"1=Producao", "2=Homologacao"}));
}

} // namespace
