// The messenger tables: a delivered message moves to the history.
#include "schema_check.h"
#include "tabledefs/fixup_test.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Plays one message through the two messenger tables: it is inserted into conversa, copied to
// conversahst, then deleted from conversa. The suite creates the hub, while the test builds both
// tables itself. The copy has to come before the delete, which would otherwise leave nothing to
// move.
class TabelasMensageiro : public FixupTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tmsg"));
    }
};

TEST_F(TabelasMensageiro, ADeliveredMessageMovesToTheHistory)
{
    build("conversa");
    build("conversahst");
    run(QStringLiteral("insert into `db`.conversa (usuarioorigem, usuariodestino, DataHoraEnviado, assunto) values "
                       "('ANA', 'BETO', '2024-05-02 10:00:00', 'Reunião às 15h')"));
    // The messenger's own statements.
    ASSERT_TRUE(hub().sql().ExecNetworkSql(
        QStringLiteral("insert into conversahst select null,usuarioorigem,usuariodestino,DataHoraEnviado,"
                       "DataHoraRecebido,assunto from conversa where usuariodestino='BETO'")));
    // Uses the same filter as the copy, so the rows removed are the ones just copied.
    ASSERT_TRUE(hub().sql().ExecNetworkSql(QStringLiteral("delete from conversa where usuariodestino='BETO'")));
    EXPECT_EQ(rowCount(base(), QStringLiteral("conversa")), 0);
    // The accented subject also shows that the text survives the copy unchanged.
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', usuarioorigem, usuariodestino, DataHoraEnviado, assunto) "
                                   "from `db`.conversahst")),
              QStringLiteral("ANA|BETO|2024-05-02 10:00:00|Reunião às 15h"));
}

} // namespace
