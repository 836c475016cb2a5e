// The customer tables: the sample customer, columns put back and the values in use
// cleaned and added to the lookups.
#include "fixtures.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks the customer register and the lookup tables fed from it. The hub lasts for the whole
// suite, but the customer table is dropped and built anew before each test, so each starts with
// just the sample customer. Lookup tables are not reset. Statements name tables as DB.table, and
// exec() and value() put the hub's database name in place of DB.
class TabelasClientes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(QStringLiteral("tcli"));
    }
    // The register as a first build leaves it, with its sample customer.
    void SetUp() override
    {
        // The table is dropped, not emptied, so that columns changed by an earlier test cannot
        // remain. The drop bypasses the schema engine, which is why its cache is cleared before
        // the build.
        exec(QStringLiteral("drop table if exists DB.cliente"));
        (*hub_)->schema().forgetSchemaCache();
        buildTable(*hub_, QStringLiteral("cliente"));
    }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    // The match is case-sensitive and the name goes in without backticks, so the base name must be
    // valid as a plain identifier.
    static bool exec(const QString& sql) { return serverExec(QString(sql).replace(QLatin1String("DB."), base() + '.')); }
    // Returned as std::string so that EXPECT_EQ can compare it with a plain literal.
    static std::string value(const QString& sql)
    {
        return serverValue(QString(sql).replace(QLatin1String("DB."), base() + '.')).toStdString();
    }
    static QString base() { return hub_->folder().base(); }
    static TestHub* hub_;
};
TestHub* TabelasClientes::hub_ = nullptr;

TEST_F(TabelasClientes, TheSampleCustomer)
{
    EXPECT_EQ(value("select concat(tipocli,'/',pais) from DB.cliente"), "BOM/BRASIL");
}

TEST_F(TabelasClientes, MissingCustomerColumnsAreAddedInTheirPlaceKeepingTheRows)
{
    const QStringList full = serverColumns(base(), "cliente");
    ASSERT_EQ(full.size(), 89);
    ASSERT_TRUE(exec("alter table DB.cliente drop DiasPagar3, drop DiasPagar4, drop Atualizado"));
    (*hub_)->schema().forgetSchemaCache();
    buildTable(*hub_, "cliente");
    // The lists are compared in order, so a column added again at the end of the table instead of
    // its old place would fail.
    EXPECT_EQ(serverColumns(base(), "cliente"), full);
    EXPECT_EQ(value("select count(*) from DB.cliente where tipocli='BOM'"), "1");
}

TEST_F(TabelasClientes, CustomerValuesAreCleanedAndAddedToTheLookupsOnce)
{
    buildTable(*hub_, "atividad");
    // INDUSTRIA is there beforehand and customer D uses it too, so the build must not enter it
    // twice.
    ASSERT_TRUE(exec("insert into DB.atividad (atividade) values ('INDUSTRIA')"));
    ASSERT_TRUE(exec("delete from DB.cliente"));
    // The values bring outer spaces, a semicolon with or without a space before it, an apostrophe,
    // blanks and nulls. The three neighbourhood columns feed one lookup.
    ASSERT_TRUE(exec("insert into DB.cliente (fantasia,bairro,bairrocomercial,bairrocob,cidade,atividade) values "
                     "('A',' Centro;','','','Campinas','COMERCIO'),"
                     "('B','Centro','  Vila Nova ','',' Campinas;','COMERCIO'),"
                     "('C','','','Vila Nova','','   '),"
                     "('D','O''Brien','Centro ;','','','INDUSTRIA'),"
                     "('E',null,null,'Centro',null,null)"));

    // The second pass meets cleaned customers and filled lookups, and must change nothing.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first build" : "second build");
        for (const char* name : {"bairro", "cidade", "atividad"})
            buildTable(*hub_, name);
        // Four spellings of Centro and two of Vila Nova, spread over three columns, end as one row
        // each. Blank and null values add no row.
        EXPECT_EQ(value("select group_concat(bairro order by bairro separator '|') from DB.bairro"), "Centro|OBrien|Vila Nova");
        EXPECT_EQ(value("select group_concat(cidade order by cidade) from DB.cidade"), "Campinas");
        EXPECT_EQ(value("select group_concat(atividade order by atividade) from DB.atividad"), "COMERCIO,INDUSTRIA");
        // The customer register itself is cleaned.
        EXPECT_EQ(value("select group_concat(concat_ws('/',fantasia,bairro,bairrocomercial,bairrocob,cidade) "
                        "order by fantasia separator '|') from DB.cliente"),
                  "A/Centro///Campinas|B/Centro/Vila Nova//Campinas|C///Vila Nova/|D/OBrien/Centro//|E/Centro");
    }
}

} // namespace
