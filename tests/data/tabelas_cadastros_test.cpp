// The register tables: default units, the sample dentist and a column put back.
#include "hubtest.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "platform/db/sqltext.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks what a rebuild does to register tables that already exist: defaults go only into an empty
// table, and columns are brought back to the declared set without losing rows. All tests share one
// hub and one set of built tables, and each works on a table of its own. Changes are made by
// direct SQL, then RebuildTable is called and the result read from the server.
class TabelasCadastros : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tcad"));
        buildTables(testHub(), tabelasCadastrosTables());
    }
};

TEST_F(TabelasCadastros, TheUnitsOnlyInAnEmptyTable)
{
    // hex() makes a value visible that would print as a blank: 20 is the byte of a space.
    const QString sql = QStringLiteral("select concat_ws('|', descricao, relacao, hex(unidade)) x from `%1`.unidade order by recno").arg(base());
    EXPECT_EQ(serverRows(sql), (QStringList{"L|0.0000|20", "G|0.0000|20", "KG|0.0000|20", "CX|0.0000|20", "TON|0.0000|20", "UND|0.0000|20", "UN|0.0000|20"}));

    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.unidade").arg(base())));
    // A single unit that is not among the defaults still counts as content, so the rebuild must
    // leave M alone in the table.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.unidade (descricao) values ('M')").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("unidade"), false);
    EXPECT_EQ(serverRows(QStringLiteral("select descricao x from `%1`.unidade").arg(base())), QStringList{"M"});

    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.unidade").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("unidade"), false);
    EXPECT_EQ(serverRows(sql).size(), 7) << "an emptied table gets the units again";
}

TEST_F(TabelasCadastros, OneSampleDentistInTheWorkstationTable)
{
    EXPECT_EQ(rowCount(base(), QStringLiteral("dentista")), 1);
    // The suite's build has already added the sample, so a second build must not add another.
    hub().schema().RebuildTable(QStringLiteral("dentista"), false);
    EXPECT_EQ(rowCount(base(), QStringLiteral("dentista")), 1);
}

TEST_F(TabelasCadastros, RemovedColumnComesBackAndAnUndeclaredOneGoes)
{
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.feriado (dataferiado, descricao) values ('2024-12-25', 'NATAL')").arg(base())));
    // One statement causes both kinds of difference: a declared column is missing and an
    // undeclared one is present.
    ASSERT_TRUE(serverExec(QStringLiteral("alter table `%1`.feriado drop descricao, add sobra varchar(5)").arg(base())));
    // The table was altered behind the engine's back, so what it remembers of the columns has to
    // be dropped before it compares them.
    hub().schema().forgetSchemaCache();
    hub().schema().RebuildTable(QStringLiteral("feriado"), false);
    EXPECT_EQ(serverColumns(base(), QStringLiteral("feriado")),
              referenceColumns(QStringLiteral("`Recno` int; `DataFeriado` date; `Descricao` varchar(40)")));
    // Only the date can be compared; the text NATAL was lost when its column was dropped.
    EXPECT_EQ(serverRows(QStringLiteral("select dataferiado x from `%1`.feriado").arg(base())), QStringList{"2024-12-25"});
    // The removal of a column leaves one audit entry naming it. Square brackets are plain
    // characters in a MySQL LIKE pattern.
    EXPECT_EQ(rowCount(base(), hub().auditLog().auditTableName(),
                       QStringLiteral("where operacao = 'Reestruturação Exclusão' and detalhe like '%[sobra]%'")),
              1);
}

} // namespace
