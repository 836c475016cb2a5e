// The detail lists of a product (quotations, commissions per salesperson)
// and the guards the register screen installs.
#include "product_fixture.h"

namespace product_test {

// Gives the tests below their own suite name over ProductTest and adds nothing to it. A refusal is
// checked twice, by the false that runs() returns and by the last message shown.
class ProductDetails : public ProductTest {};

TEST_F(ProductDetails, AQuotationBelongsToAProductWithACode)
{
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    module->MontaCotacao();
    // The new quotation takes its code from the product the register stands on, here 00001. This
    // is an ASSERT because the next lines read the row it creates.
    ASSERT_TRUE(runs([&] { module->Cotacao.append(); }));
    EXPECT_EQ(module->Cotacao.textOf(QStringLiteral("CODIGO")), QStringLiteral("00001"));
    EXPECT_EQ(form.status[0], QStringLiteral("Inclusão"));
    EXPECT_FALSE(runs([&] { module->CotacaoFornecedorSetText(QStringLiteral("ACME")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA, este campo só pode ser alterado com [F3] !!!"));
    // Drops the open quotation, so the second half starts with Cotacao out of insert state.
    module->Cotacao.cancel();

    ASSERT_TRUE(runs([&] { module->Incluir(); }));
    // With the code blanked there is nothing to tie a quotation to, so the append must be refused.
    module->Estoque.fieldByName(QStringLiteral("CODIGO")).setAsString(QString());
    EXPECT_FALSE(runs([&] { module->Cotacao.append(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("Código do Produto não pode Ficar em Branco !!!"));
    // The refusal leaves no half-open row behind.
    EXPECT_EQ(module->Cotacao.state(), db::DatasetState::Browse);
}

TEST_F(ProductDetails, ACommissionNamesAnExistingSalesperson)
{
    ensure(QStringLiteral("vendedor"));
    // Leaves JOSE as the one salesperson on file, so MARIA is sure to be missing.
    exec(QStringLiteral("delete from vendedor"));
    exec(QStringLiteral("insert into vendedor (nome) values ('JOSE')"));
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    module->MontaComissao();
    module->VendedorCom.append();
    EXPECT_EQ(module->VendedorCom.textOf(QStringLiteral("empresa")), QStringLiteral("LOJA1"));
    EXPECT_EQ(module->VendedorCom.textOf(QStringLiteral("codigo")), QStringLiteral("00001"));
    // Typing an unknown name passes; the name is checked on post. The failed post keeps the row
    // open, so the same row is corrected to JOSE and posted.
    module->VendedorCom.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("MARIA"));
    EXPECT_FALSE(runs([&] { module->VendedorCom.post(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("Nome de Vendedor não Existe !!!"));
    module->VendedorCom.fieldByName(QStringLiteral("nome")).setAsString(QStringLiteral("JOSE"));
    EXPECT_TRUE(runs([&] { module->VendedorCom.post(); }));
    // One row proves that the refused post wrote nothing.
    EXPECT_EQ(rows(QStringLiteral("select empresa,codigo,nome from vendedorcom")), QStringList{QStringLiteral("LOJA1|00001|JOSE")});
}

TEST_F(ProductDetails, WithoutTheRightToAlterOnlyANewProductIsTyped)
{
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    module->setAlterationDenied(true);
    alter();
    // The denial strikes when a field is typed, and PARAFUSO must survive it.
    EXPECT_FALSE(type(QStringLiteral("DESCRICAO"), QStringLiteral("PORCA")));
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA, você não pode Alterar este campo !!!"));
    EXPECT_EQ(field(QStringLiteral("DESCRICAO")), QStringLiteral("PARAFUSO"));
    module->Cancelar();
    ASSERT_TRUE(runs([&] { module->Incluir(); }));
    // A new product may be typed in spite of the denial, and the text keeps its case: porca stays
    // porca.
    EXPECT_TRUE(type(QStringLiteral("DESCRICAO"), QStringLiteral("porca")));
    EXPECT_EQ(field(QStringLiteral("DESCRICAO")), QStringLiteral("porca"));
}

TEST_F(ProductDetails, TheGridAppendsOnlyToAnEmptyRegister)
{
    ASSERT_TRUE(module->openProducts());
    module->setGridInsertGuard(true);
    // The register holds no row yet, so the guard lets the append through.
    EXPECT_TRUE(runs([&] { module->Estoque.append(); }));
    module->Cancelar();
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    // Reopened so that the list sees the row just written to the table; with one row present the
    // guard refuses.
    ASSERT_TRUE(module->openProducts());
    EXPECT_FALSE(runs([&] { module->Estoque.append(); }));
    module->setGridInsertGuard(false);
    // The same append passes once the guard is off, which shows that the guard was what refused
    // it.
    EXPECT_TRUE(runs([&] { module->Estoque.append(); }));
}

} // namespace product_test
