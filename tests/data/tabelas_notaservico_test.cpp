// The service invoice layout: its factory positions and the places a user moved.
#include "schema_check.h"
#include "tabledefs/fixup_test.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The printed fields of the service invoice in layout order; item fields
// have no Top.
struct InvoiceField {
    // Stem of the column names: "Num" stands for NumLeft, NumTop and NumWidth.
    const char* prefix;
    // True for the columns of the item lines. Their Top is left out of the query, since naming a
    // column that does not exist would fail the whole select.
    bool item;
    int left, top, width;  // -1: no default
};
// The order here fixes the order of both the selected columns and the expected values, so a row
// can be moved without breaking the comparison, but its numbers must stay with its prefix.
const InvoiceField kInvoiceFields[] = {
    {"Num", false, 707, 45, 63},    {"Cli", false, 125, 247, 490},  {"CPF", false, 84, 314, 150},
    {"Emt", false, 496, 103, 81},   {"Ven", false, 560, 45, 100},   {"End", false, 83, 268, 250},
    {"Bai", false, 338, 267, 215},  {"CEP", false, 463, 291, 103},  {"Mun", false, 84, 291, 217},
    {"Fax", false, 169, 309, 226},  {"UF", false, 637, 291, 20},    {"Ins", false, 301, 315, 169},
    {"Inm", false, 485, 315, 169},  {"Ext", false, 81, 373, 671},   {"FT1", false, 10, 147, 147},
    {"PF1", false, 205, 147, 50},   {"Ret", false, 458, 197, 130},  {"Liq", false, 458, 220, 130},
    {"FPF1", false, 80, 90, 53},    {"VF1", false, 304, 147, 86},   {"FT2", false, 411, 147, 149},
    {"PF2", false, 590, 147, 54},   {"VF2", false, 684, 147, 85},   {"FT3", false, 10, 169, 148},
    {"PF3", false, 205, 169, 53},   {"VF3", false, 304, 169, 86},   {"FT4", false, 411, 169, 148},
    {"PF4", false, 590, 169, 52},   {"VF4", false, 685, 169, 84},   {"Cod", true, 10, -1, 50},
    {"CUN", true, 67, -1, 30},      {"CQT", true, 122, -1, 45},     {"CDE", true, 187, -1, 345},
    {"CUT", true, 560, -1, 81},     {"CVT", true, 666, -1, 80},     {"Iss", false, 318, 71, 70},
    {"IrrfNome", false, -1, -1, -1}, {"Irrf", false, 685, 40, 70},  {"VLS", false, 685, 10, 70},
    {"Desc", false, 550, 71, 70},   {"VLT", false, 685, 71, 70},    {"Num1", false, 43, 225, 94},
    {"DP1", false, 23, 144, 149},   {"VD1", false, 211, 144, 84},   {"FPD1", false, 80, 90, 100},
    {"PD1", false, 330, 144, 46},   {"DP2", false, 390, 144, 148},  {"VD2", false, 597, 144, 84},
    {"PD2", false, 701, 144, 52},   {"DP3", false, 23, 174, 149},   {"VD3", false, 211, 174, 84},
    {"PD3", false, 330, 174, 46},   {"DP4", false, 390, 174, 148},  {"VD4", false, 597, 174, 84},
    {"PD4", false, 701, 174, 52},   {"Obs", false, 40, 286, 510},   {"Tot", false, 19, 406, 122},
    {"Issbase", false, 24, 52, 82}, {"Irrfal", false, 152, 52, 82}, {"issal", false, 262, 52, 82},
    {"inssvl", false, 26, 140, 82}, {"inssal", false, 26, 120, 82}, {"Pisvl", false, 126, 140, 82},
    {"Pisal", false, 126, 120, 82}, {"Cofinsvl", false, 256, 140, 82}, {"Cofinsal", false, 256, 120, 82},
    {"Csllvl", false, 402, 140, 82}, {"Csllal", false, 402, 120, 82},
};

class TabelasNotaServico : public FixupTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tnse"));
    }
    // Runs before each test instead of once for the suite, because one test moves fields in the
    // same layout row that the other compares with the factory positions.
    void SetUp() override { rebuildTables(testHub(), tabelasNotaservicoTables()); }
};

TEST_F(TabelasNotaServico, FactoryLayout)
{
    // The two lists grow in step: each column added to the query needs its expected text added at
    // the same place.
    QStringList columns, expected;
    for (const InvoiceField& f : kInvoiceFields) {
        const QString p = QLatin1String(f.prefix);
        // Turns -1 into "-", the same mark that ifnull gives for a null column. IrrfNome therefore
        // expects "- - -".
        const auto value = [](int v) { return v < 0 ? QStringLiteral("-") : QString::number(v); };
        // concat_ws leaves out null values, which would shift everything after them; the "-" keeps
        // each place filled.
        columns << QStringLiteral("ifnull(%1Left,'-')").arg(p);
        expected << value(f.left);
        // An item field adds two values instead of three: "Cod" gives "10 50", while "Num" gives
        // "707 45 63".
        if (!f.item) {
            columns << QStringLiteral("ifnull(%1Top,'-')").arg(p);
            expected << value(f.top);
        }
        columns << QStringLiteral("ifnull(%1Width,'-')").arg(p);
        expected << value(f.width);
    }
    // The whole layout is compared as one line of numbers, so a mismatch has to be found by
    // counting places in the order of the field table.
    EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(' ', %1) from `%2`.configns")
                              .arg(columns.join(QLatin1Char(',')), base())),
              expected.join(QLatin1Char(' ')));
    // The cast reduces the paper height to a whole number, so that it compares as "1122" without
    // decimals.
    EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(' ', QtdeFaturas, CabecalhoTam, RodapeTam, cast(PapelAlt as signed), "
                                         "PapelLargura) from `%1`.configns")
                              .arg(base())),
              QStringLiteral("4 455 448 1122 793"));
    // Empty: the income-tax name, the change date and the withheld values.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.configns where IrrfNomeLeft is null and Atualizado "
                                         "is null and coalesce(BaseIss, Irrfaliquota, issaliquota, inssvalor, "
                                         "inssaliquota, Pisvalor, Pisaliquota, Cofinsvalor, Cofinsaliquota, Csllvalor, "
                                         "Csllaliquota) is null")
                              .arg(base())),
              QStringLiteral("1"));
}

TEST_F(TabelasNotaServico, ALayoutTheUserMovedKeepsItsPlaces)
{
    // The first build makes sure the layout row exists before it is changed. The doubled backslash
    // is C++ escaping; the registry name is loc\configns, while the table itself is called
    // configns.
    build("loc\\configns");
    // Two of these columns have a factory value (707 and 345) and IrrfNomeLeft starts out null, so
    // the rebuild is tested against both changed and newly filled places.
    run(QStringLiteral("update `db`.configns set NumLeft = 500, CDEWidth = 300, IrrfNomeLeft = 12"));
    build("loc\\configns");
    // The leading count of 1 shows that the second build did not add another factory row beside
    // the user's.
    EXPECT_EQ(value(QStringLiteral("select concat_ws(' ', count(*), NumLeft, CDEWidth, IrrfNomeLeft) from `db`.configns")),
              QStringLiteral("1 500 300 12"));
}

} // namespace
