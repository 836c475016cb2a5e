// The invoice and bill printing tables: factory layouts and the guards against repeated numbers.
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

// Builds the printing tables once in a fresh test hub, then queries the server directly to compare
// what was stored. The two helpers turn their expectations into where clauses and count matching
// rows, so a mismatch shows up as a wrong count. One test reads the starting rows and then
// rebuilds a table it has changed; the other provokes duplicate inserts before and after an index
// is dropped. The tests share the database but work on different tables, so neither depends on
// rows written by the other.
class TabelasImpressao : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("timp"));
        buildTables(testHub(), tabelasImpressaoTables());
    }


    // The table's one row has these values ("<null>" for an empty column).
    void expectRow(const QString& table, const QList<QPair<QString, QString>>& values)
    {
        // Two counts are needed: the first catches an extra row, the second shows that the single
        // row carries the values. The list must hold at least one pair, since the clause always
        // starts with "where".
        QStringList where;
        for (const auto& [field, value] : values)
            where << (value == QLatin1String("<null>") ? field + QStringLiteral(" is null") : field + QStringLiteral(" = ") + db::quote(value));
        // "<null>" needs its own form because in SQL a comparison with = is not true for a null
        // column.
        EXPECT_EQ(rowCount(base(), table), 1) << qPrintable(table);
        EXPECT_EQ(rowCount(base(), table, QStringLiteral("where ") + where.join(QStringLiteral(" and "))), 1)
            << qPrintable(table) << ": " << qPrintable(where.join(QStringLiteral(" and ")));
    }

    // Every position of a layout except the named elements is filled and
    // lies inside the paper.
    void expectEveryPositionInsidePaper(const QString& table, const QStringList& unplaced)
    {
        QStringList empty, filled, outside;
        for (const QString& line : serverColumns(base(), table)) {
            // The element name is what precedes the suffix: clileft gives cli and left. Columns
            // without one of the three suffixes, such as papelalt, are skipped.
            const QString column = line.section(QLatin1Char(' '), 0, 0);
            static const QRegularExpression position(QStringLiteral("^(\\w+?)(left|top|width)$"));
            const auto m = position.match(column);
            if (!m.hasMatch())
                continue;
            // An unplaced element must be null in each of its position columns, so a half-filled
            // one fails as well.
            const bool isUnplaced = unplaced.contains(m.captured(1));
            (isUnplaced ? empty : filled) << column + (isUnplaced ? QStringLiteral(" is null") : QStringLiteral(" is not null"));
            if (!isUnplaced && m.captured(2) == QLatin1String("left")) {
                const QString width = m.captured(1) + QStringLiteral("width");
                // The right edge is tested only if the element has an int(11) width column. With
                // clileft 11 and cliwidth 490 the edge is 501, inside a papellargura of 793; an
                // edge exactly at 793 would still pass. Without such a column only the left edge
                // is tested, and there 793 itself counts as outside.
                if (serverColumns(base(), table).contains(width + QStringLiteral(" int(11)")))
                    outside << QStringLiteral("%1 + %2 > papellargura").arg(column, width);
                else
                    outside << column + QStringLiteral(" >= papellargura");
            }
            // Only the upper edge is compared with papelalt; no height enters into it.
            if (!isUnplaced && m.captured(2) == QLatin1String("top"))
                outside << column + QStringLiteral(" >= papelalt");
        }
        // This count also supports the next one: a null position makes its comparison null rather
        // than true, so the "outside" query alone would not notice it.
        EXPECT_EQ(rowCount(base(), table, QStringLiteral("where ") + (empty + filled).join(QStringLiteral(" and "))), 1)
            << qPrintable(table);
        EXPECT_EQ(rowCount(base(), table, QStringLiteral("where ") + outside.join(QStringLiteral(" or "))), 0) << qPrintable(table);
    }
};

