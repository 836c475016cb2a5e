// The checks of a product before it is saved, and what the save writes of
// the row itself.
#include "product_fixture.h"

namespace product_test {

// Both rows belong to LOJA1 and take the codes 00001 and 00002. The tests lean on this pair: 00001
// is the row edited, 00002 is the code that a duplicate runs into, and the next free code after
// them is 00003.
class ProductSave : public ProductTest {
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        // The case that sets TRIBUTARIA=999 relies on that code having no row in tributo; 000 is
        // the one registered here.
        exec(QStringLiteral("insert into tributo (codigo,descricao) values ('000','TRIBUTADA')"));
        product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
        product(QStringLiteral("LOJA1"), QStringLiteral("00002"), QStringLiteral("PORCA"));
    }
};

// Each broken check: its message and where the focus goes; the row keeps
// its edit and nothing is written.
TEST_F(ProductSave, EachCheckRefusesWithItsMessageAndFocus)
{
    // A blank EMPRESA is refused with a message that names the multi-company environment, so the
    // setting is on for the whole table of cases. The two entries of ListaConfigRede do the same
    // for a blank group and a blank sub-group.
    hub().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
    hub().ListaConfigRede = {QStringLiteral("estoquegrupoobrigatorio"), QStringLiteral("estoquesubgrupoobrigatorio")};
    form.columns = {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESABAIXA")};
    form.tabs = {QStringLiteral("7 - Ruzavir")};
    // Three cases expect the focus inside the same details form, on CbTipo, DbGrupo and
    // DbSubGrupo; the common start of their text is kept here.
    const QString details = QStringLiteral("edit 1 - Dados Complementares/");
    const struct {
        // Pairs are parted by ";" and each is cut at its first "=". Nothing after the "=" blanks
        // the field, as in "EMPRESA=". Neither sign can be escaped, so a value cannot hold a ";".
        const char* set;  // field=text;...
        const char* message;
        // Compared with all the focus moves joined by commas, so a second move would fail the
        // case. An empty text means that the focus does not move, as for the duplicate code.
        QString focus;
    } cases[] = {
        {"DESCRICAO=A'B", "ANA não é permitido usar ' por favor verifique !!!", QStringLiteral("column DESCRICAO")},
        {"DETALHADA=D'AGUA", "ANA não é permitido usar ' por favor verifique !!!", QStringLiteral("edit DbDetalhada")},
        {"EMPRESA=",
         "Empresa não Pode Ficar em branco, você está em ambiente Multi-Empresa: preencha a coluna \"Empresa\" da lista do "
         "Cadastro de Estoque com uma empresa da Tabela de Empresas (3 Tabelas Gerais › Empresa) !!!",
         QStringLiteral("column EMPRESA")},
        {"EMPRESA=LOJA9", "Empresa [LOJA9] não Cadastrado na Tabela de Empresas !!!", QStringLiteral("column EMPRESA")},
        {"EMPRESABAIXA=LOJA9", "Empresa para Baixa de Produtos [LOJA9] não Cadastrado na Tabela de Empresas !!!",
         QStringLiteral("column EMPRESABAIXA")},
        {"MINIMO=-1", "Valor Negativo não é Permitido !!!", QStringLiteral("column MINIMO")},
        {"PRECOMINIMO=10;PRECOVENDA=9", "Preço de R$ Venda não Pode ser menor que o Menor Preço !!!", QStringLiteral("edit PrecoMinimo")},
        {"PRECOMINIMO=10;PRECOREVENDA=9", "Preço de R$ Revenda não Pode ser menor que o Menor Preço !!!",
         QStringLiteral("edit PrecoMinimo")},
        {"TRIBUTARIA=999", "Situação Tributaria não Cadastrada !!!", QStringLiteral("edit DbCodigoTributario")},
        {"PRECOCOMPRA=-1", "Valor Negativo não é Permitido !!!", QStringLiteral("edit PrecoCompra")},
        {"PRECOVENDA=0", "Valor Menor ou igual a Zero não é Permitido !!!", QStringLiteral("edit PrecoVenda")},
        {"PESAVEL=X", "Pesável só pode Ser (S) Sim ou (N) Não !!!", QStringLiteral("column PESAVEL")},
        {"ATIVO=X", "Ativo só pode Ser (S) Sim ou (N) Não !!!", QStringLiteral("column ATIVO")},
        {"impressoraruzavir=COZINHA;impressoraruzavirrede=COZINHA", "Impressoras não podem ser iguais !!!",
         QStringLiteral("edit 7 - Ruzavir/DbImpressoraRede")},
        {"TIPOPRODUTO=", "Tipo de Produto não pode ficar em Branco !!!", details + QStringLiteral("CbTipo")},
        {"SUBGRUPO=X;GRUPO=", "Grupo não pode ficar em Branco, você pode definir na Configuração se este campo deve ser "
                              "Obrigatório !!!", details + QStringLiteral("DbGrupo")},
        {"GRUPO=X;SUBGRUPO=", "Sub-Grupo não pode ficar em Branco, você pode definir na Configuração se este campo deve "
                              "ser Obrigatório !!!", details + QStringLiteral("DbSubGrupo")},
        {"DESCRICAO=", "Descricão do Produto em Branco !!!", QStringLiteral("column DESCRICAO")},
        {"CODIGO=", "Código do Produto em Branco.", QStringLiteral("column CODIGO")},
        {"UNIDADE=", "Unidade não pode ficar em Branco: preencha a \"Unidade\" da página \"0 - Cinelar\" com uma unidade da "
                                 "Tabela de Unidades (Estoque Tabelas › Unidade) !!!", QStringLiteral("edit DbUnidade")},
        {"CODIGO=00002", "Código do Produto já existe !!!", QString()},
        // Two broken checks: only the later one is told.
        {"MINIMO=-1;UNIDADE=", "Unidade não pode ficar em Branco: preencha a \"Unidade\" da página \"0 - Cinelar\" com uma unidade da "
                                 "Tabela de Unidades (Estoque Tabelas › Unidade) !!!", QStringLiteral("edit DbUnidade")},
    };
    // The row is opened once for all the cases; each turn of the loop starts its own edit and
    // cancels it at the end.
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        alter();
        // A row that passes every check, then the broken values.
        for (const QString& pair : QStringLiteral("GRUPO=G;SUBGRUPO=S").split(u';'))
            module->Estoque.fieldByName(pair.section(u'=', 0, 0)).setAsString(pair.section(u'=', 1));
        // These come after the valid group and sub-group so that they win. "SUBGRUPO=X;GRUPO="
        // first gets G and S, then ends with sub-group X and no group, which leaves the missing
        // group as the one broken check.
        for (const QString& pair : QString::fromUtf8(c.set).split(u';'))
            module->Estoque.fieldByName(pair.section(u'=', 0, 0)).setAsString(pair.section(u'=', 1));
        // Messages and focus moves pile up from case to case. Both are emptied just before the
        // save, because the comparisons below take the whole lists.
        ui::MessageBoxScript::clear();
        form.focused.clear();
        EXPECT_FALSE(save());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(form.focused.join(u','), c.focus);
        EXPECT_EQ(module->Estoque.state(), db::DatasetState::Edit);
        // Drops the broken values so that the next case starts from the stored row. Without it
        // MINIMO=-1 would still be there when the following cases are saved, and their messages
        // could no longer be told apart.
        module->Cancelar();
    }
    // Read from the table after the last case, so a refused save that had written a code, a
    // description or a unit in any turn shows up here.
    EXPECT_EQ(rows(QStringLiteral("select codigo,descricao,unidade from estoque order by codigo")),
              (QStringList{QStringLiteral("00001|PARAFUSO|UN"), QStringLiteral("00002|PORCA|UN")}));
}

