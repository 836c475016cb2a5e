// The account tables: the cash account, cost centres and occurrences a new database starts with.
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

// Checks the default rows of the account tables and that they return only to an emptied table. The
// hub and tables are built once for the suite. The single test first compares the defaults, with
// serverJoined putting a table's rows into one text separated by bars, and then deletes rows and
// rebuilds two of the tables.
class TabelasContas : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tcta"));
        buildTables(testHub(), tabelasContasTables());
    }
};

TEST_F(TabelasContas, CashAccountCostCentresAndOccurrencesGoInOnce)
{
    const QString base = folder().base();
    EXPECT_EQ(serverJoined(base, QStringLiteral("conta"), QStringLiteral("concat_ws(',', clienteconta, tipo, limite)")),
              QStringLiteral("CAIXA,C,0.00"));
    EXPECT_EQ(serverJoined(base, QStringLiteral("ccustop"), QStringLiteral("concat(descricao, ':', tipox)")),
              QStringLiteral("ADMINISTRATIVO:D|PESSOAL:D|DESPESAS:D|COMPRAS:D|COMERCIAL:R|VENDAS:R"));
    EXPECT_EQ(serverJoined(base, QStringLiteral("ccustos"), QStringLiteral("concat(descricao, ':', tipox)")),
              QStringLiteral("ALUGUEL:D|COMPRA:D|FRETE:D|TELEFONE:D|ELETRICIDADE:D|FGTS:D|INSS:D|FERIAS:D|SALARIO:D|"
                             "VENDA DE PRODUTOS:R|SERVICOS PRESTADOS:A"));
    // The pairs refer to cost centres by name: each left name is in ccustop and each right name in
    // ccustos, so renaming a default centre means changing it here too. Not every centre has a
    // pair; DESPESAS and FRETE have none.
    EXPECT_EQ(serverJoined(base, QStringLiteral("prisec"), QStringLiteral("concat(principal, '>', secundario)")),
              QStringLiteral("ADMINISTRATIVO>ALUGUEL|ADMINISTRATIVO>TELEFONE|ADMINISTRATIVO>ELETRICIDADE|PESSOAL>FGTS|PESSOAL>INSS|"
                             "PESSOAL>FERIAS|PESSOAL>SALARIO|VENDAS>VENDA DE PRODUTOS|COMERCIAL>SERVICOS PRESTADOS"));
    EXPECT_EQ(rowCount(base, QStringLiteral("taboco")), 26);
    const QStringList occurrences = serverJoined(base, QStringLiteral("taboco"), QStringLiteral("ocorrencia")).split(QLatin1Char('|'));
    // Guards the indexes below. As the rows are joined with bars and split again, it would also
    // fail if a text contained a bar.
    ASSERT_EQ(occurrences.size(), 26);
    EXPECT_EQ(occurrences.first(), QStringLiteral("CARTA VOLTOU"));
    EXPECT_EQ(occurrences[2], QStringLiteral("CLIENTE RETORNOU A LIGAÇÃO"));
    EXPECT_EQ(occurrences[21], QStringLiteral("TELEFONE NÃO PERTENCE AO DEVEDOR"));
    EXPECT_EQ(occurrences.last(), QStringLiteral("TÍTULO RENEGOCIADO"));

    // An emptied relation table gets its nine rows back, whatever became of
    // the centres; a table with any row gets none.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.prisec").arg(base)));
    // Only VENDAS is left, so most of the pairs below name a principal centre that no longer
    // exists.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.ccustop where descricao <> 'VENDAS'").arg(base)));
    hub().schema().RebuildTable(QStringLiteral("prisec"), false);
    hub().schema().RebuildTable(QStringLiteral("ccustop"), false);
    // Three pairs for ADMINISTRATIVO, four for PESSOAL and one each for VENDAS and COMERCIAL make
    // nine.
    EXPECT_EQ(rowCount(base, QStringLiteral("prisec")), 9);
    EXPECT_EQ(rowCount(base, QStringLiteral("ccustop")), 1);
}

} // namespace
