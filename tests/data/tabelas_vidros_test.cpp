// The glass catalogue: its blank-padded factory rows and an emptied catalogue.
#include "schema_check.h"
#include "tabledefs/fixup_test.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks the glass catalogue on two separate hubs. The first suite builds all its tables and only
// reads the factory rows: their padding, order and sizes. The second empties or thins out carro
// and vidro and builds them again, with a table of the same name standing in the scratch database.
// Keeping the hubs apart means that the deletions cannot affect the factory checks.
class TabelasVidros : public FixupTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tvid"));
        buildTables(testHub(), tabelasVidrosTables());
    }
};

TEST_F(TabelasVidros, GlassCatalogueIsBlankPadded)
{
    // Lengths are counted in characters, not bytes, so PRÊMIO with four blanks counts as 10. An
    // empty table would pass as well, which is why the checks below look for actual rows.
    EXPECT_EQ(rowCount(base(), QStringLiteral("carro"), QStringLiteral("where char_length(carro) <> 10")), 0);
    EXPECT_EQ(rowCount(base(), QStringLiteral("tipvidro"), QStringLiteral("where char_length(vidro) <> 30")), 0);
    EXPECT_EQ(rowCount(base(), QStringLiteral("vidro"),
                       QStringLiteral("where char_length(carro) <> 10 or char_length(vidro) <> 30")),
              0);
    // The brackets make padding at the end visible. This name already fills all ten places.
    EXPECT_EQ(serverValue(QStringLiteral("select concat('[', carro, ']') from `%1`.carro order by recno limit 1").arg(base())),
              QStringLiteral("[ASTRA N.4P]"));
    EXPECT_EQ(serverValue(QStringLiteral("select concat('[', carro, ']') from `%1`.carro order by recno desc limit 1")
                              .arg(base())),
              QStringLiteral("[VOLKSWAGEM]"));
    // Common MySQL collations ignore trailing blanks when comparing, so this proves the names
    // exist while the length check above proves the padding.
    EXPECT_EQ(rowCount(base(), QStringLiteral("carro"), QStringLiteral("where carro in ('PALI0 4P  ', 'PRÊMIO    ', "
                                                                         "'CELTA     ')")),
              3);
    EXPECT_EQ(serverValue(QStringLiteral("select concat('[', vidro, ']') from `%1`.tipvidro order by recno limit 1")
                              .arg(base())),
              QStringLiteral("[CANTO DIR.                    ]"));
    // TRASEIRO has 8 characters, so 22 blanks are added to reach 30.
    EXPECT_EQ(serverValue(QStringLiteral("select vidro from `%1`.tipvidro order by recno desc limit 1").arg(base())),
              QStringLiteral("TRASEIRO").leftJustified(30));
    // The sizes in metres, grouped by model in the catalogue's order.
    EXPECT_EQ(serverValue(QStringLiteral("select group_concat(concat(trim(carro), ':', trim(vidro), ':', cast(altura as decimal(6,2)), 'x', "
                                         "cast(largura as decimal(6,2))) order by recno separator '|') from `%1`.vidro where recno <= 3")
                              .arg(base())),
              QStringLiteral("KADETT:DIANTEIRO:0.65x1.50|KADETT:DIANTEIRO:0.65x1.50|KADETT:TRASEIRO:0.65x1.10"));
    // The catalogue holds the same piece and size more than once; such repeated rows are expected
    // and must not be merged.
    EXPECT_EQ(rowCount(base(), QStringLiteral("vidro"), QStringLiteral("where carro = 'PICK CORSA' and trim(vidro) = 'PORTA' "
                                                                         "and altura = 0.5 and largura = 1")),
              2);
    EXPECT_EQ(rowCount(base(), QStringLiteral("vidro"), QStringLiteral("where carro = 'KOMBI NOVA' and trim(vidro) = "
                                                                         "'LATERAL DIR.'")),
              4);
}

class TabelasVidrosAjustes : public FixupTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tvia"));
    }
};

TEST_F(TabelasVidrosAjustes, EmptiedGlassCatalogueComesBackAndTheScratchTableOfTheSameNameIsLeftAlone)
{
    // The counter's cutting lines: another table named vidro, in the scratch
    // database.
    ASSERT_TRUE(serverExec(QStringLiteral("create database if not exists `%1tmp`").arg(base())));
    // Created before the builds and with quite different columns, so that a build reaching into
    // the wrong database would show in its structure or its row.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1tmp`.vidro (recno int auto_increment primary key, "
                                          "linha varchar(40))")
                               .arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1tmp`.vidro (linha) values ('CORTE 1')").arg(base())));

    build("carro");
    build("vidro");
    // One table is emptied completely and the other keeps its KADETT rows, which gives both
    // outcomes in a single rebuild.
    run(QStringLiteral("delete from `db`.carro"));
    run(QStringLiteral("delete from `db`.vidro where carro <> 'KADETT'"));
    build("carro");
    build("vidro");
    // The emptied table gets its full set of 73 models back.
    EXPECT_EQ(rowCount(base(), QStringLiteral("carro")), 73);
    EXPECT_EQ(rowCount(base(), QStringLiteral("vidro")), 7);  // not empty: nothing added

    // Neither the columns nor the single cutting line in the scratch table may have changed.
    EXPECT_EQ(serverColumns(base() + QStringLiteral("tmp"), QStringLiteral("vidro")),
              (QStringList{QStringLiteral("recno int(11)"), QStringLiteral("linha varchar(40)")}));
    EXPECT_EQ(rowCount(base() + QStringLiteral("tmp"), QStringLiteral("vidro")), 1);
}

} // namespace