// PRECOVENDA=0 is refused in the table of cases above; here the same zero passes because the kind
// is Serviço. With PRECOMINIMO at 10, both the sale price of 0 and the promotion price of 0 lie
// below the minimum, and neither stops the save.
TEST_F(ProductSave, ASalePriceOfZeroIsForServicesAndAZeroPromotionPasses)
{
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    alter();
    // Zero is accepted as it is typed, before the kind is changed to Serviço. The save judges the
    // row as it stands at the end.
    EXPECT_TRUE(type(QStringLiteral("PRECOVENDA"), QStringLiteral("0")));
    module->Estoque.fieldByName(QStringLiteral("TIPOPRODUTO")).setAsString(QStringLiteral("Serviço"));
    module->Estoque.fieldByName(QStringLiteral("PRECOMINIMO")).setAsString(QStringLiteral("10"));
    module->Estoque.fieldByName(QStringLiteral("PRECOPROMOCAO")).setAsString(QStringLiteral("0"));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select tipoproduto,precovenda from estoque where codigo='00001'")),
              QStringList{QStringLiteral("Serviço|0")});
}

TEST_F(ProductSave, ANewProductIsInsertedWithTheDefaultsAndTheWidthOfTheRegisterIsAsked)
{
    ASSERT_TRUE(module->openProducts());
    // The code typed below has three characters against this width of five, which is what makes
    // the save ask.
    module->TamanhoCodigo = 5;
    ASSERT_TRUE(runs([&] { module->Incluir(); }));
    // The proposed code follows 00002 and keeps its zeros up to the width of five.
    EXPECT_EQ(field(QStringLiteral("CODIGO")), QStringLiteral("00003"));
    // Typed in small letters on purpose: the stored row below has ABC, ARRUELA and PC.
    EXPECT_TRUE(type(QStringLiteral("CODIGO"), QStringLiteral("abc")));
    EXPECT_TRUE(type(QStringLiteral("DESCRICAO"), QStringLiteral("arruela")));
    EXPECT_TRUE(type(QStringLiteral("UNIDADE"), QStringLiteral("pc")));
    EXPECT_TRUE(type(QStringLiteral("PRECOVENDA"), QStringLiteral("2,5")));
    // The reply is set before the save, since the question comes up while the save runs. NAO must
    // leave the insert open with the focus on the code, and the table with its two rows.
    answer(QStringLiteral("NAO"));
    EXPECT_FALSE(save());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral(
        "ANA, você está usando um tamanho de código diferente do padrão utilizado no seu cadastro que é de [ 5 ] isso")));
    EXPECT_EQ(module->Estoque.state(), db::DatasetState::Insert);
    EXPECT_EQ(form.focused.last(), QStringLiteral("column CODIGO"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from estoque")), QStringLiteral("2"));

    // Nothing is typed again: the second save works on the row that the first one left in insert.
    answer(QStringLiteral("SIM"));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    // The first five columns come from the typing, detalhada being filled from the description.
    // The rest, from Produto to the balance of 0, were not typed and are defaults.
    EXPECT_EQ(rows(QStringLiteral("select codigo,descricao,detalhada,unidade,precovenda,tipoproduto,ativo,pesavel,"
                                  "indic_producao,indic_arredondamento,cobraricms,saldo from estoque where codigo='ABC'")),
              QStringList{QStringLiteral("ABC|ARRUELA|ARRUELA|PC|2,5|Produto|S|N|P|T|F|0")});
    EXPECT_EQ(module->Estoque.state(), db::DatasetState::Browse);
    EXPECT_EQ(field(QStringLiteral("CODIGO")), QStringLiteral("ABC"));
    // Once the shorter code is accepted, the width follows it: ABC has three characters.
    EXPECT_EQ(module->TamanhoCodigo, 3);
    // The table holds three rows by now, so this total is not a count of the table.
    EXPECT_EQ(module->TotalProdutos, 1);
    EXPECT_EQ(form.status[0], QStringLiteral("Gravado"));
}

// The edit writes only what it changed: a till's sale and a purchase's
// cost written meanwhile by other workstations stay.
TEST_F(ProductSave, AnEditWritesOnlyWhatItChanged)
{
    exec(QStringLiteral("update estoque set saldo=50,precocusto=4 where codigo='00001'"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    alter();
    // Both updates run after the edit has begun, so the open row still holds a balance of 50 and a
    // cost of 4. A save that wrote every column would put these back over 48 and 5.
    exec(QStringLiteral("update estoque set saldo=saldo-2 where codigo='00001'"));
    exec(QStringLiteral("update estoque set precocusto=5,precocompra=5 where codigo='00001'"));
    EXPECT_TRUE(type(QStringLiteral("DESCRICAO"), QStringLiteral("PARAFUSO 3MM")));
    EXPECT_TRUE(save()) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(rows(QStringLiteral("select descricao,saldo,precocusto,precocompra from estoque where codigo='00001'")),
              QStringList{QStringLiteral("PARAFUSO 3MM|48|5|5")});
    // The open row shows 48 too, not the 50 it was loaded with: after the save it holds what the
    // table has.
    EXPECT_EQ(field(QStringLiteral("SALDO")), QStringLiteral("48"));
}

} // namespace product_test
