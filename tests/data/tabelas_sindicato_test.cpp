// The union tables: the homologation takes the worker's current job title.
#include "schema_check.h"
#include "tabledefs/fixup_test.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Follows the job title in sindicatohomologacao through three builds: without the trabalhador
// table, with it, and after a title has changed there. The test creates that register by hand,
// with just the columns it needs. The steps depend on each other, because each build works on the
// rows the previous one left.
class TabelasSindicato : public FixupTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tsin"));
    }
};

TEST_F(TabelasSindicato, HomologationTakesTheWorkersCurrentJobTitle)
{
    // Without the worker register the fix-up waits for it: the table is
    // built and no failed statement is logged.
    run(QStringLiteral("drop table if exists `db`.trabalhador"));
    build("sindicatohomologacao");
    EXPECT_TRUE(tableExists(base(), QStringLiteral("sindicatohomologacao")));
    // Looks in the audit table for network statements naming this table; a fix-up that ran without
    // the register would leave its failure there.
    EXPECT_EQ(rowCount(base(), hub().auditLog().auditTableName(),
                       QStringLiteral("where operacao = 'Executa Sql Rede' and detalhe like '%sindicatohomologacao%'")),
              0);

    run(QStringLiteral("create table `db`.trabalhador (recno int auto_increment primary key, nome varchar(60), "
                       "funcao varchar(20))"));
    run(QStringLiteral("insert into `db`.trabalhador (nome, funcao) values ('JOAO DA SILVA', 'PEDREIRO')"));
    // Covers a differing title, a missing one, and a worker who is not in the register.
    run(QStringLiteral("insert into `db`.sindicatohomologacao (trabalhador, funcao) values ('JOAO DA SILVA', "
                       "'SERVENTE'), ('JOAO DA SILVA', null), ('ANA SOUZA', 'PINTORA')"));
    build("sindicatohomologacao");
    // Without ifnull a null title would make the whole concat null, and group_concat would drop
    // that row unnoticed. ANA SOUZA has no register entry and keeps her title.
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(trabalhador, ':', ifnull(funcao, 'null')) order by recno) "
                                   "from `db`.sindicatohomologacao")),
              QStringLiteral("JOAO DA SILVA:PEDREIRO,JOAO DA SILVA:PEDREIRO,ANA SOUZA:PINTORA"));

    run(QStringLiteral("update `db`.trabalhador set funcao = 'MESTRE DE OBRAS'"));
    // Titles that were already filled are taken over again, so the fix-up is not limited to the
    // first build.
    build("sindicatohomologacao");
    EXPECT_EQ(rowCount(base(), QStringLiteral("sindicatohomologacao"), QStringLiteral("where funcao = 'MESTRE DE OBRAS'")), 2);
    EXPECT_EQ(rowCount(base(), QStringLiteral("sindicatohomologacao"), QStringLiteral("where funcao = 'PINTORA'")), 1);
}

} // namespace
