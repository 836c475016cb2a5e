// The payment booklet layout: its factory positions and the places a user moved.
#include "schema_check.h"
#include "tabledefs/fixup_test.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks the single row of configcarne that holds the booklet layout: the positions a first build
// writes, and what later builds do to them. The first test reads the row as the suite's build left
// it. The second changes and deletes the row, building again after each step, and ends with the
// factory row back in place.
class TabelasCarne : public FixupTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tcar"));
        buildTables(testHub(), tabelasCarneTables());
    }
};

TEST_F(TabelasCarne, FactoryLayout)
{
    // field: slot 1 .. 4 as Left, Top, Width
    const std::pair<const char*, const char*> places[] = {
        {"cli", "14 38 339 380 38 339 14 204 339 382 204 339"},
        {"End", "14 62 339 380 62 339 14 226 339 380 228 339"},
        {"Emi", "14 90 177 380 90 177 14 254 177 380 254 177"},
        {"Ven", "220 88 133 586 90 133 220 252 133 586 252 133"},
        {"Doc", "14 120 177 380 120 177 14 284 177 380 284 177"},
        {"Tot", "14 148 177 380 148 177 14 312 177 380 312 177"},
        {"Val", "220 152 133 586 152 133 220 316 133 586 316 133"},
    };
    // Each field has twelve columns, taken slot by slot: cli1Left, cli1Top, cli1Width, cli2Left
    // and so on. The third group of "Ven", 220 252 133, is therefore Ven3Left, Ven3Top and
    // Ven3Width. A null column would be skipped by concat_ws and shorten the text.
    for (const auto& [field, expected] : places) {
        QStringList columns;
        for (int slot = 1; slot <= 4; ++slot)
            for (const char* place : {"Left", "Top", "Width"})
                columns << QLatin1String(field) + QString::number(slot) + QLatin1String(place);
        EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(' ', %1) from `%2`.configcarne")
                                  .arg(columns.join(QLatin1Char(',')), base())),
                  QLatin1String(expected))
            << field;
    }
    EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(' ', cast(PapelAlt as signed), PapelLargura, date(Atualizado) = curdate()) "
                                         "from `%1`.configcarne")
                              .arg(base())),
              QStringLiteral("450 213 1"));
}

TEST_F(TabelasCarne, ALayoutTheUserMovedKeepsItsPlacesAndAnEmptiedOneComesBack)
{
    build("loc\\configcarne");
    // Both values differ from the factory ones, 14 and 133, so a build that wrote the layout again
    // would show.
    run(QStringLiteral("update `db`.configcarne set cli3Left = 202, Val4Width = 90"));
    build("loc\\configcarne");
    // The count of 1 shows that the build did not add a second, factory row beside the moved one.
    EXPECT_EQ(value(QStringLiteral("select concat_ws(' ', count(*), cli3Left, Val4Width) from `db`.configcarne")),
              QStringLiteral("1 202 90"));

    run(QStringLiteral("delete from `db`.configcarne"));
    build("loc\\configcarne");
    // 14 opens the third group of "cli" in the factory layout and 133 closes the fourth group of
    // "Val".
    EXPECT_EQ(value(QStringLiteral("select concat_ws(' ', count(*), cli3Left, Val4Width) from `db`.configcarne")),
              QStringLiteral("1 14 133"));
}

} // namespace
