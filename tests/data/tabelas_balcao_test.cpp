// The counter and restaurant tables: their default rows.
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

// Checks the default rows that a build puts into the payment form, tax situation, restaurant table
// and kitchen remark tables. The suite creates one hub and builds the tables once; the tests then
// read them back as text lines, one per row, in recno order. Only the restaurant table test
// changes data: it deletes rows and rebuilds through the schema engine to see when the defaults
// return.
class TabelasBalcao : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tbal"));
        buildTables(testHub(), tabelasBalcaoTables());
    }
};

TEST_F(TabelasBalcao, DefaultPaymentFormsOfTheWorkstationCopy)
{
    // concat_ws skips nulls, so four parts in each line also prove that the rates and days are
    // stored as zeros and not left null.
    EXPECT_EQ(serverRows(QStringLiteral("select concat_ws('|', descricao, administracao, tarifa, dias) x from `%1`.formapag order by recno").arg(base())),
              (QStringList{"DINHEIRO|0.00|0.00|0", "VISA|3.50|0.00|30", "CREDICARD|4.00|0.00|30", "AMERICAN|3.00|0.00|30",
                           "MASTER DINNER|4.00|0.00|30", "BOLETO|0.00|0.00|0", "TROCA|0.00|0.00|0", "CHEQUE|0.00|0.00|0",
                           "TICKET ELETRONICO|0.00|0.00|0"}));
}

TEST_F(TabelasBalcao, TaxSituationCodes)
{
    // On a single machine the network table and the workstation copy are one.
    const QStringList expected = {
        QStringLiteral("000|Nacional - Tributada Integralmente"),
        QStringLiteral("010|Nacional - Tributada e Cobrança de Icms por Substituição"),
        QStringLiteral("020|Nacional - Redução de Base de Cálculo"),
        QStringLiteral("030|Nacional - Isenta e Cobrança de Icms por Substituição"),
        QStringLiteral("040|Nacional - Isenta ou não Tributada"),
        QStringLiteral("050|Nacional - com suspensão ou diferimento"),
        QStringLiteral("060|Nacional - Icms Cobrando antes por Substituição"),
        QStringLiteral("070|Nacional - Redução de Base cálculo e Icms por Substituição"),
        QStringLiteral("090|Nacional - Outras"),
        QStringLiteral("100|Importação Direta - Tributada Integralmente"),
        QStringLiteral("110|Importação Direta - Tributada e Cobrança de Icms por Substituição"),
        QStringLiteral("120|Importação Direta - Redução de Base de Cálculo"),
        QStringLiteral("130|Importação Direta - Isenta e Cobrança de Icms por Substituição"),
        QStringLiteral("140|Importação Direta - Isenta ou não Tributada"),
        QStringLiteral("150|Importação Direta - com suspensão ou diferimento"),
        QStringLiteral("160|Importação Direta - Icms Cobrando antes por Substituição"),
        QStringLiteral("170|Importação Direta - Redução de Base cálculo e Icms por Substituição"),
        QStringLiteral("190|Importação Direta - Outras"),
        QStringLiteral("200|Imp. Adq. Interno - Tributada Integralmente"),
        QStringLiteral("210|Imp. Adq. Interno - Tributada e Cobrança de Icms por Substituição"),
        QStringLiteral("220|Imp. Adq. Interno - Redução de Base de Cálculo"),
        QStringLiteral("230|Imp. Adq. Interno - Isenta e Cobrança de Icms por Substituição"),
        QStringLiteral("240|Imp. Adq. Interno - Isenta ou não Tributada"),
        QStringLiteral("250|Imp. Adq. Interno - com suspensão ou diferimento"),
        QStringLiteral("260|Imp. Adq. Interno - Icms Cobrando antes por Substituição"),
        QStringLiteral("270|Imp. Adq. Interno - Redução de Base cálculo e Icms por Substituição"),
    };
    // Five columns are selected but the expected lines hold two: concat_ws drops nulls, so
    // reducao, codigofiscal and icms must be null. An empty string would leave an extra bar at the
    // end. The 26 rows are nine codes each for the 0 and 1 groups and eight for the 2 group, which
    // has no 290.
    EXPECT_EQ(serverRows(QStringLiteral("select concat_ws('|', codigo, descricao, reducao, codigofiscal, icms) x from `%1`.tributo order by recno")
                       .arg(base())),
              expected);
}

TEST_F(TabelasBalcao, HundredFreeRestaurantTablesOnlyInAnEmptyTable)
{
    // The text leaves out recno and uses it only for sorting, so a refilled table compares equal
    // even if its rows get new numbers.
    const QString sql = QStringLiteral("select concat_ws('|', mesa, situacao, empresa, fumante) x from `%1`.mesas order by recno").arg(base());
    const QStringList tables = serverRows(sql);
    // Must stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(tables.size(), 100);
    // Numbers are padded to three digits, so the tenth row is 010 and the last 100. The double bar
    // shows that empresa is an empty string; a null would be skipped and give 001|L|N.
    EXPECT_EQ(tables.first(), QStringLiteral("001|L||N"));
    EXPECT_EQ(tables[9], QStringLiteral("010|L||N"));
    EXPECT_EQ(tables.last(), QStringLiteral("100|L||N"));
    // The samples above look at three rows only; this count covers the other columns of all
    // hundred.
    EXPECT_EQ(rowCount(base(), QStringLiteral("mesas"), QStringLiteral("where situacao = 'L' and fumante = 'N' and empresa = ''")), 100);

    // Table 007 alone is left, so the rebuild must not fill in the 99 missing numbers.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.mesas where mesa <> '007'").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("mesas"), false);
    EXPECT_EQ(serverRows(sql), QStringList{"007|L||N"});
    // With no row left the rebuild starts over, and the whole list must match the first build,
    // order included.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.mesas").arg(base())));
    hub().schema().RebuildTable(QStringLiteral("mesas"), false);
    EXPECT_EQ(serverRows(sql), tables);
}

TEST_F(TabelasBalcao, KitchenRemarks)
{
    // The codes are fixed data and not a running count: 17 is missing, and after 20 come 41, 50
    // and 56. BEM PASSADO appears on purpose of the data under 15, 16 and 18, so descriptions are
    // not unique.
    EXPECT_EQ(serverRows(QStringLiteral("select concat(codigo, '=', descricao) x from `%1`.obscoz order by recno").arg(base())),
              (QStringList{"1=VIAGEM", "2=C/ACUCAR", "3=S/ACUCAR", "4=C/GELO", "5=S/GELO", "6=C/GELO E LIMAO",
                           "7=S/GELO E S/ACUCAR", "8=S/SAL", "9=S/CEBOLA", "10=S/COENTRO", "11=S/TOMATE/CEBOLA",
                           "12=S/TOMATE", "13=POUCO AZEITE", "14=POUCO SAL", "15=BEM PASSADO", "16=BEM PASSADO",
                           "18=BEM PASSADO", "19=AO PONTO", "20=NA CHAPA", "41=MAIS MOLHO", "50=AGUARDAR ENTRADA",
                           "56=NA REFEICAO"}));
}

} // namespace
