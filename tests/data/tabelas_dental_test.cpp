// The dental records: the fix-ups of procedures and treatment items.
#include "schema_check.h"
#include "tabledefs/fixup_test.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks the corrections that a build makes to existing dental rows. The suite creates only the
// hub; each test builds its own tables, inserts incomplete rows by SQL and builds again, because
// the corrections work on rows already present.
class TabelasDental : public FixupTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tden"));
    }
};

TEST_F(TabelasDental, ProcedureWithoutPlanOrIndexFallsToThePrivatePlan)
{
    // This first build also enters three default procedures, which is why the query below looks at
    // recno above 3.
    build("procede");
    run(QStringLiteral("insert into `db`.procede (descricao, planosaude, indicerelacionado) values "
                       "('LIMPEZA', '', null), ('CANAL', 'UNIMAX', ''), ('PROTESE', 'UNIMAX', 'UNIMAX-US')"));
    build("procede");
    // Plan and index are filled separately: LIMPEZA lacks both and gets PARTICULAR twice, CANAL
    // keeps its plan and gets only the index, PROTESE stays as it was.
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(descricao, ':', planosaude, ':', indicerelacionado) "
                                   "order by recno separator '|') from `db`.procede where recno > 3")),
              QStringLiteral("LIMPEZA:PARTICULAR:PARTICULAR|CANAL:UNIMAX:PARTICULAR|PROTESE:UNIMAX:UNIMAX-US"));
    // A table with rows gets no default rows.
    EXPECT_EQ(rowCount(base(), QStringLiteral("procede")), 6);

    // Emptied by the user: the defaults come back at the next build.
    run(QStringLiteral("delete from `db`.procede"));
    build("procede");
    EXPECT_EQ(value(QStringLiteral("select group_concat(descricao order by recno) from `db`.procede")),
              QStringLiteral("IMPLANTE STANDARD,IMPLANTE OSSEOTITE,COROA CERAMICA"));
}

TEST_F(TabelasDental, NullSequenceOfATreatmentItemBecomesEmptyTheHistoryIsNotTouched)
{
    build("radiogdt");
    build("radiogdthst");
    run(QStringLiteral("insert into `db`.radiogdt (numero, sequencia) values ('OD-1', null), ('OD-2', '3')"));
    run(QStringLiteral("insert into `db`.radiogdthst (numero, sequencia) values ('OD-0', null)"));
    build("radiogdt");
    build("radiogdthst");
    // The brackets and ifnull tell an empty sequence, [], from a null one, which would read
    // [null].
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(numero, '=[', ifnull(sequencia, 'null'), ']') order by "
                                   "numero) from `db`.radiogdt")),
              QStringLiteral("OD-1=[],OD-2=[3]"));
    // The history table went through the same second build and must still hold its null.
    EXPECT_EQ(rowCount(base(), QStringLiteral("radiogdthst"), QStringLiteral("where sequencia is null")), 1);
}

} // namespace
