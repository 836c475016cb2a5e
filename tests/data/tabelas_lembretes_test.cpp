// The reminder tables: the activities, subjects and priorities a new database starts with.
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

// Builds the reminder tables once in a test hub and compares their starting rows with the exact
// joined text, so a missing, repeated or differently ordered row changes the string and fails the
// test.
class TabelasLembretes : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tlem"));
        buildTables(testHub(), tabelasLembretesTables());
    }
};

TEST_F(TabelasLembretes, ActivitiesSubjectsAndPrioritiesGoInOnce)
{
    const QString base = folder().base();
    EXPECT_EQ(serverJoined(base, QStringLiteral("icatividade"), QStringLiteral("concat(nomeatividade, ':', visivel)")),
              QStringLiteral("ASSUNTOS INTERNOS:S|ATA DE REUNIÃO:S|MARCAÇÃO DE REUNIÃO:S"));
    EXPECT_EQ(serverJoined(base, QStringLiteral("assunto"), QStringLiteral("assunto")),
              QStringLiteral("ASSUNTOS INTERNOS|ATA DE REUNIÃO|MARCAÇÃO DE REUNIÃO"));
    EXPECT_EQ(serverJoined(base, QStringLiteral("priori"), QStringLiteral("prioridade")), QStringLiteral("URGENTE|IMEDIATO|NORMAL"));
    // The joined names say nothing about tempo. Counting three null rows, as many as there are
    // priorities, shows that none of them starts with a value there.
    EXPECT_EQ(rowCount(base, QStringLiteral("priori"), QStringLiteral("where tempo is null")), 3);
}

} // namespace