TEST_F(TabelasImpressao, FactoryLayoutsAndTheEmptyInvoiceRowGoInOnce)
{
    // Only values are compared for this layout. Its ftvleft of 361 is already larger than its
    // papellargura of 213, so expectEveryPositionInsidePaper would not hold here.
    expectRow(QStringLiteral("configdp"),
              {{"papelalt", "153"}, {"papellargura", "213"}, {"atualizado", "<null>"},
               {"ftvleft", "361"}, {"ftvtop", "171"}, {"ftvwidth", "110"}, {"ftnleft", "707"}, {"ftntop", "45"}, {"ftnwidth", "63"},
               {"dpvleft", "194"}, {"dpvtop", "171"}, {"dpvwidth", "80"}, {"dpnleft", "35"}, {"dpntop", "171"}, {"dpnwidth", "100"},
               {"ftdleft", "665"}, {"ftdtop", "171"}, {"ftdwidth", "80"}, {"clileft", "129"}, {"clitop", "258"}, {"cliwidth", "490"},
               {"cpfleft", "84"}, {"cpftop", "308"}, {"cpfwidth", "150"}, {"emtleft", "496"}, {"emttop", "103"}, {"emtwidth", "56"},
               {"endleft", "84"}, {"endtop", "274"}, {"endwidth", "250"}, {"baileft", "348"}, {"baitop", "274"}, {"baiwidth", "164"},
               {"cepleft", "463"}, {"ceptop", "291"}, {"cepwidth", "75"}, {"munleft", "84"}, {"muntop", "291"}, {"munwidth", "194"},
               {"ufleft", "637"}, {"uftop", "291"}, {"ufwidth", "20"}, {"insleft", "531"}, {"instop", "308"}, {"inswidth", "169"},
               {"extleft", "140"}, {"exttop", "373"}, {"extwidth", "560"}, {"foneleft", "624"}, {"fonetop", "274"}, {"fonewidth", "125"}});

    expectRow(QStringLiteral("confignsf"),
              {{"papelalt", "1122"}, {"papellargura", "793"}, {"cabecalhotam", "279"}, {"rodapetam", "706"},
               {"obs1", "N/Fatura Serviço:"}, {"obs2", "A Favor de:"}, {"obs3", "Procedência:"}, {"obs4", "Destino:"},
               {"obs5", "Dados Bancários:"}, {"obs6", "Banco:"}, {"nomeservico", "Transporte"},
               {"clileft", "88"}, {"clitop", "108"}, {"cliwidth", "490"}, {"cfoleft", "449"}, {"cfotop", "14"}, {"cfowidth", "135"},
               {"codleft", "10"}, {"codwidth", "35"}, {"cunleft", "67"}, {"cunwidth", "30"}, {"cqtleft", "122"}, {"cqtwidth", "45"},
               {"cdeleft", "187"}, {"cdewidth", "345"}, {"cutleft", "560"}, {"cutwidth", "81"}, {"cvtleft", "666"}, {"cvtwidth", "80"},
               {"qtdefaturas", "<null>"}, {"jurosatraso", "<null>"}, {"atualizado", "<null>"}});
    // irrfnome is the one element this layout leaves without a position.
    expectEveryPositionInsidePaper(QStringLiteral("confignsf"), {QStringLiteral("irrfnome")});

    // The left positions 37 and 414 of ft1 and ft2 are fixed here; the instalment check further
    // down compares left positions from ft3 onwards.
    expectRow(QStringLiteral("confignf"),
              {{"papelalt", "1122"}, {"papellargura", "793"}, {"cabecalhotam", "455"}, {"rodapetam", "448"}, {"servicotam", "96"},
               {"fonteletra", "Arial"}, {"fontesize", "8"}, {"qtdefaturas", "6"}, {"imprimedocumentonfiscal", "T"},
               {"imprimeservico", "F"}, {"imprimeobservacaosuperior", "T"}, {"atualizado", "<null>"},
               {"numleft", "663"}, {"numtop", "38"}, {"numwidth", "75"}, {"clileft", "11"}, {"clitop", "245"}, {"cliwidth", "490"},
               {"ft1left", "37"}, {"ft1top", "358"}, {"ft1width", "110"}, {"ft2left", "414"}, {"ft2top", "358"},
               {"ccdleft", "18"}, {"ccdwidth", "56"}, {"cdeleft", "94"}, {"cdewidth", "263"},
               {"obs1cableft", "5"}, {"obs1cabtop", "5"}, {"obs1cabwidth", "200"}, {"obs2cableft", "5"}, {"obs2cabtop", "20"},
               {"obs3cableft", "5"}, {"obs3cabtop", "35"}, {"obs4cableft", "5"}, {"obs4cabtop", "50"}, {"obs5cableft", "5"},
               {"obs5cabtop", "65"}, {"obs6cableft", "5"}, {"obs6cabtop", "80"}});
    expectEveryPositionInsidePaper(QStringLiteral("confignf"), {});
    // The instalments stand in two columns of three rows, 18 apart.
    EXPECT_EQ(serverJoined(base(), QStringLiteral("confignf"),
                     QStringLiteral("concat_ws(',', ft1top, ft2top, ft3top, ft4top, ft5top, ft6top, ft3left, ft4left, ft5left, ft6left)"),
                     QStringLiteral("ft1top")),
              QStringLiteral("358,358,376,376,394,394,37,414,37,414"));

    // The invoice screens' one row, with every column empty.
    QStringList all;
    // Column names come from the server, so a column added to the table later is covered without
    // changing the test.
    for (const QString& line : serverColumns(base(), QStringLiteral("dadosnf")))
        all << line.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(rowCount(base(), QStringLiteral("dadosnf")), 1);
    // concat_ws skips nulls and the separator is empty, so the result is '' only if each column is
    // null or an empty string. A stored 0 would give '0' and fail.
    EXPECT_EQ(rowCount(base(), QStringLiteral("dadosnf"), QStringLiteral("where concat_ws('', %1) = ''").arg(all.join(QLatin1Char(',')))), 1);

    // A layout the user changed is left as it is.
    ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.configdp set ftvleft = 400").arg(base())));
    // The factory value was 361, so finding 400 afterwards shows that the rebuild did not write
    // over the row. This has to come after the configdp comparison above, which expects 361.
    hub().schema().RebuildTable(QStringLiteral("loc\\configdp"), true);
    EXPECT_EQ(rowCount(base(), QStringLiteral("configdp"), QStringLiteral("where ftvleft = 400")), 1);
}

