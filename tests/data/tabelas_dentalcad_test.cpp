// The dental lookups: the procedures, plans and symbol tables a new database starts with.
#include "schema_check.h"
#include "tabledefs/fixup_test.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks the rows a new database starts with in the dental lookups: procedures, the private plan,
// symbol tables, reasons and specialities. The suite builds two lists of tables once, and the
// single test only reads them. Long tables are checked by their first and last row in recno order
// instead of row by row.
class TabelasDentalCad : public FixupTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tdcd"));
        buildTables(testHub(), tabelasDentalTables());
        buildTables(testHub(), tabelasDentalcadTables());
    }
};

TEST_F(TabelasDentalCad, DentalDefaults)
{
    // The cast to a whole number drops the decimals, so 900 is compared without depending on the
    // column's scale.
    EXPECT_EQ(serverValue(QStringLiteral("select group_concat(concat(descricao, '=', cast(valor as signed), '/', planosaude, '/', "
                                         "indicerelacionado) order by recno separator '|') from `%1`.procede")
                              .arg(base())),
              QStringLiteral("IMPLANTE STANDARD=900/PARTICULAR/PARTICULAR|IMPLANTE OSSEOTITE=1900/PARTICULAR/PARTICULAR|"
                             "COROA CERAMICA=990/PARTICULAR/PARTICULAR"));
    EXPECT_EQ(serverValue(QStringLiteral("select concat(planosaude, '=', cast(indice as signed)) from `%1`.convenious").arg(base())),
              QStringLiteral("PARTICULAR=1"));
    // Every symbol row carries the same small BMP picture.
    for (const char* table : {"procede", "orgaodt", "outros", "periapic", "periodon", "anomalia"}) {
        // count(distinct) ignores nulls, so a result of 1 alone would not show that each row has a
        // picture; the next query rules out nulls and pictures that do not begin with BM, the BMP
        // signature.
        EXPECT_EQ(serverValue(QStringLiteral("select count(distinct simbolo) from `%1`.`%2`").arg(base(), QLatin1String(table))),
                  QStringLiteral("1"))
            << table;
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.`%2` where left(simbolo, 2) <> 'BM' or simbolo is null")
                                  .arg(base(), QLatin1String(table))),
                  QStringLiteral("0"))
            << table;
    }
    // substring counts from 1, so byte 19 is offset 18 of the BMP, where width and height stand as
    // two little-endian 32-bit numbers; the bit depth is at offset 28. The length fits: 14 + 40
    // bytes of headers, 16 colours of 4 bytes and 5 lines of 4 bytes make 138, as 6 pixels need 3
    // bytes and lines are padded to 4.
    EXPECT_EQ(serverValue(QStringLiteral("select concat(length(simbolo), ':', hex(substring(simbolo, 19, 8)), ':', "
                                         "hex(substring(simbolo, 29, 2))) from `%1`.orgaodt limit 1")
                              .arg(base())),
              QStringLiteral("138:0600000005000000:0400"));  // 6 x 5 pixels, 4 bits per pixel

    // First and last rows, in the order given, accents kept.
    const std::tuple<const char*, const char*, const char*> ends[] = {
        {"orgaodt", "Outros", "Resto Radicular"},
        {"outros", "Outros", "Outros"},
        {"periapic", "Aumento  do espaço periamentário", "Rarefação óssea periapical difusa"},
        {"periodon", "Cálculo dentário", "Perda óssea Localizada (Vestibular/lingual)"},
        {"anomalia", "Anodontia", "Transposição"},
        {"motivo", "ARCO LINGUAL", "TROCA DE RETRAÇÃO"},
        {"espdente", "Cirurgião Dentista", "Cirurgião Dentista"},
    };
    // The expected texts hold accents in UTF-8 and need fromUtf8, while the table names are plain
    // ASCII and can go through QLatin1String. The double space in "Aumento  do" is part of the
    // stored text.
    for (const auto& [table, first, last] : ends) {
        EXPECT_EQ(serverValue(QStringLiteral("select descricao from `%1`.`%2` order by recno limit 1")
                                  .arg(base(), QLatin1String(table))),
                  QString::fromUtf8(first))
            << table;
        EXPECT_EQ(serverValue(QStringLiteral("select descricao from `%1`.`%2` order by recno desc limit 1")
                                  .arg(base(), QLatin1String(table))),
                  QString::fromUtf8(last))
            << table;
    }
    // Reasons have no picture, so motivo is not among the symbol tables checked above. The count
    // takes in only rows where all three columns are null.
    EXPECT_EQ(rowCount(base(), QStringLiteral("motivo"), QStringLiteral("where duracao is null and comissao is null and "
                                                                          "simbolo is null")),
              20);
}

} // namespace
