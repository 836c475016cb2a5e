// The fuel tables: the fix-up of old fuel movement lines.
#include "fixtures.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks that building movdet again gives tipo 2 to lines whose tipo is empty or null, and leaves
// lines with a tipo as they are. The table is built once for the suite, since the fix-up needs
// existing rows to work on; the test inserts them and then builds again.
class TabelasCombustivel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(QStringLiteral("tcmb"));
        buildTable(*hub_, QStringLiteral("movdet"));
    }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    static bool exec(const QString& sql) { return serverExec(QString(sql).replace(QLatin1String("DB."), base() + '.')); }
    static std::string value(const QString& sql)
    {
        return serverValue(QString(sql).replace(QLatin1String("DB."), base() + '.')).toStdString();
    }
    static QString base() { return hub_->folder().base(); }
    static TestHub* hub_;
};
TestHub* TabelasCombustivel::hub_ = nullptr;

TEST_F(TabelasCombustivel, FuelDetailWithoutKindBecomesAPurchase)
{
    ASSERT_TRUE(exec("delete from DB.movdet"));
    ASSERT_TRUE(exec("insert into DB.movdet (numero,tipo) values ('A',''),('B',null),('C','1'),('D','2')"));
    buildTable(*hub_, "movdet");
    // concat gives null for a null tipo and group_concat leaves such rows out, so seeing B2 proves
    // that the null was replaced.
    EXPECT_EQ(value("select group_concat(concat(numero,tipo) order by numero) from DB.movdet"), "A2,B2,C1,D2");
    // A further build finds nothing to change.
    buildTable(*hub_, "movdet");
    EXPECT_EQ(value("select group_concat(concat(numero,tipo) order by numero) from DB.movdet"), "A2,B2,C1,D2");
}

} // namespace
