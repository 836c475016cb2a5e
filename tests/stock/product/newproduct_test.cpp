// A new product: its defaults and the code offered to it.
#include "product_fixture.h"
#include "data/genericodb.h"
#include "stock/api/product.h"
#include <QDate>

namespace product_test {

// Checks what a new product starts with and which code is suggested for it. The first two tests go
// through the module: they open the products, call Incluir and look at the state of its Estoque
// dataset. The others call stock::suggestProductCode directly on rows they have just stored, so
// they need no open dataset.
class NewProduct : public ProductTest {};

TEST_F(NewProduct, StartsWithTheDefaultsAndTheNextCode)
{
    // This stored code is what makes 00002 the expected suggestion further down.
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    ASSERT_TRUE(module->openProducts());
    ASSERT_TRUE(runs([&] { module->Incluir(); }));
    EXPECT_EQ(field(QStringLiteral("TIPOPRODUTO")), QStringLiteral("Produto"));
    EXPECT_EQ(field(QStringLiteral("PESAVEL")), QStringLiteral("N"));
    EXPECT_EQ(field(QStringLiteral("ATIVO")), QStringLiteral("S"));
    EXPECT_EQ(field(QStringLiteral("indic_producao")), QStringLiteral("P"));
    EXPECT_EQ(field(QStringLiteral("indic_arredondamento")), QStringLiteral("T"));
    EXPECT_EQ(field(QStringLiteral("COBRARICMS")), QStringLiteral("F"));
    EXPECT_EQ(field(QStringLiteral("COBRARICMSSUBSTITUICAO")), QStringLiteral("F"));
    EXPECT_EQ(module->Estoque.fieldByName(QStringLiteral("ATUALIZADO")).asDate(), QDate::currentDate());
    EXPECT_EQ(field(QStringLiteral("EMPRESA")), QStringLiteral("LOJA1"));
    EXPECT_EQ(field(QStringLiteral("CODIGO")), QStringLiteral("00002"));
    EXPECT_EQ(form.status[0], QStringLiteral("Inclusão"));

    // Without the option the code is left to the user.
    hub().ListaConfigRede.clear();
    // Drops the pending insertion, which already holds 00002, so that the empty code below comes
    // from a second Incluir.
    module->Cancelar();
    ASSERT_TRUE(runs([&] { module->Incluir(); }));
    EXPECT_EQ(field(QStringLiteral("CODIGO")), QString());
}

TEST_F(NewProduct, IsRefusedWithoutTheButtonIncluir)
{
    ASSERT_TRUE(module->openProducts());
    // The dataset is already open here, so Browse below shows that the refused Incluir began no
    // insertion.
    form.incluir = false;
    EXPECT_FALSE(runs([&] { module->Incluir(); }));
    EXPECT_EQ(module->Estoque.state(), db::DatasetState::Browse);
}

// The suggestion never offers a code in use.
TEST_F(NewProduct, SuggestionIsTheNextFreeCode)
{
    // Gaps are not filled: 00001, 00002 and 00010 give 00011, not 00003. The expected texts also
    // fix the width, as 10 leads to 11 without zeros while 00007 leads to 00008.
    const struct {
        const char* name;
        QStringList codes;
        const char* expected;
    } cases[] = {
        {"a run of codes", [] {
             QStringList c;
             // Builds 00001 to 00041, padded with zeros to five digits.
             for (int i = 1; i <= 41; ++i)
                 c << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
             return c;
         }(), "00042"},
        {"a gap after the last", {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00010")}, "00011"},
        {"an empty register", {}, "00001"},
        // In text order 9 is last; 10 is taken, so the highest code by number
        // gives the next one.
        {"the next code taken", {QStringLiteral("9"), QStringLiteral("10")}, "11"},
        {"letters after the numbers", {QStringLiteral("00007"), QStringLiteral("ABC"), QStringLiteral("XYZ")}, "00008"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows left from the case before would change the result: with 00041 still stored, the gap
        // case could not expect 00011.
        exec(QStringLiteral("delete from estoque"));
        for (const QString& code : c.codes)
            product(QStringLiteral("LOJA1"), code, QStringLiteral("ITEM"));
        int width = 0;
        EXPECT_EQ(stock::suggestProductCode(hub(), QStringLiteral("LOJA1"), QString(), width), QLatin1String(c.expected));
    }
}

TEST_F(NewProduct, SuggestionLooksAtTheCompanyAndTheFilterInAMultiCompanyRegister)
{
    // With this setting on, 00030 of LOJA2 must not count for LOJA1, whose highest code is 00020.
    hub().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
    product(QStringLiteral("LOJA1"), QStringLiteral("00005"), QStringLiteral("A"), QStringLiteral("grupo='X'"));
    product(QStringLiteral("LOJA1"), QStringLiteral("00020"), QStringLiteral("B"), QStringLiteral("grupo='Y'"));
    product(QStringLiteral("LOJA2"), QStringLiteral("00030"), QStringLiteral("C"), QStringLiteral("grupo='X'"));
    int width = 0;
    EXPECT_EQ(stock::suggestProductCode(hub(), QStringLiteral("LOJA1"), QString(), width), QStringLiteral("00021"));
    // The filter applies together with the company: only 00005 is both in LOJA1 and in group X, so
    // 00006 follows.
    EXPECT_EQ(stock::suggestProductCode(hub(), QStringLiteral("LOJA1"), QStringLiteral("where grupo='X'"), width),
              QStringLiteral("00006"));
}

TEST_F(NewProduct, TheProductCounterGivesPlainNumbers)
{
    ensure(QStringLiteral("contador"));
    exec(QStringLiteral("update contador set estoque=41"));
    // The update changes nothing in an empty table, so a row is inserted then; either way the
    // counter starts at 41.
    if (value(QStringLiteral("select count(*) from contador")) == QStringLiteral("0"))
        exec(QStringLiteral("insert into contador (recno,estoque) values (1,41)"));
    hub().setSetting(QStringLiteral("ContadorEstoque"), QStringLiteral("41"));
    int width = 0;
    const QString first = stock::suggestProductCode(hub(), QStringLiteral("LOJA1"), QString(), width);
    EXPECT_EQ(first, QStringLiteral("42"));
    // No product is stored between the two calls, so the step from 42 to 43 shows that asking for
    // a code advances the counter by itself.
    EXPECT_EQ(stock::suggestProductCode(hub(), QStringLiteral("LOJA1"), QString(), width), QStringLiteral("43"));
}

} // namespace product_test