TEST_F(TabelasImpressao, InvoiceNumbersAndCarrierNamesAreRefusedTwice)
{
    // The same statement runs twice, and a different number is then accepted, which ties the
    // refusal to the repeated number.
    const QString nfimp = QStringLiteral("insert into `%1`.nfimp (numero) values ('000123/01')").arg(base());
    EXPECT_TRUE(serverExec(nfimp));
    EXPECT_FALSE(serverExec(nfimp));
    EXPECT_TRUE(serverExec(QStringLiteral("insert into `%1`.nfimp (numero) values ('000124/01')").arg(base())));

    // The plate differs between the inserts while the name stays the same, so the refusal comes
    // from the name alone.
    const QString carrier = QStringLiteral("insert into `%1`.transpor (nome, placa) values ('TRANSPORTES RAPIDO', '%2')");
    EXPECT_TRUE(serverExec(carrier.arg(base(), QStringLiteral("AAA1111"))));
    EXPECT_FALSE(serverExec(carrier.arg(base(), QStringLiteral("BBB2222"))));
    EXPECT_EQ(rowCount(base(), QStringLiteral("transpor")), 1);

    // A carrier table of an older installation gets the guard; a further
    // run adds no second one.
    ASSERT_TRUE(serverExec(QStringLiteral("alter table `%1`.transpor drop index NomeUnico").arg(base())));
    // The row with plate AAA1111 is still in the table, so the index has to be restored on a table
    // that already holds data. The refused insert below proves that it was.
    hub().schema().RebuildTable(QStringLiteral("transpor"), false);
    EXPECT_FALSE(serverExec(carrier.arg(base(), QStringLiteral("CCC3333"))));
    // information_schema.statistics holds one row per indexed column, so a second index on the
    // name would raise this count even under another name.
    const auto indexRows = [&] {
        return serverValue(QStringLiteral("select count(*) from information_schema.statistics where table_schema = %1 "
                                          "and table_name = 'transpor'")
                               .arg(db::quote(base())));
    };
    // Taken after the first rebuild, so the restored index is already part of the count.
    const QString before = indexRows();
    hub().schema().RebuildTable(QStringLiteral("transpor"), false);
    EXPECT_EQ(indexRows(), before);
    EXPECT_EQ(rowCount(base(), QStringLiteral("transpor")), 1);
}

} // namespace
