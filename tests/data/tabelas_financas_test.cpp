// The finance tables: the balance work tables and the factory banks.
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

// Checks where the balance work table is created and which banks a new or emptied `banco` table
// receives. The suite builds the finance tables once; the tests then drop or delete with direct
// SQL, rebuild through the schema engine and compare with the server. The bank test builds its
// expected rows from shared position lists and uses the same query after the first build and after
// the refill.
class TabelasFinancas : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tfin"));
        buildTables(testHub(), tabelasFinancasTables());
    }
};

TEST_F(TabelasFinancas, BalancesWithoutASenderGoToTheServersScratchSide)
{
    // The engine itself is asked which database the selector stands for, so the test does not
    // depend on how that name is formed.
    const QString database = hub().schema().resolveSelector(QStringLiteral("TmpRede")).database;
    serverExec(QStringLiteral("drop table if exists `%1`.saldo").arg(database));
    // The table was dropped behind the engine's back, so what it remembers of the schema is
    // cleared before the rebuild.
    hub().schema().forgetSchemaCache();
    hub().schema().RebuildTable(QStringLiteral("tmp\\saldo"), false);
    // The suite's own build left a `saldo` in the hub's scratch database; it serves as the model
    // for the columns of the new one.
    EXPECT_EQ(serverColumns(database, QStringLiteral("saldo")), serverColumns(base() + QStringLiteral("tmp"), QStringLiteral("saldo")));
}

TEST_F(TabelasFinancas, TwentyFactoryBanksWithTheirPrintPositions)
{
    // Fourteen numbers, read as top and left pairs in the order of the query below: 5,11 is
    // LocalPagamento, 5,560 is Vencimento, and so on to 248,11 for Complemento.
    const QString layoutA = QStringLiteral("5,11,5,560,68,11,68,96,102,560,120,11,248,11");
    const QString layoutB = QStringLiteral("21,9,16,520,76,9,76,142,100,490,134,11,245,11");
    const QString layoutC = QStringLiteral("23,16,23,608,78,16,78,96,102,569,130,16,253,16");
    // Eight top and left pairs for the cheque, the same for every bank: 14,516 is ChequeValor and
    // the last pair, 70,74, is ChequeExtenso2.
    const QString cheque = QStringLiteral("14,516,48,74,122,27,188,257,126,133,189,508,188,622,70,74");
    // The order counts: the query sorts by `recno`, so the list must follow the order in which the
    // banks are inserted.
    const QList<QPair<QString, QString>> banks = {
        {"001|BANCO DO BRASIL", layoutA}, {"356|REAL", layoutC},           {"104|CX ECONOMICA FEDERAL", layoutC},
        {"641|BILBAO VIZCAYA", layoutC},  {"422|SAFRA", layoutC},          {"347|SUDAMERIS", layoutC},
        {"215|AMERICA DO SUL", layoutC},  {"399|BAMERINDUS", layoutC},     {"008|MERIDIONAL", layoutC},
        {"230|BANDEIRANTES", layoutC},    {"351|BOZZANO SIMONSEN", layoutC}, {"033|BANESPA", layoutC},
        {"028|BANEB", layoutC},           {"029|BANERJ", layoutC},         {QStringLiteral("341|ITAÚ"), layoutC},
        {"282|BBC", layoutC},             {"291|BCN", layoutC},            {"409|UNIBANCO", layoutB},
        {"237|BRADESCO", layoutC},        {"453|RURAL", layoutC},
    };
    // Each row reads code, name, layout, F, an empty Instrucao, the cheque positions and null for
    // the width. Instrucao must be an empty string and not null, because concat_ws would skip a
    // null and leave one bar where "F||" has two.
    QStringList expected;
    for (const auto& b : banks)
        expected << b.first + QLatin1Char('|') + b.second + QStringLiteral("|F||") + cheque + QStringLiteral("|null");
    const QString sql = QStringLiteral(
        "select concat_ws('|', codigo, descricao, concat_ws(',', LocalPagamentotop, LocalPagamentoleft, Vencimentotop, "
        "Vencimentoleft, DataEmissaotop, DataEmissaoleft, Documentotop, Documentoleft, Valortop, Valorleft, Instrucaotop, "
        "Instrucaoleft, ComplementoTop, Complementoleft), EmitirLocal, Instrucao, concat_ws(',', ChequeValorTop, "
        "ChequeValorLeft, ChequeExtensoTop, ChequeExtensoLeft, ChequeNominalTop, ChequeNominalLeft, ChequeCidadeTop, "
        "ChequeCidadeLeft, ChequeDiaTop, ChequeDiaLeft, ChequeMesTop, ChequeMesLeft, ChequeAnoTop, ChequeAnoLeft, "
        "ChequeExtenso2Top, ChequeExtenso2Left), ifnull(ChequeExtensoWidth, 'null')) x from `%1`.banco order by recno")
                            .arg(base());
    EXPECT_EQ(serverRows(sql), expected);
    EXPECT_EQ(rowCount(base(), QStringLiteral("banco"), QStringLiteral("where atualizado is null")), 0);

    // A user who keeps a single bank keeps only that one.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.banco where codigo <> '237'").arg(base())));
    // One remaining row is enough to keep the factory banks out: they are added to an empty table
    // only, so banks the user deleted do not come back.
    hub().schema().RebuildTable(QStringLiteral("banco"), false);
    EXPECT_EQ(rowCount(base(), QStringLiteral("banco")), 1);
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.banco").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("banco"), false);
    EXPECT_EQ(serverRows(sql), expected) << "an emptied table gets the factory banks again";
}

} // namespace
